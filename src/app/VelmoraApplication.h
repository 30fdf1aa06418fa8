#pragma once

#include <QApplication>

// The application: start-up in its fixed order (wait for a restarting predecessor, single-instance check, language,
// main window), the main window's run, and the shutdown that releases what start-up took.
class VelmoraApplication final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelmoraApplication)

public:
    VelmoraApplication(int& argc, char** argv);

    // Returns the process exit code.
    int Run();
};
