#include <optional>

#include <malloc.h>

#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"
#include "app/ScriptCommand.h"
#include "app/VelmoraApplication.h"

int main(int argc, char** argv)
{
    // Every song plays on GStreamer's threads, and glibc gives threads arenas of their own (up to eight a core), each
    // keeping what was freed in it for its next thread: the first dozens of rings would leave about a megabyte more
    // held for nothing on two cores, more on many. The program's threads allocate little; two arenas serve them.
    mallopt(M_ARENA_MAX, 2);
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv)) {
        return *exitCode;
    }
    if (const CommandLine commandLine = ReadCommandLine(argc, argv); IsScriptRequest(commandLine.action)) {
        return RunScriptRequest(commandLine, argc, argv);
    }
    UsePreferredPlatform();
    VelmoraApplication app(argc, argv);
    return app.Run();
}
