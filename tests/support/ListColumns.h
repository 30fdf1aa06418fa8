#pragma once

#include <QStringList>
#include <QTreeWidget>

// The texts of one column of a list, top row first.
inline QStringList ColumnTexts(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        texts.append(list->topLevelItem(row)->text(column));
    }
    return texts;
}
