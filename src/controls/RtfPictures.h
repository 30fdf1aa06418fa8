#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// A picture in a rich-text document is kept twice under one name: decoded for the editor to show, and as the bytes it
// came as, so that saving writes it back unchanged instead of encoding it again.
enum class PictureKind { Unknown, Png, Jpeg };

PictureKind PictureKindOf(const QByteArray& encoded);

// Adds an encoded PNG or JPEG picture to the document's resources and returns the name a QTextImageFormat uses for
// it. Equal pictures share one name.
QString AddPicture(QTextDocument& document, const QByteArray& encoded);

// The encoded bytes of a picture the document holds under name: the bytes it was added with, or a PNG made from the
// decoded image when it came without them (pasted). Empty when the document has no such picture.
QByteArray PictureBytes(const QTextDocument& document, const QString& name);
