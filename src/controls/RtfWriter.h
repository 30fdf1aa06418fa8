#pragma once

#include <QByteArray>

class QTextDocument;

// The whole document as RTF in 7-bit ASCII: fonts, sizes (HTML's relative sizes as the editor shows them), bold,
// italic, underline, strike-through, text and background colours, raised and lowered text, links (HYPERLINK
// fields), paragraph alignment and margins, bulleted and numbered lists, tables as Word writes them (nested ones,
// merged cells, column widths, borders, cell padding and colours), PNG and JPEG pictures, and any Unicode text (as
// \uN). The same document always gives the same bytes, and what ReadRtf makes of them is written back byte for byte.
QByteArray WriteRtf(const QTextDocument& document);
