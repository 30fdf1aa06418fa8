/*
 * Answers one command-line request (add, list or remove an alarm, export or import a calendar, or
 * sync) and prints its result. When the program is registered on the session bus, the request goes
 * to it over D-Bus. When another process holds the instance lock, the request waits up to five
 * seconds for the program to appear on the bus. Otherwise it opens the database itself, holding
 * the instance lock if it could take one. Output goes to standard output and a problem to standard
 * error, and the exit status tells done, failed or refused.
 */
#include "app/ScriptCommand.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <termios.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>

#include "app/DBusService.h"
#include "app/InstanceGuard.h"
#include "app/ScriptRequests.h"
#include "app/StoreSync.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/ProgramFolder.h"
#include "platform/LibsecretStore.h"
#include "platform/SyncAccount.h"
#include "store/ReadyMadeDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Refused covers a request turned down, such as an unknown alarm identifier; failed covers one
// that could not be carried out.
enum ExitStatus : int { kDone = 0, kFailed = 1, kRefused = 2 };

// A program that holds the instance lock but is not yet on the bus is starting: it is given this long.
constexpr int kStartingProgramWaitMs = 5000;
// With the five-second wait this allows up to 100 checks of the bus.
constexpr auto kBusPoll = std::chrono::milliseconds(50);
// An import of a large file may take a while.
constexpr int kCallTimeoutMs = 120000;

// What is printed on standard output, what is printed on standard error, and the exit status.
struct Reply {
    int status = kDone;
    QString output;
    QString problem;
};

// One line of the list: no tab or line break inside a field.
QString ListLine(const QStringList& fields)
{
    // Control characters (tab and line feed among them) and Unicode line and paragraph separators
    // become spaces, so "a\tb" becomes "a b". Each alarm therefore stays one line of tab-separated
    // fields that a script can split.
    QStringList cleaned;
    for (QString field : fields) {
        for (QChar& c : field) {
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                c = u' ';
            }
        }
        cleaned << field;
    }
    return cleaned.join(u'\t') + u'\n';
}

QString CountText(unsigned count, const QString& doneTo, const QString& file)
{
    // A count of 1 reads "1 entry written to f.ics", and a count of 2 reads "2 entries written to
    // f.ics".
    return u"%1 %2 %3 %4\n"_s.arg(count).arg(count == 1 ? u"entry"_s : u"entries"_s, doneTo, file);
}

Reply NoSuchAlarm(const QString& id)
{
    return { kRefused, {}, u"no alarm has the identifier '%1'"_s.arg(id) };
}

template <typename Result> Reply Problem(const Result& result)
{
    // Only a result marked failed exits with 1; any other problem counts as refused.
    return { result.failed ? kFailed : kRefused, {}, result.problem };
}

Reply Direct(const ScriptRequests& requests, const CommandLine& line)
{
    using Action = CommandLine::Action;
    // Sync never reaches this switch, because Answer sends it to DirectSync first.
    switch (line.action) {
    case Action::AddAlarm: {
        const ScriptRequests::Added added = requests.AddAlarm(line.time, line.everyDay, line.text);
        return added.problem.isEmpty() ? Reply { kDone, added.id + u'\n', {} } : Problem(added);
    }
    case Action::ListAlarms: {
        const ScriptRequests::Listed listed = requests.ListAlarms();
        if (!listed.problem.isEmpty()) {
            return Problem(listed);
        }
        Reply reply;
        for (const ListedAlarm& alarm : listed.alarms) {
            reply.output += ListLine({ alarm.id, alarm.nextRing, alarm.kind, alarm.text });
        }
        return reply;
    }
    case Action::RemoveAlarm: {
        const ScriptRequests::Removed removed = requests.RemoveAlarm(line.text);
        if (!removed.problem.isEmpty()) {
            return Problem(removed);
        }
        // Removing an identifier that matches no alarm is refused rather than reported as an empty
        // success.
        return removed.removed ? Reply() : NoSuchAlarm(line.text);
    }
    case Action::Export: {
        const ScriptRequests::Counted counted = requests.ExportCalendar(line.file);
        return counted.problem.isEmpty() ? Reply { kDone, CountText(counted.count, u"written to"_s, line.file), {} }
                                         : Problem(counted);
    }
    case Action::Import: {
        const ScriptRequests::Counted counted = requests.ImportCalendar(line.file);
        if (!counted.problem.isEmpty()) {
            return Problem(counted);
        }
        QString output = CountText(counted.count, u"imported from"_s, line.file);
        // The import's remark, when there is one, follows the count on its own line.
        if (!counted.remark.isEmpty()) {
            output += counted.remark + u'\n';
        }
        return { kDone, output, {} };
    }
    default:
        return { kRefused, {}, u"not a request"_s };
    }
}

template <typename Value> Reply DBusProblem(const QDBusReply<Value>& reply)
{
    // The program's own refusal error gives status 2; any other bus error, a timeout included,
    // gives 1.
    const bool refused = reply.error().name() == QLatin1StringView(DBusService::kRefusedError);
    return { refused ? kRefused : kFailed, {}, reply.error().message() };
}

Reply ThroughDBus(QDBusInterface& program, const CommandLine& line)
{
    using Action = CommandLine::Action;
    // The program's working folder is not this one.
    const QString file = line.file.isEmpty() ? QString() : QFileInfo(line.file).absoluteFilePath();
    switch (line.action) {
    case Action::AddAlarm: {
        const QDBusReply<QString> id = program.call(u"AddAlarm"_s, line.time, line.everyDay, line.text);
        return id.isValid() ? Reply { kDone, id.value() + u'\n', {} } : DBusProblem(id);
    }
    case Action::ListAlarms: {
        const QDBusReply<QList<DBusAlarm>> alarms = program.call(u"ListAlarms"_s);
        if (!alarms.isValid()) {
            return DBusProblem(alarms);
        }
        Reply reply;
        for (const DBusAlarm& alarm : alarms.value()) {
            reply.output += ListLine({ alarm.id, alarm.nextRing, alarm.kind, alarm.text });
        }
        return reply;
    }
    case Action::RemoveAlarm: {
        const QDBusReply<bool> removed = program.call(u"RemoveAlarm"_s, line.text);
        if (!removed.isValid()) {
            return DBusProblem(removed);
        }
        return removed.value() ? Reply() : NoSuchAlarm(line.text);
    }
    case Action::Sync: {
        const QDBusReply<QString> done = program.call(u"Sync"_s);
        return done.isValid() ? Reply { kDone, done.value() + u'\n', {} } : DBusProblem(done);
    }
    case Action::Export:
    case Action::Import: {
        const bool exporting = line.action == Action::Export;
        // The absolute path goes to the program, while the printed count names the file as it was
        // typed.
        const QDBusReply<uint> count = program.call(exporting ? u"ExportCalendar"_s : u"ImportCalendar"_s, file);
        if (!count.isValid()) {
            return DBusProblem(count);
        }
        return { kDone, CountText(count.value(), exporting ? u"written to"_s : u"imported from"_s, line.file), {} };
    }
    default:
        return { kRefused, {}, u"not a request"_s };
    }
}

// The password of the sync account, from the terminal without showing it, or a line of standard input.
QString AskSyncPassword(const SyncAccount& account)
{
    // Echo is turned off only for a terminal; piped input is read as one line, with no prompt.
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios shown {};
    if (terminal) {
        std::fputs(u"Password for %1 at %2: "_s.arg(account.user, account.server).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &shown);
        termios hidden = shown;
        // Only ECHO is cleared, so the terminal stays line-buffered and Enter still ends the line.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        // The saved settings come back first, and the newline moves past the prompt because the
        // typed Enter was not echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
        std::fputs("\n", stderr);
    }
    return QString::fromLocal8Bit(line);
}

Reply DirectSync(const ProgramFolder& folder, SecretStore& secrets)
{
    const SyncAccount account = ReadSyncAccount(folder.ConfigFile());
    if (!account.IsSet()) {
        return { kFailed, {}, u"no sync server is set up: enter one on the settings page"_s };
    }
    QString password;
    bool typed = false;
    // An account without a user name syncs with an empty password and asks for nothing.
    if (!account.user.isEmpty()) {
        if (secrets.Available()) {
            // The keyring is tried first, and the user is asked only when it has nothing.
            password = secrets.Lookup(account.server, account.user).value_or(QString());
        }
        if (password.isEmpty()) {
            password = AskSyncPassword(account);
            typed = true;
        }
        if (password.isEmpty()) {
            return { kFailed, {}, u"no password is known for %1 at %2"_s.arg(account.user, account.server) };
        }
    }
    SystemClock clock;
    const SyncReport report = StoreSync(folder.DatabaseFile(), SyncStateFileOf(folder.DatabaseFile()), clock,
        ProgramRtfConversion(), QSysInfo::machineHostName())
                                  .Run(account, password);
    // A password the server took is asked no more: the keyring keeps it, for this command and the program alike.
    if (typed && report.error.isEmpty() && secrets.Available()) {
        secrets.Store(account.server, account.user, password, nullptr);
    }
    const QString done = SyncReportText(report) + u'\n';
    // A failed sync still prints its report on standard output and puts the error on standard
    // error.
    return report.error.isEmpty() ? Reply { kDone, done, {} } : Reply { kFailed, done, report.error };
}

bool ProgramServes(QDBusConnection& bus)
{
    // Holding the instance lock is not enough: the program counts as serving only once its service
    // name is registered on the bus.
    return bus.isConnected() && bus.interface()->isServiceRegistered(QString::fromLatin1(DBusService::kServiceName));
}

Reply Answer(const CommandLine& line)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Each call builds a fresh interface on the session bus with a two-minute call timeout.
    const auto throughProgram = [&] {
        QDBusInterface program(QString::fromLatin1(DBusService::kServiceName),
            QString::fromLatin1(DBusService::kObjectPath), QString::fromLatin1(DBusService::kInterface), bus);
        program.setTimeout(kCallTimeoutMs);
        return ThroughDBus(program, line);
    };
    if (ProgramServes(bus)) {
        return throughProgram();
    }
    // The lock of the running program: while this request holds it, no program starts and writes beside it.
    const QString lockFolder = LockFolder();
    FileLock lock(lockFolder.isEmpty() ? QString() : lockFolder + u'/' + InstanceGuard::InstanceName());
    // A lock that cannot be opened is passed over, and the request goes on directly. A lock that
    // cannot be taken means another process holds it.
    if (lock.IsOpen() && !lock.TryLock()) {
        QDeadlineTimer deadline(kStartingProgramWaitMs);
        while (!ProgramServes(bus) && !deadline.hasExpired()) {
            std::this_thread::sleep_for(kBusPoll);
        }
        if (ProgramServes(bus)) {
            return throughProgram();
        }
        return { kFailed, {},
            u"Velmora is running but does not answer on the session bus (D-Bus); make the change in its window, or "
            u"end it and try again"_s };
    }
    const ProgramFolder folder = ProgramFolder::OfExecutable();
    // The folders and the database are made when missing, so a request works before the program
    // has ever run; if the database cannot be made, the status is 1.
    folder.MakeUserFolders();
    try {
        EnsureDatabaseExists(folder.DatabaseFile());
    } catch (const std::exception& error) {
        return { kFailed, {}, u"the database cannot be made: "_s + QString::fromLocal8Bit(error.what()) };
    }
    if (line.action == CommandLine::Action::Sync) {
        LibsecretStore secrets;
        return DirectSync(folder, secrets);
    }
    SystemClock clock;
    return Direct(ScriptRequests(folder.DatabaseFile(), clock, ProgramRtfConversion()), line);
}

} // namespace

int RunScriptRequest(const CommandLine& commandLine, int& argc, char** argv)
{
    // The RTF of memos needs Qt GUI, but nothing is shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before any D-Bus call or RTF conversion, and it lives until the
    // reply is printed.
    const QGuiApplication application(argc, argv);
    // Both types must be registered before a ListAlarms reply can be read into a list of alarms.
    qDBusRegisterMetaType<DBusAlarm>();
    qDBusRegisterMetaType<QList<DBusAlarm>>();
    const Reply reply = Answer(commandLine);
    std::fputs(reply.output.toLocal8Bit().constData(), stdout);
    if (!reply.problem.isEmpty()) {
        std::fputs((u"velmora: "_s + reply.problem + u'\n').toLocal8Bit().constData(), stderr);
    }
    // A failed flush of standard output, such as into a closed pipe, makes the status 1 even when
    // the request was done.
    if (std::fflush(stdout) != 0) {
        return kFailed;
    }
    return reply.status;
}
