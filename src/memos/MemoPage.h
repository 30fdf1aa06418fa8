#pragma once

#include <QIcon>
#include <QWidget>

#include "platform/Platform.h"

class QTreeWidget;
class QTreeWidgetItem;

// The memo page of the main window: the list of memos with their titles and adding times, and their editors.
// Opening and deleting ask for the password when protection is on.
class MemoPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoPage)

public:
    explicit MemoPage(const Platform& platform, QWidget* parent = nullptr);
    ~MemoPage() override;

    // Reads every stored memo afresh into the list, numbered from 1.
    void RefreshList();

    // The page's commands: add, delete the selected rows, open the memo of a row (a click on its date does nothing).
    void OnAdd();
    void OnDelete();
    void OnDoubleClick(QTreeWidgetItem* row, int column);

    QTreeWidget* List() const { return m_list; }

Q_SIGNALS:
    // A memo was added, changed or deleted.
    void Stored();

private:
    void SetUpColumns();

    const Platform& m_platform;
    QWidget* m_form = nullptr;
    QTreeWidget* m_list = nullptr;
    QIcon m_icon;
};
