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
class CDayPickerDlg : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDayPickerDlg)

public:
    QCheckBox* DayBox(int day) const { return m_boxes.at(day - 1); }
    void OnOk();

protected:
    CDayPickerDlg(MessageBoxes& messageBoxes, QStringView layout, int dayCount, QStringView section, QString& selection,
        QWidget* parent);

private:
    MessageBoxes& m_messageBoxes;
    QString m_section;
    QString& m_selection;
    std::vector<QCheckBox*> m_boxes;
};

// Chooses the weekdays of a weekly alarm (1 Monday to 7 Sunday).
class CWeekDlg final : public CDayPickerDlg {
    Q_OBJECT

public:
    CWeekDlg(MessageBoxes& messageBoxes, QString& selection, QWidget* parent);
};

// Chooses the days of the month of a monthly alarm (1 to 31).
class CMonthDlg final : public CDayPickerDlg {
    Q_OBJECT

public:
    CMonthDlg(MessageBoxes& messageBoxes, QString& selection, QWidget* parent);
};
