#include "controls/RtfReader.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImageReader>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include "controls/RichTextLimits.h"
#include "controls/RtfPictures.h"
#include "platform/TextConversion.h"

using namespace Qt::StringLiterals;

namespace {

// Groups nested deeper than this are read as part of the deepest one, so hostile nesting costs no more memory.
constexpr int kMaxGroupDepth = 10000;
constexpr qint64 kParameterLimit = 1'000'000'000;
constexpr int kMaxTwips = 31680; // 22 inches
constexpr double kTwipsPerPixel = 15.0;
constexpr int kListLevels = 9;
// Cell positions and widths beyond this (about 20,000 pixels) are taken as this.
constexpr int kMaxTableTwips = 300000;
// How many steps of reading go by between two looks at the clock.
constexpr int kStepsPerClockLook = 256;
// Plain text is put into the document this many bytes at a time.
constexpr qsizetype kPlainTextPiece = 256 * 1024;

enum class Destination {
    Body,
    Skip,
    FontTable,
    ColorTable,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    Picture,
    FieldInstruction,
};

struct Paragraph {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int listOverride = 0;
    int listLevel = 0;
    // A list of the older \pn kind, by its style; 0 when none.
    int pnStyle = 0;
    int pnLevel = 0;
    std::vector<int> tabs;
    // In a table (\intbl), and how deep its table is nested (\itap; 0 when not given).
    bool inTable = false;
    int nesting = 0;
};

int DepthOf(const Paragraph& paragraph)
{
    return paragraph.nesting > 0 ? paragraph.nesting : paragraph.inTable ? 1 : 0;
}

struct GroupState {
    Destination destination = Destination::Body;
    QTextCharFormat format;
    int font = -1;
    int unicodeSkip = 1;
    Paragraph paragraph;
    // The address of the link field the group belongs to (read from its instruction), and the address the text of
    // the group links to (inside the field's result).
    QString fieldAddress;
    QString link;
    // Inside \*\nesttableprops, where the row definition is that of a nested table.
    bool nestedRowProperties = false;
};

// A cell as a table row definition describes it (\clNNN words up to \cellx).
struct CellDefinition {
    int right = 0;
    // \clftsWidth: 0 not given, 1 automatic, 2 fiftieths of a percent, 3 twips; and \clwWidth.
    int widthType = 0;
    int width = 0;
    bool mergeFirst = false;
    bool merged = false;
    bool verticalFirst = false;
    bool verticalMerged = false;
    int background = 0;
    QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignTop;
    // The widest of its borders, in twips.
    int border = 0;
};

// A table row definition (\trowd to the row's end).
struct RowDefinition {
    std::vector<CellDefinition> cells;
    CellDefinition next;
    Qt::Alignment alignment = Qt::AlignLeft;
    int gap = -1;
    int padding = -1;
    int widthType = 0;
    int width = 0;
    int border = 0;
};

// A table being read: the cell the text goes into, and whether that cell or its row has ended (the next text then
// starts the next cell or row).
struct TableState {
    QTextTable* table = nullptr;
    int row = 0;
    int column = 0;
    bool cellEnded = false;
    bool rowEnded = false;
    // The first row's definition, which gives the table its format.
    std::optional<RowDefinition> first;
};

struct FontEntry {
    QString name;
    // 0: the document's code page.
    int codePage = 0;
};

struct ListDefinition {
    // Per level: the number format (\levelnfc) and the level text, whose second character is a bullet's sign.
    std::vector<std::pair<int, QString>> levels;
};

struct PictureData {
    PictureKind kind = PictureKind::Unknown;
    QByteArray bytes;
    int pendingNibble = -1;
    int widthGoal = 0;
    int heightGoal = 0;
    int scaleX = 100;
    int scaleY = 100;
};

// The code page of a font character set (\fcharsetN); 0 for the document's.
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

QByteArray IconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    case 20936:
        return "GB2312";
    case 54936:
        return "GB18030";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

QString DecodeBytes(const QByteArray& bytes, int codePage)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        return QString::fromLatin1(bytes);
    }
    const std::optional<std::string> utf8
        = ConvertText(std::string_view(bytes.constData(), bytes.size()), IconvName(codePage).constData(), "UTF-8");
    if (utf8) {
        return QString::fromStdString(*utf8);
    }
    // A code page iconv does not know: Windows-1252 is the likeliest meaning.
    const std::optional<std::string> western
        = ConvertText(std::string_view(bytes.constData(), bytes.size()), "CP1252", "UTF-8");
    return western ? QString::fromStdString(*western) : QString::fromLatin1(bytes);
}

QTextListFormat::Style ListStyle(int nfc, const QString& levelText)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        break;
    }
    // The level text of a bullet is its sign (the length byte before it is not kept).
    const char16_t sign = levelText.isEmpty() ? u'\x2022' : levelText.back().unicode();
    switch (sign) {
    case u'\x25e6':
    case u'\x25cb':
    case u'o':
        return QTextListFormat::ListCircle;
    case u'\x25aa':
    case u'\x25a0':
    case u'\xa7':
    case u'\xf0a7':
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

int Clamp(qint64 value, int low, int high)
{
    return static_cast<int>(std::clamp<qint64>(value, low, high));
}

// The address a field instruction links to: HYPERLINK "address" (or a bare address), \l "place" for a place in the
// document; none for any other field.
QString LinkAddress(const QString& instruction)
{
    QStringView rest = QStringView(instruction).trimmed();
    constexpr QStringView kHyperlink = u"HYPERLINK";
    if (!rest.startsWith(kHyperlink, Qt::CaseInsensitive)) {
        return {};
    }
    rest = rest.sliced(kHyperlink.size());
    QString address;
    QString place;
    bool nextIsPlace = false;
    bool skipNext = false;
    while (!(rest = rest.trimmed()).isEmpty()) {
        QString argument;
        if (rest.front() == u'\\' && rest.size() > 1) {
            const QChar option = rest[1].toLower();
            nextIsPlace = option == u'l';
            skipNext = option == u'o' || option == u't';
            rest = rest.sliced(2);
            continue;
        }
        if (rest.front() == u'"') {
            qsizetype at = 1;
            for (; at < rest.size() && rest[at] != u'"'; ++at) {
                if (rest[at] == u'\\' && at + 1 < rest.size()) {
                    ++at;
                }
                argument += rest[at];
            }
            rest = rest.sliced(std::min(at + 1, rest.size()));
        } else {
            qsizetype at = 0;
            while (at < rest.size() && !rest[at].isSpace()) {
                ++at;
            }
            argument = rest.first(at).toString();
            rest = rest.sliced(at);
        }
        if (skipNext) {
            skipNext = false;
        } else if (nextIsPlace) {
            place = argument;
            nextIsPlace = false;
        } else if (address.isEmpty()) {
            address = argument;
        }
    }
    if (!place.isEmpty()) {
        address += u'#' + place;
    }
    return address;
}

// A table's format from its first row's definition: the borders as one width, collapsed into a single grid; the
// cell padding; the table's alignment and width; and each column's width.
QTextTableFormat TableFormat(const RowDefinition& row, int columns)
{
    const auto length = [](int type, int width, int fallbackTwips) {
        switch (type) {
        case 1:
            return QTextLength();
        case 2:
            return QTextLength(QTextLength::PercentageLength, std::clamp(width, 0, 5000) / 50.0);
        case 3:
            return QTextLength(QTextLength::FixedLength, std::clamp(width, 0, kMaxTableTwips) / kTwipsPerPixel);
        default:
            return fallbackTwips > 0 ? QTextLength(QTextLength::FixedLength, fallbackTwips / kTwipsPerPixel)
                                     : QTextLength();
        }
    };
    QTextTableFormat format;
    int border = row.border;
    for (const CellDefinition& cell : row.cells) {
        border = std::max(border, cell.border);
    }
    // Qt draws no grid for a border thinner than a pixel.
    format.setBorder(border > 0 ? std::max(1.0, border / kTwipsPerPixel) : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(Qt::black));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(std::max(0, row.padding >= 0 ? row.padding : row.gap) / kTwipsPerPixel);
    format.setAlignment(row.alignment);
    if (row.widthType >= 2) {
        format.setWidth(length(row.widthType, row.width, 0));
    }
    QList<QTextLength> widths;
    int left = 0;
    for (int column = 0; column < columns; ++column) {
        if (column < static_cast<int>(row.cells.size())) {
            const CellDefinition& cell = row.cells[column];
            widths.append(length(cell.widthType, cell.width, cell.right - left));
            left = std::max(left, cell.right);
        } else {
            widths.append(QTextLength());
        }
    }
    format.setColumnWidthConstraints(widths);
    return format;
}

class Parser {
public:
    Parser(QByteArrayView rtf, QTextDocument& document, int tableCellBudget, qsizetype characterLimit)
        : m_rtf(rtf)
        , m_document(document)
        , m_cursor(&document)
        , m_cellBudget(tableCellBudget)
        , m_characterLimit(characterLimit)
    {
        m_states.emplace_back();
    }

    // Reads on until the deadline; true once the text is read to its end, or as far as the character limit.
    bool Continue(const QDeadlineTimer& deadline);
    bool CutShort() const { return m_cutShort; }

private:
    void Finish();
    GroupState& State() { return m_states.back(); }
    void OpenGroup();
    // False when the outermost group closed, which ends the document.
    bool CloseGroup();
    qsizetype ControlWord(QByteArrayView rtf, qsizetype at);
    qsizetype ControlSymbol(QByteArrayView rtf, qsizetype at);
    void Word(std::string_view word, bool hasParameter, qint64 parameter);
    bool DestinationWord(std::string_view word);
    bool CharacterWord(std::string_view word, bool hasParameter, qint64 parameter);
    bool ParagraphWord(std::string_view word, qint64 parameter);
    bool PictureWord(std::string_view word, qint64 parameter);
    bool ListWord(std::string_view word, qint64 parameter);
    void Byte(char byte);
    // Reads the hexadecimal picture data from at on, up to the next control or group; returns where it stopped.
    qsizetype PictureHex(QByteArrayView rtf, qsizetype at);
    void Unit(char16_t unit);
    void Flush();
    void FlushBytes();
    void EndParagraph(bool last);
    // The present paragraph's format to the block the cursor is in.
    void FormatBlock();
    void EndFontEntry();
    void EndPicture();
    QTextCharFormat PlainFormat() const;
    int CodePage() const;
    void AddToList(const Paragraph& paragraph);

    // Tables: text of the present paragraph is about to go in, so the cursor moves into the cell (opening, leaving
    // and moving on through tables as the paragraph's depth says) or to a new paragraph.
    void EnterContent();
    int ParagraphDepth() { return DepthOf(State().paragraph); }
    bool TableWord(std::string_view word, qint64 parameter);
    void EndCell(bool nested);
    void EndRow(bool nested);
    void FormatRow(const TableState& open, const RowDefinition& definition);
    void MergeCells(QTextTable& table, int row, int column, int rows, int columns);
    void OpenTable();
    void NextCell();
    void CloseTable();
    // Takes cells of a table at the depth from what tables may hold; false when there is no room left. A table
    // holds a cell at every row and column, whether text came for it or not.
    bool TakeCells(int depth, int cells);
    // The rest of the table is read as text.
    void Overflow();
    RowDefinition* Defining();
    void EndBorder();

    QByteArrayView m_rtf;
    qsizetype m_at = 0;
    bool m_open = true;
    bool m_started = false;
    QTextDocument& m_document;
    QTextCursor m_cursor;
    std::vector<GroupState> m_states;
    int m_deepGroups = 0;
    bool m_starred = false;
    int m_skipChars = 0;
    int m_codePage = 1252;
    int m_defaultFont = 0;

    // Text not yet put into the document (or the destination collecting it): bytes still in their code page, then
    // decoded text.
    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    QString m_text;

    std::map<int, FontEntry> m_fonts;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    std::vector<QColor> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorSet = false;
    std::map<int, ListDefinition> m_listDefinitions;
    ListDefinition m_list;
    int m_listId = 0;
    std::map<int, int> m_listOverrides;
    int m_overrideListId = 0;
    int m_overrideNumber = 0;
    // Qt deletes a list that loses its last item (as merged table cells can make it), hence guarded pointers.
    std::map<std::pair<int, int>, QPointer<QTextList>> m_textLists;
    PictureData m_picture;

    // The paragraph before ended; the next text starts a new one (unless a table comes first, which then follows the
    // paragraph directly).
    bool m_pendingBreak = false;
    std::vector<TableState> m_tables;
    // The row definitions by table depth, and the depth of the one being defined (0: none).
    std::array<RowDefinition, kMaxTableDepth + 1> m_rows;
    int m_defining = 0;
    // The border being described: of a cell or of a row, with its width so far and whether it has a style.
    enum class BorderOf { None, Cell, Row } m_borderOf = BorderOf::None;
    int m_borderWidth = 0;
    bool m_borderStyled = false;
    // Cells, counted by their cost: in the outermost open table, and left for all tables.
    qint64 m_tableCells = 0;
    qint64 m_cellBudget;
    // The cells of a table that had no more room are read as text until a paragraph outside the table.
    bool m_overflow = false;
    qsizetype m_characterLimit;
    bool m_cutShort = false;
};

QTextCharFormat Parser::PlainFormat() const
{
    QTextCharFormat format;
    const auto font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty()) {
        format.setFontFamilies({ font->second.name });
    }
    format.setFontPointSize(12);
    return format;
}

int Parser::CodePage() const
{
    const auto font = m_fonts.find(m_states.back().font);
    if (font != m_fonts.end() && font->second.codePage != 0) {
        return font->second.codePage;
    }
    return m_codePage;
}

void Parser::FlushBytes()
{
    if (!m_bytes.isEmpty()) {
        m_text += DecodeBytes(m_bytes, m_bytesCodePage);
        m_bytes.clear();
    }
}

void Parser::Flush()
{
    FlushBytes();
    if (m_text.isEmpty()) {
        return;
    }
    switch (State().destination) {
    case Destination::Body: {
        EnterContent();
        QTextCharFormat format = State().format;
        if (!State().link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(State().link);
        }
        m_cursor.insertText(m_text, format);
        m_text.clear();
        break;
    }
    case Destination::FontTable:
    case Destination::LevelText:
    case Destination::FieldInstruction:
        // Kept until the entry ends.
        break;
    default:
        m_text.clear();
        break;
    }
}

void Parser::Unit(char16_t unit)
{
    // Characters that would break the document's block structure or pose as an object.
    if (unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f' || unit == QChar::ParagraphSeparator) {
        unit = QChar::LineSeparator;
    } else if (unit == QChar::ObjectReplacementCharacter) {
        unit = QChar::ReplacementCharacter;
    } else if (unit < 0x20 && unit != u'\t') {
        return;
    }
    FlushBytes();
    m_text += QChar(unit);
}

void Parser::Byte(char byte)
{
    switch (State().destination) {
    case Destination::Skip:
        return;
    case Destination::Picture: {
        const int value = QChar::fromLatin1(byte).isDigit() ? byte - '0'
            : (byte >= 'a' && byte <= 'f')                  ? byte - 'a' + 10
            : (byte >= 'A' && byte <= 'F')                  ? byte - 'A' + 10
                                                            : -1;
        if (value < 0) {
            return;
        }
        if (m_picture.pendingNibble < 0) {
            m_picture.pendingNibble = value;
        } else {
            m_picture.bytes += static_cast<char>(m_picture.pendingNibble << 4 | value);
            m_picture.pendingNibble = -1;
        }
        return;
    }
    case Destination::ColorTable:
        if (byte == ';') {
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    case Destination::FontTable:
        if (byte == ';') {
            EndFontEntry();
            return;
        }
        break;
    case Destination::LevelText:
        if (byte == ';') {
            return;
        }
        break;
    case Destination::Body:
    case Destination::FieldInstruction:
        break;
    default:
        return;
    }
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (byte == 0) {
        return;
    }
    if (static_cast<unsigned char>(byte) < 0x80) {
        if (m_bytes.isEmpty()) {
            Unit(static_cast<char16_t>(byte));
            return;
        }
    }
    const int codePage = State().destination == Destination::FontTable
        ? (CodePageOfCharset(m_fontCharset) != 0 ? CodePageOfCharset(m_fontCharset) : m_codePage)
        : CodePage();
    if (!m_bytes.isEmpty() && codePage != m_bytesCodePage) {
        FlushBytes();
    }
    m_bytesCodePage = codePage;
    m_bytes += byte;
}

qsizetype Parser::PictureHex(QByteArrayView rtf, qsizetype at)
{
    static const auto kValues = [] {
        std::array<signed char, 256> values {};
        values.fill(-1);
        for (int digit = 0; digit < 10; ++digit) {
            values['0' + digit] = static_cast<signed char>(digit);
        }
        for (int letter = 0; letter < 6; ++letter) {
            values['a' + letter] = values['A' + letter] = static_cast<signed char>(10 + letter);
        }
        return values;
    }();
    const qsizetype size = rtf.size();
    QByteArray& bytes = m_picture.bytes;
    qsizetype end = at;
    while (end < size && rtf[end] != '\\' && rtf[end] != '{' && rtf[end] != '}') {
        ++end;
    }
    const qsizetype start = bytes.size();
    bytes.resize(start + (end - at) / 2 + 1);
    char* out = bytes.data() + start;
    int pending = m_picture.pendingNibble;
    for (; at < end; ++at) {
        const int value = kValues[static_cast<unsigned char>(rtf[at])];
        if (value < 0) {
            continue;
        }
        if (pending < 0) {
            pending = value;
        } else {
            *out++ = static_cast<char>(pending << 4 | value);
            pending = -1;
        }
    }
    bytes.truncate(out - bytes.constData());
    m_picture.pendingNibble = pending;
    return at;
}

void Parser::EndFontEntry()
{
    FlushBytes();
    FontEntry& entry = m_fonts[m_fontNumber];
    entry.name = m_text.trimmed();
    entry.codePage = CodePageOfCharset(m_fontCharset);
    m_text.clear();
    m_fontCharset = 0;
}

void Parser::EndPicture()
{
    PictureData picture = std::move(m_picture);
    m_picture = {};
    const PictureKind kind = PictureKindOf(picture.bytes);
    if (picture.kind == PictureKind::Unknown || kind != picture.kind) {
        return;
    }
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize pixels = reader.size();
    if (!reader.canRead() || pixels.isEmpty()) {
        return;
    }
    // The data was read into room for the rest of the document.
    picture.bytes.squeeze();
    QTextImageFormat format;
    format.setName(AddPicture(m_document, picture.bytes));
    const auto shown = [](int goal, int scale, int fallback) {
        const double width = goal > 0 ? goal / kTwipsPerPixel * scale / 100.0 : fallback;
        return std::clamp(width, 1.0, 20000.0);
    };
    format.setWidth(shown(picture.widthGoal, picture.scaleX, pixels.width()));
    format.setHeight(shown(picture.heightGoal, picture.scaleY, pixels.height()));
    EnterContent();
    m_cursor.insertImage(format);
}

void Parser::AddToList(const Paragraph& paragraph)
{
    std::pair<int, int> key;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    if (paragraph.listOverride > 0) {
        key = { paragraph.listOverride, paragraph.listLevel };
        const auto override = m_listOverrides.find(paragraph.listOverride);
        if (override != m_listOverrides.end()) {
            const auto definition = m_listDefinitions.find(override->second);
            if (definition != m_listDefinitions.end() && !definition->second.levels.empty()) {
                const auto& levels = definition->second.levels;
                const auto& level = levels[std::min<std::size_t>(paragraph.listLevel, levels.size() - 1)];
                style = ListStyle(level.first, level.second);
            }
        }
    } else if (paragraph.pnStyle != 0) {
        key = { paragraph.pnStyle - 1000, paragraph.pnLevel };
        style = static_cast<QTextListFormat::Style>(paragraph.pnStyle);
    } else {
        return;
    }
    // Items of one list stay one list across the paragraphs between them, so their numbers go on.
    const auto known = m_textLists.find(key);
    if (known != m_textLists.end() && known->second != nullptr) {
        known->second->add(m_cursor.block());
        return;
    }
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(key.second + 1);
    m_textLists[key] = m_cursor.createList(format);
}

void Parser::EndParagraph(bool last)
{
    Flush();
    EnterContent();
    FormatBlock();
    if (!last) {
        m_pendingBreak = true;
    }
}

void Parser::FormatBlock()
{
    const Paragraph& paragraph = State().paragraph;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    const bool listed = paragraph.listOverride > 0 || paragraph.pnStyle != 0;
    // A list indents its items itself; the margins other programs give list paragraphs would indent them twice.
    if (!listed) {
        format.setLeftMargin(paragraph.left / kTwipsPerPixel);
        format.setRightMargin(paragraph.right / kTwipsPerPixel);
        format.setTextIndent(paragraph.first / kTwipsPerPixel);
    }
    if (!paragraph.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const int tab : paragraph.tabs) {
            tabs.append(QTextOption::Tab(tab / kTwipsPerPixel, QTextOption::LeftTab));
        }
        format.setTabPositions(tabs);
    }
    format.setTopMargin(paragraph.before / kTwipsPerPixel);
    format.setBottomMargin(paragraph.after / kTwipsPerPixel);
    m_cursor.setBlockFormat(format);
    // The first paragraph of a table cell keeps its mark's format where Qt keeps the cell's own (its colour and
    // alignment), so it takes none from the text.
    if (m_tables.empty() || m_tables.back().table->cellAt(m_cursor).firstPosition() != m_cursor.block().position()) {
        m_cursor.setBlockCharFormat(State().format);
    }
    AddToList(paragraph);
}

void Parser::OpenGroup()
{
    Flush();
    m_skipChars = 0;
    if (static_cast<int>(m_states.size()) >= kMaxGroupDepth) {
        ++m_deepGroups;
        return;
    }
    m_states.push_back(m_states.back());
    m_starred = false;
}

bool Parser::CloseGroup()
{
    m_skipChars = 0;
    m_starred = false;
    if (m_deepGroups > 0) {
        Flush();
        --m_deepGroups;
        return true;
    }
    // The document's own group: its end is the end of the document, whose last paragraph takes its properties.
    if (m_states.size() <= 2) {
        Flush();
        return false;
    }
    const Destination parent = m_states[m_states.size() - 2].destination;
    switch (State().destination) {
    case Destination::Picture:
        if (parent != Destination::Picture) {
            m_states.pop_back();
            EndPicture();
            return true;
        }
        break;
    case Destination::FontTable:
        // A font entry written as a group may leave out its closing semicolon.
        if ((!m_text.isEmpty() || !m_bytes.isEmpty()) && parent == Destination::FontTable) {
            EndFontEntry();
        }
        break;
    case Destination::LevelText:
        FlushBytes();
        if (!m_list.levels.empty()) {
            m_list.levels.back().second = m_text;
        }
        break;
    case Destination::FieldInstruction:
        // The instruction may be split into groups; it is read as a whole when its own group closes.
        if (parent == Destination::FieldInstruction) {
            m_states.pop_back();
            return true;
        }
        FlushBytes();
        m_states[m_states.size() - 2].fieldAddress = LinkAddress(m_text);
        break;
    case Destination::List:
        if (parent == Destination::ListTable) {
            m_listDefinitions[m_listId] = std::move(m_list);
            m_list = {};
            m_listId = 0;
        }
        break;
    case Destination::ListOverride:
        if (parent == Destination::ListOverrideTable) {
            m_listOverrides[m_overrideNumber] = m_overrideListId;
            m_overrideListId = m_overrideNumber = 0;
        }
        break;
    default:
        Flush();
        break;
    }
    m_text.clear();
    m_bytes.clear();
    m_states.pop_back();
    return true;
}

bool Parser::DestinationWord(std::string_view word)
{
    static const std::map<std::string_view, Destination> kDestinations = {
        { "fonttbl", Destination::FontTable },
        { "colortbl", Destination::ColorTable },
        { "listtable", Destination::ListTable },
        { "listoverridetable", Destination::ListOverrideTable },
        { "pict", Destination::Picture },
        { "pn", Destination::Pn },
        { "fldinst", Destination::FieldInstruction },
    };
    // Destinations whose text is not part of the body.
    static const std::string_view kSkipped[] = { "stylesheet", "info", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "nonshppict", "pntext", "listtext",
        "nonesttables", "objdata", "objclass", "xe", "tc", "txe", "rxe", "template", "revtbl", "filetbl", "bkmkstart",
        "bkmkend", "do", "atnid", "atnauthor", "private", "themedata", "colorschememapping", "datastore",
        "latentstyles", "xmlnstbl", "generator", "rsidtbl", "mmathPr", "pgdsctbl", "shpinst", "upr", "ftnsep",
        "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "listpicture", "falt", "panose", "author", "operator", "title",
        "subject", "keywords", "comment", "doccomm", "company", "userprops", "docvar", "pnseclvl", "levelnumbers",
        "listname", "leveltemplateid", "field-mod", "wgrffmtfilter", "ftnalt" };

    const auto known = kDestinations.find(word);
    if (known != kDestinations.end()) {
        GroupState& state = State();
        if (known->second == Destination::Picture || known->second == Destination::FieldInstruction) {
            if (state.destination != Destination::Body) {
                state.destination = Destination::Skip;
                return true;
            }
            if (known->second == Destination::Picture) {
                m_picture = {};
            } else {
                Flush();
                m_text.clear();
            }
        }
        // Tables belong in the document's header; one met inside another destination is not read as one.
        if (state.destination == Destination::Skip
            || (state.destination != Destination::Body && known->second != Destination::Pn)) {
            state.destination = Destination::Skip;
            return true;
        }
        state.destination = known->second;
        return true;
    }
    if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
        State().destination = Destination::Skip;
        return true;
    }
    return false;
}

bool Parser::CharacterWord(std::string_view word, bool hasParameter, qint64 parameter)
{
    QTextCharFormat& format = State().format;
    const bool on = !hasParameter || parameter != 0;
    if (word == "plain") {
        format = PlainFormat();
        State().font = m_defaultFont;
    } else if (word == "b") {
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (word == "i") {
        format.setFontItalic(on);
    } else if (word == "ul" || word == "uld" || word == "uldash" || word == "uldashd" || word == "uldashdd"
        || word == "uldb" || word == "ulth" || word == "ulw" || word == "ulwave" || word == "ulhwave"
        || word == "ulldash" || word == "ulthd" || word == "ulthdash") {
        format.setFontUnderline(on);
    } else if (word == "ulnone") {
        format.setFontUnderline(false);
    } else if (word == "strike" || word == "striked") {
        format.setFontStrikeOut(on);
    } else if (word == "super") {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (word == "sub") {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (word == "nosupersub") {
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    } else if (word == "f") {
        const int number = Clamp(parameter, -1, kParameterLimit);
        State().font = number;
        const auto font = m_fonts.find(number);
        if (font != m_fonts.end() && !font->second.name.isEmpty()) {
            format.setFontFamilies({ font->second.name });
        }
    } else if (word == "fs") {
        if (hasParameter && parameter > 0) {
            format.setFontPointSize(Clamp(parameter, 1, 3276) / 2.0);
        }
    } else if (word == "cf") {
        const int index = Clamp(parameter, 0, kParameterLimit);
        if (index > 0 && index < static_cast<int>(m_colors.size()) && m_colors[index].isValid()) {
            format.setForeground(m_colors[index]);
        } else {
            format.clearForeground();
        }
    } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
        const int index = Clamp(parameter, 0, kParameterLimit);
        if (index > 0 && index < static_cast<int>(m_colors.size()) && m_colors[index].isValid()) {
            format.setBackground(m_colors[index]);
        } else {
            format.clearBackground();
        }
    } else {
        return false;
    }
    return true;
}

bool Parser::ParagraphWord(std::string_view word, qint64 parameter)
{
    Paragraph& paragraph = State().paragraph;
    const int twips = Clamp(parameter, -kMaxTwips, kMaxTwips);
    if (word == "pard") {
        paragraph = Paragraph();
    } else if (word == "ql") {
        paragraph.alignment = Qt::AlignLeft;
    } else if (word == "qc") {
        paragraph.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
        paragraph.alignment = Qt::AlignRight;
    } else if (word == "qj" || word == "qd") {
        paragraph.alignment = Qt::AlignJustify;
    } else if (word == "li" || word == "lin") {
        paragraph.left = twips;
    } else if (word == "ri" || word == "rin") {
        paragraph.right = twips;
    } else if (word == "fi") {
        paragraph.first = twips;
    } else if (word == "sb") {
        paragraph.before = std::max(0, twips);
    } else if (word == "sa") {
        paragraph.after = std::max(0, twips);
    } else if (word == "tx") {
        if (paragraph.tabs.size() < 64) {
            paragraph.tabs.push_back(std::clamp(twips, 0, kMaxTwips));
        }
    } else if (word == "ls") {
        paragraph.listOverride = Clamp(parameter, 0, kParameterLimit);
    } else if (word == "ilvl") {
        paragraph.listLevel = Clamp(parameter, 0, kListLevels - 1);
    } else if (word == "intbl") {
        paragraph.inTable = true;
    } else if (word == "itap") {
        paragraph.nesting = Clamp(parameter, 0, kParameterLimit);
    } else {
        return false;
    }
    return true;
}

bool Parser::PictureWord(std::string_view word, qint64 parameter)
{
    if (word == "pngblip") {
        m_picture.kind = PictureKind::Png;
    } else if (word == "jpegblip") {
        m_picture.kind = PictureKind::Jpeg;
    } else if (word == "picwgoal") {
        m_picture.widthGoal = Clamp(parameter, 0, 20000 * 15);
    } else if (word == "pichgoal") {
        m_picture.heightGoal = Clamp(parameter, 0, 20000 * 15);
    } else if (word == "picscalex") {
        m_picture.scaleX = Clamp(parameter, 1, 1000);
    } else if (word == "picscaley") {
        m_picture.scaleY = Clamp(parameter, 1, 1000);
    } else {
        return false;
    }
    return true;
}

bool Parser::ListWord(std::string_view word, qint64 parameter)
{
    GroupState& state = State();
    switch (state.destination) {
    case Destination::ListTable:
        if (word == "list") {
            state.destination = Destination::List;
            m_list = {};
            m_listId = 0;
            return true;
        }
        break;
    case Destination::List:
        if (word == "listlevel") {
            state.destination = Destination::ListLevel;
            if (m_list.levels.size() < kListLevels) {
                m_list.levels.emplace_back(0, QString());
            }
            return true;
        }
        if (word == "listid") {
            m_listId = Clamp(parameter, 0, kParameterLimit);
            return true;
        }
        break;
    case Destination::ListLevel:
        if (word == "levelnfc" || word == "levelnfcn") {
            if (!m_list.levels.empty()) {
                m_list.levels.back().first = Clamp(parameter, 0, 255);
            }
            return true;
        }
        if (word == "leveltext") {
            state.destination = Destination::LevelText;
            m_text.clear();
            m_bytes.clear();
            return true;
        }
        break;
    case Destination::ListOverrideTable:
        if (word == "listoverride") {
            state.destination = Destination::ListOverride;
            m_overrideListId = m_overrideNumber = 0;
            return true;
        }
        break;
    case Destination::ListOverride:
        if (word == "listid") {
            m_overrideListId = Clamp(parameter, 0, kParameterLimit);
            return true;
        }
        if (word == "ls") {
            m_overrideNumber = Clamp(parameter, 0, kParameterLimit);
            return true;
        }
        break;
    case Destination::Pn: {
        // The \pn group describes the paragraph around it.
        Paragraph* paragraph = nullptr;
        for (auto it = m_states.rbegin(); it != m_states.rend(); ++it) {
            if (it->destination == Destination::Body) {
                paragraph = &it->paragraph;
                break;
            }
        }
        if (paragraph == nullptr) {
            return true;
        }
        static const std::map<std::string_view, QTextListFormat::Style> kStyles = {
            { "pnlvlblt", QTextListFormat::ListDisc },
            { "pndec", QTextListFormat::ListDecimal },
            { "pnucrm", QTextListFormat::ListUpperRoman },
            { "pnlcrm", QTextListFormat::ListLowerRoman },
            { "pnucltr", QTextListFormat::ListUpperAlpha },
            { "pnlcltr", QTextListFormat::ListLowerAlpha },
        };
        const auto style = kStyles.find(word);
        if (style != kStyles.end()) {
            paragraph->pnStyle = style->second;
        } else if (word == "pnlvl") {
            paragraph->pnLevel = Clamp(parameter - 1, 0, kListLevels - 1);
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

void Parser::Word(std::string_view word, bool hasParameter, qint64 parameter)
{
    const bool starred = m_starred;
    m_starred = false;
    GroupState& state = State();
    if (state.destination == Destination::Skip) {
        return;
    }
    if (word == "u") {
        const auto unit = static_cast<char16_t>(static_cast<quint16>(static_cast<qint16>(parameter)));
        const bool valid = parameter >= -32768 && parameter <= 65535;
        if (valid
            && (state.destination == Destination::Body || state.destination == Destination::FontTable
                || state.destination == Destination::LevelText || state.destination == Destination::FieldInstruction)) {
            Unit(unit);
        }
        m_skipChars = state.unicodeSkip;
        return;
    }
    // Any other control word ends the characters that stand in for a \u character.
    m_skipChars = 0;
    if (word == "uc") {
        state.unicodeSkip = Clamp(parameter, 0, 8);
        return;
    }
    if (DestinationWord(word)) {
        return;
    }
    // Word's picture destination: the picture inside is read as any other.
    if (word == "shppict") {
        return;
    }
    // The row definition of a nested table, read as the table's own.
    if (word == "nesttableprops") {
        if (state.destination == Destination::Body) {
            state.nestedRowProperties = true;
            return;
        }
    }
    if (ListWord(word, parameter)) {
        return;
    }
    if (starred) {
        State().destination = Destination::Skip;
        return;
    }
    switch (state.destination) {
    case Destination::FontTable:
        if (word == "f") {
            if (!m_text.isEmpty() || !m_bytes.isEmpty()) {
                EndFontEntry();
            }
            m_fontNumber = Clamp(parameter, -1, kParameterLimit);
            m_fontCharset = 0;
        } else if (word == "fcharset") {
            m_fontCharset = Clamp(parameter, 0, 255);
        }
        return;
    case Destination::ColorTable:
        if (word == "red" || word == "green" || word == "blue") {
            (word == "red" ? m_red : word == "green" ? m_green : m_blue) = Clamp(parameter, 0, 255);
            m_colorSet = true;
        }
        return;
    case Destination::Picture:
        PictureWord(word, parameter);
        return;
    case Destination::Body:
        break;
    default:
        return;
    }

    if (word == "par") {
        EndParagraph(false);
    } else if (word == "cell" || word == "nestcell") {
        EndCell(word == "nestcell");
    } else if (word == "row" || word == "nestrow") {
        EndRow(word == "nestrow");
    } else if (word == "line") {
        Unit(QChar::LineSeparator);
    } else if (word == "tab") {
        Unit(u'\t');
    } else if (word == "fldrslt") {
        Flush();
        state.link = state.fieldAddress;
    } else if (word == "emdash") {
        Unit(u'\x2014');
    } else if (word == "endash") {
        Unit(u'\x2013');
    } else if (word == "bullet") {
        Unit(u'\x2022');
    } else if (word == "lquote") {
        Unit(u'\x2018');
    } else if (word == "rquote") {
        Unit(u'\x2019');
    } else if (word == "ldblquote") {
        Unit(u'\x201c');
    } else if (word == "rdblquote") {
        Unit(u'\x201d');
    } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
        Unit(u' ');
    } else if (word == "ansicpg") {
        m_codePage = Clamp(parameter, 0, 65535);
    } else if (word == "mac") {
        m_codePage = 10000;
    } else if (word == "pc") {
        m_codePage = 437;
    } else if (word == "pca") {
        m_codePage = 850;
    } else if (word == "deff") {
        m_defaultFont = Clamp(parameter, -1, kParameterLimit);
    } else {
        Flush();
        if (!CharacterWord(word, hasParameter, parameter) && !ParagraphWord(word, parameter)) {
            TableWord(word, parameter);
        }
    }
}

qsizetype Parser::ControlWord(QByteArrayView rtf, qsizetype at)
{
    const qsizetype size = rtf.size();
    const qsizetype start = at;
    while (at < size && ((rtf[at] >= 'a' && rtf[at] <= 'z') || (rtf[at] >= 'A' && rtf[at] <= 'Z'))) {
        ++at;
    }
    // Longer words than any RTF defines are kept whole while read but cannot match one.
    const std::string_view word(rtf.data() + start, static_cast<std::size_t>(std::min<qsizetype>(at - start, 40)));
    bool negative = false;
    bool hasParameter = false;
    qint64 parameter = 0;
    if (at < size && rtf[at] == '-' && at + 1 < size && rtf[at + 1] >= '0' && rtf[at + 1] <= '9') {
        negative = true;
        ++at;
    }
    while (at < size && rtf[at] >= '0' && rtf[at] <= '9') {
        hasParameter = true;
        parameter = std::min<qint64>(parameter * 10 + (rtf[at] - '0'), kParameterLimit);
        ++at;
    }
    if (negative) {
        parameter = -parameter;
    }
    if (at < size && rtf[at] == ' ') {
        ++at;
    }
    if (word == "bin") {
        // Binary picture data: the bytes follow as they are.
        const qsizetype length = std::clamp<qint64>(parameter, 0, size - at);
        if (State().destination == Destination::Picture) {
            m_picture.bytes.append(rtf.data() + at, length);
        }
        return at + length;
    }
    Word(word, hasParameter, parameter);
    return at;
}

qsizetype Parser::ControlSymbol(QByteArrayView rtf, qsizetype at)
{
    const char symbol = rtf[at++];
    switch (symbol) {
    case '\'': {
        if (at + 2 > rtf.size()) {
            return rtf.size();
        }
        bool ok = false;
        const int value = QByteArray(rtf.data() + at, 2).toInt(&ok, 16);
        at += 2;
        if (ok && State().destination != Destination::Skip) {
            m_starred = false;
            Byte(static_cast<char>(value));
        }
        return at;
    }
    case '*':
        m_starred = true;
        return at;
    case '\\':
    case '{':
    case '}':
        Byte(symbol);
        return at;
    case '~':
    case '_':
        // Text of the body, a font name or a list level.
        if (State().destination == Destination::Body || State().destination == Destination::FontTable
            || State().destination == Destination::LevelText || State().destination == Destination::FieldInstruction) {
            m_starred = false;
            Unit(symbol == '~' ? u'\xa0' : u'\x2011');
        }
        return at;
    case '\n':
    case '\r':
        if (State().destination == Destination::Body) {
            EndParagraph(false);
        }
        return at;
    default:
        return at;
    }
}

void Parser::EnterContent()
{
    const int depth = ParagraphDepth();
    if (depth == 0) {
        m_overflow = false;
    }
    const int wanted = m_overflow ? 0 : std::min(depth, kMaxTableDepth);
    while (static_cast<int>(m_tables.size()) > wanted) {
        CloseTable();
    }
    if (!m_tables.empty() && (m_tables.back().cellEnded || m_tables.back().rowEnded)) {
        NextCell();
    }
    while (!m_overflow && static_cast<int>(m_tables.size()) < wanted) {
        OpenTable();
    }
    if (m_pendingBreak) {
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_pendingBreak = false;
    }
}

bool Parser::TakeCells(int depth, int cells)
{
    const qint64 cost = qint64(cells) << (depth - 1);
    if (m_tableCells + cost > kMaxTableCells || m_cellBudget < cost) {
        return false;
    }
    m_tableCells += cost;
    m_cellBudget -= cost;
    return true;
}

void Parser::Overflow()
{
    while (!m_tables.empty()) {
        CloseTable();
    }
    m_overflow = true;
}

void Parser::OpenTable()
{
    const int depth = static_cast<int>(m_tables.size()) + 1;
    if (depth == 1) {
        m_tableCells = 0;
    }
    if (!TakeCells(depth, 1)) {
        Overflow();
        return;
    }
    // The table follows the paragraph that ended before it; Qt keeps a paragraph before and after every table.
    m_pendingBreak = false;
    TableState table;
    table.table = m_cursor.insertTable(1, 1);
    m_tables.push_back(std::move(table));
}

void Parser::NextCell()
{
    TableState& open = m_tables.back();
    QTextTable* table = open.table;
    const int depth = static_cast<int>(m_tables.size());
    const bool newColumn = !open.rowEnded && open.column + 1 >= table->columns();
    if ((open.rowEnded && !TakeCells(depth, table->columns())) || (newColumn && !TakeCells(depth, open.row + 1))) {
        Overflow();
        return;
    }
    if (open.rowEnded) {
        ++open.row;
        open.column = 0;
        // Rows are added in growing numbers, since Qt goes over the whole table for every addition; the ones not
        // used go when the table ends.
        if (open.row >= table->rows()) {
            table->appendRows(table->rows());
        }
    } else {
        ++open.column;
        if (open.column >= table->columns()) {
            table->appendColumns(1);
        }
    }
    open.cellEnded = open.rowEnded = false;
    m_cursor = table->cellAt(open.row, open.column).firstCursorPosition();
    m_pendingBreak = false;
}

void Parser::CloseTable()
{
    const TableState open = std::move(m_tables.back());
    m_tables.pop_back();
    QTextTable* table = open.table;
    const int rows = open.row + 1;
    if (table->rows() > rows) {
        table->removeRows(rows, table->rows() - rows);
    }
    table->setFormat(TableFormat(open.first.value_or(RowDefinition()), table->columns()));
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextCharacter);
    m_pendingBreak = false;
}

void Parser::EndCell(bool nested)
{
    // A cell's end puts its paragraph into the table even without \intbl.
    Paragraph& paragraph = State().paragraph;
    const int depth = nested ? std::max(2, DepthOf(paragraph)) : 1;
    if (!m_overflow && depth <= kMaxTableDepth) {
        paragraph.inTable = true;
        paragraph.nesting = depth;
        Flush();
        EnterContent();
    }
    if (m_overflow || depth > kMaxTableDepth || m_tables.empty()) {
        Unit(u'\t');
        return;
    }
    FormatBlock();
    m_tables.back().cellEnded = true;
}

void Parser::EndRow(bool nested)
{
    const int depth = nested ? std::max(2, ParagraphDepth()) : 1;
    if (m_overflow || depth > kMaxTableDepth) {
        EndParagraph(false);
        return;
    }
    Flush();
    if (static_cast<int>(m_tables.size()) < depth) {
        return;
    }
    while (static_cast<int>(m_tables.size()) > depth) {
        CloseTable();
    }
    EndBorder();
    TableState& open = m_tables.back();
    const RowDefinition& definition = m_rows[depth];
    if (!open.first) {
        open.first = definition;
    }
    FormatRow(open, definition);
    open.rowEnded = true;
    open.cellEnded = false;
}

void Parser::FormatRow(const TableState& open, const RowDefinition& definition)
{
    QTextTable* table = open.table;
    const int row = open.row;
    const int columns = std::min(static_cast<int>(definition.cells.size()), table->columns());
    for (int column = 0; column < columns; ++column) {
        const CellDefinition& cell = definition.cells[column];
        const bool coloured = cell.background > 0 && cell.background < static_cast<int>(m_colors.size())
            && m_colors[cell.background].isValid();
        if (!coloured && cell.verticalAlignment == QTextCharFormat::AlignTop) {
            continue;
        }
        QTextTableCellFormat format;
        if (coloured) {
            format.setBackground(m_colors[cell.background]);
        }
        if (cell.verticalAlignment != QTextCharFormat::AlignTop) {
            format.setVerticalAlignment(cell.verticalAlignment);
        }
        table->cellAt(row, column).setFormat(format);
    }
    // Merged cells: first those within the row, then those with the cells above.
    for (int column = 1; column < columns; ++column) {
        if (!definition.cells[column].merged) {
            continue;
        }
        const int start = column - 1;
        while (column + 1 < columns && definition.cells[column + 1].merged) {
            ++column;
        }
        MergeCells(*table, row, start, 1, column - start + 1);
    }
    for (int column = 0; row > 0 && column < columns; ++column) {
        if (!definition.cells[column].verticalMerged || definition.cells[column].merged) {
            continue;
        }
        const QTextTableCell above = table->cellAt(row - 1, column);
        const QTextTableCell here = table->cellAt(row, column);
        if (above.column() == column) {
            MergeCells(
                *table, above.row(), column, row - above.row() + 1, std::max(above.columnSpan(), here.columnSpan()));
        }
    }
}

void Parser::MergeCells(QTextTable& table, int row, int column, int rows, int columns)
{
    // Qt merges a cell in by taking out the mark where it starts, which joins its first paragraph to the one before
    // the mark (the last of the cell before it); the joined paragraph keeps the format and list of the one merged in.
    // The cells merged in are empty as RTF writes them, so their paragraphs take those of the one before beforehand,
    // cell by cell in the order Qt takes them.
    const QTextTableCell first = table.cellAt(row, column);
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                continue;
            }
            if (r == first.row() && c == first.column()) {
                continue;
            }
            QTextCursor at = cell.firstCursorPosition();
            const QTextBlock before = m_document.findBlock(cell.firstPosition() - 1);
            QTextList* list = before.textList();
            if (at.block().textList() != nullptr && at.block().textList() != list) {
                at.block().textList()->remove(at.block());
            }
            at.setBlockFormat(before.blockFormat());
            if (list != nullptr) {
                list->add(at.block());
            }
        }
    }
    table.mergeCells(row, column, rows, columns);
}

RowDefinition* Parser::Defining()
{
    return m_defining > 0 ? &m_rows[m_defining] : nullptr;
}

void Parser::EndBorder()
{
    if (m_borderStyled) {
        const int width = m_borderWidth > 0 ? m_borderWidth : 15;
        if (RowDefinition* row = Defining()) {
            int& border = m_borderOf == BorderOf::Cell ? row->next.border : row->border;
            border = std::max(border, width);
        }
    }
    m_borderOf = BorderOf::None;
    m_borderWidth = 0;
    m_borderStyled = false;
}

bool Parser::TableWord(std::string_view word, qint64 parameter)
{
    if (word == "trowd") {
        EndBorder();
        const int depth = State().nestedRowProperties ? std::max(2, ParagraphDepth()) : 1;
        m_defining = depth <= kMaxTableDepth ? depth : 0;
        if (RowDefinition* row = Defining()) {
            *row = RowDefinition();
        }
        return true;
    }
    // Borders: \clbrdrX or \trbrdrX names the border, a style word (\brdrs, \brdrdb, ...) and \brdrwN describe it.
    if (word.starts_with("clbrdr") || word.starts_with("trbrdr")) {
        EndBorder();
        m_borderOf = word.starts_with("cl") ? BorderOf::Cell : BorderOf::Row;
        return true;
    }
    if (word.starts_with("brdr")) {
        if (m_borderOf == BorderOf::None) {
            return true;
        }
        if (word == "brdrw") {
            m_borderWidth = Clamp(parameter, 0, 255);
        } else if (word == "brdrnone" || word == "brdrnil" || word == "brdrtbl") {
            m_borderStyled = false;
        } else if (word != "brdrcf" && word != "brdrsp" && word != "brdrbtw" && word != "brdrbar") {
            m_borderStyled = true;
        }
        return true;
    }
    RowDefinition* row = Defining();
    if (row == nullptr) {
        return false;
    }
    CellDefinition& cell = row->next;
    if (word == "cellx") {
        EndBorder();
        cell.right = Clamp(parameter, 0, kMaxTableTwips);
        if (static_cast<int>(row->cells.size()) < kMaxTableCells) {
            row->cells.push_back(cell);
        }
        cell = CellDefinition();
    } else if (word == "clmgf") {
        cell.mergeFirst = true;
    } else if (word == "clmrg") {
        cell.merged = true;
    } else if (word == "clvmgf") {
        cell.verticalFirst = true;
    } else if (word == "clvmrg") {
        cell.verticalMerged = true;
    } else if (word == "clcbpat") {
        cell.background = Clamp(parameter, 0, kParameterLimit);
    } else if (word == "clvertalt") {
        cell.verticalAlignment = QTextCharFormat::AlignTop;
    } else if (word == "clvertalc") {
        cell.verticalAlignment = QTextCharFormat::AlignMiddle;
    } else if (word == "clvertalb") {
        cell.verticalAlignment = QTextCharFormat::AlignBottom;
    } else if (word == "clftsWidth") {
        cell.widthType = Clamp(parameter, 0, 3);
    } else if (word == "clwWidth") {
        cell.width = Clamp(parameter, 0, kMaxTableTwips);
    } else if (word == "trgaph") {
        row->gap = Clamp(parameter, 0, kMaxTwips);
    } else if (word == "trpaddl") {
        row->padding = Clamp(parameter, 0, kMaxTwips);
    } else if (word == "trql") {
        row->alignment = Qt::AlignLeft;
    } else if (word == "trqc") {
        row->alignment = Qt::AlignHCenter;
    } else if (word == "trqr") {
        row->alignment = Qt::AlignRight;
    } else if (word == "trftsWidth") {
        row->widthType = Clamp(parameter, 0, 3);
    } else if (word == "trwWidth") {
        row->width = Clamp(parameter, 0, kMaxTableTwips);
    } else {
        return false;
    }
    return true;
}

bool Parser::Continue(const QDeadlineTimer& deadline)
{
    if (!m_started) {
        m_started = true;
        // One edit block: the document is laid out once at the end instead of after every piece of text.
        m_cursor.beginEditBlock();
        State().format = PlainFormat();
    }
    const QByteArrayView rtf = m_rtf;
    const qsizetype size = rtf.size();
    qsizetype& at = m_at;
    int steps = 0;
    while (at < size && m_open) {
        if (++steps == kStepsPerClockLook) {
            steps = 0;
            if (m_document.characterCount() + m_text.size() > m_characterLimit) {
                m_cutShort = true;
                break;
            }
            if (deadline.hasExpired()) {
                // Text read so far goes in now, unless a character is still half read.
                if (m_bytes.isEmpty()) {
                    Flush();
                }
                return false;
            }
        }
        const char ch = rtf[at];
        switch (ch) {
        case '{':
            OpenGroup();
            ++at;
            break;
        case '}':
            m_open = CloseGroup();
            ++at;
            break;
        case '\\':
            ++at;
            if (at >= size) {
                break;
            }
            if ((rtf[at] >= 'a' && rtf[at] <= 'z') || (rtf[at] >= 'A' && rtf[at] <= 'Z')) {
                at = ControlWord(rtf, at);
            } else {
                at = ControlSymbol(rtf, at);
            }
            break;
        case '\r':
        case '\n':
            ++at;
            break;
        default:
            if (State().destination == Destination::Picture) {
                at = PictureHex(rtf, at);
            } else {
                Byte(ch);
                ++at;
            }
            break;
        }
    }
    Finish();
    m_cutShort = m_cutShort || m_document.characterCount() > m_characterLimit;
    return true;
}

void Parser::Finish()
{
    // Cut-off text: whatever the open groups held so far still counts.
    while (m_states.size() > 1 && State().destination != Destination::Body) {
        if (State().destination == Destination::Picture) {
            m_picture = {};
        }
        m_text.clear();
        m_bytes.clear();
        m_states.pop_back();
    }
    // A table's last cell or row ended with nothing after it: the document ends after the table.
    if (!m_tables.empty() && (m_tables.back().cellEnded || m_tables.back().rowEnded) && m_text.isEmpty()
        && m_bytes.isEmpty()) {
        State().paragraph.inTable = false;
        State().paragraph.nesting = 0;
    }
    EndParagraph(true);
    while (!m_tables.empty()) {
        CloseTable();
    }
    m_cursor.endEditBlock();
}

} // namespace

// RTF is read by the parser; anything else is plain UTF-8 text, put in a piece at a time.
class RtfReading::Reader {
public:
    Reader(QByteArray rtf, QTextDocument& document, int tableCellBudget, qsizetype characterLimit)
        : m_bytes(std::move(rtf))
        , m_document(document)
        , m_undo(document.isUndoRedoEnabled())
        , m_characterLimit(characterLimit)
    {
        document.setUndoRedoEnabled(false);
        document.clear();
        QByteArrayView start = m_bytes;
        while (!start.isEmpty() && (start.front() == ' ' || start.front() == '\r' || start.front() == '\n')) {
            start = start.sliced(1);
        }
        if (start.startsWith("{\\rtf")) {
            m_parser.emplace(start, document, tableCellBudget, characterLimit);
        } else {
            m_text.emplace(&document);
            m_text->beginEditBlock();
        }
    }

    bool Continue(const QDeadlineTimer& deadline)
    {
        if (m_done) {
            return true;
        }
        bool finished = false;
        if (m_parser) {
            finished = m_parser->Continue(deadline);
        } else {
            do {
                const QByteArrayView piece
                    = QByteArrayView(m_bytes).sliced(m_at).first(std::min(kPlainTextPiece, m_bytes.size() - m_at));
                m_at += piece.size();
                m_text->insertText(m_decoder.decode(piece));
            } while (
                m_at < m_bytes.size() && !deadline.hasExpired() && m_document.characterCount() <= m_characterLimit);
            m_cutShort = m_document.characterCount() > m_characterLimit;
            finished = m_at >= m_bytes.size() || m_cutShort;
            if (finished) {
                m_text->insertText(m_decoder.decode(QByteArrayView()));
                m_text->endEditBlock();
            }
        }
        if (finished) {
            m_done = true;
            m_document.setUndoRedoEnabled(m_undo);
            m_document.setModified(false);
        }
        return finished;
    }

    bool CutShort() const { return m_cutShort || (m_parser && m_parser->CutShort()); }

private:
    QByteArray m_bytes;
    QTextDocument& m_document;
    bool m_undo;
    qsizetype m_characterLimit;
    bool m_cutShort = false;
    bool m_done = false;
    std::optional<Parser> m_parser;
    std::optional<QTextCursor> m_text;
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
    qsizetype m_at = 0;
};

RtfReading::RtfReading(QByteArray rtf, QTextDocument& document, int tableCellBudget, qsizetype characterLimit)
    : m_reader(std::make_unique<Reader>(std::move(rtf), document, tableCellBudget, characterLimit))
{
}

RtfReading::~RtfReading() = default;

bool RtfReading::Continue(QDeadlineTimer deadline)
{
    return m_reader->Continue(deadline);
}

bool RtfReading::CutShort() const
{
    return m_reader->CutShort();
}

bool ReadRtf(QByteArrayView rtf, QTextDocument& document, int tableCellBudget, qsizetype characterLimit)
{
    // The bytes are only borrowed for the length of the call.
    RtfReading reading(QByteArray::fromRawData(rtf.data(), rtf.size()), document, tableCellBudget, characterLimit);
    reading.Continue();
    return !reading.CutShort();
}
