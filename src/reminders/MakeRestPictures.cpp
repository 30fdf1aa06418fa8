// Draws the rest reminder's pictures for one language at build time:
//     velmora-rest-pictures LANGUAGE_FILE OUTDIR
// writes OUTDIR/bitmap_245.png (the backdrop) and OUTDIR/bitmap_243.png (the card with the texts of section
// [ShowRemind] of the language file), and the card at twice the pixels, OUTDIR/bitmap_243@2x.png, for screens with a
// device pixel ratio of 2. The backdrop is of one colour, stretched over the screen: more pixels would not show.
#include <cstdio>

#include <QDir>
#include <QGuiApplication>

#include "platform/IniFile.h"
#include "reminders/RestCard.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // Text needs fonts, and fonts need a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: velmora-rest-pictures LANGUAGE_FILE OUTDIR\n", stderr);
        return 2;
    }
    const QString& languageFile = arguments.at(1);
    const QString& folder = arguments.at(2);
    const auto text = [&](QStringView key) { return ReadIniValue(languageFile, u"ShowRemind", key); };
    const RestCardTexts texts { text(u"card_title"), text(u"card_advice"), text(u"card_hint") };
    if (texts.title.isEmpty() || texts.advice.isEmpty() || texts.hint.isEmpty()) {
        std::fprintf(stderr, "%s lacks the texts of [ShowRemind]\n", qPrintable(languageFile));
        return 1;
    }
    QDir().mkpath(folder);
    if (!DrawRestBackdrop().save(folder + u"/bitmap_245.png"_s)
        || !DrawRestCard(texts).save(folder + u"/bitmap_243.png"_s)
        || !DrawRestCard(texts, 2).save(folder + u"/bitmap_243@2x.png"_s)) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
