#include "app/CVelmoraApp.h"

int main(int argc, char** argv)
{
    CVelmoraApp app(argc, argv);
    return app.Run();
}
