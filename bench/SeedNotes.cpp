// seed_notes DATABASE COUNT: adds COUNT notes of a few lines each to a program database, for the desktop-notes
// benchmark and for trying the notes by hand.
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "platform/Clock.h"
#include "store/NoteStore.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE COUNT\n", argv[0]);
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    SystemClock clock;
    NoteStore store(database, clock);
    const QString now = clock.Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    for (int n = 1; n <= count; ++n) {
        const QString text = u"Note %1\nBuy milk and bread.\n买牛奶和面包。\nCall the dentist at 10:30."_s.arg(n);
        if (!store.add(text, true, now, true)) {
            std::fprintf(stderr, "note %d was not added\n", n);
            return 1;
        }
    }
    return 0;
}
