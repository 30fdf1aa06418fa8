#include "controls/RtfPictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The resource type under which the encoded bytes are kept beside the decoded picture.
constexpr int kEncodedPictureResource = QTextDocument::UserResource + 1;

} // namespace

PictureKind PictureKindOf(const QByteArray& encoded)
{
    if (encoded.startsWith("\x89PNG\r\n\x1a\n")) {
        return PictureKind::Png;
    }
    if (encoded.startsWith("\xff\xd8\xff")) {
        return PictureKind::Jpeg;
    }
    return PictureKind::Unknown;
}

QString AddPicture(QTextDocument& document, const QByteArray& encoded)
{
    const QString name = u"velmora-picture:"_s
        + QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha1).toHex());
    const QUrl url(name);
    // The editor decodes the bytes when it first paints the picture, so opening a long memo does not wait for every
    // picture in it.
    document.addResource(QTextDocument::ImageResource, url, encoded);
    document.addResource(kEncodedPictureResource, url, encoded);
    return name;
}

QByteArray PictureBytes(const QTextDocument& document, const QString& name)
{
    const QUrl url(name);
    const QVariant kept = document.resource(kEncodedPictureResource, url);
    if (kept.userType() == QMetaType::QByteArray && PictureKindOf(kept.toByteArray()) != PictureKind::Unknown) {
        return kept.toByteArray();
    }
    const QVariant shown = document.resource(QTextDocument::ImageResource, url);
    QImage image;
    if (shown.userType() == QMetaType::QImage) {
        image = shown.value<QImage>();
    } else if (shown.userType() == QMetaType::QByteArray) {
        image.loadFromData(shown.toByteArray());
    }
    if (image.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
