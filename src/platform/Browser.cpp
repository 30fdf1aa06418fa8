/*
 * Opens an address in a browser in two stages. OpenInBrowser starts xdg-open asynchronously, with
 * the address as its only argument. If xdg-open cannot start, or ends with an error within
 * kQuickFailureMs, OpenWithHtmlHandler asks xdg-mime for the text/html handler's desktop id. It
 * then finds that id's file with FindDesktopEntry, reads its Exec line with DesktopEntryExec,
 * builds the command with BrowserCommand and starts it detached. Each helper returns an empty
 * value when it finds nothing, so one empty result carries through to the warning and the failed
 * callback.
 */
#include "platform/Browser.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// xdg-open that fails later than this has run a browser, whose own exit status it passes on: no second browser then.
constexpr qint64 kQuickFailureMs = 5000;
// The longest wait, in milliseconds, for a helper started by Run such as xdg-mime; a slower helper
// is killed and counts as having no answer.
constexpr int kQueryWaitMs = 5000;

// The desktop entry rules for a string value: \s, \n, \t, \r and \\.
QString UnescapeValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end of the value is kept as it is.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == u's') {
                text += u' ';
            } else if (next == u'n') {
                text += u'\n';
            } else if (next == u't') {
                text += u'\t';
            } else if (next == u'r') {
                text += u'\r';
            } else {
                text += next;
            }
        } else {
            text += value[i];
        }
    }
    return text;
}

// The arguments of an Exec line: blanks separate them; inside double quotes a backslash escapes ", `, $ and \.
QStringList SplitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    // inArgument is tracked apart from current, so that a pair of empty quotes still makes an
    // argument: a "" b splits into a, an empty argument and b.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && u"\"`$\\"_s.contains(exec[i + 1])) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote still yields its text as the last argument.
    if (inArgument) {
        arguments << current;
    }
    return arguments;
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Standard input is the null device, so a helper that reads input gets end of file at once
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A timeout, a crash and a non-zero exit all mean no answer; the process is killed and waited
    // for before its object goes out of scope.
    if (!process.waitForFinished(kQueryWaitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // trimmed removes the line break that ends the helper's output.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

QStringList BrowserCommand(const QString& exec, const QString& address)
{
    QStringList command;
    bool placed = false;
    for (const QString& argument : SplitExec(exec)) {
        QString expanded;
        // Expansion stops right after the placeholder, so the rest of that argument is dropped
        // too: --url=%u&x becomes --url= followed by the address.
        for (qsizetype i = 0; i < argument.size() && !placed; ++i) {
            // A percent sign at the very end of an argument is kept as it is.
            if (argument[i] != u'%' || i + 1 >= argument.size()) {
                expanded += argument[i];
                continue;
            }
            const QChar code = argument[++i];
            if (code == u'%') {
                expanded += u'%';
            } else if (code == u'u' || code == u'U' || code == u'f' || code == u'F') {
                expanded += address;
                placed = true;
            }
            // Every other field code expands to nothing here.
        }
        // An argument that is empty after expansion, such as a lone %i or a quoted empty one, is
        // left out instead of being passed empty.
        if (!expanded.isEmpty()) {
            command << expanded;
        }
        if (placed) {
            break;
        }
    }
    // An empty Exec, as for a desktop file that is missing, yields no program and so an empty
    // command.
    if (command.isEmpty()) {
        return {};
    }
    if (!placed) {
        command << address;
    }
    return command;
}

QString DesktopEntryExec(const QString& desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
        } else if (inEntry && line.startsWith(u"Exec")) {
            const qsizetype equals = line.indexOf(u'=');
            // The whole key must be Exec, so keys such as Exec[xx] or ExecX are passed over.
            if (equals > 0 && line.left(equals).trimmed() == u"Exec") {
                return UnescapeValue(line.mid(equals + 1).trimmed());
            }
        }
    }
    return {};
}

QString FindDesktopEntry(const QString& id)
{
    // An empty id, as when xdg-mime gave no answer, or an id with a slash is refused before any
    // path is built from it.
    if (id.isEmpty() || id.contains(u'/')) {
        return {};
    }
    // XDG_DATA_HOME is searched first, so a user's own entry wins over the system ones.
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + u"/.local/share"_s;
    }
    QStringList folders { home };
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", u"/usr/local/share:/usr/share"_s);
    folders << dirs.split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        // An id of "vendor-app.desktop" may also lie in applications/vendor/app.desktop.
        const QString direct = folder + u"/applications/"_s + id;
        if (QFile::exists(direct)) {
            return direct;
        }
        // Only the first dash is tried: a-b-c.desktop is also looked for as a/b-c.desktop, but not
        // as a-b/c.desktop.
        const qsizetype dash = id.indexOf(u'-');
        if (dash > 0) {
            const QString nested = folder + u"/applications/"_s + id.left(dash) + u'/' + id.mid(dash + 1);
            if (QFile::exists(nested)) {
                return nested;
            }
        }
    }
    return {};
}

void SystemBrowser::OpenInBrowser(const QString& address, Failed failed)
{
    // Each run is a child of m_runs, so runs still going are deleted with the SystemBrowser; a
    // finished run deletes itself later.
    auto* process = new QProcess(&m_runs);
    process->setStandardInputFile(QProcess::nullDevice());
    // xdg-open's output goes to this program's own output channels instead of buffers that nothing
    // reads.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The timer is held by a shared pointer because the finished lambda is copied into the
    // connection and must still reach it.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(process, &QProcess::finished, process,
        [process, address, started, failed](int exitCode, QProcess::ExitStatus status) {
            // Example: an exit with code 3 after 200 ms falls back to the text/html handler, while
            // the same exit after 10 s is taken as the browser's own status and nothing more is
            // started.
            if ((status != QProcess::NormalExit || exitCode != 0) && started->elapsed() < kQuickFailureMs) {
                OpenWithHtmlHandler(address, failed);
            }
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, address, failed](QProcess::ProcessError error) {
            // Only FailedToStart is handled here, because Qt emits no finished signal then; other
            // errors end in finished, which does the fallback and the freeing.
            if (error == QProcess::FailedToStart) {
                OpenWithHtmlHandler(address, failed);
                process->deleteLater();
            }
        });
    // The address is one argument of its own; "--" is not used, as xdg-open takes none.
    process->start(u"xdg-open"_s, { address });
}

void SystemBrowser::OpenWithHtmlHandler(const QString& address, const Failed& failed)
{
    // Only the first line of the answer is used as the desktop id; an empty answer makes every
    // later step empty too.
    const QString id = Run(u"xdg-mime"_s, { u"query"_s, u"default"_s, u"text/html"_s }).section(u'\n', 0, 0);
    const QString entry = FindDesktopEntry(id);
    const QStringList command = BrowserCommand(DesktopEntryExec(entry), address);
    if (command.isEmpty()) {
        qWarning().noquote() << u"No browser could be started for %1."_s.arg(address);
    } else if (!QProcess::startDetached(command.first(), command.mid(1))) {
        qWarning().noquote() << u"The browser %1 could not be started."_s.arg(command.first());
    } else {
        // Success returns before the callback; both failures above fall through to it.
        return;
    }
    // failed may be empty, and then nothing is called.
    if (failed) {
        failed();
    }
}
