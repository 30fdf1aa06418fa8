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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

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
};

struct GroupState {
    Destination destination = Destination::Body;
    QTextCharFormat format;
    int font = -1;
    int unicodeSkip = 1;
    Paragraph paragraph;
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

class Parser {
public:
    explicit Parser(QTextDocument& document)
        : m_document(document)
        , m_cursor(&document)
    {
        m_states.emplace_back();
    }

    void Parse(QByteArrayView rtf);

private:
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
    void EndFontEntry();
    void EndPicture();
    QTextCharFormat PlainFormat() const;
    int CodePage() const;
    void AddToList(const Paragraph& paragraph);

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
    std::map<std::pair<int, int>, QTextList*> m_textLists;
    PictureData m_picture;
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
    case Destination::Body:
        m_cursor.insertText(m_text, State().format);
        m_text.clear();
        break;
    case Destination::FontTable:
    case Destination::LevelText:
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
    if (known != m_textLists.end()) {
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
    m_cursor.setBlockCharFormat(State().format);
    AddToList(paragraph);
    if (!last) {
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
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
    };
    // Destinations whose text is not part of the body.
    static const std::string_view kSkipped[] = { "stylesheet", "info", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "nonshppict", "pntext", "listtext",
        "fldinst", "objdata", "objclass", "xe", "tc", "txe", "rxe", "template", "revtbl", "filetbl", "bkmkstart",
        "bkmkend", "do", "atnid", "atnauthor", "private", "themedata", "colorschememapping", "datastore",
        "latentstyles", "xmlnstbl", "generator", "rsidtbl", "mmathPr", "pgdsctbl", "shpinst", "upr", "ftnsep",
        "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "listpicture", "falt", "panose", "author", "operator", "title",
        "subject", "keywords", "comment", "doccomm", "company", "userprops", "docvar", "pnseclvl", "levelnumbers",
        "listname", "leveltemplateid", "field-mod", "wgrffmtfilter", "ftnalt" };

    const auto known = kDestinations.find(word);
    if (known != kDestinations.end()) {
        GroupState& state = State();
        if (known->second == Destination::Picture) {
            if (state.destination != Destination::Body) {
                state.destination = Destination::Skip;
                return true;
            }
            m_picture = {};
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
                || state.destination == Destination::LevelText)) {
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

    if (word == "par" || word == "row" || word == "nestrow") {
        EndParagraph(false);
    } else if (word == "line") {
        Unit(QChar::LineSeparator);
    } else if (word == "tab" || word == "cell" || word == "nestcell") {
        Unit(u'\t');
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
        if (!CharacterWord(word, hasParameter, parameter)) {
            ParagraphWord(word, parameter);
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
            || State().destination == Destination::LevelText) {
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

void Parser::Parse(QByteArrayView rtf)
{
    // One edit block: the document is laid out once at the end instead of after every piece of text.
    m_cursor.beginEditBlock();
    State().format = PlainFormat();
    qsizetype at = 0;
    const qsizetype size = rtf.size();
    bool open = true;
    while (at < size && open) {
        const char ch = rtf[at];
        switch (ch) {
        case '{':
            OpenGroup();
            ++at;
            break;
        case '}':
            open = CloseGroup();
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
    // Cut-off text: whatever the open groups held so far still counts.
    while (m_states.size() > 1 && State().destination != Destination::Body) {
        if (State().destination == Destination::Picture) {
            m_picture = {};
        }
        m_text.clear();
        m_bytes.clear();
        m_states.pop_back();
    }
    EndParagraph(true);
    m_cursor.endEditBlock();
}

} // namespace

void ReadRtf(QByteArrayView rtf, QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QByteArrayView start = rtf;
    while (!start.isEmpty() && (start.front() == ' ' || start.front() == '\r' || start.front() == '\n')) {
        start = start.sliced(1);
    }
    if (start.startsWith("{\\rtf")) {
        Parser(document).Parse(start);
    } else {
        document.setPlainText(QString::fromUtf8(rtf));
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
}
