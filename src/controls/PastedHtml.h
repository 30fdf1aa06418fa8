#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringView>

// Pasted HTML rewritten for Qt's HTML reader, which reads local files for pictures and takes time that grows with
// the square of the nesting and doubles with every level of nested tables:
// - only the elements and attributes Qt's rich text knows are written (the block elements of HTML5 as <div>), each
//   closed where HTML closes it; scripts, style sheets, titles and the like go with their content;
// - elements nested deeper than kMaxPastedHtmlDepth lose their tags (their text stays, a block on a line of its own);
// - a table nested deeper than kMaxTableDepth, or one whose cells (a cell at every row and column, a nested one
//   counted by its cost) would take the paste beyond tableCellBudget, becomes text: its cells separated by tabs, its
//   rows by line breaks, and so do the tables inside it;
// - a picture is kept only when the clipboard brought it: a PNG or JPEG in a data: address, or the clipboard's own
//   picture (clipboardPicture, encoded) for the only <img> of the HTML. Each kept picture goes to addPicture, whose
//   answer becomes the <img>'s address; any other <img> is left out, so no path or web address is ever opened.
QString SafePastedHtml(QStringView html, int tableCellBudget, const QByteArray& clipboardPicture,
    const std::function<QString(const QByteArray& encoded)>& addPicture);
