#pragma once

#include <QtGlobal>

// What a memo's document may hold of the things that cost Qt more than their size to lay out, and what one paste may
// bring. Qt lays a table out as a whole, and every level of tables nested in it twice over, so a cell of a table
// nested n levels deep costs as much as 2^(n-1) cells of a table of its own.
//
// Tables nested deeper than this are read as the text of their cells.
constexpr int kMaxTableDepth = 3;
// The cells one table may hold, nested ones counted by their cost; the rest of a larger table is read as text.
constexpr int kMaxTableCells = 2000;
// The cells one paste may bring in all its tables, counted the same way.
constexpr int kMaxPastedTableCells = 2000;
// How deeply the elements of pasted HTML may nest; deeper ones lose their tags. Qt's HTML reader takes time that
// grows with the square of the nesting.
constexpr int kMaxPastedHtmlDepth = 40;
// The largest clipboard data a paste reads with its formatting (HTML in characters, RTF in bytes, most of which are
// usually the hexadecimal digits of pictures, cheap to read), and the most characters a paste may bring, as plain
// text or read from RTF; a paste within these takes well under a second (bench/MemoBenchmark.cpp).
constexpr qsizetype kMaxPastedHtmlSize = 512 * 1024;
constexpr qsizetype kMaxPastedRtfSize = 32 * 1024 * 1024;
constexpr qsizetype kMaxPastedTextSize = 1024 * 1024;
