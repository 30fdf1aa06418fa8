#include "controls/PastedHtml.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>

#include "controls/RichTextLimits.h"
#include "controls/RtfPictures.h"

using namespace Qt::StringLiterals;

namespace {

// A tab that survives Qt's folding of white space.
constexpr QStringView kTab = u"<span style=\"white-space:pre\">&#9;</span>";
// Column and row spans beyond this are taken as this.
constexpr int kMaxSpan = 1000;

// The elements Qt's rich text knows: the name they are written under, or none.
QString WrittenName(const QString& name)
{
    static const QSet<QString> kKnown = { u"a"_s, u"address"_s, u"b"_s, u"big"_s, u"blockquote"_s, u"center"_s,
        u"cite"_s, u"code"_s, u"dd"_s, u"dfn"_s, u"div"_s, u"dl"_s, u"dt"_s, u"em"_s, u"font"_s, u"h1"_s, u"h2"_s,
        u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"i"_s, u"kbd"_s, u"li"_s, u"nobr"_s, u"ol"_s, u"p"_s, u"pre"_s, u"s"_s,
        u"samp"_s, u"small"_s, u"span"_s, u"strong"_s, u"sub"_s, u"sup"_s, u"table"_s, u"tbody"_s, u"td"_s, u"tfoot"_s,
        u"th"_s, u"thead"_s, u"tr"_s, u"tt"_s, u"u"_s, u"ul"_s, u"var"_s };
    static const QHash<QString, QString> kRenamed = { { u"article"_s, u"div"_s }, { u"aside"_s, u"div"_s },
        { u"details"_s, u"div"_s }, { u"dialog"_s, u"div"_s }, { u"fieldset"_s, u"div"_s },
        { u"figcaption"_s, u"div"_s }, { u"figure"_s, u"div"_s }, { u"footer"_s, u"div"_s }, { u"form"_s, u"div"_s },
        { u"header"_s, u"div"_s }, { u"hgroup"_s, u"div"_s }, { u"main"_s, u"div"_s }, { u"nav"_s, u"div"_s },
        { u"section"_s, u"div"_s }, { u"summary"_s, u"div"_s }, { u"menu"_s, u"ul"_s }, { u"dir"_s, u"ul"_s },
        { u"strike"_s, u"s"_s }, { u"del"_s, u"s"_s }, { u"ins"_s, u"u"_s }, { u"mark"_s, u"span"_s } };
    if (kKnown.contains(name)) {
        return name;
    }
    return kRenamed.value(name);
}

// Elements that start a line of their own.
bool IsBlock(const QString& name)
{
    static const QSet<QString> kBlocks = { u"address"_s, u"article"_s, u"aside"_s, u"blockquote"_s, u"center"_s,
        u"dd"_s, u"details"_s, u"dialog"_s, u"dir"_s, u"div"_s, u"dl"_s, u"dt"_s, u"fieldset"_s, u"figcaption"_s,
        u"figure"_s, u"footer"_s, u"form"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"header"_s,
        u"hgroup"_s, u"li"_s, u"main"_s, u"menu"_s, u"nav"_s, u"ol"_s, u"p"_s, u"pre"_s, u"section"_s, u"summary"_s,
        u"table"_s, u"tr"_s, u"ul"_s };
    return kBlocks.contains(name);
}

bool IsVoid(const QString& name)
{
    static const QSet<QString> kVoid
        = { u"area"_s, u"base"_s, u"basefont"_s, u"bgsound"_s, u"br"_s, u"col"_s, u"embed"_s, u"frame"_s, u"hr"_s,
              u"img"_s, u"input"_s, u"keygen"_s, u"link"_s, u"meta"_s, u"param"_s, u"source"_s, u"track"_s, u"wbr"_s };
    return kVoid.contains(name);
}

// Elements whose content is no text of the page: left out with it.
bool SkipsContent(const QString& name)
{
    static const QSet<QString> kSkipped
        = { u"script"_s, u"style"_s, u"title"_s, u"textarea"_s, u"xmp"_s, u"iframe"_s, u"noembed"_s, u"noframes"_s,
              u"noscript"_s, u"template"_s, u"svg"_s, u"math"_s, u"select"_s, u"object"_s, u"applet"_s };
    return kSkipped.contains(name);
}

bool IsTablePart(const QString& name)
{
    static const QSet<QString> kParts = { u"table"_s, u"tbody"_s, u"thead"_s, u"tfoot"_s, u"tr"_s, u"td"_s, u"th"_s };
    return kParts.contains(name);
}

// The attributes kept, by element (those of every element first).
bool KeepsAttribute(const QString& element, const QString& attribute)
{
    static const QSet<QString> kEvery = { u"style"_s, u"align"_s, u"dir"_s };
    static const QHash<QString, QSet<QString>> kByElement = {
        { u"a"_s, { u"href"_s } },
        { u"img"_s, { u"width"_s, u"height"_s } },
        { u"font"_s, { u"color"_s, u"face"_s, u"size"_s } },
        { u"table"_s, { u"border"_s, u"cellpadding"_s, u"cellspacing"_s, u"width"_s, u"bgcolor"_s } },
        { u"td"_s, { u"colspan"_s, u"rowspan"_s, u"width"_s, u"valign"_s, u"bgcolor"_s, u"nowrap"_s } },
        { u"th"_s, { u"colspan"_s, u"rowspan"_s, u"width"_s, u"valign"_s, u"bgcolor"_s, u"nowrap"_s } },
        { u"tr"_s, { u"valign"_s, u"bgcolor"_s } },
        { u"ol"_s, { u"type"_s, u"start"_s } },
        { u"ul"_s, { u"type"_s } },
    };
    return kEvery.contains(attribute) || kByElement.value(element).contains(attribute);
}

using Attributes = std::vector<std::pair<QString, QString>>;

QString AttributeValue(const Attributes& attributes, QStringView name)
{
    for (const auto& [key, value] : attributes) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// A span attribute as a number within bounds.
int Span(const Attributes& attributes, QStringView name)
{
    bool ok = false;
    const int span = AttributeValue(attributes, name).trimmed().toInt(&ok);
    return ok ? std::clamp(span, 1, kMaxSpan) : 1;
}

QString Escaped(QStringView text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == u'<') {
            out += u"&lt;"_s;
        } else if (ch == u'>' && attribute) {
            out += u"&gt;"_s;
        } else if (ch == u'"' && attribute) {
            out += u"&quot;"_s;
        } else {
            out += ch;
        }
    }
    return out;
}

// The HTML as a stream of text, start tags and end tags, with names in lower case.
class Tokenizer {
public:
    enum class Kind { Text, Start, End };
    struct Token {
        Kind kind = Kind::Text;
        QStringView text;
        QString name;
        Attributes attributes;
    };

    explicit Tokenizer(QStringView html)
        : m_html(html)
    {
    }

    bool Next(Token& token)
    {
        const qsizetype size = m_html.size();
        while (m_at < size) {
            if (m_html[m_at] != u'<') {
                const qsizetype start = m_at;
                m_at = m_html.indexOf(u'<', m_at);
                if (m_at < 0) {
                    m_at = size;
                }
                token = { Kind::Text, m_html.sliced(start, m_at - start), {}, {} };
                return true;
            }
            const QChar next = m_at + 1 < size ? m_html[m_at + 1] : QChar();
            if (IsLetter(next)) {
                ++m_at;
                token = { Kind::Start, {}, Name(), {} };
                ReadAttributes(token.attributes);
                if (SkipsContent(token.name)) {
                    SkipTo(u"</"_s + token.name);
                    SkipPast(u'>');
                    continue;
                }
                return true;
            }
            if (next == u'/' && m_at + 2 < size && IsLetter(m_html[m_at + 2])) {
                m_at += 2;
                token = { Kind::End, {}, Name(), {} };
                SkipPast(u'>');
                return true;
            }
            if (m_html.sliced(m_at).startsWith(u"<!--")) {
                m_at += 4;
                SkipTo(u"-->"_s);
                m_at = std::min(m_at + 3, size);
                continue;
            }
            if (next == u'!' || next == u'?' || next == u'/') {
                SkipPast(u'>');
                continue;
            }
            token = { Kind::Text, m_html.sliced(m_at, 1), {}, {} };
            ++m_at;
            return true;
        }
        return false;
    }

private:
    static bool IsLetter(QChar ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }
    static bool IsSpace(QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f'; }

    QString Name()
    {
        const qsizetype start = m_at;
        while (m_at < m_html.size()
            && (m_html[m_at].isLetterOrNumber() || m_html[m_at] == u'-' || m_html[m_at] == u':'
                || m_html[m_at] == u'_')) {
            ++m_at;
        }
        return m_html.sliced(start, m_at - start).toString().toLower();
    }

    void ReadAttributes(Attributes& attributes)
    {
        const qsizetype size = m_html.size();
        while (m_at < size) {
            while (m_at < size && (IsSpace(m_html[m_at]) || m_html[m_at] == u'/')) {
                ++m_at;
            }
            if (m_at >= size || m_html[m_at] == u'>') {
                m_at = std::min(m_at + 1, size);
                return;
            }
            const qsizetype nameStart = m_at;
            while (m_at < size && !IsSpace(m_html[m_at]) && m_html[m_at] != u'=' && m_html[m_at] != u'>'
                && m_html[m_at] != u'/') {
                ++m_at;
            }
            // A character no name can hold on its own.
            if (m_at == nameStart) {
                ++m_at;
                continue;
            }
            QString name = m_html.sliced(nameStart, m_at - nameStart).toString().toLower();
            while (m_at < size && IsSpace(m_html[m_at])) {
                ++m_at;
            }
            QString value;
            if (m_at < size && m_html[m_at] == u'=') {
                ++m_at;
                while (m_at < size && IsSpace(m_html[m_at])) {
                    ++m_at;
                }
                if (m_at < size && (m_html[m_at] == u'"' || m_html[m_at] == u'\'')) {
                    const QChar quote = m_html[m_at++];
                    qsizetype end = m_html.indexOf(quote, m_at);
                    if (end < 0) {
                        end = size;
                    }
                    value = m_html.sliced(m_at, end - m_at).toString();
                    m_at = std::min(end + 1, size);
                } else {
                    const qsizetype valueStart = m_at;
                    while (m_at < size && !IsSpace(m_html[m_at]) && m_html[m_at] != u'>') {
                        ++m_at;
                    }
                    value = m_html.sliced(valueStart, m_at - valueStart).toString();
                }
            }
            attributes.emplace_back(std::move(name), std::move(value));
        }
    }

    void SkipTo(const QString& text)
    {
        m_at = m_html.indexOf(text, m_at, Qt::CaseInsensitive);
        if (m_at < 0) {
            m_at = m_html.size();
        }
    }

    void SkipPast(QChar ch)
    {
        m_at = m_html.indexOf(ch, m_at);
        m_at = m_at < 0 ? m_html.size() : m_at + 1;
    }

    QStringView m_html;
    qsizetype m_at = 0;
};

// The HTML put in order: every element closed where HTML closes it, no deeper than allowed, with what the tables
// hold counted, so that each table can be kept or turned into text before a word is written.
class Rewriter {
public:
    Rewriter(QStringView html, int tableCellBudget, const QByteArray& clipboardPicture,
        const std::function<QString(const QByteArray& encoded)>& addPicture)
        : m_cellBudget(tableCellBudget)
        , m_addPicture(addPicture)
    {
        // The clipboard's own picture is what the HTML shows when it shows one picture.
        if (!clipboardPicture.isEmpty() && html.count(u"<img", Qt::CaseInsensitive) == 1) {
            m_clipboardPicture = clipboardPicture;
        }
        Tokenizer tokenizer(html);
        Tokenizer::Token token;
        while (tokenizer.Next(token)) {
            switch (token.kind) {
            case Tokenizer::Kind::Text:
                // Text goes into a cell: between a table's rows and cells only white space, which goes.
                if (m_excess.empty() && InTableStructure()) {
                    if (token.text.trimmed().isEmpty()) {
                        break;
                    }
                    OpenCell();
                }
                m_events.push_back({ Event::Text, {}, {}, token.text.toString(), -1 });
                break;
            case Tokenizer::Kind::Start:
                Start(token.name, token.attributes);
                break;
            case Tokenizer::Kind::End:
                End(token.name);
                break;
            }
        }
        CloseTo(0);
    }

    QString Write()
    {
        DecideTables();
        QString out;
        for (const Event& event : m_events) {
            const bool flat = event.table < 0 || m_tables[event.table].flat;
            switch (event.type) {
            case Event::Text:
                out += Escaped(event.text, false);
                break;
            case Event::Break:
                out += u"<br>"_s;
                break;
            case Event::Tab:
                out += kTab;
                break;
            case Event::Void:
                out += u'<' + event.name + event.attributes + u'>';
                break;
            case Event::Open:
                if (IsTablePart(event.text) && flat) {
                    out += event.text == u"table"_s ? u"<br>"_s : QString();
                } else if (!event.name.isEmpty()) {
                    out += u'<' + event.name + event.attributes + u'>';
                }
                break;
            case Event::Close:
                if (IsTablePart(event.text) && flat) {
                    out += event.text == u"td"_s || event.text == u"th"_s ? kTab.toString()
                        : event.text == u"tr"_s                           ? u"<br>"_s
                                                                          : QString();
                } else if (!event.name.isEmpty()) {
                    out += u"</"_s + event.name + u'>';
                }
                break;
            }
        }
        return out;
    }

private:
    struct Event {
        enum Type { Text, Open, Close, Void, Break, Tab } type;
        // The name written (none for an element whose tags are left out) and its attributes.
        QString name;
        QString attributes;
        // The text, or the element's own name.
        QString text;
        // The table the element is or belongs to, for the parts of tables.
        int table;
    };
    struct OpenElement {
        QString name;
        int table = -1;
        int event = 0;
    };
    // A table's grid as Qt's HTML reader builds it: a cell takes the next column no cell above spans into.
    struct Table {
        int parent = -1;
        int depth = 1;
        int rows = 0;
        int columns = 0;
        int column = 0;
        // By column, the row up to which a cell above spans into it.
        std::vector<int> spannedUntil;
        // The grid grew beyond what a paste may bring: it is counted no further.
        bool tooLarge = false;
        bool flat = false;

        qint64 Cost() const { return qint64(rows) * columns << std::min(depth - 1, 30); }

        void AddRow()
        {
            ++rows;
            column = 0;
        }

        void AddCell(int columnSpan, int rowSpan, int budget)
        {
            if (rows == 0) {
                AddRow();
            }
            if (tooLarge) {
                return;
            }
            const int row = rows - 1;
            while (column < static_cast<int>(spannedUntil.size()) && spannedUntil[column] > row) {
                ++column;
            }
            if (column + columnSpan > static_cast<int>(spannedUntil.size())) {
                spannedUntil.resize(column + columnSpan, 0);
            }
            std::fill_n(spannedUntil.begin() + column, columnSpan, row + rowSpan);
            column += columnSpan;
            columns = std::max(columns, column);
            tooLarge = Cost() > budget;
        }
    };

    // Whether the innermost open element is the structure of a table (itself, a part holding rows, or a row), where
    // only rows and cells may go.
    bool InTableStructure() const
    {
        if (m_open.empty() || m_open.back().table < 0) {
            return false;
        }
        const QString& name = m_open.back().name;
        return name == u"table"_s || name == u"tbody"_s || name == u"thead"_s || name == u"tfoot"_s || name == u"tr"_s;
    }

    // Opens a cell (in a row of its own when no row is open) for content that came between rows or cells.
    void OpenCell()
    {
        if (m_open.back().name != u"tr"_s) {
            Start(u"tr"_s, {});
        }
        Start(u"td"_s, {});
    }

    // The innermost open table, as an index into the open elements; -1 when none.
    int OpenTableAt() const
    {
        for (int at = static_cast<int>(m_open.size()) - 1; at >= 0; --at) {
            if (m_open[at].name == u"table"_s) {
                return at;
            }
        }
        return -1;
    }

    static constexpr std::initializer_list<QStringView> kParagraphScope
        = { u"table", u"td", u"th", u"caption", u"body", u"html" };

    // Closes the outermost of the open elements named before one of the boundaries is met, with those inside it.
    void CloseImplied(std::initializer_list<QStringView> names, std::initializer_list<QStringView> boundaries)
    {
        int found = -1;
        for (int at = static_cast<int>(m_open.size()) - 1; at >= 0; --at) {
            const QString& name = m_open[at].name;
            if (std::find(boundaries.begin(), boundaries.end(), name) != boundaries.end()) {
                break;
            }
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                found = at;
            }
        }
        if (found >= 0) {
            CloseTo(found);
        }
    }

    void CloseTo(std::size_t index)
    {
        while (m_open.size() > index) {
            const OpenElement& element = m_open.back();
            const Event& opened = m_events[element.event];
            m_events.push_back({ Event::Close, opened.name, {}, element.name, element.table });
            m_open.pop_back();
        }
    }

    void Start(const QString& name, const Attributes& attributes)
    {
        if (name == u"img"_s) {
            Picture(attributes);
            return;
        }
        if (name == u"br"_s) {
            m_events.push_back({ Event::Break, {}, {}, {}, -1 });
            return;
        }
        if (name == u"hr"_s) {
            if (m_excess.empty()) {
                CloseImplied({ u"p" }, kParagraphScope);
            }
            m_events.push_back({ Event::Void, name, KeptAttributes(name, attributes), {}, -1 });
            return;
        }
        if (IsVoid(name) || name == u"colgroup"_s) {
            return;
        }
        // A table takes room for its body, a row and a cell, so that its content is always within a cell.
        const int room = name == u"table"_s ? 4 : 1;
        if (!m_excess.empty() || static_cast<int>(m_open.size()) + room > kMaxPastedHtmlDepth) {
            m_excess.push_back(name);
            if (IsBlock(name)) {
                m_events.push_back({ Event::Break, {}, {}, {}, -1 });
            } else if (name == u"td"_s || name == u"th"_s) {
                m_events.push_back({ Event::Tab, {}, {}, {}, -1 });
            }
            return;
        }

        // Within a table only rows and cells (and the parts holding rows) go; anything else goes into a cell, as the
        // reader makes it of its own. So what Qt reads as a table is what is counted here.
        if (InTableStructure()) {
            if (name == u"td"_s || name == u"th"_s) {
                if (m_open.back().name != u"tr"_s) {
                    Start(u"tr"_s, {});
                }
            } else if (name != u"tr"_s && name != u"tbody"_s && name != u"thead"_s && name != u"tfoot"_s) {
                OpenCell();
            }
        }

        // What starting this element closes, as HTML has it.
        if (IsBlock(name)) {
            CloseImplied({ u"p" }, kParagraphScope);
        }
        if (name == u"li"_s) {
            CloseImplied({ u"li" }, { u"ul", u"ol", u"menu", u"dir", u"table", u"td", u"th", u"body", u"html" });
        } else if (name == u"dt"_s || name == u"dd"_s) {
            CloseImplied({ u"dt", u"dd" }, { u"dl", u"table", u"td", u"th", u"body", u"html" });
        } else if (name == u"tr"_s) {
            CloseImplied({ u"tr", u"td", u"th" }, { u"table" });
        } else if (name == u"td"_s || name == u"th"_s) {
            CloseImplied({ u"td", u"th" }, { u"tr", u"table" });
        } else if (name == u"tbody"_s || name == u"thead"_s || name == u"tfoot"_s) {
            CloseImplied({ u"tbody", u"thead", u"tfoot", u"tr", u"td", u"th" }, { u"table" });
        }

        OpenElement element { name, -1, static_cast<int>(m_events.size()) };
        Attributes kept = attributes;
        const int tableAt = OpenTableAt();
        const int enclosing = tableAt >= 0 ? m_open[tableAt].table : -1;
        if (name == u"table"_s) {
            Table table;
            table.parent = enclosing;
            table.depth = enclosing >= 0 ? m_tables[enclosing].depth + 1 : 1;
            element.table = static_cast<int>(m_tables.size());
            m_tables.push_back(table);
        } else if (IsTablePart(name)) {
            element.table = enclosing;
            if (enclosing >= 0) {
                Table& table = m_tables[enclosing];
                if (name == u"tr"_s) {
                    table.AddRow();
                } else if (name == u"td"_s || name == u"th"_s) {
                    const int columns = Span(attributes, u"colspan");
                    const int rows = Span(attributes, u"rowspan");
                    table.AddCell(columns, rows, m_cellBudget);
                    for (auto& [key, value] : kept) {
                        if (key == u"colspan"_s || key == u"rowspan"_s) {
                            value = QString::number(key == u"colspan"_s ? columns : rows);
                        }
                    }
                }
            }
        }
        const QString written = WrittenName(name);
        m_events.push_back({ Event::Open, written, KeptAttributes(name, kept), name, element.table });
        m_open.push_back(std::move(element));
    }

    void End(const QString& name)
    {
        if (!m_excess.empty()) {
            if (m_excess.back() == name) {
                m_excess.pop_back();
            }
            return;
        }
        // An end tag closes nothing outside the table cell it is in, unless it belongs to the table itself.
        const bool tablePart = IsTablePart(name);
        for (int at = static_cast<int>(m_open.size()) - 1; at >= 0; --at) {
            const QString& open = m_open[at].name;
            if (open == name) {
                CloseTo(at);
                return;
            }
            if (open == u"table"_s || (!tablePart && (open == u"td"_s || open == u"th"_s || open == u"caption"_s))) {
                return;
            }
        }
    }

    QString KeptAttributes(const QString& element, const Attributes& attributes) const
    {
        QString out;
        for (const auto& [name, value] : attributes) {
            if (KeepsAttribute(element, name)) {
                out += u' ' + name + u"=\""_s + Escaped(value, true) + u'"';
            }
        }
        return out;
    }

    void Picture(const Attributes& attributes)
    {
        const QString source = AttributeValue(attributes, u"src").trimmed();
        QByteArray encoded;
        if (source.startsWith(u"data:"_s, Qt::CaseInsensitive)) {
            const qsizetype comma = source.indexOf(u',');
            if (comma > 0) {
                const QByteArray data = source.sliced(comma + 1).toLatin1();
                encoded = source.first(comma).contains(u";base64"_s, Qt::CaseInsensitive)
                    ? QByteArray::fromBase64(data)
                    : QByteArray::fromPercentEncoding(data);
            }
            if (PictureKindOf(encoded) == PictureKind::Unknown) {
                encoded.clear();
            }
        } else {
            encoded = m_clipboardPicture;
        }
        if (encoded.isEmpty()) {
            return;
        }
        m_events.push_back({ Event::Void, u"img"_s,
            u" src=\""_s + Escaped(m_addPicture(encoded), true) + u'"' + KeptAttributes(u"img"_s, attributes), {},
            -1 });
    }

    // Tables are kept in the order they start while the paste has room for their cells.
    void DecideTables()
    {
        qint64 cells = 0;
        for (Table& table : m_tables) {
            const qint64 cost = table.Cost();
            table.flat = (table.parent >= 0 && m_tables[table.parent].flat) || table.depth > kMaxTableDepth
                || table.tooLarge || cost == 0 || cells + cost > m_cellBudget;
            if (!table.flat) {
                cells += cost;
            }
        }
    }

    int m_cellBudget;
    const std::function<QString(const QByteArray&)>& m_addPicture;
    QByteArray m_clipboardPicture;
    std::vector<Event> m_events;
    std::vector<OpenElement> m_open;
    // Elements opened beyond the depth allowed, whose tags are left out.
    std::vector<QString> m_excess;
    std::vector<Table> m_tables;
};

} // namespace

QString SafePastedHtml(QStringView html, int tableCellBudget, const QByteArray& clipboardPicture,
    const std::function<QString(const QByteArray& encoded)>& addPicture)
{
    return Rewriter(html, tableCellBudget, clipboardPicture, addPicture).Write();
}
