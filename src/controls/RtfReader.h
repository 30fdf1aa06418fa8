#pragma once

#include <climits>
#include <limits>
#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>

class QTextDocument;

// Replaces the document's content with what the RTF text holds: everything WriteRtf writes, and from RTF of other
// word processors also text in the document's code page (\ansicpg) or a font's character set (\fcharset), Word list
// tables and the older \pn lists, PNG and JPEG pictures, tables (nested ones too, with merged cells), and links
// (HYPERLINK fields). Unknown control words and destinations are skipped. Damaged input (unbalanced braces, cut-off
// text, huge numbers, deep nesting, broken picture data) gives the text that could be read; text that does not start
// as RTF is taken as plain UTF-8 text. Tables nested deeper than kMaxTableDepth, and the rows of a table that would
// take it beyond kMaxTableCells, are read as text (cells separated by tabs, rows as paragraphs); so are those beyond
// tableCellBudget in all tables together. Reading stops soon after the document has grown beyond characterLimit
// characters, and then answers false. The document's undo history starts empty.
bool ReadRtf(QByteArrayView rtf, QTextDocument& document, int tableCellBudget = INT_MAX,
    qsizetype characterLimit = std::numeric_limits<qsizetype>::max());

// The same reading a slice at a time, so that a long text can be read between other work: the document holds all of
// it once Continue has returned true. The document must outlive the reading and change only through it meanwhile.
class RtfReading final {
public:
    // Empties the document and starts reading into it.
    RtfReading(QByteArray rtf, QTextDocument& document, int tableCellBudget = INT_MAX,
        qsizetype characterLimit = std::numeric_limits<qsizetype>::max());
    ~RtfReading();
    RtfReading(const RtfReading&) = delete;
    RtfReading& operator=(const RtfReading&) = delete;

    // Reads on until the deadline has passed (or to the end); true once everything is read.
    bool Continue(QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // Whether the reading stopped at the character limit.
    bool CutShort() const;

private:
    class Reader;
    std::unique_ptr<Reader> m_reader;
};
