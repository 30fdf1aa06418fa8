/*
 * Turns a QTextDocument into RTF bytes. Writer walks the root frame recursively and appends
 * everything to m_body: WriteContent hands tables to WriteTable and paragraphs to WriteBlock.
 * Fonts, colours and lists get their table numbers the first time the walk meets them, so Header
 * can only be built after the body, and it is then prepended. Character formats are turned into
 * control words once per format number of the document and then reused. Each WriteRtf call uses a
 * fresh Writer, so the tables start empty every time.
 */
#include "controls/RtfWriter.h"

#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include "controls/RtfPictures.h"

using namespace Qt::StringLiterals;

namespace {

// RTF measures in twips, the document in pixels of a 96 dpi screen.
constexpr double kTwipsPerPixel = 15.0;
// How many levels each list in the list table defines. List indents are clamped into 1 to this,
// which gives \ilvl 0 to 8.
constexpr int kListLevels = 9;
// The width of a page's text, in twips, against which tables without fixed widths are written.
constexpr int kPageTwips = 9638;

// Rounds to the nearest twip, halves away from zero: 10 px gives 150, and 0.7 px gives 10.5 and so
// 11.
int Twips(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

// Text with the characters RTF reserves escaped and everything outside printable ASCII as \uN.
void AppendText(QByteArray& out, QStringView text)
{
    out.reserve(out.size() + text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        switch (unit) {
        case u'\\':
            out += "\\\\";
            break;
        case u'{':
            out += "\\{";
            break;
        case u'}':
            out += "\\}";
            break;
        case u'\t':
            out += "\\tab ";
            break;
        // A line break inside a paragraph, as the document stores it.
        case QChar::LineSeparator:
            out += "\\line ";
            break;
        case QChar::Nbsp:
            out += "\\~";
            break;
        default:
            // Printable ASCII goes through unchanged.
            if (unit >= 0x20 && unit < 0x7f) {
                out += static_cast<char>(unit);
            } else if (unit >= 0x20 || unit == 0) {
                if (unit != 0) {
                    out += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
                }
            }
            break;
        }
    }
}

// A font name as the font table can hold it: printable characters only (no tabs or line breaks, which RTF writes as
// control words) and no semicolon, which ends an entry.
QString FontName(const QString& family)
{
    // Example: "Sans;\t" becomes "Sans". An empty result makes CharacterControls fall back to the
    // document's default font.
    QString name;
    for (const QChar ch : family) {
        if (ch.isPrint() && ch.category() != QChar::Separator_Line && ch.category() != QChar::Separator_Paragraph
            && ch != u';') {
            name += ch;
        }
    }
    return name.trimmed();
}

// A link address as a quoted argument of a field instruction, where a backslash escapes the next character; the
// characters RTF writes as control words (tabs, line breaks) are percent-encoded, as an address has them.
QString FieldAddress(QString address)
{
    // Backslashes are doubled first, so the ones put before quotes afterwards are not doubled
    // again. For example, a"b becomes a\"b, which AppendText then writes as a\\"b. The line
    // separator is replaced by its UTF-8 bytes, percent-encoded.
    return address.replace(u'\\', u"\\\\"_s)
        .replace(u'"', u"\\\""_s)
        .replace(u'\t', u"%09"_s)
        .replace(QChar::LineSeparator, u"%E2%80%A8"_s);
}

// Picture data as lowercase hex, two digits per byte, with a line break before every 64 bytes, the
// first included. The data therefore starts on its own line after the picture's last control word.
void AppendHex(QByteArray& out, const QByteArray& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    constexpr qsizetype kLine = 64;
    const qsizetype start = out.size();
    // Sized exactly once: two digits per byte plus one line break per started line of 64 bytes.
    // For example, 100 bytes take 200 + 2 = 202 bytes. Empty input adds nothing.
    out.resize(start + bytes.size() * 2 + (bytes.size() + kLine - 1) / kLine);
    char* at = out.data() + start;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % kLine == 0) {
            *at++ = '\n';
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        *at++ = kDigits[byte >> 4];
        *at++ = kDigits[byte & 0xf];
    }
}

// Holds the state of one conversion. Write appends to m_body, so each Writer serves a single call.
class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : m_document(document)
    {
    }

    // Walks the document from the root frame and returns the header followed by the body.
    QByteArray Write();

private:
    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    int ListIndex(const QTextList* list);
    QByteArray CharacterControls(const QTextCharFormat& format);
    // The size the text is shown at, in points.
    double PointSize(const QTextCharFormat& format) const;
    // The same by the document's format number, each worked out once.
    const QByteArray& ControlsOf(int formatIndex, const QTextCharFormat& format);
    // The blocks and tables from it to the end of its frame or cell; the last block ends with lastEnding.
    void WriteContent(QTextFrame::iterator it, int depth, const char* lastEnding);
    void WriteTable(const QTextTable& table, int depth);
    QByteArray RowDefinition(const QTextTable& table, int row);
    void WriteBlock(const QTextBlock& block, int depth, const char* ending);
    void WritePicture(const QTextImageFormat& format);
    QByteArray Header() const;

    const QTextDocument& m_document;
    QByteArray m_body;
    // The font table, in order of first use. A font's position is its \f number, and font 0 is the
    // default that \deff0 names.
    std::vector<QString> m_fonts;
    // The colour table from entry 1 on. Only RGB counts when matching, so colours that differ only
    // in alpha share an entry.
    std::vector<QColor> m_colors;
    // Lists by identity. Position + 1 is both the list's \ls number and its \listid.
    std::vector<const QTextList*> m_lists;
    // Character controls cached by the document's format index. Elements of an unordered_map keep
    // their address when it grows, so the references ControlsOf returns stay valid across later
    // calls.
    std::unordered_map<int, QByteArray> m_controls;
};

// Converting a format also registers its font and colours, so those tables follow the order in
// which formats are first converted.
const QByteArray& Writer::ControlsOf(int formatIndex, const QTextCharFormat& format)
{
    const auto known = m_controls.find(formatIndex);
    if (known != m_controls.end()) {
        return known->second;
    }
    return m_controls.emplace(formatIndex, CharacterControls(format)).first->second;
}

// Linear search with exact, case-sensitive comparison of the cleaned name.
int Writer::FontIndex(const QString& family)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == family) {
            return static_cast<int>(i);
        }
    }
    m_fonts.push_back(family);
    return static_cast<int>(m_fonts.size() - 1);
}

// Returns a 1-based index, e.g. the first colour met is written as \cf1.
int Writer::ColorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb() & 0xffffff;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        if ((m_colors[i].rgb() & 0xffffff) == rgb) {
            return static_cast<int>(i) + 1;
        }
    }
    m_colors.push_back(color);
    // Entry 0 of the colour table is the automatic colour.
    return static_cast<int>(m_colors.size());
}

// Same scheme as ColorIndex: 1-based and matched by pointer, so two lists with equal formats still
// get separate entries.
int Writer::ListIndex(const QTextList* list)
{
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        if (m_lists[i] == list) {
            return static_cast<int>(i) + 1;
        }
    }
    m_lists.push_back(list);
    return static_cast<int>(m_lists.size());
}

// Starts with \plain, which resets all character properties, so each run's controls stand alone.
// The family comes from the first of fontFamilies, else the FontFamily property, else the
// document's default font.
QByteArray Writer::CharacterControls(const QTextCharFormat& format)
{
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty()) {
        family = families.front();
    } else if (format.hasProperty(QTextFormat::FontFamily)) {
        family = format.stringProperty(QTextFormat::FontFamily);
    }
    family = FontName(family);
    if (family.isEmpty()) {
        family = FontName(m_document.defaultFont().family());
    }
    const double size = PointSize(format);
    // \fs counts half points: 10.5 pt gives \fs21.
    QByteArray controls
        = "\\plain\\f" + QByteArray::number(FontIndex(family)) + "\\fs" + QByteArray::number(std::lround(size * 2));
    // Any weight above Medium is bold, so DemiBold counts as bold too.
    if (format.fontWeight() > QFont::Medium) {
        controls += "\\b";
    }
    if (format.fontItalic()) {
        controls += "\\i";
    }
    if (format.fontUnderline()) {
        controls += "\\ul";
    }
    if (format.fontStrikeOut()) {
        controls += "\\strike";
    }
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        controls += "\\super";
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        controls += "\\sub";
    }
    // Colours are written only when the property is set and the brush is visible; otherwise the
    // text keeps the reader's default.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        controls += "\\cf" + QByteArray::number(ColorIndex(format.foreground().color()));
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        controls += "\\highlight" + QByteArray::number(ColorIndex(format.background().color()));
    }
    return controls;
}

// The document's default font is the base: its point size, else its pixel size at 96 dpi (16 px
// gives 12 pt), else 12 pt. A size adjustment wins over any explicit size.
double Writer::PointSize(const QTextCharFormat& format) const
{
    const QFont base = m_document.defaultFont();
    double points = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize() * 0.75;
    if (points <= 0) {
        points = 12;
    }
    // HTML's font sizes, which the layout works out from the document's font by these steps.
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        static constexpr double kSteps[] = { 0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4 };
        // Adjustment 0 picks 1.0; -2 and below give 0.7, and 4 and above give 2.4. With a 12 pt
        // base, adjustment 1 gives 14.4 pt, which is written as \fs29.
        return points * kSteps[std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6)];
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        return format.fontPointSize();
    }
    // Pixels of a 96 dpi screen.
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0) {
        // 20 px gives 15 pt.
        return format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    }
    return points;
}

// Pictures that are neither PNG nor JPEG are left out, with nothing in their place. \picw and
// \pich are the image's own pixels, read from its header; the goal sizes are the shown size in
// twips, taken from the format where it is set. A 200 by 100 image shown 100 px wide with no
// height set gets \picwgoal1500\pichgoal1500.
void Writer::WritePicture(const QTextImageFormat& format)
{
    const QByteArray bytes = PictureBytes(m_document, format.name());
    const PictureKind kind = PictureKindOf(bytes);
    if (kind == PictureKind::Unknown) {
        return;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize pixels = QImageReader(&buffer).size();
    const double width = format.width() > 0 ? format.width() : pixels.width();
    const double height = format.height() > 0 ? format.height() : pixels.height();
    m_body += kind == PictureKind::Png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    m_body += "\\picw" + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height());
    m_body += "\\picwgoal" + QByteArray::number(Twips(width)) + "\\pichgoal" + QByteArray::number(Twips(height));
    AppendHex(m_body, bytes);
    m_body += "\n}";
}

// The iterator moves on before the item is handled, so atEnd tells whether a block is the last of
// its frame or cell. Only that block gets lastEnding: \cell or \nestcell in a table, and nothing
// at the document's end.
void Writer::WriteContent(QTextFrame::iterator it, int depth, const char* lastEnding)
{
    while (!it.atEnd()) {
        QTextFrame* frame = it.currentFrame();
        const QTextBlock block = it.currentBlock();
        ++it;
        // Each table goes one level deeper: depth 0 is the main flow, 1 a table in it, and 2 a
        // table in a cell.
        if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
            WriteTable(*table, depth + 1);
        } else if (frame != nullptr) {
            // Any other frame: its paragraphs in the flow.
            WriteContent(frame->begin(), depth, "\\par\n");
        } else {
            WriteBlock(block, depth, it.atEnd() ? lastEnding : "\\par\n");
        }
    }
}

void Writer::WriteTable(const QTextTable& table, int depth)
{
    // Rows as Word writes them: the definition before the cells of a table in the flow, and after them (in
    // \nesttableprops) for one nested in a cell; merged-over cells as empty ones.
    const char* cellEnd = depth == 1 ? "\\cell\n" : "\\nestcell\n";
    for (int row = 0; row < table.rows(); ++row) {
        const QByteArray definition = RowDefinition(table, row);
        if (depth == 1) {
            m_body += definition;
        }
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // cellAt on a merged-over position returns the spanning cell, whose row or column
            // differs. Only the spanning cell's own position writes its content.
            if (cell.row() == row && cell.column() == column) {
                WriteContent(cell.begin(), depth, cellEnd);
            } else {
                // A covered position still needs its cell mark, so the number of cells matches the
                // row's \cellx list.
                m_body += depth == 1 ? "\\pard\\intbl" : "\\pard\\intbl\\itap" + QByteArray::number(depth);
                m_body += cellEnd;
            }
        }
        if (depth == 1) {
            m_body += "\\row\n";
        } else {
            // A nested row's definition sits in \nesttableprops and ends with \nestrow. The
            // \nonesttables group gives readers that skip nested tables a paragraph break instead.
            m_body += "{\\*\\nesttableprops " + definition + "\\nestrow}{\\nonesttables\\par}\n";
        }
    }
}

QByteArray Writer::RowDefinition(const QTextTable& table, int row)
{
    const QTextTableFormat format = table.format();
    // Cell padding in twips serves as the gap and as the left and right padding; \trpaddfl3 and
    // \trpaddfr3 mark those paddings as twips.
    const QByteArray padding = QByteArray::number(Twips(format.cellPadding()));
    QByteArray out
        = "\\trowd\\trgaph" + padding + "\\trpaddl" + padding + "\\trpaddr" + padding + "\\trpaddfl3\\trpaddfr3";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    out += alignment & Qt::AlignHCenter ? "\\trqc" : alignment & Qt::AlignRight ? "\\trqr" : "\\trql";
    // Widths: \xxftsWidth2 in fiftieths of a percent, 3 in twips, 1 for none.
    const auto width = [](const QTextLength& length) -> std::pair<int, int> {
        switch (length.type()) {
        case QTextLength::PercentageLength:
            // For example, 50% gives 2500. Percentages are first clamped to 0 to 100.
            return { 2, static_cast<int>(std::lround(std::clamp(length.rawValue(), 0.0, 100.0) * 50)) };
        case QTextLength::FixedLength:
            return { 3, Twips(std::clamp(length.rawValue(), 0.0, 20000.0)) };
        default:
            return { 1, 0 };
        }
    };
    if (const auto [type, value] = width(format.width()); type != 1) {
        out += "\\trftsWidth" + QByteArray::number(type) + "\\trwWidth" + QByteArray::number(value);
    }
    // Border width in twips, clamped to 0 to 255: 1 px gives 15.
    const QByteArray border = QByteArray::number(std::clamp(Twips(format.border()), 0, 255));
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    int right = 0;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.row() == row && cell.column() == column) {
            // The spanning cell starts the merge. A covered position continues it vertically when
            // the spanning cell began in an earlier row, and horizontally when it began in an
            // earlier column.
            out += cell.rowSpan() > 1 ? "\\clvmgf" : "";
            out += cell.columnSpan() > 1 ? "\\clmgf" : "";
        } else {
            out += cell.row() < row ? "\\clvmrg" : "";
            out += cell.column() < column ? "\\clmrg" : "";
        }
        // On covered positions this is the spanning cell's format, so they repeat its alignment
        // and shading.
        const QTextCharFormat cellFormat = cell.format();
        if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle) {
            out += "\\clvertalc";
        } else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom) {
            out += "\\clvertalb";
        }
        if (cellFormat.hasProperty(QTextFormat::BackgroundBrush) && cellFormat.background().style() != Qt::NoBrush) {
            out += "\\clcbpat" + QByteArray::number(ColorIndex(cellFormat.background().color()));
        }
        if (format.border() > 0) {
            for (const char* side : { "t", "l", "b", "r" }) {
                out += QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" + border;
            }
        }
        // A column without a constraint yields a variable length and so gets an even share.
        const QTextLength length = constraints.value(column);
        const auto [type, value] = width(length);
        out += "\\clftsWidth" + QByteArray::number(type);
        if (type != 1) {
            out += "\\clwWidth" + QByteArray::number(value);
        }
        // \cellx gives each cell's right edge, so the widths add up; percentages and even shares
        // are measured against kPageTwips. For example, 25% (value 1250) adds 9638 * 1250 / 5000 =
        // 2409, and three unconstrained columns add 3212 each. The max keeps each edge at least
        // one twip right of the previous one.
        right += std::max(1, type == 3 ? value : type == 2 ? kPageTwips * value / 5000 : kPageTwips / table.columns());
        out += "\\cellx" + QByteArray::number(right);
    }
    return out + '\n';
}

void Writer::WriteBlock(const QTextBlock& block, int depth, const char* ending)
{
    const QTextBlockFormat format = block.blockFormat();
    m_body += "\\pard";
    // \intbl marks paragraphs in any table; \itap with the nesting level is added only inside
    // nested tables.
    if (depth > 0) {
        m_body += "\\intbl";
    }
    if (depth > 1) {
        m_body += "\\itap" + QByteArray::number(depth);
    }
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter) {
        m_body += "\\qc";
    } else if (alignment & Qt::AlignJustify) {
        m_body += "\\qj";
    } else if (alignment & (Qt::AlignRight | Qt::AlignTrailing)) {
        m_body += "\\qr";
    } else {
        m_body += "\\ql";
    }
    const QTextList* list = block.textList();
    if (list != nullptr) {
        // List paragraphs take their indent from the list table, so no margins are written for
        // them. Indents up to 1 become level 0, and those of 9 and more become level 8.
        const int level = std::clamp(list->format().indent(), 1, kListLevels) - 1;
        m_body += "\\ls" + QByteArray::number(ListIndex(list)) + "\\ilvl" + QByteArray::number(level);
    } else {
        const std::pair<const char*, double> margins[]
            = { { "\\li", format.leftMargin() }, { "\\ri", format.rightMargin() }, { "\\fi", format.textIndent() } };
        for (const auto& [control, pixels] : margins) {
            if (Twips(pixels) != 0) {
                m_body += control + QByteArray::number(Twips(pixels));
            }
        }
    }
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        // Tab stops are clamped to 0 to 31680 twips.
        m_body += "\\tx" + QByteArray::number(std::clamp(Twips(tab.position), 0, 31680));
    }
    for (const auto& [control, pixels] :
        { std::pair { "\\sb", format.topMargin() }, { "\\sa", format.bottomMargin() } }) {
        if (Twips(pixels) != 0) {
            m_body += control + QByteArray::number(Twips(pixels));
        }
    }
    if (list != nullptr) {
        // The marker as text, for readers that know no lists; readers that do skip it.
        m_body += "{\\listtext\\plain ";
        AppendText(m_body, list->itemText(block));
        m_body += "\\tab}";
    }

    // Neighbouring pieces written with the same controls (and link) become one run, so how the document happens to
    // split its text does not change the bytes. A link is a HYPERLINK field whose result holds its runs.
    QByteArray runControls;
    QString runLink;
    QString runText;
    bool inField = false;
    // The link of the open field, which can differ from runLink while the next run waits.
    QString fieldLink;
    // The controls in effect outside any field.
    QByteArray outside;
    // Closes both the result group and the field group; the reader then returns to the controls in
    // effect before the field.
    const auto endField = [&] {
        if (inField) {
            m_body += "}}";
            inField = false;
        }
    };
    const auto flushRun = [&] {
        if (runText.isEmpty()) {
            return;
        }
        // A field stays open over neighbouring runs with the same link even when their controls
        // differ, so a link that is half bold and half plain is one field.
        if (inField && runLink != fieldLink) {
            endField();
        }
        if (!inField && !runLink.isEmpty()) {
            m_body += "{\\field{\\*\\fldinst HYPERLINK \"";
            AppendText(m_body, FieldAddress(runLink));
            m_body += "\"}{\\fldrslt ";
            inField = true;
            fieldLink = runLink;
        }
        // The space ends the last control word, so text that starts with a letter or digit is not
        // read as part of it.
        m_body += runControls + ' ';
        AppendText(m_body, runText);
        // Controls inside a field stop applying when its group closes, so only runs outside a
        // field set the paragraph's state.
        if (!inField) {
            outside = runControls;
        }
        runText.clear();
    };
    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) {
            continue;
        }
        empty = false;
        const QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat()) {
            // Pending text goes out first and any field closes, so a picture never sits inside a
            // link's result. Each object replacement character in an image fragment stands for one
            // picture of that format.
            flushRun();
            endField();
            for (const QChar ch : fragment.text()) {
                if (ch == QChar::ObjectReplacementCharacter) {
                    WritePicture(charFormat.toImageFormat());
                }
            }
            continue;
        }
        QString text = fragment.text();
        // Object characters of anything other than images are dropped.
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty()) {
            continue;
        }
        const QByteArray& controls = ControlsOf(fragment.charFormatIndex(), charFormat);
        const QString link = charFormat.isAnchor() ? charFormat.anchorHref() : QString();
        // Compares the control bytes rather than the formats, so different formats that write the
        // same controls join one run.
        if (controls != runControls || link != runLink) {
            flushRun();
            runControls = controls;
            runLink = link;
        }
        runText += text;
    }
    flushRun();
    endField();
    // The paragraph mark's own format, which list markers and an empty line are drawn with.
    const QByteArray& mark = ControlsOf(block.charFormatIndex(), block.charFormat());
    // The mark's controls go before the ending when the paragraph has no text, or when they differ
    // from the state left outside fields. For example, a paragraph whose text is all bold but
    // whose mark is plain gets the plain controls before \par.
    if (empty || mark != outside) {
        m_body += mark + ' ';
    }
    m_body += ending;
}

QByteArray Writer::Header() const
{
    QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        header += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset0 ";
        AppendText(header, m_fonts[i]);
        header += ";}";
    }
    // The lone semicolon is the empty entry 0, the automatic colour, which is why ColorIndex
    // counts from 1. Alpha is not written.
    header += "}\n{\\colortbl;";
    for (const QColor& color : m_colors) {
        header += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue"
            + QByteArray::number(color.blue()) + ';';
    }
    header += "}\n";
    if (!m_lists.empty()) {
        header += "{\\*\\listtable\n";
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            // A list's single style is used for all nine levels of its template.
            const QTextListFormat::Style style = m_lists[i]->format().style();
            header += "{\\list\\listtemplateid" + QByteArray::number(static_cast<int>(i) + 1);
            for (int level = 0; level < kListLevels; ++level) {
                // Level 0 puts the text at 720 twips, with the marker hanging 360 to its left;
                // each further level adds 720.
                const QByteArray indent = "\\fi-360\\li" + QByteArray::number(720 * (level + 1));
                int nfc = 0;
                QByteArray text;
                switch (style) {
                case QTextListFormat::ListDecimal:
                    nfc = 0;
                    break;
                case QTextListFormat::ListUpperRoman:
                    nfc = 1;
                    break;
                case QTextListFormat::ListLowerRoman:
                    nfc = 2;
                    break;
                case QTextListFormat::ListUpperAlpha:
                    nfc = 3;
                    break;
                case QTextListFormat::ListLowerAlpha:
                    nfc = 4;
                    break;
                case QTextListFormat::ListCircle:
                    nfc = 23;
                    text = "\\'01\\u9702?";
                    break;
                case QTextListFormat::ListSquare:
                    nfc = 23;
                    text = "\\'01\\u9642?";
                    break;
                default:
                    nfc = 23;
                    text = "\\'01\\u8226?";
                    break;
                }
                QByteArray numbers = "{\\levelnumbers;}";
                if (text.isEmpty()) {
                    // A numbered level's leveltext has length 2: the placeholder for this level's
                    // number (\'0 followed by the level, 0 to 8, which stays one hex digit) and a
                    // period. \levelnumbers\'01 puts the number at position 1, so each level shows
                    // only its own number, e.g. "3.".
                    text = "\\'02\\'0" + QByteArray::number(level) + '.';
                    numbers = "{\\levelnumbers\\'01;}";
                }
                header += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc)
                    + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext" + text + ";}" + numbers + indent
                    + "}";
            }
            header += "\\listid" + QByteArray::number(static_cast<int>(i) + 1) + "}\n";
        }
        header += "}\n{\\*\\listoverridetable";
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            const QByteArray id = QByteArray::number(static_cast<int>(i) + 1);
            // Each \lsN maps straight to list N, with no overrides.
            header += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
        }
        header += "}\n";
    }
    return header;
}

QByteArray Writer::Write()
{
    // The root is depth 0, and its last paragraph is written without a paragraph mark. The closing
    // brace ends the group the header opens, and the header is built only now, when all its tables
    // are known.
    WriteContent(m_document.rootFrame()->begin(), 0, "");
    m_body += "}\n";
    return m_body.prepend(Header());
}

} // namespace

QByteArray WriteRtf(const QTextDocument& document)
{
    return Writer(document).Write();
}
