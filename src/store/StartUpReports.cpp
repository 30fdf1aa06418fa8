/*
 * Tracks, for each thread, how many StartUpReports objects are alive and which error causes on
 * which files they have reported. The set of reports is cleared when the last one goes.
 */
#include "store/StartUpReports.h"

#include <set>
#include <utility>

#include "store/DatabaseErrorText.h"

namespace {

struct StartUp {
    int depth = 0;
    std::set<std::pair<DatabaseErrorCause, std::string>> reported;
};

// The windows and their database work live on the one interface thread.
thread_local StartUp t_startUp;

} // namespace

StartUpReports::StartUpReports()
{
    ++t_startUp.depth;
}

StartUpReports::~StartUpReports()
{
    if (--t_startUp.depth == 0) {
        t_startUp.reported.clear();
    }
}

bool StartUpReports::FirstReport(DatabaseErrorCause cause, const std::string& fileName)
{
    // emplace's second member is false for a pair already in the set, so a repeat returns false.
    return t_startUp.depth == 0 || t_startUp.reported.emplace(cause, fileName).second;
}

bool StartUpReports::BusyReported()
{
    for (const auto& [cause, fileName] : t_startUp.reported) {
        if (cause == DatabaseErrorCause::Busy) {
            return true;
        }
    }
    return false;
}
