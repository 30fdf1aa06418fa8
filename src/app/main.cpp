#include <optional>

#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"
#include "app/ScriptCommand.h"
#include "app/VelmoraApplication.h"

int main(int argc, char** argv)
{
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
