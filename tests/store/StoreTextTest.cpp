#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/TextConversion.h"
#include "store/MemoStore.h"
#include "store/NoteStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/StoreText.h"
#include "support/FakeClock.h"
#include "support/Latin1Locale.h"

using namespace Qt::StringLiterals;

namespace {

TEST(UnstorableCharactersTest, NamesEachCharacterTheCharacterSetLosesOnce)
{
    struct Case {
        const char* codeSet;
        QString text;
        QStringList lost;
    };
    const Case cases[] = {
        // A question mark of the text's own survives; only what would turn into one counts.
        { "ISO-8859-1", u"Tea at 7, café?"_s, {} },
        { "ISO-8859-1", u"起床 at 7 €5, 起床"_s, { u"起"_s, u"床"_s, u"€"_s } },
        // The euro sign is in Latin-9 but not in Latin-1: the character set given is the one checked.
        { "ISO-8859-15", u"€5"_s, {} },
        // A character outside the BMP is one character, not two halves.
        { "GBK", u"闹钟 😀"_s, { u"😀"_s } },
        { "UTF-8", u"闹钟 😀 €"_s, {} },
        // Half a pair, as a box cut at its length limit leaves it, has no form in any character set.
        { "UTF-8", u"a"_s + QChar(0xD83D), { QString(QChar(0xD83D)) } },
        { "NO-SUCH-CHARSET", u"ab"_s, { u"a"_s, u"b"_s } },
        { "ISO-8859-1", QString(), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeSet) + " " + c.text.toStdString());
        EXPECT_EQ(UnstorableCharacters(c.text, c.codeSet), c.lost);
    }
}

NoteInput Note(const QString& content)
{
    return { .content = content, .isRing = true, .ringTime = u"2012-12-01 07:00:00"_s, .isShowOnDesktop = true };
}

// Under a locale whose character set lacks a character, the stores refuse text that has it instead of keeping a '?'
// while the screen goes on showing the original.
TEST(UnstorableCharactersTest, TheNoteAndMemoStoresRefuseTextTheirCharacterSetLoses)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"velmora.db3"_s);
    CreateReadyMadeDatabase(file);
    FakeClock clock;
    std::string noteId;
    std::string memoId;
    ASSERT_TRUE(NoteStore(file, clock).add(Note(u"Tea"_s), &noteId));
    ASSERT_TRUE(MemoStore(file, clock).add("{\\rtf1 x}", u"Diary"_s, &memoId));

    const Latin1Locale latin1;
    ASSERT_TRUE(latin1.Active()) << "localedef could not make a Latin-1 locale (Debian package locales)";
    EXPECT_FALSE(NoteStore(file, clock).add(Note(u"起床"_s)));
    EXPECT_FALSE(NoteStore(file, clock).update(noteId, Note(u"起床 at 7"_s)));
    EXPECT_FALSE(MemoStore(file, clock).add("{\\rtf1 x}", u"日记"_s));
    EXPECT_FALSE(MemoStore(file, clock).update(memoId, "{\\rtf1 y}", u"日记"_s));
    // What the character set holds is stored as ever.
    EXPECT_TRUE(NoteStore(file, clock).update(noteId, Note(u"Café at 7"_s)));
    EXPECT_TRUE(MemoStore(file, clock).update(memoId, "{\\rtf1 y}", u"Café"_s));

    NoteRecord note;
    NoteStore(file, clock).get(noteId, note);
    EXPECT_EQ(ShownText(note.content), u"Café at 7"_s);
    EXPECT_EQ(NoteStore(file, clock).list().size(), 1U);
    EXPECT_EQ(MemoStore(file, clock).list().size(), 1U);
}

} // namespace
