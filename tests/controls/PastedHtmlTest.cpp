/*
 * Checks SafePastedHtml, which turns pasted HTML into HTML of known elements with every element
 * closed, limits how deeply elements and tables nest and how many table cells one paste brings,
 * and hands pictures to a callback that names them. The first helper calls it with the default
 * cell budget, no clipboard picture and a callback that returns "never". Depth measures nesting in
 * the output's own tags, and ReadByQt loads the output into a QTextDocument to count tables and
 * their nesting as Qt builds them. Limits are therefore checked both in the markup and in the
 * document made from it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include "RtfTestDocuments.h"
#include "controls/PastedHtml.h"
#include "controls/RichTextLimits.h"

using namespace Qt::StringLiterals;

namespace {

QString Safe(const QString& html, int tableCells = kMaxPastedTableCells)
{
    return SafePastedHtml(html, tableCells, {}, [](const QByteArray&) { return u"never"_s; });
}

// How deeply the elements of HTML nest.
int Depth(const QString& html)
{
    // Group 1 holds the slash of a closing tag and group 2 the name; only lowercase names match.
    // For example, "<p>a</p><br>" reaches a depth of 1.
    static const QRegularExpression kTag(u"<(/?)([a-z0-9]+)[^>]*>"_s);
    int depth = 0;
    int deepest = 0;
    for (const QRegularExpressionMatch& tag : kTag.globalMatch(html)) {
        const QString name = tag.captured(2);
        // These elements have no closing tag, so counting them would leave the depth above zero.
        if (name == u"br"_s || name == u"img"_s || name == u"hr"_s) {
            continue;
        }
        depth += tag.captured(1).isEmpty() ? 1 : -1;
        deepest = std::max(deepest, depth);
    }
    // A nonzero end means the output opened more elements than it closed, or the reverse.
    EXPECT_EQ(depth, 0) << "every element is closed";
    return deepest;
}

// The HTML as Qt reads it, and how deeply its tables nest there.
struct Read {
    // text is Qt's plain text; tableDepth is the most tables around any one block; tables counts
    // every table in the document, nested ones included.
    QString text;
    int tableDepth = 0;
    int tables = 0;
};

Read ReadByQt(const QString& html)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(QTextDocumentFragment::fromHtml(html));
    Read read { document.toPlainText() };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int depth = 0;
        // Walks from the block's frame up to the root, counting the frames that are tables. For
        // example, a block in a table inside another table's cell gives 2.
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr; frame = frame->parentFrame()) {
            depth += qobject_cast<QTextTable*>(frame) != nullptr ? 1 : 0;
        }
        read.tableDepth = std::max(read.tableDepth, depth);
    }
    // A std::function, so the lambda can call itself through its capture; it visits every frame
    // below the root.
    const std::function<void(QTextFrame*)> count = [&](QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            read.tables += qobject_cast<QTextTable*>(child) != nullptr ? 1 : 0;
            count(child);
        }
    };
    count(document.rootFrame());
    return read;
}

TEST(PastedHtmlTest, WritesOnlyWhatQtKnowsWithEveryElementClosed)
{
    const struct {
        const char* html;
        const char* safe;
    } cases[] = {
        { "<p>a<p>b", "<p>a</p><p>b</p>" },
        { "<ul><li>x<li>y</ul>after", "<ul><li>x</li><li>y</li></ul>after" },
        { "<dl><dt>t<dd>d</dl>", "<dl><dt>t</dt><dd>d</dd></dl>" },
        { "<p>a<div>b</div>", "<p>a</p><div>b</div>" },
        { "<b>bold", "<b>bold</b>" },
        { "</div>text<i>x</b>y</i>", "text<i>xy</i>" },
        { "<script>alert('<b>')</script><style>p { color: red }</style><title>T</title><!-- <b> -->"
          "<![CDATA[x]]><!DOCTYPE html><?xml version='1.0'?>shown",
            "shown" },
        { "<b onclick=\"steal()\" class=x id=y style='color:red' title=t>t</b>", "<b style=\"color:red\">t</b>" },
        { "<span style='font-family:\"A B\"'>q</span>", "<span style=\"font-family:&quot;A B&quot;\">q</span>" },
        { "<a href=\"https://example.org/?a=1&amp;b=2\" target=_blank>link</a>",
            "<a href=\"https://example.org/?a=1&amp;b=2\">link</a>" },
        { "<section><article><header>h</header>x</article></section>", "<div><div><div>h</div>x</div></div>" },
        { "<strike>s</strike><del>d</del><ins>i</ins><o:p>word</o:p><custom-tag>c</custom-tag>",
            "<s>s</s><s>d</s><u>i</u>wordc" },
        { "a < b && c > d<", "a &lt; b && c > d&lt;" },
        { "<BR><Hr Align=Left><P ALIGN=center>Up</P>", "<br><hr align=\"Left\"><p align=\"center\">Up</p>" },
        { "<table><tr><td>a<td>b<tr><td>c</table>", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>" },
        { "<div><table><tr><td></div>x</td></tr></table>y</div>", "<div><table><tr><td>x</td></tr></table>y</div>" },
        { "<table><tr><td colspan=99999 rowspan=-3 onclick=x>w</td></tr></table>",
            "<table><tr><td colspan=\"1000\" rowspan=\"1\">w</td></tr></table>" },
        { "<table><tr><td colspan=3 rowspan=2>w</td></tr></table>",
            "<table><tr><td colspan=\"3\" rowspan=\"2\">w</td></tr></table>" },
        { "<td>stray</td><tr>row</tr>", "stray<span style=\"white-space:pre\">&#9;</span>row<br>" },
        // Within a table, anything but rows and cells goes into a cell of its own; white space goes.
        { "<table>\n <tr>\n <td>a</td>\n </tr>\n</table>", "<table><tr><td>a</td></tr></table>" },
        { "<table><td>x</td></table>", "<table><tr><td>x</td></tr></table>" },
        { "<table><caption>Title</caption><colgroup><col width=9></colgroup><tr><td>a</td></tr></table>",
            "<table><tr><td>Title</td></tr><tr><td>a</td></tr></table>" },
        { "<table><tr>loose<b>bold</b><td>a</td></tr></table>",
            "<table><tr><td>loose<b>bold</b></td><td>a</td></tr></table>" },
        { "<input value=x><img><embed src=x>text", "text" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.html);
        // The output must match exactly, down to attribute quoting and the order of elements.
        EXPECT_EQ(Safe(QString::fromUtf8(test.html)).toStdString(), test.safe);
    }
}

TEST(PastedHtmlTest, DeepNestingLosesItsTagsButNotItsText)
{
    for (const char* element : { "div", "b", "span", "blockquote", "p" }) {
        SCOPED_TRACE(element);
        const QString open = u'<' + QString::fromLatin1(element) + u'>';
        const QString close = u"</"_s + QString::fromLatin1(element) + u'>';
        QString html;
        // Each level opens the element and adds its own text, so text sits at every depth; 20000
        // closing tags follow.
        for (int level = 0; level < 20000; ++level) {
            html += open + u"t%1 "_s.arg(level);
        }
        html += close.repeated(20000) + u"after"_s;
        const QString safe = Safe(html);
        EXPECT_LE(Depth(safe), kMaxPastedHtmlDepth);
        // Text from the first and last levels, and after the last closing tag, must survive even
        // where tags are dropped.
        EXPECT_TRUE(safe.contains(u"t0 "_s));
        EXPECT_TRUE(safe.contains(u"t19999 "_s));
        EXPECT_TRUE(safe.endsWith(u"after"_s));
    }
    // Lists within the depth keep their structure.
    const QString lists = u"<ul><li>"_s.repeated(10) + u"x"_s + u"</li></ul>"_s.repeated(10);
    // This list nests 20 elements deep and must come out unchanged, so that depth lies within
    // kMaxPastedHtmlDepth.
    EXPECT_EQ(Safe(lists), lists);
}

TEST(PastedHtmlTest, TablesTooDeepOrTooManyBecomeText)
{
    // Nested five levels deep, two cells a level: three levels stay tables, the text of all stays.
    QString nested;
    for (int level = 0; level < 5; ++level) {
        // Each level's second cell holds the next level's table.
        nested += u"<table border=1><tr><td>L%1</td><td>"_s.arg(level);
    }
    nested += u"deep"_s + u"</td></tr></table>"_s.repeated(5);
    Read read = ReadByQt(Safe(nested));
    EXPECT_EQ(read.tableDepth, kMaxTableDepth);
    // The two deepest levels: each cell's text followed by a tab, each row on a line.
    EXPECT_TRUE(read.text.contains(u"L3\t\nL4\tdeep\t\n"_s)) << read.text.toStdString();
    // The outer levels stay tables, so their text stays in their cells.
    for (const char* text : { "L0", "L1", "L2" }) {
        EXPECT_TRUE(read.text.contains(QString::fromLatin1(text))) << text;
    }

    // Tables whose rows and cells are out of place (found by the fuzz target): Qt reads no deeper nesting than counted.
    read
        = ReadByQt(Safe(u"<table><t2<table><tr><td>3<table><tr><td>4<table><tr><td>5</td></tr></table></td></tr>"
                        "</tab?e></td></tr></table></td></tr><o=\">\nr><td>1<table><tr><td>2<table><tr><td>3<table><tr>"
                        "<td>4<table><tr><td>5</td></tr></table></td></tr></tab?e></td></tr></table></td></tr>"_s));
    // Only an upper bound is checked here, since the misplaced rows and cells fix no exact depth.
    EXPECT_LE(read.tableDepth, kMaxTableDepth);

    // Three tables of half the cells a paste may bring: it has room for two.
    const QString grid = u"<table>"_s
        + (u"<tr>"_s + u"<td>c</td>"_s.repeated(kMaxPastedTableCells / 40) + u"</tr>"_s).repeated(20) + u"</table>"_s;
    read = ReadByQt(Safe(grid + grid + grid));
    EXPECT_EQ(read.tables, 2);
    // The text of every cell survives, table or not: three tables of half the budget each.
    EXPECT_EQ(read.text.count(u'c'), 3 * kMaxPastedTableCells / 2);

    // No room at all: every table is text.
    read = ReadByQt(Safe(u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"_s, 0));
    EXPECT_EQ(read.tables, 0);
    // As text, each cell's content is followed by a tab and each row ends with a newline.
    EXPECT_EQ(read.text, u"\na\tb\t\nc\t\n"_s);

    // Cells spanning rows push the next rows' cells aside: a grid far larger than its cells.
    QString spanning = u"<table>"_s;
    // Each row holds one cell spanning 200 rows, so every row starts a cell reaching far below it.
    // The grid Qt would need grows far beyond the 200 cells actually written.
    for (int row = 0; row < 200; ++row) {
        spanning += u"<tr><td rowspan=200>s</td></tr>"_s;
    }
    read = ReadByQt(Safe(spanning + u"</table>"_s));
    // The table is dropped to text while the text of all 200 cells remains.
    EXPECT_EQ(read.tables, 0);
    EXPECT_EQ(read.text.count(u's'), 200);
}

TEST(PastedHtmlTest, PicturesComeOnlyWithTheClipboardData)
{
    // Two samples from SamplePng made with different arguments, so the test can tell the
    // clipboard's bytes from the inline bytes passed to the callback.
    const QByteArray clipboard = SamplePng(12);
    const QByteArray inline_ = SamplePng(14);
    const struct {
        const char* name;
        QString html;
        QByteArray clipboard;
        // added holds the bytes the callback must receive, in order; shown is the number of img
        // tags left in the output.
        QList<QByteArray> added;
        int shown;
    } cases[] = {
        { "the clipboard's picture for the only one", u"<img src=\"https://example.org/a.png\" width=5 alt=x>"_s,
            clipboard, { clipboard }, 1 },
        { "no clipboard picture for two", u"<img src=\"/tmp/a.png\"><IMG SRC=\"b.png\">"_s, clipboard, {}, 0 },
        { "no address opened", u"<img src=\"file:///etc/passwd\">"_s, {}, {}, 0 },
        { "a picture in the HTML itself",
            u"<img src=\"data:image/png;base64,"_s + QString::fromLatin1(inline_.toBase64()) + u"\">"_s, {},
            { inline_ }, 1 },
        { "data that is no PNG or JPEG", u"<img src=\"data:image/svg+xml;utf8,<svg/>\"><img src=\"data:,x\">"_s, {}, {},
            0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QList<QByteArray> added;
        // The callback records each picture's bytes and names it by its count so far, so the first
        // picture becomes "picture:1".
        const QString safe = SafePastedHtml(test.html, kMaxPastedTableCells, test.clipboard, [&](const QByteArray& e) {
            added.append(e);
            return u"picture:%1"_s.arg(added.size());
        });
        EXPECT_EQ(added, test.added);
        EXPECT_EQ(safe.count(u"<img"_s), test.shown) << safe.toStdString();
        // Neither the source address nor the alt text may reach the output.
        EXPECT_FALSE(safe.contains(u"etc"_s) || safe.contains(u"example"_s) || safe.contains(u"alt"_s));
        if (test.shown == 1) {
            // A kept picture's src is the name the callback returned, not its address.
            EXPECT_TRUE(safe.startsWith(u"<img src=\"picture:1\""_s)) << safe.toStdString();
        }
    }
}

} // namespace
