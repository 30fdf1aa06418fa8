#include <optional>

#include "app/VelmoraApplication.h"
#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv)) {
        return *exitCode;
    }
    UsePreferredPlatform();
    VelmoraApplication app(argc, argv);
    return app.Run();
}
