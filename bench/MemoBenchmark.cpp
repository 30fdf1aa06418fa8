// A memo of about 5 MB of RTF (a long formatted text in English and Chinese with photographs) saved from the editor
// into the encrypted database and opened from it into the editor again, as the memo dialogs do on OK and on opening;
// also the memo page's list read with that memo in it.
#include <cstdio>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "controls/RichTextEditor.h"
#include "controls/RtfPictures.h"
#include "platform/Clock.h"
#include "store/MemoStore.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;

namespace {

// A photograph-like picture (noise does not compress), encoded as JPEG.
QByteArray Photograph(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb((x + random() % 64) & 0xff, (y + random() % 64) & 0xff, random() & 0xff);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return jpeg;
}

void FillLongMemo(QTextDocument& document)
{
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({ u"DejaVu Sans"_s });
    plain.setFontPointSize(11);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0x20, 0x40, 0xa0));
    QTextCharFormat chinese = plain;
    chinese.setFontFamilies({ u"WenQuanYi Micro Hei"_s });
    chinese.setBackground(QColor(0xff, 0xf0, 0xa0));
    const QString english = u"The quarterly review is on Thursday; bring the figures and the draft plan. "_s;
    const QString hanzi = QString::fromUtf8("周四季度复盘，请带上数据和计划草稿。");
    for (int section = 0; section < 6; ++section) {
        QTextImageFormat picture;
        picture.setName(AddPicture(document, Photograph(640, 480, section)));
        picture.setWidth(320);
        picture.setHeight(240);
        cursor.insertImage(picture);
        cursor.insertBlock();
        for (int paragraph = 0; paragraph < 600; ++paragraph) {
            if (paragraph % 50 == 0) {
                QTextListFormat list;
                list.setStyle(paragraph % 100 == 0 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
                cursor.createList(list);
            }
            cursor.insertText(u"Item %1: "_s.arg(paragraph), bold);
            cursor.insertText(english, plain);
            cursor.insertText(hanzi, chinese);
            cursor.insertText(english, plain);
            cursor.insertBlock(QTextBlockFormat(), plain);
        }
    }
}

struct Fixture {
    FakePlatform fake;
    std::string id;
    QByteArray rtf;
};
std::unique_ptr<Fixture> g_fixture;

Fixture& Prepared()
{
    if (!g_fixture) {
        g_fixture = std::make_unique<Fixture>();
        CreateReadyMadeDatabase(g_fixture->fake.folder.Folder().DatabaseFile());
        RichTextEditor editor(g_fixture->fake.services);
        FillLongMemo(*editor.TextEdit()->document());
        g_fixture->rtf = editor.Rtf();
        MemoStore(g_fixture->fake.folder.Folder().DatabaseFile(), g_fixture->fake.clock)
            .add(g_fixture->rtf, u"Long memo"_s, &g_fixture->id);
        std::printf("memo RTF: %.2f MB\n", g_fixture->rtf.size() / 1e6);
    }
    return *g_fixture;
}

void SaveMemo(benchmark::State& state)
{
    Fixture& fixture = Prepared();
    RichTextEditor editor(fixture.fake.services);
    editor.SetRtf(fixture.rtf);
    for (auto _ : state) {
        const QByteArray rtf = editor.Rtf();
        MemoStore(fixture.fake.folder.Folder().DatabaseFile(), fixture.fake.clock)
            .update(fixture.id, rtf, u"Long memo"_s);
        benchmark::DoNotOptimize(rtf.size());
    }
    state.counters["rtf_mb"] = fixture.rtf.size() / 1e6;
}
BENCHMARK(SaveMemo)->Unit(benchmark::kMillisecond);

// The two halves of saving: the editor's content as RTF, and storing that RTF.
void WriteMemoRtf(benchmark::State& state)
{
    Fixture& fixture = Prepared();
    RichTextEditor editor(fixture.fake.services);
    editor.SetRtf(fixture.rtf);
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.Rtf().size());
    }
}
BENCHMARK(WriteMemoRtf)->Unit(benchmark::kMillisecond);

void StoreMemoRtf(benchmark::State& state)
{
    Fixture& fixture = Prepared();
    const QByteArray& rtf = fixture.rtf;
    for (auto _ : state) {
        MemoStore(fixture.fake.folder.Folder().DatabaseFile(), fixture.fake.clock)
            .update(fixture.id, rtf, u"Long memo"_s);
    }
}
BENCHMARK(StoreMemoRtf)->Unit(benchmark::kMillisecond);

// Reading the stored memo into the dialog's editor, as the edit dialog does before it shows.
void OpenMemo(benchmark::State& state)
{
    Fixture& fixture = Prepared();
    RichTextEditor editor(fixture.fake.services);
    for (auto _ : state) {
        MemoRecord memo;
        MemoStore(fixture.fake.folder.Folder().DatabaseFile(), fixture.fake.clock).get(fixture.id, memo);
        editor.SetRtf(QByteArray::fromStdString(memo.content));
        benchmark::DoNotOptimize(editor.TextEdit()->document()->blockCount());
    }
}
BENCHMARK(OpenMemo)->Unit(benchmark::kMillisecond);

// What showing the opened memo adds: laying the whole document out at the editor's width (pictures decoded).
void LayOutOpenedMemo(benchmark::State& state)
{
    Fixture& fixture = Prepared();
    RichTextEditor editor(fixture.fake.services);
    for (auto _ : state) {
        state.PauseTiming();
        editor.SetRtf(fixture.rtf);
        QTextDocument* document = editor.TextEdit()->document();
        state.ResumeTiming();
        document->setTextWidth(1000);
        benchmark::DoNotOptimize(document->size().height());
    }
}
BENCHMARK(LayOutOpenedMemo)->Unit(benchmark::kMillisecond);

void ListMemos(benchmark::State& state)
{
    Fixture& fixture = Prepared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MemoStore(fixture.fake.folder.Folder().DatabaseFile(), fixture.fake.clock).list().size());
    }
}
BENCHMARK(ListMemos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
