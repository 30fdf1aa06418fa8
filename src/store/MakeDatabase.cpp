// Build helper: writes the ready-made database to the path given.
#include <cstdio>

#include <QCoreApplication>

#include "store/CppSQLite3Exception.h"
#include "store/ReadyMadeDatabase.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the target path, is accepted; any other count prints the usage and
    // exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_make_database FILE\n");
        return 2;
    }
    try {
        // The path is decoded from the local 8-bit encoding. Only database exceptions are caught;
        // they print their message and exit with 1.
        CreateReadyMadeDatabase(QString::fromLocal8Bit(argv[1]));
    } catch (const CppSQLite3Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
