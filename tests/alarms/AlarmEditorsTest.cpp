/*
 * Tests the add and edit alarm dialogs and the alarm page's add and delete buttons, all over the
 * fakes of AlarmGuiTest: a settable clock, queued message-box and file-dialog answers, and a store
 * folder. Each test builds a dialog directly, sets its child widgets found by object name, then
 * calls OnOk or clicks a button and reads the result back from the store through Stored, Store or
 * SavedOnly. Dialogs that run their own modal loop (the day picker, the password dialog, an
 * editor's exec) are driven through RunModal, whose second step must close the modal or the test
 * would wait forever. Expected wording comes from the text tables by key, so only the choice of
 * key is checked, not the words.
 */
#include <algorithm>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "alarms/AddAlarmDialog.h"
#include "alarms/EditAlarmDialog.h"
#include "alarms/AlarmPage.h"
#include "alarms/AlarmGuiFixture.h"
#include "password/PasswordDialog.h"
#include "store/SettingsStore.h"
#include "store/StoreText.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

// The add editor's strings, by key; EditText does the same for the edit editor's section.
QString AddText(QStringView key)
{
    return Text(u"AddAlarmClock", key);
}

QString EditText(QStringView key)
{
    return Text(u"EditAlarmClock", key);
}

class AlarmEditorsTest : public AlarmGuiTest {
protected:
    // Clicks a button of a dialog or page, found by its object name, as the user does.
    static void Press(const QWidget* window, const char* name)
    {
        // ASSERT_NE in a void helper returns from the helper at once, so a missing button fails
        // the test without dereferencing null.
        auto* button = Child<QPushButton>(window, name);
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Clicks a button that must close the running dialog; one that leaves it open fails the test instead of
    // leaving it waiting forever.
    static void PressToClose(QWidget* modal, const char* name)
    {
        Press(modal, name);
        // Still visible means the click did not end the dialog; rejecting it ends the modal loop
        // so RunModal can return.
        if (modal->isVisible()) {
            ADD_FAILURE() << name << " left the dialog open";
            qobject_cast<QDialog*>(modal)->reject();
        }
    }

    std::vector<std::string> StoredContents() const
    {
        std::vector<std::string> contents;
        for (const AlarmRecord& alarm : Stored()) {
            contents.push_back(alarm.content);
        }
        // Sorted so that comparisons do not depend on the order the store lists alarms in.
        std::sort(contents.begin(), contents.end());
        return contents;
    }

    std::unique_ptr<AddAlarmDialog> OpenAdd()
    {
        return std::make_unique<AddAlarmDialog>(m_platform, m_muteTimers, nullptr);
    }

    // Ticks the given boxes of the picker that shows and presses OK, or Cancel when none is given.
    static ModalStep TickDays(std::vector<int> days)
    {
        // The days are captured by value because the step runs later, inside RunModal, after
        // TickDays has returned.
        return [days](QWidget* picker) {
            auto* dialog = qobject_cast<DayPickerDialog*>(picker);
            ASSERT_NE(dialog, nullptr);
            for (int day : days) {
                dialog->DayBox(day)->setChecked(true);
            }
            // An empty list presses Cancel, so a picker step can stand for "the user gave up".
            PressToClose(dialog, days.empty() ? "button_cancel" : "button_ok");
        };
    }

    AlarmRecord SavedOnly()
    {
        const std::vector<AlarmRecord> stored = Stored();
        // Fails unless exactly one alarm is stored; on an empty store a default record is returned
        // so the caller's checks fail instead of reading past the end.
        EXPECT_EQ(stored.size(), 1U);
        return stored.empty() ? AlarmRecord() : stored.front();
    }
};

TEST_F(AlarmEditorsTest, AddDialogOffersTheNextMinuteOfToday)
{
    struct Case {
        QTime now;
        int hour;
        int minute;
    };
    // Each case is the clock time and the hour and minute indexes the dialog should offer: 10:30
    // gives 10:31, 10:59 rolls over to 11:00, and 23:59 wraps to 00:00.
    for (const Case& c :
        { Case { QTime(23, 59), 0, 0 }, Case { QTime(10, 59), 11, 0 }, Case { QTime(10, 30), 10, 31 } }) {
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), c.now));
        const auto editor = OpenAdd();
        for (const char* row : { "once", "repeat" }) {
            EXPECT_EQ(Child<QComboBox>(editor.get(), QStringLiteral("combo_%1_hour").arg(QLatin1StringView(row)))
                          ->currentIndex(),
                c.hour);
            EXPECT_EQ(Child<QComboBox>(editor.get(), QStringLiteral("combo_%1_minute").arg(QLatin1StringView(row)))
                          ->currentIndex(),
                c.minute);
            // The date stays the clock's day even where the offered minute wraps past midnight,
            // which is why the save below lands earlier that same day.
            EXPECT_EQ(Child<QDateEdit>(editor.get(), QStringLiteral("date_%1").arg(QLatin1StringView(row)))->date(),
                QDate(2012, 12, 1));
        }
    }
    // Saved unchanged at 23:59, the alarm lies in the past.
    m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), QTime(23, 59)));
    const auto editor = OpenAdd();
    editor->OnOk();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // Midnight of the day the clock shows, not of the next day.
    EXPECT_EQ(SavedOnly().alarmTime, "2012-12-01 00:00:00");
}

TEST_F(AlarmEditorsTest, AddDialogStartsWithSingleRingingAndTheFirstSong)
{
    const auto editor = OpenAdd();
    // The initial title belongs to single ringing on a specified date and is compared literally.
    EXPECT_EQ(editor->windowTitle(), u"添加闹钟__响铃一次,指定日期"_s);
    EXPECT_TRUE(Child<QRadioButton>(editor.get(), "radio_once")->isChecked());
    EXPECT_TRUE(Child<QComboBox>(editor.get(), "combo_once_kind")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(editor.get(), "combo_repeat_kind")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(editor.get(), "edit_interval_hours")->isEnabled());
    auto* kinds = Child<QComboBox>(editor.get(), "combo_once_kind");
    // Four kinds, so the monthly entry is the last one, at index 3.
    ASSERT_EQ(kinds->count(), 4);
    EXPECT_EQ(kinds->itemText(3), AddText(u"per_month"));
    auto* ring = Child<QComboBox>(editor.get(), "combo_ring");
    // Seven ring choices; the first is selected and the last is the shut-down entry.
    ASSERT_EQ(ring->count(), 7);
    EXPECT_EQ(ring->currentIndex(), 0);
    EXPECT_EQ(ring->itemText(6), AddText(u"turn_off_the_computer"));
    EXPECT_TRUE(Child<QCheckBox>(editor.get(), "check_ring")->isChecked());

    // Switching to interval ringing swaps which row can be changed.
    Child<QRadioButton>(editor.get(), "radio_repeat")->click();
    EXPECT_FALSE(Child<QComboBox>(editor.get(), "combo_once_kind")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(editor.get(), "edit_interval_minutes")->isEnabled());
    // Unticking the ring effect disables the ring choice.
    Child<QCheckBox>(editor.get(), "check_ring")->click();
    EXPECT_FALSE(ring->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(editor.get(), "button_song")->isEnabled());
}

TEST_F(AlarmEditorsTest, IntervalValidationKeepsTheDialogOpen)
{
    struct Case {
        const char* hours;
        const char* minutes;
        const char16_t* key;
    };
    // Each case gives the two interval boxes and the message key expected: a blank minutes box
    // asks for the full interval, zero written as " 0 " or "00" counts as zero, not as a bad
    // number, and "1.5" is refused as not an integer.
    const Case cases[] = {
        { "2", "", u"enter_full_time_interval" },
        { " 0 ", "0", u"greater_than_zero" },
        { "00", "0", u"greater_than_zero" },
        { "1.5", "0", u"only_integer" },
    };
    for (const Case& c : cases) {
        // A fresh editor for each case, so no box keeps text from the case before.
        const auto editor = OpenAdd();
        Child<QRadioButton>(editor.get(), "radio_repeat")->click();
        Child<QLineEdit>(editor.get(), "edit_interval_hours")->setText(QString::fromLatin1(c.hours));
        Child<QLineEdit>(editor.get(), "edit_interval_minutes")->setText(QString::fromLatin1(c.minutes));
        m_fake.messageBoxes.shown.clear();
        // Queues the OK answer the refusal message will take.
        m_fake.messageBoxes.Expect(MessageAnswer::Ok);
        editor->OnOk();
        ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1) << c.hours << "|" << c.minutes;
        EXPECT_EQ(m_fake.messageBoxes.shown[0].text, AddText(c.key));
        EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, AddText(u"prompt"));
        EXPECT_NE(editor->result(), QDialog::Accepted);
        // The refused input is left in the box for the user to correct.
        EXPECT_EQ(Child<QLineEdit>(editor.get(), "edit_interval_hours")->text(), QString::fromLatin1(c.hours));
    }
    EXPECT_TRUE(Stored().empty());
}

TEST_F(AlarmEditorsTest, SavesIntervalAndSingleRingingFromTheActiveRow)
{
    {
        const auto editor = OpenAdd();
        Child<QRadioButton>(editor.get(), "radio_repeat")->click();
        Choose(Child<QComboBox>(editor.get(), "combo_repeat_kind"), int(AlarmKind::EveryDay));
        Child<QComboBox>(editor.get(), "combo_repeat_hour")->setCurrentIndex(7);
        Child<QComboBox>(editor.get(), "combo_repeat_minute")->setCurrentIndex(15);
        Child<QLineEdit>(editor.get(), "edit_interval_hours")->setText(u"1"_s);
        Child<QLineEdit>(editor.get(), "edit_interval_minutes")->setText(u"30"_s);
        Child<QLineEdit>(editor.get(), "edit_content")->setText(u"起床"_s);
        editor->OnOk();
        EXPECT_EQ(editor->result(), QDialog::Accepted);
    }
    const AlarmRecord interval = SavedOnly();
    // The time is the interval row's hour and minute on the date the dialog offered.
    EXPECT_EQ(interval.alarmTime, "2012-12-01 07:15:00");
    EXPECT_TRUE(interval.isEveryday);
    EXPECT_TRUE(interval.isRepeat);
    // 1 hour and 30 minutes saved as 90 minutes.
    EXPECT_EQ(interval.repeatInterval, 90);
    EXPECT_EQ(interval.ring, "0");
    EXPECT_EQ(interval.content, "起床");
    // An interval alarm gets a mute timer under its id; the single alarm below gets none.
    EXPECT_TRUE(m_muteTimers.Find(interval.id).has_value());

    // Removed so that SavedOnly sees only the next alarm.
    ASSERT_TRUE(Store().remove(interval.id));
    const auto editor = OpenAdd();
    // What the interval row and boxes hold does not matter to single ringing.
    Child<QComboBox>(editor.get(), "combo_repeat_kind")->setCurrentIndex(int(AlarmKind::Monthly));
    Child<QComboBox>(editor.get(), "combo_repeat_hour")->setCurrentIndex(3);
    Child<QComboBox>(editor.get(), "combo_repeat_minute")->setCurrentIndex(3);
    Child<QLineEdit>(editor.get(), "edit_interval_hours")->setText(u"3"_s);
    Child<QLineEdit>(editor.get(), "edit_interval_minutes")->setText(u"5"_s);
    editor->OnOk();
    const AlarmRecord single = SavedOnly();
    EXPECT_FALSE(single.isRepeat);
    EXPECT_FALSE(single.isPerMonth);
    EXPECT_EQ(single.repeatInterval, 0);
    // The once row's default time, untouched since the dialog opened; the interval row's changes
    // above were not saved.
    EXPECT_EQ(single.alarmTime, "2012-12-01 10:31:00");
    EXPECT_FALSE(m_muteTimers.Find(single.id).has_value());
}

TEST_F(AlarmEditorsTest, WeeklyAndMonthlyChoicesSetTheTitleAndTheDays)
{
    const auto editor = OpenAdd();
    auto* content = Child<QLineEdit>(editor.get(), "edit_content");
    content->setText(u"会议"_s);
    auto* kinds = Child<QComboBox>(editor.get(), "combo_once_kind");
    // Choosing Weekly opens the day picker; TickDays ticks days 1 and 5 and confirms it.
    RunModal([&] { Choose(kinds, int(AlarmKind::Weekly)); }, TickDays({ 1, 5 }));
    const auto weekWord = [](QStringView key) { return AddText(key); };
    // The weekly title is the title key followed by the picked days as weekday names.
    EXPECT_EQ(editor->windowTitle(), AddText(u"add_alarm_dlg_title") + NamedWeekdays("1,5", weekWord));
    EXPECT_EQ(content->text(), u"会议"_s);
    // With days picked, the once row's date no longer applies and is disabled.
    EXPECT_FALSE(Child<QDateEdit>(editor.get(), "date_once")->isEnabled());

    // A cancelled picker changes neither the title nor the chosen days.
    const QString title = editor->windowTitle();
    RunModal([&] { Choose(kinds, int(AlarmKind::Monthly)); }, TickDays({}));
    EXPECT_EQ(editor->windowTitle(), title);
    // The cancelled monthly picker leaves no month days; the weekly days picked earlier stay, as
    // the next check shows.
    EXPECT_TRUE(editor->ChosenDays().monthDays.isEmpty());
    RunModal([&] { Choose(kinds, int(AlarmKind::Weekly)); }, TickDays({}));
    EXPECT_EQ(editor->ChosenDays().weekDays, u"1,5"_s);

    RunModal([&] { Choose(kinds, int(AlarmKind::Monthly)); }, TickDays({ 1, 15 }));
    // Month days appear in the title as the numbers themselves followed by the "hao" word.
    EXPECT_EQ(editor->windowTitle(), AddText(u"add_alarm_dlg_title1") + u"1,15"_s + AddText(u"hao"));
    Choose(kinds, int(AlarmKind::EveryDay));
    EXPECT_EQ(editor->windowTitle(), AddText(u"add_alarm_dlg_title3"));
    RunModal([&] { Choose(kinds, int(AlarmKind::Weekly)); }, TickDays({ 1, 5 }));
    editor->OnOk();
    const AlarmRecord saved = SavedOnly();
    EXPECT_TRUE(saved.isPerWeek);
    EXPECT_FALSE(saved.isEveryday);
    EXPECT_EQ(saved.weekDays, "1,5");
    // The month days picked earlier are saved with the weekly alarm as well.
    EXPECT_EQ(saved.monthDays, "1,15");
    EXPECT_EQ(saved.content, "会议");
}

TEST_F(AlarmEditorsTest, EachDialogRowAndKindSetsItsOwnTitle)
{
    struct Case {
        bool edit;
        bool intervalRow;
        int kind;
        const char16_t* key;
    };
    // Each case is add or edit, the once or interval row, the kind chosen and the title key
    // expected; the add editor uses one title key for the interval row's weekly kind and another
    // for the once row, and the edit editor has its own key for each of the eight pairs.
    const Case cases[] = {
        { false, false, int(AlarmKind::SpecifiedDate), u"add_alarm_dlg_title2" },
        { false, false, int(AlarmKind::EveryDay), u"add_alarm_dlg_title3" },
        { false, false, int(AlarmKind::Weekly), u"add_alarm_dlg_title" },
        { false, false, int(AlarmKind::Monthly), u"add_alarm_dlg_title1" },
        { false, true, int(AlarmKind::SpecifiedDate), u"add_alarm_dlg_title2" },
        { false, true, int(AlarmKind::EveryDay), u"add_alarm_dlg_title3" },
        { false, true, int(AlarmKind::Weekly), u"add_alarm_dlg_title4" },
        { false, true, int(AlarmKind::Monthly), u"add_alarm_dlg_title1" },
        { true, false, int(AlarmKind::SpecifiedDate), u"edit_alarm8" },
        { true, false, int(AlarmKind::EveryDay), u"edit_alarm9" },
        { true, false, int(AlarmKind::Weekly), u"edit_alarm6" },
        { true, false, int(AlarmKind::Monthly), u"edit_alarm7" },
        { true, true, int(AlarmKind::SpecifiedDate), u"edit_alarm12" },
        { true, true, int(AlarmKind::EveryDay), u"edit_alarm13" },
        { true, true, int(AlarmKind::Weekly), u"edit_alarm10" },
        { true, true, int(AlarmKind::Monthly), u"edit_alarm11" },
    };
    AlarmInput stored;
    stored.alarmTime = u"2012-12-02 07:00:00"_s;
    // One stored alarm that every edit case opens afresh.
    const std::string id = Add(stored);
    for (const Case& c : cases) {
        std::unique_ptr<AlarmEditorDialog> editor;
        if (c.edit) {
            editor = std::make_unique<EditAlarmDialog>(m_platform, m_muteTimers, id, nullptr);
        } else {
            editor = OpenAdd();
        }
        if (c.intervalRow) {
            Child<QRadioButton>(editor.get(), "radio_repeat")->click();
        }
        auto* kinds = Child<QComboBox>(editor.get(), c.intervalRow ? "combo_repeat_kind" : "combo_once_kind");
        const auto text = [&](QStringView key) { return c.edit ? EditText(key) : AddText(key); };
        QString expected = text(c.key);
        if (c.kind == int(AlarmKind::Weekly) || c.kind == int(AlarmKind::Monthly)) {
            const bool weekly = c.kind == int(AlarmKind::Weekly);
            RunModal([&] { Choose(kinds, c.kind); }, TickDays({ 1, 5 }));
            // Weekly titles add the days as names and monthly titles add them as numbers plus the
            // "hao" word, each taken from the same editor's text section as the title.
            expected += weekly ? NamedWeekdays("1,5", text) : u"1,5"_s + text(u"hao");
        } else {
            Choose(kinds, c.kind);
        }
        EXPECT_EQ(editor->windowTitle(), expected) << QString::fromUtf16(c.key).toStdString();
    }
}

TEST_F(AlarmEditorsTest, SongFileAndProgramPath)
{
    // The fake file dialog hands out these answers in order, one per opened dialog.
    m_fake.files.answers = { u"/music/a.mp3"_s };
    {
        const auto editor = OpenAdd();
        Child<QPushButton>(editor.get(), "button_song")->click();
        EXPECT_EQ(editor->WorkingRingType(), kUserSong);
        EXPECT_EQ(Child<QComboBox>(editor.get(), "combo_ring")->currentText(), u"/music/a.mp3"_s);
        // The last filter offered to the file dialog ends with the MP3 pattern.
        EXPECT_TRUE(m_fake.files.filters.last().endsWith(u"(*.mp3)"_s));
        editor->OnOk();
    }
    AlarmRecord saved = SavedOnly();
    EXPECT_EQ(saved.ringType, 7);
    EXPECT_EQ(saved.ring, "/music/a.mp3");
    ASSERT_TRUE(Store().remove(saved.id));

    // Without the ring effect the type and the song stay, so ticking it again brings the alarm's own song back.
    m_fake.files.answers = { u"/music/a.mp3"_s };
    {
        const auto editor = OpenAdd();
        Child<QPushButton>(editor.get(), "button_song")->click();
        // Unticks the ring effect after the song is chosen.
        Child<QCheckBox>(editor.get(), "check_ring")->click();
        editor->OnOk();
    }
    saved = SavedOnly();
    EXPECT_EQ(saved.ringType, 7);
    EXPECT_EQ(saved.ring, "/music/a.mp3");
    EXPECT_FALSE(saved.isRing);
    ASSERT_TRUE(Store().remove(saved.id));

    // A cancelled choice changes nothing.
    {
        // No answer is queued for this block, and the test treats that as a cancelled choice: the
        // working ring type and the ring selection stay at their start.
        const auto editor = OpenAdd();
        Child<QPushButton>(editor.get(), "button_song")->click();
        EXPECT_EQ(editor->WorkingRingType(), 0);
        EXPECT_EQ(Child<QComboBox>(editor.get(), "combo_ring")->currentIndex(), 0);
    }

    m_fake.files.answers = { u"/usr/bin/xclock"_s };
    {
        const auto editor = OpenAdd();
        // Choosing the run-program entry relabels the song button and the content label.
        Choose(Child<QComboBox>(editor.get(), "combo_ring"), kRunProgram);
        EXPECT_EQ(Child<QPushButton>(editor.get(), "button_song")->text(), AddText(u"select_path"));
        EXPECT_EQ(Child<QLabel>(editor.get(), "label_content")->text(), AddText(u"program_path"));
        Child<QPushButton>(editor.get(), "button_song")->click();
        // The chosen program path goes into the content box, not into the ring choice.
        EXPECT_EQ(Child<QLineEdit>(editor.get(), "edit_content")->text(), u"/usr/bin/xclock"_s);
        editor->OnOk();
    }
    saved = SavedOnly();
    EXPECT_EQ(saved.ringType, 4);
    // For a program alarm the ring field holds the type number as text and the path is saved as
    // the content.
    EXPECT_EQ(saved.ring, "4");
    EXPECT_EQ(saved.content, "/usr/bin/xclock");
}

TEST_F(AlarmEditorsTest, ContentIsHeldToWhatTheStoreTakes)
{
    const auto editor = OpenAdd();
    // 500 characters, far more than the store takes.
    Child<QLineEdit>(editor.get(), "edit_content")->setText(QString(500, u'字'));
    editor->OnOk();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // Counted in UTF-16 units once read back from the store: the saved text is cut to exactly
    // kMaxContentLength.
    EXPECT_EQ(QString::fromStdString(SavedOnly().content).size(), kMaxContentLength);
}

TEST_F(AlarmEditorsTest, PresetMenuOffersStoredTextsAndFillsTheContentBox)
{
    const auto editor = OpenAdd();
    // With an empty store the menu holds only its two built-in entries, numbered 30001 and 30002.
    editor->BuildPresetMenu();
    QList<QAction*> actions = editor->PresetMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->data().toInt(), 30001);
    EXPECT_EQ(actions[0]->text(), AddText(u"get_up"));
    EXPECT_EQ(actions[1]->data().toInt(), 30002);

    AlarmInput stored;
    stored.alarmTime = u"2012-12-01 07:00:00"_s;
    stored.content = u"Tea & cake"_s;
    Add(stored);
    // Rebuilt so that the menu reads the store again and picks up the new alarm's text.
    editor->BuildPresetMenu();
    actions = editor->PresetMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    // Command 30000 fills the box with the stored alarm's text and 30003 with a built-in one.
    editor->OnPresetCommand(30000);
    auto* content = Child<QLineEdit>(editor.get(), "edit_content");
    EXPECT_EQ(content->text(), u"Tea & cake"_s);
    editor->OnPresetCommand(30003);
    EXPECT_EQ(content->text(), AddText(u"sleep"));
    // Numbers outside the menu leave the box alone.
    editor->OnPresetCommand(30004);
    editor->OnPresetCommand(29999);
    EXPECT_EQ(content->text(), AddText(u"sleep"));
}

TEST_F(AlarmEditorsTest, EditDialogLoadsAnIntervalAlarmAndSavesItUnchanged)
{
    AlarmInput input;
    input.alarmTime = u"2012-11-30 07:30:00"_s;
    input.isEveryday = true;
    input.isRing = true;
    input.ring = u"2"_s;
    input.ringType = 2;
    input.isRepeat = true;
    input.repeatInterval = 90;
    input.content = u"跑步"_s;
    const std::string id = Add(input);
    const AlarmRecord before = SavedOnly();

    EditAlarmDialog editor(m_platform, m_muteTimers, id, nullptr);
    // The title shows the hour without a leading zero, 7:30.
    EXPECT_EQ(editor.windowTitle(), EditText(u"edit_alarm2") + u"7:30"_s + EditText(u"loop_ring"));
    EXPECT_TRUE(Child<QRadioButton>(&editor, "radio_repeat")->isChecked());
    // The 90-minute interval is split into 1 hour and 30 minutes.
    EXPECT_EQ(Child<QLineEdit>(&editor, "edit_interval_hours")->text(), u"1"_s);
    EXPECT_EQ(Child<QLineEdit>(&editor, "edit_interval_minutes")->text(), u"30"_s);
    // An every-day interval alarm has no date to choose, so both date edits are disabled, and the
    // once row is disabled too.
    EXPECT_FALSE(Child<QDateEdit>(&editor, "date_once")->isEnabled());
    EXPECT_FALSE(Child<QDateEdit>(&editor, "date_repeat")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(&editor, "combo_once_kind")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&editor, "combo_repeat_kind")->currentIndex(), int(AlarmKind::EveryDay));
    EXPECT_EQ(Child<QComboBox>(&editor, "combo_repeat_hour")->currentIndex(), 7);
    EXPECT_EQ(Child<QComboBox>(&editor, "combo_ring")->currentIndex(), 2);
    EXPECT_EQ(Child<QLineEdit>(&editor, "edit_content")->text(), u"跑步"_s);
    editor.OnOk();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const AlarmRecord after = SavedOnly();
    EXPECT_EQ(after.alarmTime, before.alarmTime);
    EXPECT_EQ(after.repeatInterval, 90);
    EXPECT_EQ(after.ring, "2");
    EXPECT_EQ(after.ringType, 2);
    EXPECT_EQ(after.content, before.content);
    // Saving unchanged keeps even the time the alarm was first added.
    EXPECT_EQ(after.addTime, before.addTime);
    EXPECT_TRUE(m_muteTimers.Find(id).has_value());
}

TEST_F(AlarmEditorsTest, EditDialogLoadsSongAndDaysOfAWeeklyAlarm)
{
    AlarmInput input;
    input.alarmTime = u"2012-11-30 08:05:00"_s;
    input.isPerWeek = true;
    input.weekDays = u"1,3"_s;
    input.monthDays = u"9"_s;
    input.isRing = true;
    input.ring = u"/music/b.mp3"_s;
    input.ringType = 7;
    const std::string id = Add(input);

    EditAlarmDialog editor(m_platform, m_muteTimers, id, nullptr);
    const auto word = [](QStringView key) { return EditText(key); };
    EXPECT_EQ(
        editor.windowTitle(), EditText(u"edit_alarm3") + NamedWeekdays("1,3", word) + EditText(u"remind_one_time"));
    // Only the list of its own kind: the other one was whatever the last picker chose.
    EXPECT_EQ(editor.ChosenDays(), (DayLists { u"1,3"_s, QString() }));
    // The song is not one of the listed choices, so nothing is selected and the combo shows the
    // path as its text.
    EXPECT_EQ(Child<QComboBox>(&editor, "combo_ring")->currentIndex(), -1);
    EXPECT_EQ(Child<QComboBox>(&editor, "combo_ring")->currentText(), u"/music/b.mp3"_s);
    EXPECT_EQ(editor.WorkingRingType(), kUserSong);
    // Not an interval alarm, so the interval boxes are disabled and no mute timer is registered.
    EXPECT_FALSE(Child<QLineEdit>(&editor, "edit_interval_hours")->isEnabled());
    editor.OnOk();
    const AlarmRecord after = SavedOnly();
    EXPECT_EQ(after.ring, "/music/b.mp3");
    EXPECT_EQ(after.weekDays, "1,3");
    EXPECT_FALSE(m_muteTimers.Find(id).has_value());
}

TEST_F(AlarmEditorsTest, EditDialogThatCouldNotReadItsAlarmSaysSo)
{
    AlarmInput stored;
    stored.alarmTime = u"2012-12-02 07:00:00"_s;
    const std::string id = Add(stored);
    // Overwrites the store's file with 4096 bytes of filler so that the editor cannot read its
    // alarm.
    m_fake.folder.WriteFile(u"velmora.db3"_s, QByteArray(4096, 'x'));
    // Lets the error message show without failing the fake's checks for unexpected boxes.
    m_fake.messageBoxes.allowUnexpected = true;
    EditAlarmDialog editor(m_platform, m_muteTimers, id, nullptr);
    EXPECT_FALSE(editor.Loaded());
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"Error"_s);
}

TEST_F(AlarmEditorsTest, EditingAnAlarmGoneFromTheStoreChangesNothing)
{
    // An id the store does not hold still counts as loaded, with empty boxes and no message.
    EditAlarmDialog editor(m_platform, m_muteTimers, "{missing}", nullptr);
    EXPECT_TRUE(editor.Loaded());
    EXPECT_TRUE(Child<QLineEdit>(&editor, "edit_content")->text().isEmpty());
    editor.OnOk();
    // OK with a missing alarm adds nothing to the store.
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

// OK and Cancel work through their buttons in both editors while they run: OK saves what the dialog shows and ends
// it, Cancel ends it and saves nothing.
TEST_F(AlarmEditorsTest, OkAndCancelButtonsSaveOrDiscard)
{
    struct Case {
        bool edit;
        const char* button;
        int result;
        std::vector<std::string> contents;
    };
    // Each case is the editor, the button pressed, the exec result expected and the sorted
    // contents left in the store: OK in the add editor keeps the old alarm beside the new one, and
    // OK in the edit editor replaces its text.
    const Case cases[] = {
        { false, "button_ok", QDialog::Accepted, { "新", "旧" } },
        { false, "button_cancel", QDialog::Rejected, { "旧" } },
        { true, "button_ok", QDialog::Accepted, { "新" } },
        { true, "button_cancel", QDialog::Rejected, { "旧" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit " : "add ") + c.button);
        // Emptied first so that each case starts from the same single stored alarm.
        for (const AlarmRecord& alarm : Stored()) {
            ASSERT_TRUE(Store().remove(alarm.id));
        }
        AlarmInput stored;
        stored.alarmTime = u"2012-12-02 07:00:00"_s;
        stored.content = u"旧"_s;
        const std::string id = Add(stored);
        std::unique_ptr<AlarmEditorDialog> editor;
        if (c.edit) {
            editor = std::make_unique<EditAlarmDialog>(m_platform, m_muteTimers, id, nullptr);
        } else {
            editor = OpenAdd();
        }
        int result = -1;
        // exec runs the editor's own modal loop; the step edits it while it runs and then closes
        // it with the case's button.
        RunModal([&] { result = editor->exec(); },
            [&](QWidget* modal) {
                Child<QLineEdit>(modal, "edit_content")->setText(u"新"_s);
                PressToClose(modal, c.button);
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(StoredContents(), c.contents);
    }
}

// The alarm page's add and delete buttons, over an alarm engine as the main window has one.
class AlarmPageButtonsTest : public AlarmEditorsTest {
protected:
    // Opened as the program opens it: the session has the engine read the store first.
    std::unique_ptr<AlarmPage> OpenPage()
    {
        // The engine must read the store before the page is built over it.
        m_engine.Load(m_fake.folder.Folder().DatabaseFile());
        return std::make_unique<AlarmPage>(m_platform, m_engine);
    }

    // The page's alarm list; its column 3 holds each alarm's text.
    static QTreeWidget* List(const AlarmPage& page) { return Child<QTreeWidget>(&page, "list_alarms"); }

    // The engine reads the fake clock; its second callback is given as a no-op.
    AlarmEngine m_engine { [this] { return m_fake.clock.Now(); }, [](const auto&) {} };
};

TEST_F(AlarmPageButtonsTest, AddButtonOpensTheEditorAndShowsWhatItSaved)
{
    const auto page = OpenPage();
    RunModal([&] { Press(page.get(), "button_add"); },
        [](QWidget* modal) {
            // The add button must open the add editor, not some other dialog.
            ASSERT_NE(qobject_cast<AddAlarmDialog*>(modal), nullptr);
            Child<QLineEdit>(modal, "edit_content")->setText(u"喝水"_s);
            PressToClose(modal, "button_ok");
        });
    ASSERT_EQ(List(*page)->topLevelItemCount(), 1);
    EXPECT_EQ(List(*page)->topLevelItem(0)->text(3), u"喝水"_s);
    // The saved alarm also reaches the engine the page was built over.
    EXPECT_EQ(m_engine.Alarms().Records().size(), 1U);

    // A cancelled editor adds nothing.
    RunModal([&] { Press(page.get(), "button_add"); }, [](QWidget* modal) { PressToClose(modal, "button_cancel"); });
    EXPECT_EQ(List(*page)->topLevelItemCount(), 1);
    EXPECT_EQ(StoredContents(), std::vector<std::string> { "喝水" });
}

TEST_F(AlarmPageButtonsTest, DeleteButtonRemovesTheSelectedRowsOnceThePasswordIsGiven)
{
    AlarmInput alarm;
    alarm.alarmTime = u"2012-12-02 07:00:00"_s;
    for (const char16_t* content : { u"一", u"二", u"三" }) {
        alarm.content = QString::fromUtf16(content);
        Add(alarm);
    }
    const auto page = OpenPage();
    QTreeWidget* list = List(*page);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const auto rowWith = [list](const char16_t* content) {
        // Finds the row whose column 3 is exactly this text; value(0) yields null when there is
        // none.
        return list->findItems(QString::fromUtf16(content), Qt::MatchExactly, 3).value(0);
    };
    rowWith(u"二")->setSelected(true);
    Press(page.get(), "button_delete");
    // With no password set the delete happens at once, with no dialog, and reaches the store, the
    // list and the engine.
    EXPECT_EQ(StoredContents(), (std::vector<std::string> { "一", "三" }));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(m_engine.Alarms().Records().size(), 2U);

    // With protection on, the password dialog's Cancel keeps the row and its OK with the password deletes it.
    SettingsStore settings(m_fake.folder.Folder().DatabaseFile());
    settings.setDeletePassword(u"pw"_s);
    settings.setPasswordRequired(true);
    rowWith(u"三")->setSelected(true);
    // The password dialog runs modally; Cancel here must leave the selected row in place.
    RunModal([&] { Press(page.get(), "button_delete"); },
        [](QWidget* modal) {
            ASSERT_NE(qobject_cast<PasswordDialog*>(modal), nullptr);
            PressToClose(modal, "button_cancel");
        });
    EXPECT_EQ(list->topLevelItemCount(), 2);
    RunModal([&] { Press(page.get(), "button_delete"); },
        [](QWidget* modal) {
            // The matching password and OK let the delete go ahead.
            Child<QLineEdit>(modal, "edit_password")->setText(u"pw"_s);
            PressToClose(modal, "button_ok");
        });
    EXPECT_EQ(StoredContents(), std::vector<std::string> { "一" });
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

} // namespace
