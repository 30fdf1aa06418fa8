/*
 * Helpers for QTreeWidget lists: one gathers a column of the selected top-level rows, and the
 * other makes Enter and Return emit the list's double-click signal for its current row.
 */
#include "platform/ListRows.h"

#include <QShortcut>
#include <QTreeWidget>

QStringList SelectedRowTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    // Counting down gives the last-to-first order. Only top-level rows are visited, so selected
    // child rows are skipped.
    for (int index = list.topLevelItemCount() - 1; index >= 0; --index) {
        const QTreeWidgetItem* row = list.topLevelItem(index);
        if (row->isSelected()) {
            texts.append(row->text(column));
        }
    }
    return texts;
}

void OpenRowsOnEnter(QTreeWidget* list)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        // The list owns the shortcut as its parent, and WidgetShortcut makes the key act only
        // while the list has focus.
        auto* enter = new QShortcut(QKeySequence(key), list, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(enter, &QShortcut::activated, list, [list] {
            QTreeWidgetItem* row = list->currentItem();
            if (row == nullptr) {
                return;
            }
            // As if the first column shown were double-clicked: a hidden one holds identifiers, not a place to click.
            int column = 0;
            // When every column is hidden, the loop stops at the last column.
            while (column + 1 < list->columnCount() && list->isColumnHidden(column)) {
                ++column;
            }
            Q_EMIT list->itemDoubleClicked(row, column);
        });
    }
}
