#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

class QFont;
class QMimeData;
class QTextCursor;
class QTextDocument;

// What a paste brings into a memo, as the memo keeps it: formatted content, or one picture, or plain text.
struct PastedContent {
    std::unique_ptr<QTextDocument> document;
    QByteArray picture;
    QString text;
    // The formatted data was too large to read, so only its plain text came; or even that was too large.
    bool formattingLeftOut = false;
    bool tooLarge = false;
};

// Whether the data holds anything ReadPasted reads.
bool CanPaste(const QMimeData& data);

// Reads clipboard (or drop) data the way a memo keeps it, first of what it holds: RTF (text/rtf, application/rtf and
// their other names) through ReadRtf; HTML through SafePastedHtml and Qt's HTML reader, then written as RTF and read
// back, so that what the memo cannot keep is not shown either; a picture (a PNG or JPEG as it came, any other image as
// PNG); plain text. Formatted data larger than kMaxPastedFormattedSize brings its plain text instead, and plain text
// longer than kMaxPastedTextSize nothing. The tables it brings may hold tableCellBudget cells (see ReadRtf); the
// document's default font is font.
PastedContent ReadPasted(const QMimeData& data, const QFont& font, int tableCellBudget);

// Inserts a pasted document at the cursor as one step to undo, with the pictures it shows.
void InsertPasted(QTextCursor& cursor, const QTextDocument& pasted);

// The selection as clipboard data: RTF beside HTML and plain text, and the picture itself when the selection is just
// one picture.
std::unique_ptr<QMimeData> CopiedSelection(const QTextCursor& selection);
