#pragma once

#include <string>

enum class DatabaseErrorCause;

// Start-up reads the database in several places (the main window's mirrors, the alarm page, the settings), and a
// damaged or locked file fails them all alike. While one of these lives, RunGuarded shows each cause on each file once
// and drops its repeats, and once a locked database has been reported the later reads do not wait for it again. One
// made while another lives joins it.
class StartUpReports final {
public:
    StartUpReports();
    ~StartUpReports();
    StartUpReports(const StartUpReports&) = delete;
    StartUpReports& operator=(const StartUpReports&) = delete;

    // Whether a report of the cause on the file is to be shown: always outside a start-up, the first time within one.
    static bool FirstReport(DatabaseErrorCause cause, const std::string& fileName);
    // Whether the present start-up has reported a locked database.
    static bool BusyReported();
};
