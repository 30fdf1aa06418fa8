/*
 * Tests the weekday and month-day picker dialogs on the GUI fixture, whose fake message boxes
 * record what was shown and give queued answers. Each picker gets a string in m_days, and pressing
 * OK writes the ticked day numbers into it. The cases tick boxes, call OnOk, and check the dialog
 * result and the string. Cancel and an empty choice are driven through RunModal, which runs exec
 * and acts on the open dialog from a callback.
 */
#include <numeric>

#include <QCheckBox>
#include <QPushButton>

#include "alarms/AlarmEditorRules.h"
#include "alarms/AlarmGuiFixture.h"
#include "alarms/DayPickers.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

class DayPickersTest : public AlarmGuiTest {
protected:
    // The selections the pickers write to.
    DayLists m_days;
};

TEST_F(DayPickersTest, OkStoresTheTickedDaysInOrder)
{
    struct Case {
        bool weekly;
        std::vector<int> ticked;
        QString expected;
    };
    // The 31 month days, 1 to 31, and the string OK should produce when all are ticked.
    std::vector<int> everyMonthDay(31);
    std::iota(everyMonthDay.begin(), everyMonthDay.end(), 1);
    QStringList allNumbers;
    for (int day : everyMonthDay) {
        allNumbers.append(QString::number(day));
    }
    const Case cases[] = {
        { true, { 7, 1, 3 }, u"1,3,7"_s },
        { true, { 1, 2, 3, 4, 5, 6, 7 }, u"1,2,3,4,5,6,7"_s },
        { false, { 31 }, u"31"_s },
        { false, { 15, 1, 31 }, u"1,15,31"_s },
        { false, everyMonthDay, allNumbers.join(u',') },
    };
    for (const Case& c : cases) {
        // Held through the base type, so DayBox and OnOk are the same calls for both pickers.
        std::unique_ptr<DayPickerDialog> picker;
        if (c.weekly) {
            picker = std::make_unique<WeekdayDialog>(m_fake.messageBoxes, m_days.weekDays, nullptr);
        } else {
            picker = std::make_unique<MonthDayDialog>(m_fake.messageBoxes, m_days.monthDays, nullptr);
        }
        for (int day : c.ticked) {
            picker->DayBox(day)->setChecked(true);
        }
        // OnOk is called directly without exec; the result still shows Accepted, and the ticked
        // days come out sorted whatever the tick order.
        picker->OnOk();
        EXPECT_EQ(picker->result(), QDialog::Accepted);
        EXPECT_EQ(c.weekly ? m_days.weekDays : m_days.monthDays, c.expected);
    }
    // No refusal box for any non-empty choice.
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

TEST_F(DayPickersTest, EmptyChoiceIsRefusedAndCancelKeepsTheSelection)
{
    // ASSERT_NE inside the lambda returns only from the lambda, so a missing button still fails
    // the test, and the click is skipped.
    const auto pressButton = [](QWidget* dialog, const char* name) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };
    // Cancel must close the picker; if it does not, the test fails rather than waiting on the open picker forever.
    const auto cancel = [&](QWidget* dialog) {
        pressButton(dialog, "button_cancel");
        // If Cancel did not close the dialog, exec would never return; rejecting it here ends the
        // modal loop.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Cancel left the picker open";
            qobject_cast<QDialog*>(dialog)->reject();
        }
    };

    // Cancel after ticking a box leaves the selection as it was.
    m_days.weekDays = u"2,4"_s;
    WeekdayDialog week(m_fake.messageBoxes, m_days.weekDays, nullptr);
    int result = -1;
    RunModal([&] { result = week.exec(); },
        [&](QWidget* dialog) {
            EXPECT_FALSE(week.DayBox(2)->isChecked());
            week.DayBox(6)->setChecked(true);
            cancel(dialog);
        });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(m_days.weekDays, u"2,4"_s);

    // OK with nothing ticked is refused and the picker stays open; the selection is then empty.
    m_days.monthDays = u"5"_s;
    MonthDayDialog month(m_fake.messageBoxes, m_days.monthDays, nullptr);
    // Queues the answer for the refusal box that OK with nothing ticked must show.
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    RunModal([&] { result = month.exec(); },
        [&](QWidget* dialog) {
            pressButton(dialog, "button_ok");
            EXPECT_TRUE(dialog->isVisible());
            cancel(dialog);
        });
    EXPECT_EQ(result, QDialog::Rejected);
    // Cancel after the refused OK leaves the selection empty, not "5".
    EXPECT_TRUE(m_days.monthDays.isEmpty());
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    // Both the text and the caption come from the Month section.
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, Text(u"Month", u"least_one_option"));
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, Text(u"Month", u"prompt"));
}

} // namespace
