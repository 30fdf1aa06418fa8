#pragma once

#include <vector>

#include <QDialog>
#include <QString>

class MessageBoxes;
class QCheckBox;

// The numbers (from 1) of the ticked days in order, joined by commas.
QString DayListText(const std::vector<bool>& ticked);

// A picker of days: every box starts unticked; OK stores the ticked days in its shared selection and refuses an
// empty choice.
class DayPickerDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayPickerDialog)

public:
    QCheckBox* DayBox(int day) const { return m_boxes.at(day - 1); }
    void OnOk();

protected:
    DayPickerDialog(MessageBoxes& messageBoxes, QStringView layout, int dayCount, QStringView section,
        QString& selection, QWidget* parent);

private:
    MessageBoxes& m_messageBoxes;
    QString m_section;
    QString& m_selection;
    std::vector<QCheckBox*> m_boxes;
};

// Chooses the weekdays of a weekly alarm (1 Monday to 7 Sunday).
class WeekdayDialog final : public DayPickerDialog {
    Q_OBJECT

public:
    WeekdayDialog(MessageBoxes& messageBoxes, QString& selection, QWidget* parent);
};

// Chooses the days of the month of a monthly alarm (1 to 31).
class MonthDayDialog final : public DayPickerDialog {
    Q_OBJECT

public:
    MonthDayDialog(MessageBoxes& messageBoxes, QString& selection, QWidget* parent);
};
