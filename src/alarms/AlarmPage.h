#pragma once

#include <QIcon>
#include <QWidget>

#include "platform/Platform.h"

class AlarmEngine;
class QTreeWidget;
class QTreeWidgetItem;

// The alarm page of the main window: the alarm engine's list of alarms and their editors. After storing a change it
// has the engine read the store again, and its rows follow the engine's list. Editing and deleting ask for the
// password when protection is on.
class AlarmPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmPage)

public:
    AlarmPage(const Platform& platform, AlarmEngine& engine, QWidget* parent = nullptr);
    ~AlarmPage() override;

    // Has the engine read every stored alarm afresh; the rows follow.
    void ReloadAlarms();

    // The page's commands: add, delete the selected rows, edit a row.
    void OnAdd();
    void OnDelete();
    void OnEdit(const QTreeWidgetItem* row);

    QTreeWidget* List() const { return m_list; }

private:
    void SetUpColumns();
    void ShowRows();

    const Platform& m_platform;
    AlarmEngine& m_engine;
    QWidget* m_form = nullptr;
    QTreeWidget* m_list = nullptr;
    QIcon m_activeIcon;
    QIcon m_expiredIcon;
};
