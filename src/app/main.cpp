#include <optional>

#include "app/CVelmoraApp.h"
#include "app/CommandLine.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv)) {
        return *exitCode;
    }
    CVelmoraApp app(argc, argv);
    return app.Run();
}
