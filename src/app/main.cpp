#include <optional>

#include "app/VelmoraApplication.h"
#include "app/CommandLine.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv)) {
        return *exitCode;
    }
    VelmoraApplication app(argc, argv);
    return app.Run();
}
