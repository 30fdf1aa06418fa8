#include <functional>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>

#include "platform/LanguageLibrary.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 kItem = 0;
constexpr quint16 kZlibItem = 1;
constexpr quint16 kDirectory = 2;
constexpr quint16 kZstdItem = 4;

// The library built from fixtures/library.qrc, with the offsets of its parts (format version 3: 22-byte nodes), so
// that a case can damage one part.
class Library {
public:
    Library()
    {
        QFile file(QString::fromUtf8(VELMORA_TEST_LIBRARY));
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
    }

    quint32 Get32(qsizetype at) const { return qFromBigEndian<quint32>(bytes.constData() + at); }
    void Put32(qsizetype at, quint32 value) { qToBigEndian(value, bytes.data() + at); }
    void Put16(qsizetype at, quint16 value) { qToBigEndian(value, bytes.data() + at); }

    qsizetype Node(int index) const { return Get32(8) + index * 22; }
    quint16 Flags(int node) const { return qFromBigEndian<quint16>(bytes.constData() + Node(node) + 4); }
    // The first node after the root of a kind.
    int NodeOf(quint16 flags) const
    {
        for (int node = 1; Node(node) + 22 <= bytes.size(); ++node) {
            if (Flags(node) == flags) {
                return node;
            }
        }
        ADD_FAILURE() << "the library has no node with flags " << flags;
        return 1;
    }
    qsizetype Name(int node) const { return Get32(16) + Get32(Node(node)); }
    qsizetype Data(int node) const { return Get32(12) + Get32(Node(node) + 10); }

    QByteArray bytes;
};

class LanguageLibraryTest : public ::testing::Test {
protected:
    ~LanguageLibraryTest() override { LanguageLibrary::Release(); }

    // Writes the library with the checksum of exactly these bytes beside it, as the build would.
    QString Install(const QByteArray& library) const
    {
        m_folder.WriteFile(u"eng.rcc"_s, library);
        m_folder.WriteFile(
            u"eng.rcc.sha256"_s, QCryptographicHash::hash(library, QCryptographicHash::Sha256).toHex() + '\n');
        return m_folder.Path() + u"/eng.rcc"_s;
    }

    TempProgramFolder m_folder;
};

TEST_F(LanguageLibraryTest, EveryItemOfAnIntactLibraryReads)
{
    const Library library;
    ASSERT_TRUE(LanguageLibrary::Use(Install(library.bytes)));
    QStringList items;
    QDirIterator it(LanguageLibrary::ItemPath(u""), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile item(it.next());
        ASSERT_TRUE(item.open(QIODevice::ReadOnly)) << item.fileName().toStdString();
        const QByteArray content = item.readAll();
        EXPECT_TRUE(content.startsWith("<?xml") || content.startsWith("\x89PNG")) << item.fileName().toStdString();
        items << item.fileName();
    }
    items.sort();
    EXPECT_EQ(items,
        QStringList({ u":/library/bitmap_168.png"_s, u":/library/dialog_144.ui"_s, u":/library/eng/dialog_100.ui"_s,
            u":/library/menu_134.xml"_s }));
}

TEST_F(LanguageLibraryTest, ALibraryWhoseOffsetsLeaveItIsNotLoadedEvenWithItsOwnChecksum)
{
    // Qt takes a resource file's offsets and sizes as they stand, so once a layout was read a library like any of
    // these could crash the program or have it allocate whatever an item claims. The checksum only says that the
    // file is the one it was written for.
    struct Case {
        const char* name;
        std::function<void(Library&)> damage;
    };
    const Case cases[] = {
        { "the tree begins past the end", [](Library& l) { l.Put32(8, quint32(l.bytes.size() + 100)); } },
        { "the root's children lie past the end", [](Library& l) { l.Put32(l.Node(0) + 10, 0x00ffffff); } },
        { "the root is its own child", [](Library& l) { l.Put32(l.Node(0) + 10, 0); } },
        { "a folder's children run past the end", [](Library& l) { l.Put32(l.Node(l.NodeOf(kDirectory)) + 6, 1000); } },
        { "the root is an item", [](Library& l) { l.Put16(l.Node(0) + 4, kItem); } },
        { "a node of an unknown kind", [](Library& l) { l.Put16(l.Node(l.NodeOf(kItem)) + 4, 8); } },
        { "a name lies past the end", [](Library& l) { l.Put32(l.Node(l.NodeOf(kItem)), 0x7ffffff0); } },
        { "a name runs past the end",
            [](Library& l) { qToBigEndian(quint16(0xffff), l.bytes.data() + l.Name(l.NodeOf(kItem))); } },
        { "an item's data lies past the end", [](Library& l) { l.Put32(l.Node(l.NodeOf(kItem)) + 10, 0x7ffffff0); } },
        { "an item runs past the end", [](Library& l) { l.Put32(l.Data(l.NodeOf(kItem)), 0x7fffffff); } },
        { "a Zstandard item claims to unpack to a terabyte",
            [](Library& l) {
                // The frame header rewritten to a single segment with an 8-byte content size.
                const qsizetype frame = l.Data(l.NodeOf(kZstdItem)) + 4;
                l.bytes[frame + 4] = char(0xe0);
                qToLittleEndian(quint64(1) << 40, l.bytes.data() + frame + 5);
            } },
        { "a Zstandard item whose frame gives no size",
            [](Library& l) { l.bytes[l.Data(l.NodeOf(kZstdItem)) + 4 + 4] = char(0x00); } },
        // Qt's zlib form starts with the unpacked size, here the Zstandard magic: 683 MB.
        { "an item marked as zlib-packed to 683 MB",
            [](Library& l) { l.Put16(l.Node(l.NodeOf(kZstdItem)) + 4, kZlibItem); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library library;
        ASSERT_GT(library.bytes.size(), 1000);
        c.damage(library);
        EXPECT_FALSE(LanguageLibrary::Use(Install(library.bytes)));
        // Never read what was loaded by mistake.
        LanguageLibrary::Release();
    }
}

} // namespace
