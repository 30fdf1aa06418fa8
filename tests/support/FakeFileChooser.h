#pragma once

#include <QList>
#include <QStringList>

#include "platform/FileChooser.h"

// Records the filters it is asked for and answers with the queued paths; an empty queue answers as a cancel.
class FakeFileChooser final : public FileChooser {
public:
    QString OpenFile(QWidget*, const QString& filter) override
    {
        filters.append(filter);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList filters;
    QStringList answers;
};
