// What the alarm editors refuse at OK before anything reaches the store, and what they keep of an alarm between
// openings.
#include <algorithm>
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "alarms/AlarmEditorRules.h"
#include "alarms/AlarmGuiFixture.h"
#include "alarms/AlarmRules.h"
#include "alarms/AddAlarmDialog.h"
#include "alarms/EditAlarmDialog.h"
#include "platform/TextConversion.h"
#include "store/StoreText.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

QString AddText(QStringView key)
{
    return Text(u"AddAlarmClock", key);
}

// An alarm for tomorrow at 07:00 that rings the first system song, with the given changes.
AlarmInput Alarm(const std::function<void(AlarmInput&)>& change)
{
    AlarmInput alarm;
    alarm.alarmTime = u"2012-12-02 07:00:00"_s;
    alarm.isRing = true;
    alarm.ring = u"0"_s;
    change(alarm);
    return alarm;
}

// The same alarm ringing the user's song at path.
AlarmInput Song(
    const QString& path, const std::function<void(AlarmInput&)>& change = [](AlarmInput&) {})
{
    return Alarm([&](AlarmInput& alarm) {
        alarm.ring = path;
        alarm.ringType = kUserSong;
        change(alarm);
    });
}

TEST(CheckEditedAlarmTest, RefusesWhatWouldNeverRingOrBeStoredChanged)
{
    const QString path255 = u"/"_s + QString(254, u'a');
    const QString path256 = u"/"_s + QString(255, u'a');
    // 255 and 258 bytes in UTF-8, 170 and 172 in GBK.
    const QString chinese85 = QString(85, u'歌');
    const QString chinese86 = QString(86, u'歌');
    const AlarmRefusal week { u"Week"_s, u"least_one_option"_s, QString() };
    const AlarmRefusal month { u"Month"_s, u"least_one_option"_s, QString() };
    const AlarmRefusal tooLong { QString(), u"song_path_too_long"_s, QString() };
    const auto lost = [](const char16_t* characters) {
        return AlarmRefusal { QString(), u"unsupported_characters"_s, QString::fromUtf16(characters) };
    };
    struct Case {
        const char* what;
        AlarmInput alarm;
        const char* codeSet;
        std::optional<AlarmRefusal> refusal;
    };
    const Case cases[] = {
        { "plain alarm", Alarm([](AlarmInput& a) { a.content = u"Tea"_s; }), "ISO-8859-1", std::nullopt },
        { "weekly with days", Alarm([](AlarmInput& a) {
             a.isPerWeek = true;
             a.weekDays = u"1,5"_s;
         }),
            "UTF-8", std::nullopt },
        { "weekly with only month days", Alarm([](AlarmInput& a) {
             a.isPerWeek = true;
             a.monthDays = u"9"_s;
         }),
            "UTF-8", week },
        { "monthly with only weekdays", Alarm([](AlarmInput& a) {
             a.isPerMonth = true;
             a.weekDays = u"1"_s;
         }),
            "UTF-8", month },
        { "every day needs no days", Alarm([](AlarmInput& a) { a.isEveryday = true; }), "UTF-8", std::nullopt },
        { "weekly without days, whatever the text", Alarm([](AlarmInput& a) {
             a.isPerWeek = true;
             a.content = u"€"_s;
         }),
            "ISO-8859-1", week },
        { "reminder text", Alarm([](AlarmInput& a) { a.content = u"起床 €5"_s; }), "ISO-8859-1", lost(u"起 床 €") },
        { "program path", Alarm([](AlarmInput& a) {
             a.ringType = kRunProgram;
             a.content = u"/opt/€/run"_s;
         }),
            "ISO-8859-1", lost(u"€") },
        { "song path, named once with the text", Song(u"/歌/闹钟.mp3"_s, [](AlarmInput& a) { a.content = u"闹"_s; }),
            "ISO-8859-1", lost(u"闹 歌 钟") },
        { "song path of 255 bytes", Song(path255), "UTF-8", std::nullopt },
        { "song path of 256 bytes", Song(path256), "UTF-8", tooLong },
        { "Chinese path of 255 bytes", Song(chinese85), "UTF-8", std::nullopt },
        { "Chinese path of 258 bytes", Song(chinese86), "UTF-8", tooLong },
        { "the same path in GBK", Song(chinese86), "GBK", std::nullopt },
        // The song is kept while ringing is off, so it must fit then too.
        { "silenced song path", Song(path256, [](AlarmInput& a) { a.isRing = false; }), "UTF-8", tooLong },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckEditedAlarm(c.alarm, c.codeSet), c.refusal);
    }
}

// The limit is the store's: a path the check lets through keeps its text in the store, one it refuses would be
// stored empty.
TEST(CheckEditedAlarmTest, SongPathLimitIsTheStores)
{
    for (const QString& path : { QString(255, u'a'), QString(256, u'a'), QString(85, u'歌'), QString(86, u'歌') }) {
        SCOPED_TRACE(path.size());
        EXPECT_EQ(!CheckEditedAlarm(Song(path), SystemCodeSet()).has_value(), !ShortStoredText(path).empty());
    }
}

class AlarmEditorChecksTest : public AlarmGuiTest {
protected:
    std::unique_ptr<AlarmEditorDialog> OpenAdd()
    {
        return std::make_unique<AddAlarmDialog>(m_platform, m_muteTimers, nullptr);
    }
    std::unique_ptr<AlarmEditorDialog> OpenEdit(const std::string& id)
    {
        return std::make_unique<EditAlarmDialog>(m_platform, m_muteTimers, id, nullptr);
    }

    static void PressOk(QWidget* editor) { Child<QPushButton>(editor, "button_ok")->click(); }

    // Presses OK expecting one message with this text and caption, and the editor still open.
    void PressOkRefused(QDialog* editor, const QString& text, const QString& caption)
    {
        m_fake.messageBoxes.shown.clear();
        m_fake.messageBoxes.answers = { MessageAnswer::Ok };
        PressOk(editor);
        m_fake.messageBoxes.answers.clear();
        ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
        EXPECT_EQ(m_fake.messageBoxes.shown[0].text, text);
        EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, caption);
        EXPECT_NE(editor->result(), QDialog::Accepted);
    }

    // Chooses a weekly or monthly kind in a row and answers its picker: the given days and OK, or Cancel.
    static void PickDays(QWidget* editor, const char* kindList, AlarmKind kind, std::vector<int> days)
    {
        RunModal([&] { Choose(Child<QComboBox>(editor, kindList), int(kind)); },
            [&](QWidget* modal) {
                auto* picker = qobject_cast<DayPickerDialog*>(modal);
                ASSERT_NE(picker, nullptr);
                for (int day : days) {
                    picker->DayBox(day)->setChecked(true);
                }
                Child<QPushButton>(picker, days.empty() ? "button_cancel" : "button_ok")->click();
                if (picker->isVisible()) {
                    ADD_FAILURE() << "the picker stayed open";
                    picker->reject();
                }
            });
    }

    AlarmRecord StoredAlarm(const std::string& id) const
    {
        AlarmRecord alarm;
        Store().get(id, alarm);
        EXPECT_EQ(alarm.id, id);
        return alarm;
    }

    // Each stored alarm's identifier, kind, day lists and text, in store order.
    std::vector<std::string> Schedules() const
    {
        std::vector<std::string> schedules;
        for (const AlarmRecord& alarm : Stored()) {
            schedules.push_back(alarm.id
                + (alarm.isPerWeek         ? " weekly "
                        : alarm.isPerMonth ? " monthly "
                                           : " ")
                + alarm.weekDays + "/" + alarm.monthDays + " " + alarm.content);
        }
        return schedules;
    }
};

TEST_F(AlarmEditorChecksTest, SilencedSongAlarmGetsItsSongBackWhenRingingIsTickedAgain)
{
    const QString song = u"/music/晨曲.mp3"_s;
    const std::string id = Add(Song(song));
    {
        const auto editor = OpenEdit(id);
        Child<QCheckBox>(editor.get(), "check_ring")->click();
        PressOk(editor.get());
        EXPECT_EQ(editor->result(), QDialog::Accepted);
    }
    AlarmRecord stored = StoredAlarm(id);
    EXPECT_FALSE(stored.isRing);
    EXPECT_EQ(ShownText(stored.ring), song);

    const auto editor = OpenEdit(id);
    EXPECT_EQ(Child<QComboBox>(editor.get(), "combo_ring")->currentText(), song);
    Child<QCheckBox>(editor.get(), "check_ring")->click();
    PressOk(editor.get());
    stored = StoredAlarm(id);
    EXPECT_TRUE(stored.isRing);
    EXPECT_EQ(stored.ringType, kUserSong);
    EXPECT_EQ(ShownText(stored.ring), song);
}

TEST_F(AlarmEditorChecksTest, SongPathTooLongToStoreIsRefusedAndKept)
{
    // 97 characters, but 282 bytes as the store writes them in UTF-8.
    const QString longPath = u"/音乐/"_s + QString(90, u'歌') + u".mp3"_s;
    m_fake.files.answers = { longPath, u"/音乐/短.mp3"_s };
    const auto editor = OpenAdd();
    auto* content = Child<QLineEdit>(editor.get(), "edit_content");
    content->setText(u"起床"_s);
    Child<QPushButton>(editor.get(), "button_song")->click();
    PressOkRefused(editor.get(), AddText(u"song_path_too_long"), AddText(u"prompt"));
    EXPECT_FALSE(AddText(u"song_path_too_long").isEmpty());
    EXPECT_EQ(Child<QComboBox>(editor.get(), "combo_ring")->currentText(), longPath);
    EXPECT_EQ(content->text(), u"起床"_s);
    EXPECT_TRUE(Stored().empty());

    Child<QPushButton>(editor.get(), "button_song")->click();
    PressOk(editor.get());
    const std::vector<AlarmRecord> stored = Stored();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(ShownText(stored[0].ring), u"/音乐/短.mp3"_s);
    EXPECT_EQ(ShownText(stored[0].content), u"起床"_s);
}

// A weekly or monthly alarm saves only the days chosen for it: picked in this editor, or the days of an edited
// alarm already of that kind. Days the page still holds from another editor, or stored with the alarm for the other
// kind, are refused with the picker's own message until the user picks days.
TEST_F(AlarmEditorChecksTest, WeeklyOrMonthlyAlarmNeedsDaysChosenForIt)
{
    const std::string monthly = Add(Alarm([](AlarmInput& a) {
        a.isPerMonth = true;
        a.weekDays = u"1,3"_s;
        a.monthDays = u"9"_s;
    }));
    const std::string weeklyWithoutDays = Add(Alarm([](AlarmInput& a) { a.isPerWeek = true; }));
    struct Case {
        const char* what;
        std::string id; // empty: a new alarm
        bool intervalRow;
        AlarmKind kind;
        std::function<void(QWidget*)> before;
    };
    const Case cases[] = {
        { "picker cancelled in an add dialog", {}, false, AlarmKind::Weekly,
            [](QWidget* editor) { PickDays(editor, "combo_once_kind", AlarmKind::Weekly, {}); } },
        { "month days picked, then weekly with the picker cancelled", {}, false, AlarmKind::Weekly,
            [](QWidget* editor) {
                PickDays(editor, "combo_once_kind", AlarmKind::Monthly, { 5 });
                PickDays(editor, "combo_once_kind", AlarmKind::Weekly, {});
            } },
        { "interval row, monthly with the picker cancelled", {}, true, AlarmKind::Monthly,
            [](QWidget* editor) {
                Child<QRadioButton>(editor, "radio_repeat")->click();
                Child<QLineEdit>(editor, "edit_interval_hours")->setText(u"1"_s);
                Child<QLineEdit>(editor, "edit_interval_minutes")->setText(u"0"_s);
                PickDays(editor, "combo_repeat_kind", AlarmKind::Monthly, {});
            } },
        { "monthly alarm with stored weekdays made weekly, picker cancelled", monthly, false, AlarmKind::Weekly,
            [](QWidget* editor) { PickDays(editor, "combo_once_kind", AlarmKind::Weekly, {}); } },
        { "weekly alarm stored without days", weeklyWithoutDays, false, AlarmKind::Weekly, [](QWidget*) {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = Schedules();
        std::vector<std::string> ids;
        for (const AlarmRecord& alarm : Stored()) {
            ids.push_back(alarm.id);
        }
        const auto editor = c.id.empty() ? OpenAdd() : OpenEdit(c.id);
        Child<QLineEdit>(editor.get(), "edit_content")->setText(u"例会"_s);
        c.before(editor.get());
        const QString picker = c.kind == AlarmKind::Weekly ? u"Week"_s : u"Month"_s;
        PressOkRefused(editor.get(), Text(picker, u"least_one_option"), Text(picker, u"prompt"));
        EXPECT_EQ(Schedules(), before);
        EXPECT_EQ(Child<QLineEdit>(editor.get(), "edit_content")->text(), u"例会"_s);

        // Days picked now are the ones saved.
        PickDays(editor.get(), c.intervalRow ? "combo_repeat_kind" : "combo_once_kind", c.kind, { 2 });
        PressOk(editor.get());
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        // The edited alarm, or the one alarm added.
        std::vector<AlarmRecord> saved = Stored();
        std::erase_if(saved, [&](const AlarmRecord& alarm) {
            return c.id.empty() ? std::ranges::count(ids, alarm.id) > 0 : alarm.id != c.id;
        });
        if (saved.size() != 1) {
            ADD_FAILURE() << saved.size() << " alarms saved";
            continue;
        }
        EXPECT_EQ(saved[0].isPerWeek, c.kind == AlarmKind::Weekly);
        EXPECT_EQ(saved[0].isPerMonth, c.kind == AlarmKind::Monthly);
        EXPECT_EQ(c.kind == AlarmKind::Weekly ? saved[0].weekDays : saved[0].monthDays, "2");
    }
}

// An alarm that already has its days saves unchanged, with the days it rings on.
TEST_F(AlarmEditorChecksTest, EditedWeeklyOrMonthlyAlarmSavesWithItsStoredDays)
{
    for (const bool weekly : { true, false }) {
        SCOPED_TRACE(weekly ? "weekly" : "monthly");
        const std::string id = Add(Alarm([weekly](AlarmInput& a) {
            a.isPerWeek = weekly;
            a.isPerMonth = !weekly;
            a.weekDays = u"1,3"_s;
            a.monthDays = u"9,20"_s;
        }));
        const auto editor = OpenEdit(id);
        PressOk(editor.get());
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        const AlarmRecord saved = StoredAlarm(id);
        EXPECT_EQ(saved.isPerWeek, weekly);
        EXPECT_EQ(weekly ? saved.weekDays : saved.monthDays, weekly ? "1,3" : "9,20");
    }
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

// The reminder box cuts pasted text at the store's length, which can split a character pair; the half left over
// has no form in the system character set and would be stored as "?".
TEST_F(AlarmEditorChecksTest, TextTheCharacterSetCannotHoldIsRefusedAndKept)
{
    const auto editor = OpenAdd();
    auto* content = Child<QLineEdit>(editor.get(), "edit_content");
    content->setText(QString(kMaxContentLength - 1, u'字') + u"😀"_s);
    const QString kept = content->text();
    ASSERT_TRUE(kept.back().isHighSurrogate());
    PressOkRefused(editor.get(), FillPlaceholders(AddText(u"unsupported_characters"), { QString(kept.back()) }),
        AddText(u"prompt"));
    EXPECT_TRUE(AddText(u"unsupported_characters").contains(u"%s"_s));
    EXPECT_EQ(content->text(), kept);
    EXPECT_TRUE(Stored().empty());
}

} // namespace
