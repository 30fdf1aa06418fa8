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

#include "controls/RtfPictures.h"

using namespace Qt::StringLiterals;

namespace {

// RTF measures in twips, the document in pixels of a 96 dpi screen.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kListLevels = 9;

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
        case QChar::LineSeparator:
            out += "\\line ";
            break;
        case QChar::Nbsp:
            out += "\\~";
            break;
        default:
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
    QString name;
    for (const QChar ch : family) {
        if (ch.isPrint() && ch.category() != QChar::Separator_Line && ch.category() != QChar::Separator_Paragraph
            && ch != u';') {
            name += ch;
        }
    }
    return name.trimmed();
}

void AppendHex(QByteArray& out, const QByteArray& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    constexpr qsizetype kLine = 64;
    const qsizetype start = out.size();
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

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : m_document(document)
    {
    }

    QByteArray Write();

private:
    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    int ListIndex(const QTextList* list);
    QByteArray CharacterControls(const QTextCharFormat& format);
    // The same by the document's format number, each worked out once.
    const QByteArray& ControlsOf(int formatIndex, const QTextCharFormat& format);
    void WriteBlock(const QTextBlock& block, bool last);
    void WritePicture(const QTextImageFormat& format);
    QByteArray Header() const;

    const QTextDocument& m_document;
    QByteArray m_body;
    std::vector<QString> m_fonts;
    std::vector<QColor> m_colors;
    std::vector<const QTextList*> m_lists;
    std::unordered_map<int, QByteArray> m_controls;
};

const QByteArray& Writer::ControlsOf(int formatIndex, const QTextCharFormat& format)
{
    const auto known = m_controls.find(formatIndex);
    if (known != m_controls.end()) {
        return known->second;
    }
    return m_controls.emplace(formatIndex, CharacterControls(format)).first->second;
}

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
    double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    if (size <= 0) {
        size = m_document.defaultFont().pointSizeF();
    }
    if (size <= 0) {
        size = 12;
    }

    QByteArray controls
        = "\\plain\\f" + QByteArray::number(FontIndex(family)) + "\\fs" + QByteArray::number(std::lround(size * 2));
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
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        controls += "\\cf" + QByteArray::number(ColorIndex(format.foreground().color()));
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        controls += "\\highlight" + QByteArray::number(ColorIndex(format.background().color()));
    }
    return controls;
}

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

void Writer::WriteBlock(const QTextBlock& block, bool last)
{
    const QTextBlockFormat format = block.blockFormat();
    m_body += "\\pard";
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

    // Neighbouring pieces written with the same controls become one run, so how the document happens to split its
    // text does not change the bytes.
    QByteArray runControls;
    QString runText;
    const auto flushRun = [&] {
        if (!runText.isEmpty()) {
            m_body += runControls + ' ';
            AppendText(m_body, runText);
            runText.clear();
        }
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
            flushRun();
            for (const QChar ch : fragment.text()) {
                if (ch == QChar::ObjectReplacementCharacter) {
                    WritePicture(charFormat.toImageFormat());
                }
            }
            continue;
        }
        QString text = fragment.text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty()) {
            continue;
        }
        const QByteArray& controls = ControlsOf(fragment.charFormatIndex(), charFormat);
        if (controls != runControls) {
            flushRun();
            runControls = controls;
        }
        runText += text;
    }
    flushRun();
    // The paragraph mark's own format, which list markers and an empty line are drawn with.
    const QByteArray& mark = ControlsOf(block.charFormatIndex(), block.charFormat());
    if (empty || mark != runControls) {
        m_body += mark + ' ';
    }
    if (!last) {
        m_body += "\\par\n";
    }
}

QByteArray Writer::Header() const
{
    QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        header += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset0 ";
        AppendText(header, m_fonts[i]);
        header += ";}";
    }
    header += "}\n{\\colortbl;";
    for (const QColor& color : m_colors) {
        header += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue"
            + QByteArray::number(color.blue()) + ';';
    }
    header += "}\n";
    if (!m_lists.empty()) {
        header += "{\\*\\listtable\n";
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat::Style style = m_lists[i]->format().style();
            header += "{\\list\\listtemplateid" + QByteArray::number(static_cast<int>(i) + 1);
            for (int level = 0; level < kListLevels; ++level) {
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
            header += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
        }
        header += "}\n";
    }
    return header;
}

QByteArray Writer::Write()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        WriteBlock(block, !block.next().isValid());
    }
    m_body += "}\n";
    return m_body.prepend(Header());
}

} // namespace

QByteArray WriteRtf(const QTextDocument& document)
{
    return Writer(document).Write();
}
