#pragma once

#include <QString>

class QWidget;

// The open-file dialog, behind an interface so tests can answer it without a modal window.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The full path of the chosen file, or an empty text when the user cancels. filter is a Qt name filter such as
    // "MP3 files (*.mp3)".
    virtual QString OpenFile(QWidget* parent, const QString& filter) = 0;
};

class QtFileChooser final : public FileChooser {
public:
    QString OpenFile(QWidget* parent, const QString& filter) override;
};
