// libFuzzer target for the language library's loader. The input is the library; the size picks what lies beside it:
// its checksum as the build writes it, its checksum as sha256sum prints it (capitals), the checksum of the library
// with its last byte changed, or nothing. For any library:
// - it is loaded only when the checksum beside it is its own;
// - once loaded, every item in it reads without a crash, a hang or a sanitizer report, and after its release nothing
//   is left under :/library.
// Built and run by tools/fuzz-language-library.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogContext>
#include <QString>
#include <QTemporaryDir>

#include "platform/LanguageLibrary.h"

using namespace Qt::StringLiterals;

namespace {

enum class Beside { BuildChecksum, Sha256sumLine, OtherChecksum, Nothing, Count };

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void WriteFile(const QString& path, QByteArrayView content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content.data(), content.size()) != content.size()) {
        Fail("cannot write the library's files");
    }
}

bool LibraryRootExists()
{
    return QFileInfo::exists(LanguageLibrary::ItemPath(u""));
}

// Reads every item the library holds, as the program would read its layouts, menus and pictures.
void ReadEveryItem()
{
    QDirIterator items(
        LanguageLibrary::ItemPath(u""), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (items.hasNext()) {
        QFile item(items.next());
        if (item.open(QIODevice::ReadOnly)) {
            item.readAll();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt warns about every damaged item it cannot unpack.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir folder(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/library-fuzz-XXXXXX"_s : QString());
    const QString library = folder.filePath(u"eng.rcc"_s);
    const QString checksumFile = library + u".sha256"_s;
    const QByteArrayView bytes(data, qsizetype(size));
    WriteFile(library, bytes);

    const QByteArray own = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    const auto beside = static_cast<Beside>(size % std::size_t(Beside::Count));
    switch (beside) {
    case Beside::BuildChecksum:
        WriteFile(checksumFile, own + '\n');
        break;
    case Beside::Sha256sumLine:
        WriteFile(checksumFile, own.toUpper() + "  eng.rcc\n");
        break;
    case Beside::OtherChecksum: {
        QByteArray changed = bytes.toByteArray();
        if (changed.isEmpty()) {
            changed.append('\0');
        } else {
            changed.back() = char(changed.back() ^ 1);
        }
        WriteFile(checksumFile, QCryptographicHash::hash(changed, QCryptographicHash::Sha256).toHex() + '\n');
        break;
    }
    case Beside::Nothing:
    case Beside::Count:
        QFile::remove(checksumFile);
        break;
    }

    const bool loaded = LanguageLibrary::Use(library);
    if (loaded != LanguageLibrary::InUse()) {
        Fail("Use() and InUse() disagree");
    }
    if (loaded && (beside == Beside::OtherChecksum || beside == Beside::Nothing)) {
        Fail("a library without its own checksum was loaded");
    }
    if (loaded) {
        ReadEveryItem();
        LanguageLibrary::Release();
    }
    if (LanguageLibrary::InUse() || LibraryRootExists()) {
        Fail("the library is still there after its release");
    }
    return 0;
}
