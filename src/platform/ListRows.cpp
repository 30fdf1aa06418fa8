#include "platform/ListRows.h"

#include <QTreeWidget>

QStringList SelectedRowTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int index = list.topLevelItemCount() - 1; index >= 0; --index) {
        const QTreeWidgetItem* row = list.topLevelItem(index);
        if (row->isSelected()) {
            texts.append(row->text(column));
        }
    }
    return texts;
}
