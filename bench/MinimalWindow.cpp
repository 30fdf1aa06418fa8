// The yardstick for the program's start-up: the least a Qt Widgets program does to put a window on the screen, one
// label in a top-level window. bench/startup-ratio.sh times it beside the program.
#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(u"Velmora"_s);
    label.resize(320, 120);
    label.show();
    return app.exec();
}
