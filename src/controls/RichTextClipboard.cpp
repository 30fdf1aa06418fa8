#include "controls/RichTextClipboard.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>

#include "controls/PastedHtml.h"
#include "controls/RichTextLimits.h"
#include "controls/RtfPictures.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"
#include "controls/SelfContainedDocument.h"

using namespace Qt::StringLiterals;

namespace {

// The names RTF goes by on the clipboard: word processors on Linux, and Qt's for the Windows clipboard format.
const QString kRtfFormats[] = { u"text/rtf"_s, u"application/rtf"_s, u"text/richtext"_s, u"application/x-rtf"_s,
    u"application/x-qt-windows-mime;value=\"Rich Text Format\""_s };
const QString kHtmlFormats[] = { u"text/html"_s, u"application/x-qrichtext"_s };
const QString kPictureFormats[] = { u"image/png"_s, u"image/jpeg"_s };

bool IsRtf(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\r' || bytes.front() == '\n')) {
        bytes = bytes.sliced(1);
    }
    return bytes.startsWith("{\\rtf");
}

// The picture the data holds, encoded: its own PNG or JPEG bytes when it has them, else its image as PNG.
QByteArray PictureOf(const QMimeData& data)
{
    for (const QString& format : kPictureFormats) {
        if (data.hasFormat(format)) {
            const QByteArray bytes = data.data(format);
            if (PictureKindOf(bytes) != PictureKind::Unknown) {
                return bytes;
            }
        }
    }
    if (!data.hasImage()) {
        return {};
    }
    const QImage image = qvariant_cast<QImage>(data.imageData());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        return {};
    }
    return png;
}

std::unique_ptr<QTextDocument> NewDocument(const QFont& font)
{
    auto document = std::make_unique<SelfContainedDocument>();
    document->setDefaultFont(font);
    return document;
}

// The pictures the target shows, added to it from the source, where it took its text from.
void CopyPictures(const QTextDocument& source, QTextDocument& target)
{
    for (QTextBlock block = target.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QByteArray encoded = PictureBytes(source, format.toImageFormat().name());
                if (!encoded.isEmpty()) {
                    AddPicture(target, encoded);
                }
            }
        }
    }
}

} // namespace

bool CanPaste(const QMimeData& data)
{
    const auto has = [&](const auto& formats) {
        return std::any_of(
            std::begin(formats), std::end(formats), [&](const QString& format) { return data.hasFormat(format); });
    };
    return has(kRtfFormats) || has(kHtmlFormats) || has(kPictureFormats) || data.hasImage() || data.hasText();
}

PastedContent ReadPasted(const QMimeData& data, const QFont& font, int tableCellBudget)
{
    PastedContent pasted;
    for (const QString& format : kRtfFormats) {
        if (!data.hasFormat(format)) {
            continue;
        }
        const QByteArray rtf = data.data(format);
        if (!IsRtf(rtf)) {
            continue;
        }
        // Too much of it: the other names carry the same, so HTML is tried next.
        if (rtf.size() > kMaxPastedRtfSize) {
            pasted.formattingLeftOut = true;
            break;
        }
        pasted.document = NewDocument(font);
        if (!ReadRtf(rtf, *pasted.document, tableCellBudget, kMaxPastedTextSize)) {
            pasted.document.reset();
            pasted.formattingLeftOut = true;
            break;
        }
        return pasted;
    }
    for (const QString& format : kHtmlFormats) {
        if (!data.hasFormat(format)) {
            continue;
        }
        const QString html = format == kHtmlFormats[0] ? data.html() : QString::fromUtf8(data.data(format));
        if (html.size() > kMaxPastedHtmlSize) {
            pasted.formattingLeftOut = true;
            break;
        }
        // Qt reads the HTML into a document that loads nothing; what a memo keeps of it is what RTF keeps.
        SelfContainedDocument read;
        read.setDefaultFont(font);
        // The clipboard's picture is what the HTML shows only when it shows one; it is looked at only then.
        const QByteArray picture = html.count(u"<img", Qt::CaseInsensitive) == 1 ? PictureOf(data) : QByteArray();
        const QString safe = SafePastedHtml(
            html, tableCellBudget, picture, [&](const QByteArray& encoded) { return AddPicture(read, encoded); });
        QTextCursor(&read).insertFragment(QTextDocumentFragment::fromHtml(safe, &read));
        pasted.document = NewDocument(font);
        ReadRtf(WriteRtf(read), *pasted.document, tableCellBudget);
        return pasted;
    }
    if (!pasted.formattingLeftOut) {
        pasted.picture = PictureOf(data);
        if (!pasted.picture.isEmpty()) {
            return pasted;
        }
    }
    QString text = data.hasText() ? data.text() : QString();
    if (text.size() > kMaxPastedTextSize || (pasted.formattingLeftOut && text.isEmpty())) {
        pasted.tooLarge = true;
    } else {
        pasted.text = std::move(text);
    }
    return pasted;
}

void InsertPasted(QTextCursor& cursor, const QTextDocument& pasted)
{
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&pasted));
    cursor.endEditBlock();
    CopyPictures(pasted, *cursor.document());
}

std::unique_ptr<QMimeData> CopiedSelection(const QTextCursor& selection)
{
    auto data = std::make_unique<QMimeData>();
    const QTextDocumentFragment fragment(selection);
    SelfContainedDocument copy;
    copy.setDefaultFont(selection.document()->defaultFont());
    QTextCursor(&copy).insertFragment(fragment);
    CopyPictures(*selection.document(), copy);
    const QByteArray rtf = WriteRtf(copy);
    data->setData(kRtfFormats[0], rtf);
    data->setData(kRtfFormats[1], rtf);
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    // A picture alone goes as a picture too, for programs that take pictures only.
    if (selection.selectedText() == QString(QChar::ObjectReplacementCharacter)) {
        QTextCursor at(selection.document());
        at.setPosition(selection.selectionEnd());
        const QTextCharFormat format = at.charFormat();
        if (format.isImageFormat()) {
            const QImage image = QImage::fromData(PictureBytes(copy, format.toImageFormat().name()));
            if (!image.isNull()) {
                data->setImageData(image);
            }
        }
    }
    return data;
}
