// The CalDAV sync against Radicale on 127.0.0.1 with 1,000 alarms, 200 notes and 50 memos: the first sync up, a
// second computer's first pull, and syncs with nothing changed. Prints for each the wall time, this process's
// processor time (every thread, libcurl's workers too), Radicale's processor time and the requests sent. Run by
// bench/caldav-sync.sh.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

#include "RadicaleServer.h"
#include "alarms/AlarmRules.h"
#include "app/ScriptRequests.h"
#include "store/StoreText.h"
#include "sync/Discovery.h"
#include "sync/SyncPass.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAlarms = 1000;
constexpr int kNotes = 200;
constexpr int kMemos = 50;
// The idle pass runs seven times; the sorted middle value, index 3, is the median printed at the
// end.
constexpr int kIdleSyncs = 7;

// A fixed moment, so every run syncs against the same time.
const QDateTime kNow = QDateTime(QDate(2026, 11, 15), QTime(12, 0), QTimeZone::utc());

// Every request through the exchange, counted by method.
class CountingExchange final : public DavExchange {
public:
    // Holds only a reference, so inner must outlive this object.
    explicit CountingExchange(DavExchange& inner)
        : m_inner(inner)
    {
    }

    DavResponse Send(const DavRequest& request) override
    {
        // operator[] starts an unseen method at zero.
        ++m_byMethod[request.method];
        return m_inner.Send(request);
    }

    int Total() const
    {
        int total = 0;
        for (const auto& [method, count] : m_byMethod) {
            total += count;
        }
        return total;
    }

    // The counts come out in std::map byte order of the method names, for example "1 GET, 3
    // PROPFIND, 1250 PUT".
    QString Counts() const
    {
        QStringList counts;
        for (const auto& [method, count] : m_byMethod) {
            counts.append(u"%1 %2"_s.arg(count).arg(QString::fromLatin1(method)));
        }
        return counts.join(u", "_s);
    }

    // Clears the counts so the next pass reports only its own requests.
    void Reset() { m_byMethod.clear(); }

private:
    DavExchange& m_inner;
    std::map<QByteArray, int> m_byMethod;
};

// CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, converted to milliseconds.
double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The processor time of this process's child radicale, from /proc (user and system ticks).
double RadicaleCpuMs()
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    double total = 0;
    for (const QString& pid : QDir(u"/proc"_s).entryList({ u"[0-9]*"_s }, QDir::Dirs)) {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ... utime stime: the fields after the command's closing parenthesis.
        const qsizetype close = line.lastIndexOf(')');
        // Skipping ") " makes fields[0] the state field, fields[1] the parent pid, and fields[11]
        // and fields[12] utime and stime.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // Counted only if its parent is this process and its command is radicale; the size check
        // guards the indexing.
        if (fields.size() > 12 && fields[1] == self.toLatin1() && line.contains("(radicale)")) {
            // Ticks become milliseconds; at 100 ticks a second, 250 ticks give 2500 ms.
            total += (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        }
    }
    // Zero when no such child is found; several matching children are added together.
    return total;
}

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
    double serverCpuMs = 0;
};

template <typename Work> Cost Measure(Work work)
{
    QElapsedTimer wall;
    const double cpu = ProcessCpuMs();
    const double server = RadicaleCpuMs();
    wall.start();
    work();
    // A braced list is evaluated left to right, so the wall time is read before the two closing
    // processor readings.
    return { double(wall.nsecsElapsed()) / 1e6, ProcessCpuMs() - cpu, RadicaleCpuMs() - server };
}

// Day counts from 1 December 2026 and may run into the next month; Time(0, 0, 0) gives "2026-12-01
// 00:00:00".
QString Time(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 1).addDays(day), QTime(hour, minute)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Each call makes a fresh id; i = 7 gives "2026-12-08 07:49:00", ringing with kSystemSong2,
// monthly on "10,20,31".
CalendarAlarm Alarm(int i)
{
    CalendarAlarm alarm;
    alarm.id = QString::fromStdString(NewRecordId());
    alarm.addTime = u"2026-11-02 08:09:10"_s;
    AlarmInput& input = alarm.alarm;
    input.alarmTime = Time(i % 60, i % 24, (i * 7) % 60);
    input.content = u"Alarm %1: 起床 wake up, take the pills; call home"_s.arg(i);
    input.isRing = i % 17 != 0;
    // The ring type cycles through these six, one step per alarm.
    const int ringTypes[] = { kSystemSong1, kSystemSong2, kShake, kSilent, kUserSong, kRunProgram };
    input.ringType = ringTypes[i % 6];
    // A user song gets a file path and a program gets a command line; every other type stores its
    // own number as text.
    input.ring = input.ringType == kUserSong ? u"/home/user/音乐/song %1, remix.mp3"_s.arg(i)
        : input.ringType == kRunProgram      ? u"/usr/bin/notify-send \"alarm %1\""_s.arg(i)
                                             : QString::number(input.ringType);
    switch (i % 5) {
    case 0:
        input.isEveryday = true;
        break;
    case 1:
        input.isPerWeek = true;
        input.weekDays = i % 2 == 0 ? u"1,3,5"_s : u"6,7"_s;
        break;
    case 2:
        input.isPerMonth = true;
        input.monthDays = i % 2 == 0 ? u"1,15"_s : u"10,20,31"_s;
        break;
    case 3:
        input.isRepeat = true;
        // The interval is one of 15, 30, 45 or 60; i = 3 gives 15 + 3 × 15 = 60.
        input.repeatInterval = 15 + i % 4 * 15;
        input.isPerWeek = i % 2 == 0;
        input.weekDays = input.isPerWeek ? u"1,2,3,4,5"_s : QString();
        break;
    default:
        break; // once
    }
    return alarm;
}

CalendarNote Note(int i)
{
    CalendarNote note;
    note.id = QString::fromStdString(NewRecordId());
    note.addTime = u"2026-10-01 12:00:00"_s;
    note.note.content = u"Note %1 便签\nBuy milk, bread; call the plumber about the kitchen tap."_s.arg(i);
    note.note.isRing = i % 3 == 0;
    note.note.ringTime = note.note.isRing ? Time(i % 30, 18, 0) : QString();
    note.note.isShowOnDesktop = i % 4 == 0;
    return note;
}

// Memos of a few lines to a few pages, half with formatting and Chinese text.
CalendarMemo Memo(int i)
{
    CalendarMemo memo;
    memo.id = QString::fromStdString(NewRecordId());
    memo.title = u"Memo %1 备忘录"_s.arg(i);
    QByteArray body;
    // Two paragraphs for i % 10 == 0, up to 38 for i % 10 == 9.
    for (int paragraph = 0; paragraph < 2 + (i % 10) * 4; ++paragraph) {
        body += i % 2 == 0 ? "\\b Heading\\b0  plain text, \\i italic\\i0 , \\cf1 coloured\\cf0  and "
                             "\\u20320?\\u22909? \\u19990?\\u30028?.\\par\r\n"
                           : "A plain line of the memo about the week's plans.\\par\r\n";
    }
    // A header with a font table and a colour table, then the body, then the closing brace.
    memo.rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
               "{\\colortbl ;\\red200\\green0\\blue0;}\r\n\\f0\\fs24 "
        + body + "}\r\n";
    memo.addTime = u"2026-09-01 09:00:00"_s;
    // Days 1 to 14, zero-padded to two digits.
    memo.lastUpdateTime = u"2026-11-%1 10:00:00"_s.arg(1 + i % 14, 2, 10, QChar(u'0'));
    return memo;
}

// Alarms first, then notes, then memos, each in index order.
CalendarRecords Records()
{
    CalendarRecords records;
    for (int i = 0; i < kAlarms; ++i) {
        records.alarms.push_back(Alarm(i));
    }
    for (int i = 0; i < kNotes; ++i) {
        records.notes.push_back(Note(i));
    }
    for (int i = 0; i < kMemos; ++i) {
        records.memos.push_back(Memo(i));
    }
    return records;
}

// One computer: its records, its kept state, its own connection; a pass's outcome applied as the program does.
struct Computer {
    Computer(QString name, QUrl calendarAddress)
        : hostName(std::move(name))
        , calendar(std::move(calendarAddress))
    {
    }

    // A new request layer wraps the same counted exchange on every pass; progress callbacks are
    // ignored.
    SyncOutcome Sync()
    {
        CalDavRequests requests(counted);
        SyncPass pass(requests, [](const SyncState&) {});
        SyncOutcome outcome = pass.Run({ calendar, records, state, kNow, rtf, hostName });
        // Records the pass brings in are appended to this computer's own records, as the program
        // stores them.
        for (const CalendarAlarm& alarm : outcome.toStore.alarms) {
            records.alarms.push_back(alarm);
        }
        for (const CalendarNote& note : outcome.toStore.notes) {
            records.notes.push_back(note);
        }
        for (const CalendarMemo& memo : outcome.toStore.memos) {
            records.memos.push_back(memo);
        }
        // The next pass starts from this pass's kept state.
        state = outcome.state;
        return outcome;
    }

    QString hostName;
    QUrl calendar;
    RtfConversion rtf = ProgramRtfConversion();
    // counted is declared after client, so it wraps a client that is already built.
    DavClient client { QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword) };
    CountingExchange counted { client };
    CalendarRecords records;
    SyncState state;
};

void Print(const char* what, const Cost& cost, const CountingExchange& counted, const SyncOutcome& outcome)
{
    // The error text is printed only when the outcome has one.
    std::printf(
        "%-34s wall %9.1f ms  cpu %8.1f ms  radicale cpu %8.1f ms  requests %4d (%s)  sent %d received %d%s%s\n", what,
        cost.wallMs, cost.cpuMs, cost.serverCpuMs, counted.Total(), qPrintable(counted.Counts()), outcome.sent,
        outcome.received, outcome.error.isEmpty() ? "" : "  error: ", qPrintable(outcome.error));
}

// For comparison: what an idle pass would spend if it wrote every record here as a calendar to hash it, as it did
// before it kept a hash of each record's fields.
void PrintHashCost(const CalendarRecords& records, const RtfConversion& rtf)
{
    const Cost all = Measure([&] {
        // Each record is written and hashed; the hash is thrown away, so only the processor time
        // matters.
        for (const auto& [id, one] : RecordsById(records)) {
            QCryptographicHash::hash(WriteCalendar(one, QTimeZone::utc(), rtf), QCryptographicHash::Sha256);
        }
    });
    std::printf("for comparison, every record here written as a calendar and hashed: %.1f ms cpu\n", all.cpuMs);
}

} // namespace

int main(int argc, char** argv)
{
    // The RTF reader lays text out in a QTextDocument, which needs Qt GUI; no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Line buffering makes each printed line appear at once, even when output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);

    RadicaleServer server;
    // Without a running server there is nothing to measure, so the program exits with 1.
    if (!server.Started()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Error()));
        return 1;
    }
    DavClient client { QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword) };
    CountingExchange counted(client);
    CalDavRequests requests(counted);
    DiscoveryResult found;
    // Discovery uses its own counted exchange, separate from either computer's.
    const Cost discovery = Measure([&] { found = Discovery(requests).Find(server.Root()); });
    if (!found.error.isEmpty()) {
        std::fprintf(stderr, "discovery: %s\n", qPrintable(found.error));
        return 1;
    }
    std::printf("radicale at %s, calendar %s; %d alarms, %d notes, %d memos\n", qPrintable(server.Root().toString()),
        qPrintable(found.calendar.toString()), kAlarms, kNotes, kMemos);
    // An empty outcome, since discovery sends and receives no records.
    Print("discovery (calendar made)", discovery, counted, {});

    Computer first(u"first"_s, found.calendar);
    // Only the first computer starts with records; the second starts empty, so its pass pulls
    // everything.
    first.records = Records();
    SyncOutcome outcome;
    Cost cost = Measure([&] { outcome = first.Sync(); });
    Print("first sync (all sent)", cost, first.counted, outcome);

    Computer second(u"second"_s, found.calendar);
    cost = Measure([&] { outcome = second.Sync(); });
    Print("second computer's first pull", cost, second.counted, outcome);

    std::vector<double> cpu;
    std::vector<double> wall;
    for (int run = 0; run < kIdleSyncs; ++run) {
        // Each idle pass prints only the requests that pass made.
        first.counted.Reset();
        cost = Measure([&] { outcome = first.Sync(); });
        Print("idle sync, nothing changed", cost, first.counted, outcome);
        cpu.push_back(cost.cpuMs);
        wall.push_back(cost.wallMs);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    // With seven sorted values, size / 2 picks index 3, the middle one.
    std::printf("idle sync median: wall %.1f ms, cpu %.1f ms (over %d passes)\n", wall[wall.size() / 2],
        cpu[cpu.size() / 2], kIdleSyncs);
    // Measured over the first computer's records after all its passes.
    PrintHashCost(first.records, first.rtf);
    return 0;
}
