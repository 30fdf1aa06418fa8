/*
 * Runs the bindings collector script with the Python interpreter and source folder fixed at build
 * time. It parses the script's tab-separated output into a CodeBindings and caches the result for
 * the whole test program. Every failure path returns with errors filled in, so callers should test
 * errors before trusting the lists.
 */
#include "app/CodeBindings.h"

#include <QProcess>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

CodeBindings Collect()
{
    const QString sourceDir = QString::fromUtf8(VELMORA_SOURCE_DIR);
    QProcess collector;
    collector.start(
        QString::fromUtf8(VELMORA_PYTHON), { sourceDir + u"/tools/check-bindings.py"_s, sourceDir + u"/src"_s });
    CodeBindings bindings;
    // Waits up to 60 s. A failed start, a timeout or a crash puts QProcess's error string into
    // errors.
    if (!collector.waitForFinished(60000) || collector.exitStatus() != QProcess::NormalExit) {
        bindings.errors = u"The collector did not run: "_s + collector.errorString();
        return bindings;
    }
    // On a nonzero exit, standard error becomes errors; the fallback message keeps errors
    // non-empty even when the script printed nothing.
    if (collector.exitCode() != 0) {
        bindings.errors = QString::fromUtf8(collector.readAllStandardError());
        if (bindings.errors.isEmpty()) {
            bindings.errors = u"The collector failed without saying why"_s;
        }
        return bindings;
    }
    // The same key or widget can be reached from several places; one report each is enough.
    QSet<QString> seen;
    const QStringList lines = QString::fromUtf8(collector.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 4 && fields[0] == u"text"_s) {
            // The dedupe key is the line's leading fields, including its kind. Text keys are
            // lowercased, so "text\tMain\tTitle" and "text\tmain\ttitle" count once. The trailing
            // location is never part of a key, so the first place a binding was found is the one
            // kept.
            if (!seen.contains(line.section(u'\t', 0, 2).toLower())) {
                seen.insert(line.section(u'\t', 0, 2).toLower());
                bindings.texts.push_back({ fields[1], fields[2], fields[3] });
            }
        } else if (fields.size() == 3 && fields[0] == u"layout"_s) {
            if (!seen.contains(line.section(u'\t', 0, 1))) {
                seen.insert(line.section(u'\t', 0, 1));
                bindings.layouts.push_back({ fields[1], fields[2] });
            }
        } else if (fields.size() == 5 && fields[0] == u"widget"_s) {
            if (!seen.contains(line.section(u'\t', 0, 3))) {
                seen.insert(line.section(u'\t', 0, 3));
                bindings.widgets.push_back({ fields[1], fields[2], fields[3], fields[4] });
            }
        } else {
            // An unexpected kind or field count is recorded and parsing goes on, so every
            // unreadable line is reported in one run.
            bindings.errors += u"Unreadable collector line: "_s + line + u'\n';
        }
    }
    // Empty lists count as a failure only when nothing else failed, so the first real error is not
    // hidden.
    if (bindings.errors.isEmpty() && (bindings.texts.empty() || bindings.layouts.empty() || bindings.widgets.empty())) {
        bindings.errors = u"The collector found no texts, layouts or widgets in the sources"_s;
    }
    return bindings;
}

} // namespace

const CodeBindings& CollectedBindings()
{
    // As a function-local static, Collect runs only on the first call; C++ makes that
    // initialisation happen once even across threads.
    static const CodeBindings bindings = Collect();
    return bindings;
}
