#pragma once

#include <QIcon>
#include <QWidget>

#include "platform/Platform.h"

class AlarmEngine;
class QTreeWidget;
class QTreeWidgetItem;

// The alarm page of the main window: the list of stored alarms and their editors. It fills the alarm engine, which
// rings them, whenever the stored alarms change. Editing and deleting ask for the password when protection is on.
class AlarmPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmPage)

public:
    AlarmPage(const Platform& platform, AlarmEngine& engine, QWidget* parent = nullptr);
    ~AlarmPage() override;

    // Reads every stored alarm afresh into the alarm engine and the rows of the page.
    void FillAlarmList();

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
