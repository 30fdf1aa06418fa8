// The four language text files must give every section and key the program looks up a real text; a missing key
// would show up as an empty caption, title or message.

#include "platform/IniFile.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SectionKeys {
    const char16_t* section;
    std::vector<const char16_t*> keys;
};

// Every section and key the program looks up. Key matching is case-blind, so the "Mondays" that the edit dialog asks
// for is the "mondays" entry of "EditAlarmClock".
const std::vector<SectionKeys>& UsedKeys()
{
    static const std::vector<SectionKeys> table {
        { u"AddAlarmClock",
            { u"add_alarm_dlg_title", u"add_alarm_dlg_title1", u"add_alarm_dlg_title2", u"add_alarm_dlg_title3",
                u"add_alarm_dlg_title4", u"all_file", u"enter_full_time_interval", u"everyday", u"fill_content",
                u"fridays", u"get_up", u"greater_than_zero", u"hao", u"mondays", u"mp3_file", u"only_integer",
                u"per_month", u"program_path", u"prompt", u"restart_the_computer", u"run_the_program", u"saturdays",
                u"select_path", u"self_definition_song", u"silent_alert", u"sleep", u"specified_date", u"sundays",
                u"sys_song1", u"sys_song2", u"thursdays", u"tuesdays", u"turn_off_the_computer", u"vibrating_alert",
                u"wednesdays", u"weekly" } },
        { u"EditAlarmClock",
            { u"Mondays", u"all_file", u"edit_alarm1", u"edit_alarm2", u"edit_alarm3", u"edit_alarm4", u"edit_alarm5",
                u"edit_alarm6", u"edit_alarm7", u"edit_alarm8", u"edit_alarm9", u"edit_alarm10", u"edit_alarm11",
                u"edit_alarm12", u"edit_alarm13", u"enter_full_time_interval", u"everyday", u"fill_content", u"fridays",
                u"get_up", u"greater_than_zero", u"hao", u"loop_ring", u"loop_ring1", u"mondays", u"mp3_file",
                u"only_integer", u"per_month", u"program_path", u"prompt", u"remind_one_time", u"remind_one_time1",
                u"restart_the_computer", u"run_the_program", u"saturdays", u"select_path", u"self_definition_song",
                u"silent_alert", u"sleep", u"specified_date", u"sundays", u"sys_song1", u"sys_song2", u"thursdays",
                u"tuesdays", u"turn_off_the_computer", u"vibrating_alert", u"wednesdays", u"weekly" } },
        { u"MyColck",
            { u"after_each_interval_of", u"content", u"everyday", u"fridays", u"has_expired", u"hao", u"loop_ring",
                u"mondays", u"number", u"per_momth", u"remarks", u"remind_one_time", u"remind_time", u"saturdays",
                u"sundays", u"thursdays", u"tuesdays", u"wednesdays", u"weekly" } },
        { u"Week", { u"least_one_option", u"prompt" } },
        { u"Month", { u"least_one_option", u"prompt" } },
        { u"Alarm",
            { u"every_day", u"hao", u"intervals", u"loop_ring", u"per_month", u"song_unplayable", u"weekly",
                u"will_restart" } },
        { u"AddNote", { u"content_too_long" } },
        { u"EditNote", { u"content_too_long", u"title" } },
        { u"MyNotes", { u"content", u"number" } },
        { u"NoteBackground",
            { u"close", u"delete", u"edit", u"new", u"skin", u"skin0", u"skin1", u"skin3", u"skin4", u"skin5", u"skin6",
                u"skin7", u"skin8", u"skin9" } },
        { u"SoftSetting",
            { u"enter_pwd", u"enter_pwd_agin", u"enter_worng_password", u"play_away", u"play_one_time",
                u"play_two_time", u"prompt", u"pwd_not_match_notice", u"pwd_not_mathch", u"set_auto_run_faild" } },
        { u"PwdInput", { u"pwd_wrong" } },
        { u"PwdSetting", { u"not_allow_enter_empty_pwd" } },
        { u"AddEvent", { u"default_title" } },
        { u"EditEvent", { u"edit_event", u"event_add_time", u"last_update_time" } },
        { u"MyEvents", { u"date", u"notepad", u"number" } },
        { u"DesktopClock", { u"message", u"useSkin" } },
        { u"Main",
            { u"hello", u"my_alarm", u"my_note", u"my_event", u"settings", u"homepage", u"help", u"sunday", u"monday",
                u"tuesday", u"wednesday", u"thursday", u"friday", u"saturday" } },
    };
    return table;
}

QString LanguageFilePath(const char* code)
{
    return QString::fromUtf8(VELMORA_LANGUAGE_SOURCE_DIR) + u'/' + QString::fromUtf8(code) + QStringLiteral(".ini");
}

std::string Trace(QStringView section, QStringView key)
{
    return (u'[' + section.toString() + QStringLiteral("] ") + key.toString()).toStdString();
}

class LanguageFile : public ::testing::TestWithParam<const char*> { };

TEST_P(LanguageFile, IsValidUtf8)
{
    QFile file(LanguageFilePath(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray content = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    EXPECT_FALSE(decoder.hasError()) << file.fileName().toStdString();
    EXPECT_FALSE(text.isEmpty());
}

// Reports every missing or empty key of the file, not only the first.
TEST_P(LanguageFile, HasATextForEveryUsedKey)
{
    const QString path = LanguageFilePath(GetParam());
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    for (const SectionKeys& entry : UsedKeys()) {
        for (const char16_t* key : entry.keys) {
            SCOPED_TRACE(Trace(QStringView(entry.section), QStringView(key)));
            EXPECT_FALSE(ReadIniValue(path, QStringView(entry.section), QStringView(key)).isEmpty());
        }
    }
}

// These texts are formats that the program fills with one text (a note identifier, a skin folder name); without the
// placeholder the filled-in part would be lost.
TEST_P(LanguageFile, FormatTextsHoldOnePlaceholder)
{
    const QString path = LanguageFilePath(GetParam());
    const std::initializer_list<std::pair<const char16_t*, const char16_t*>> formats {
        { u"EditNote", u"title" },
        { u"DesktopClock", u"useSkin" },
    };
    for (const auto& [section, key] : formats) {
        SCOPED_TRACE(Trace(QStringView(section), QStringView(key)));
        const QString text = ReadIniValue(path, QStringView(section), QStringView(key));
        EXPECT_EQ(text.count(QStringLiteral("%s")), 1) << text.toStdString();
        EXPECT_EQ(text.count(u'%'), 1) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFile, ::testing::Values("eng", "zh_cn", "zh_tw", "zh_hk"),
    [](const ::testing::TestParamInfo<const char*>& paramInfo) { return std::string(paramInfo.param); });

} // namespace
