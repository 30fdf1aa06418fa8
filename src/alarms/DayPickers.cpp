/*
 * Builds the day-picker dialogs from a loaded layout. The base class collects one check box per
 * day, named check_day_1 upward, and wires OK and Cancel. OK turns the ticks into a
 * comma-separated list of day numbers through DayListText and writes it through the caller's
 * selection reference. The weekday and month-day dialogs differ only in layout file, day count (7
 * or 31) and the text section their refusal message is read from.
 */
#include "alarms/DayPickers.h"

#include <QCheckBox>
#include <QPushButton>

#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceSource.h"

namespace {

constexpr int kDaysInWeek = 7;
constexpr int kDaysInLongestMonth = 31;

} // namespace

QString DayListText(const std::vector<bool>& ticked)
{
    QStringList days;
    // Index 0 is day 1, so {true, false, true} gives "1,3"; no ticks give an empty text.
    for (std::size_t index = 0; index < ticked.size(); ++index) {
        if (ticked[index]) {
            days.append(QString::number(index + 1));
        }
    }
    return days.join(u',');
}

DayPickerDialog::DayPickerDialog(MessageBoxes& messageBoxes, QStringView layout, int dayCount, QStringView section,
    QString& selection, QWidget* parent)
    : QDialog(parent)
    , m_messageBoxes(messageBoxes)
    , m_section(section.toString())
    , m_selection(selection)
{
    QWidget* form = LoadDialogLayout(layout, this);
    // The layout must hold check_day_1 up to check_day_<dayCount>, and DayBox(n) relies on box n
    // sitting at index n - 1.
    for (int day = 1; day <= dayCount; ++day) {
        m_boxes.push_back(RequireChild<QCheckBox>(form, QStringLiteral("check_day_%1").arg(day)));
    }
    connect(RequireChild<QPushButton>(form, u"button_ok"), &QPushButton::clicked, this, &DayPickerDialog::OnOk);
    connect(RequireChild<QPushButton>(form, u"button_cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void DayPickerDialog::OnOk()
{
    std::vector<bool> ticked;
    for (const QCheckBox* box : m_boxes) {
        ticked.push_back(box->isChecked());
    }
    m_selection = DayListText(ticked);
    // The shared selection already holds the new, empty list here; the dialog stays open until a
    // day is ticked or Cancel is pressed.
    if (m_selection.isEmpty()) {
        m_messageBoxes.Show(this, Text(m_section, u"least_one_option"), Text(m_section, u"prompt"));
        return;
    }
    accept();
}

WeekdayDialog::WeekdayDialog(MessageBoxes& messageBoxes, QString& selection, QWidget* parent)
    : DayPickerDialog(messageBoxes, u"dialog_246.ui", kDaysInWeek, u"Week", selection, parent)
{
}

MonthDayDialog::MonthDayDialog(MessageBoxes& messageBoxes, QString& selection, QWidget* parent)
    : DayPickerDialog(messageBoxes, u"dialog_247.ui", kDaysInLongestMonth, u"Month", selection, parent)
{
}
