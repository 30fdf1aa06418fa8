/*
 * Wraps database work so that a CppSQLite3Exception ends only that work. Each wrapper chooses how
 * long to wait on a locked database and how to report a failure; other exceptions pass through.
 */
#include "store/RunGuarded.h"

#include <QString>

#include "platform/MessageBoxes.h"
#include "store/CppSQLite3Exception.h"
#include "store/DatabaseErrorText.h"
#include "store/DatabaseWait.h"
#include "store/StartUpReports.h"

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Error"_s;

} // namespace

bool RunGuarded(MessageBoxes& messageBoxes, QWidget* parent, const std::function<void()>& work)
{
    try {
        // Once a start-up has reported a locked database, later work gets only the short timer
        // wait, so it fails fast instead of waiting again.
        const DatabaseWaitScope wait(
            StartUpReports::BusyReported() ? DatabaseWait::TimerWork : DatabaseWait::UserAction);
        work();
        return true;
    } catch (const CppSQLite3Exception& error) {
        // Within a start-up, a repeat of the same cause on the same file is dropped. Outside one,
        // every error is shown.
        if (StartUpReports::FirstReport(CauseOfDatabaseError(error.errorCode()), error.fileName())) {
            messageBoxes.Show(parent, DatabaseErrorText(error), kCaption, MessageButtons::Ok, MessageIcon::Error);
        }
        return false;
    }
}

bool RunGuardedTimerWork(MessageBoxes& messageBoxes, QWidget* parent, const std::function<void()>& work)
{
    try {
        const DatabaseWaitScope wait(DatabaseWait::TimerWork);
        work();
        return true;
    } catch (const CppSQLite3Exception& error) {
        messageBoxes.Notify(parent, DatabaseErrorText(error), kCaption);
        return false;
    }
}
