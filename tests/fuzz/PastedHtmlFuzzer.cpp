// libFuzzer target for the rewrite of pasted HTML: any input must be rewritten without a crash, a hang or a sanitizer
// report, into HTML whose elements are all closed and nest no deeper than allowed, which Qt's HTML reader reads with
// tables nested no deeper than allowed. Built and run by tools/fuzz-pasted-html.sh.
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include "controls/PastedHtml.h"
#include "controls/RichTextLimits.h"

namespace {

// How deeply the written elements nest, or -1 when one is left open or closed twice.
int Depth(const QString& html)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const bool end = at + 1 < html.size() && html[at + 1] == u'/';
        const QStringView name = QStringView(html).sliced(at + (end ? 2 : 1)).left(3);
        if (name.startsWith(u"br>") || name.startsWith(u"img") || name.startsWith(u"hr")) {
            continue;
        }
        depth += end ? -1 : 1;
        if (depth < 0) {
            return -1;
        }
        deepest = std::max(deepest, depth);
    }
    return depth == 0 ? deepest : -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString safe = SafePastedHtml(
        html, kMaxPastedTableCells, "\x89PNG\r\n\x1a\n", [](const QByteArray&) { return QStringLiteral("picture"); });
    const int depth = Depth(safe);
    if (depth < 0 || depth > kMaxPastedHtmlDepth) {
        std::abort();
    }
    QTextDocument document;
    QTextCursor(&document).insertFragment(QTextDocumentFragment::fromHtml(safe, &document));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int tables = 0;
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr; frame = frame->parentFrame()) {
            tables += qobject_cast<QTextTable*>(frame) != nullptr ? 1 : 0;
        }
        if (tables > kMaxTableDepth) {
            std::abort();
        }
    }
    return 0;
}
