#pragma once

#include <QByteArrayView>

class QTextDocument;

// Replaces the document's content with what the RTF text holds: everything WriteRtf writes, and from RTF of other
// word processors also text in the document's code page (\ansicpg) or a font's character set (\fcharset), Word list
// tables and the older \pn lists, PNG and JPEG pictures, and the text of tables (cells separated by tabs). Unknown
// control words and destinations are skipped. Damaged input (unbalanced braces, cut-off text, huge numbers, deep
// nesting, broken picture data) gives the text that could be read; text that does not start as RTF is taken as plain
// UTF-8 text. The document's undo history starts empty.
void ReadRtf(QByteArrayView rtf, QTextDocument& document);
