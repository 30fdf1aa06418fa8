// libFuzzer target for the RTF reader: any input must be read without a crash, a hang or a sanitizer report, and
// what was read must write back as RTF that reads to the same bytes again. Built and run by tools/fuzz-rtf.sh.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument document;
    ReadRtf(QByteArrayView(data, static_cast<qsizetype>(size)), document);
    const QByteArray written = WriteRtf(document);
    QTextDocument reopened;
    ReadRtf(written, reopened);
    if (WriteRtf(reopened) != written) {
        std::abort();
    }
    return 0;
}
