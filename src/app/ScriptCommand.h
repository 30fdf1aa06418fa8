#pragma once

#include "app/CommandLine.h"

// Does a script request of the command line: through the running program over D-Bus when it serves there, so its
// window shows the change at once; else on the data directly, under the single-instance lock, with no window and no
// display. Prints the answer on standard output and a problem on standard error, and returns the exit status: 0
// done, 2 cannot be done as asked, 1 failed.
int RunScriptRequest(const CommandLine& commandLine, int& argc, char** argv);
