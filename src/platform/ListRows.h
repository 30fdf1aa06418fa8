#pragma once

#include <QStringList>

class QTreeWidget;

// The texts of one column in the selected rows of a list, from the last row to the first: the identifiers a delete
// works through, so that the rows it removes never move the ones still to come.
QStringList SelectedRowTexts(const QTreeWidget& list, int column);

// Enter (or Return) on the list's current row does what a double click on it does, so the rows open from the keyboard.
void OpenRowsOnEnter(QTreeWidget* list);
