// A memo of about 5 MB of RTF (a long formatted text in English and Chinese with photographs) saved from the editor
// into the encrypted database and opened from it into the editor again, as the memo dialogs do on OK and on opening;
// also the memo page's list read with that memo in it. Then what blocks the interface thread: a 50 MB memo opened at
// once and a slice at a time (the longest stall of the event loop while it opens), and pastes of hostile or large
// clipboard data into an editor on screen, each measured to the end of the event that follows it (where Qt lays out
// and draws what came).
#include <cstdio>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "controls/RichTextEditor.h"
#include "controls/RichTextLimits.h"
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

void FillLongMemo(QTextDocument& document, int sections = 6)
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
    for (int section = 0; section < sections; ++section) {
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

// The longest time the event loop went without a turn, as a timer that wants one every millisecond sees it.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(); });
        m_clock.start();
        m_timer.start();
    }
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double LongestMs() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// 50 MB memos: the long memo with ten times the sections (photographs and text), and one of text alone.
const QByteArray& LargeMemo(bool photographs)
{
    static QByteArray pictured;
    static QByteArray text;
    QByteArray& rtf = photographs ? pictured : text;
    if (rtf.isEmpty()) {
        if (photographs) {
            FakePlatform fake;
            RichTextEditor editor(fake.services);
            FillLongMemo(*editor.TextEdit()->document(), 60);
            rtf = editor.Rtf();
        } else {
            rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\n";
            const QByteArray paragraph = "\\pard\\plain\\f0\\fs22 The quarterly review is on Thursday; bring the "
                                         "figures and the {\\b draft plan}. \\u21608?\\u22235?\\par\n";
            while (rtf.size() < 50'000'000) {
                rtf += paragraph;
            }
            rtf += '}';
        }
        std::printf("large memo%s: %.1f MB\n", photographs ? " with photographs" : " of text", rtf.size() / 1e6);
    }
    return rtf;
}

// What the edit dialog does before it opens the memo: read it from the database (on the interface thread).
void GetLargeMemo(benchmark::State& state)
{
    const QByteArray& rtf = LargeMemo(true);
    FakePlatform fake;
    const QString database = fake.folder.Folder().DatabaseFile();
    CreateReadyMadeDatabase(database);
    std::string id;
    MemoStore(database, fake.clock).add(rtf, u"Large memo"_s, &id);
    for (auto _ : state) {
        MemoRecord memo;
        MemoStore(database, fake.clock).get(id, memo);
        benchmark::DoNotOptimize(memo.content.size());
    }
}
BENCHMARK(GetLargeMemo)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening as the edit dialog did before: the whole memo read at once.
void OpenLargeMemoAtOnce(benchmark::State& state)
{
    const QByteArray& rtf = LargeMemo(state.range(0) != 0);
    FakePlatform fake;
    for (auto _ : state) {
        RichTextEditor editor(fake.services);
        editor.SetRtf(rtf);
        benchmark::DoNotOptimize(editor.TextEdit()->document()->blockCount());
    }
}
BENCHMARK(OpenLargeMemoAtOnce)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening as the edit dialog does: a slice at a time into a shown editor, other events between the slices.
void OpenLargeMemoInSlices(benchmark::State& state)
{
    const QByteArray& rtf = LargeMemo(state.range(0) != 0);
    FakePlatform fake;
    double longest = 0;
    for (auto _ : state) {
        RichTextEditor editor(fake.services);
        editor.resize(1000, 700);
        editor.show();
        QEventLoop loop;
        QObject::connect(&editor, &RichTextEditor::Loaded, &loop, &QEventLoop::quit);
        StallMeter meter;
        QCoreApplication::processEvents();
        meter.Tick();
        editor.LoadRtf(rtf);
        if (editor.IsLoading()) {
            loop.exec();
        }
        // The first layout and drawing of what came.
        QCoreApplication::processEvents();
        meter.Tick();
        longest = std::max(longest, meter.LongestMs());
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(OpenLargeMemoInSlices)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One paste of the data into an editor on screen that holds a line of text, to the end of the next event.
void Paste(benchmark::State& state, const std::function<QMimeData*()>& data)
{
    FakePlatform fake;
    fake.messageBoxes.allowUnexpected = true;
    RichTextEditor editor(fake.services);
    editor.resize(1000, 700);
    editor.show();
    for (auto _ : state) {
        state.PauseTiming();
        editor.TextEdit()->setPlainText(u"A line of text before the paste."_s);
        editor.TextEdit()->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setMimeData(data());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        editor.TextEdit()->paste();
        QCoreApplication::processEvents();
    }
    state.counters["characters"] = editor.TextEdit()->document()->characterCount();
}

QMimeData* Html(const QString& html)
{
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(u"plain"_s);
    return data;
}

QString NestedTables(int depth)
{
    QString html;
    for (int level = 0; level < depth; ++level) {
        html += u"<table border=1><tr><td>level %1</td><td>"_s.arg(level);
    }
    return html + u"deep"_s + u"</td></tr></table>"_s.repeated(depth);
}

QString Grid(int rows, int columns)
{
    return u"<table border=1>"_s + (u"<tr>"_s + u"<td>cell</td>"_s.repeated(columns) + u"</tr>"_s).repeated(rows)
        + u"</table>"_s;
}

// Text as a browser copies it, with a style on every element, up to the size pasted with its formatting.
QString StyledText()
{
    const QString paragraph = u"<p style=\"margin:0 0 8px 0;font-family:Arial\">The review is on <b style=\""
                              u"color:#204080\">Thursday</b>; bring the <i>figures</i>.</p>"_s;
    return paragraph.repeated(kMaxPastedHtmlSize / paragraph.size());
}

BENCHMARK_CAPTURE(Paste, nested_tables_20, [] { return Html(NestedTables(20)); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, nested_tables_40, [] { return Html(NestedTables(40)); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, nested_tables_100, [] { return Html(NestedTables(100)); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, nested_tables_2000, [] { return Html(NestedTables(2000)); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, nested_divs_25000, [] {
    return Html(u"<div><b>"_s.repeated(25000) + u"x"_s + u"</b></div>"_s.repeated(25000));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, table_at_the_limit, [] {
    return Html(Grid(kMaxPastedTableCells / 40, 40));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, table_of_30000_cells_as_text, [] {
    return Html(Grid(1000, 30));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, styled_html_at_the_limit, [] { return Html(StyledText()); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, plain_text_at_the_limit, [] {
    auto* data = new QMimeData;
    data->setText(u"A line of plain text to paste, long enough to wrap once or twice in the editor.\n"_s.repeated(
        kMaxPastedTextSize / 80));
    return data;
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, memo_rtf_with_photographs, [] {
    auto* data = new QMimeData;
    data->setData(u"text/rtf"_s, Prepared().rtf);
    return data;
})->Unit(benchmark::kMillisecond);
// Text RTF: what brings nearly as many characters as a paste may, and the largest, which brings too many and so
// nothing (it has no plain text beside it).
BENCHMARK_CAPTURE(Paste, text_rtf_near_the_character_limit, [] {
    auto* data = new QMimeData;
    data->setData(u"text/rtf"_s, LargeMemo(false).left(kMaxPastedTextSize * 14 / 10) + '}');
    return data;
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paste, text_rtf_at_the_size_limit, [] {
    auto* data = new QMimeData;
    data->setData(u"text/rtf"_s, LargeMemo(false).left(kMaxPastedRtfSize - 1) + '}');
    return data;
})->Unit(benchmark::kMillisecond);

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
