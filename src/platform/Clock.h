#pragma once

#include <QDateTime>

// Wall-clock time of the program; tests hand in a fake.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands at one moment: for work that must see a single "now" throughout.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment)
        : m_moment(std::move(moment))
    {
    }
    QDateTime Now() const override { return m_moment; }

private:
    QDateTime m_moment;
};
