// Runs the built velmora-cal from the program folder, as a user does.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The result of one run. exitCode keeps -1 and out and err stay empty when the process does not
// finish normally, so each test's check of exitCode fails instead of reading lines that are not
// there.
struct ToolRun {
    int exitCode = -1;
    QStringList out;
    QString err;
};

ToolRun RunTool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG in the POSIX locale order, so they are
    // removed to let the fixed LANG of C.UTF-8 decide the locale the tool starts with.
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    environment.remove(u"LC_ALL"_s);
    environment.remove(u"LC_MESSAGES"_s);
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VELMORA_CAL_PATH), arguments);
    ToolRun run;
    // A run that outlasts 30 seconds or crashes adds a test failure and returns with exitCode -1.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "velmora-cal did not finish";
        return run;
    }
    run.exitCode = process.exitCode();
    // Output ends with a newline, so the split gives one empty string after the last line. For
    // example, 16 printed lines give 17 entries, which is why expected ends with QString() and
    // other tests count 17.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(VelmoraCalTest, PrintsThePanelAndTheDumpOfAMoment)
{
    // A date and a time, passed as two separate arguments.
    const ToolRun run = RunTool({ u"2012-12-08"_s, u"14:30"_s });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList expected = {
        u"壬辰 龙年　十月廿五"_s,
        u"节气：---"_s,
        u"2013年春节：2013-02-10"_s,
        u"壬辰 壬子 癸卯 己未"_s,
        u"greeting"_s,
        u"sun_calendar:2012-12-8"_s,
        u"Chinese Year: 4708"_s,
        u"Heavenly Stem: 壬"_s,
        u"Earthly Branch: 辰"_s,
        u"Chinese Month: 10"_s,
        u"Chinese Date: 25"_s,
        u"Sectional Term: 7"_s,
        u"Principle Term: 21"_s,
        u"八字: 壬辰 壬子 癸卯 己未"_s,
        u"五行: 水土 水水 水木 土土"_s,
        u"纳音: 常流水 桑柘木 金箔金 天上火"_s,
        QString(),
    };
    // This is checked first, as a fatal assertion, so the loop below never indexes past the end of
    // out.
    ASSERT_EQ(run.out.size(), expected.size()) << run.out.join(u'\n').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Index 4 is the fifth line, the greeting.
        if (i == 4) {
            // The greeting is in the program's language: the configured one, else the locale's.
            EXPECT_TRUE(run.out[i].contains(u"Saturday"_s) || run.out[i].contains(u"星期六"_s))
                << run.out[i].toStdString();
        } else {
            EXPECT_EQ(run.out[i], expected[i]) << "line " << i + 1;
        }
    }
}

TEST(VelmoraCalTest, DateAloneMeansMidnight)
{
    const ToolRun run = RunTool({ u"2012-12-21"_s });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Guards the indexes 1 and 3 read below.
    ASSERT_GE(run.out.size(), 4);
    EXPECT_EQ(run.out[1], u"节气：冬至"_s);
    EXPECT_EQ(run.out[3], u"壬辰 壬子 丙辰 戊子"_s);
}

// Outside 1901 to 2100 the four pillars tables have nothing to say: the pillars line and the dump's stem, branch and
// pillar lines read "---" like the lunar date, never pillars built from an empty record.
TEST(VelmoraCalTest, PillarsOnlyWhereTheTablesReach)
{
    struct Case {
        QStringList arguments;
        QString lunarDate;
        QString pillars;
        QString stem;
        QString branch;
        QString elements;
        QString nayin;
    };
    const QString none = u"---"_s;
    const Case cases[] = {
        { { u"0001-01-01"_s }, none, none, none, none, none, none },
        { { u"1900-12-31"_s }, none, none, none, none, none, none },
        { { u"1901-01-01"_s }, u"庚子 鼠年十一月十一"_s, u"庚子 戊子 己卯 甲子"_s, u"庚"_s, u"子"_s,
            u"金水 土水 土木 木水"_s, u"壁上土 霹雷火 城墙土 海中金"_s },
        // From 23:00 the day counts as 2101-01-01, which lunar 2100 in the tables still holds.
        { { u"2100-12-31"_s, u"23:30"_s }, u"庚申 猴年十二月初一"_s, u"庚申 戊子 戊申 壬子"_s, u"庚"_s, u"申"_s,
            u"金金 土水 土金 水水"_s, u"石榴木 霹雷火 大驿土 桑柘木"_s },
        { { u"2101-01-01"_s }, none, none, none, none, none, none },
        { { u"9999-12-31"_s, u"12:00"_s }, none, none, none, none, none, none },
    };
    // Indexes follow the full listing: 0 is the lunar date, 3 the pillars, 7 and 8 the stem and
    // branch, and 13 to 15 the dump's pillar, element and nayin lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Even out of range the output keeps its 17 entries; only the content of the lines
        // changes.
        ASSERT_EQ(run.out.size(), 17) << run.out.join(u'\n').toStdString();
        EXPECT_EQ(run.out[0], c.lunarDate);
        EXPECT_EQ(run.out[3], c.pillars);
        EXPECT_EQ(run.out[7], u"Heavenly Stem: "_s + c.stem);
        EXPECT_EQ(run.out[8], u"Earthly Branch: "_s + c.branch);
        EXPECT_EQ(run.out[13], u"八字: "_s + c.pillars);
        EXPECT_EQ(run.out[14], u"五行: "_s + c.elements);
        EXPECT_EQ(run.out[15], u"纳音: "_s + c.nayin);
    }
}

TEST(VelmoraCalTest, WithoutArgumentsShowsThePresentMoment)
{
    // No arguments at all. The content depends on the day the test runs, so only the fixed
    // prefixes of lines are checked.
    const ToolRun run = RunTool({});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.out.size(), 17);
    EXPECT_TRUE(run.out[1].startsWith(u"节气："_s));
    EXPECT_TRUE(run.out[2].contains(u"年春节："_s));
    EXPECT_TRUE(run.out[5].startsWith(u"sun_calendar:"_s));
}

TEST(VelmoraCalTest, BadArgumentsGiveTheUsageAndExitCode2)
{
    // Each case breaks one rule: month 13, February 30, a one-digit day, no dashes, a signed year,
    // year zero, hour 24, minute 60, a one-digit minute, a third argument, a time without a date,
    // an option, and an empty argument.
    const QStringList cases[] = {
        { u"2012-13-01"_s },
        { u"2012-02-30"_s },
        { u"2012-12-8"_s },
        { u"20121208"_s },
        { u"+012-12-08"_s },
        { u"0000-01-01"_s },
        { u"2012-12-08"_s, u"24:00"_s },
        { u"2012-12-08"_s, u"14:60"_s },
        { u"2012-12-08"_s, u"14:3"_s },
        { u"2012-12-08"_s, u"14:30"_s, u"x"_s },
        { u"14:30"_s },
        { u"--help"_s },
        { QString() },
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        // Nothing goes to standard output: splitting an empty string gives a list of one empty
        // string.
        EXPECT_EQ(run.out, QStringList { QString() });
        EXPECT_TRUE(run.err.startsWith(u"usage: velmora-cal"_s)) << run.err.toStdString();
        // The usage is exactly one line on standard error, ended by its newline.
        EXPECT_EQ(run.err.count(u'\n'), 1);
        EXPECT_TRUE(run.err.endsWith(u'\n'));
    }
}

} // namespace
