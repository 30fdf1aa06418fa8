/*
 * Shows the stored memos in a four-column tree from the page's layout, with each memo's identifier
 * in a hidden column, and runs the add, delete and open commands. Every store access goes through
 * RunGuarded with a MemoStore opened on the program's database file. After a command that stores
 * something, the list is read again and Stored is sent.
 */
#include "memos/MemoPage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "memos/AddMemoDialog.h"
#include "memos/EditMemoDialog.h"
#include "password/PasswordDialog.h"
#include "platform/ListRows.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "store/MemoStore.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// The values are the tree's column indices; OnDoubleClick opens a memo only for clicks in columns
// 0 to 2.
enum Column : int { kNumberColumn = 0, kIdColumn = 1, kTitleColumn = 2, kDateColumn = 3 };

} // namespace

MemoPage::MemoPage(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_147.ui", this))
    , m_list(RequireChild<QTreeWidget>(m_form, u"list_1026"))
    , m_icon(ResourceSource::Path(u"bitmap_168.png"))
{
    connect(RequireChild<QPushButton>(m_form, u"button_1024"), &QPushButton::clicked, this, &MemoPage::OnAdd);
    connect(RequireChild<QPushButton>(m_form, u"button_1025"), &QPushButton::clicked, this, &MemoPage::OnDelete);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* row, int column) { OnDoubleClick(row, column); });
    OpenRowsOnEnter(m_list);
    SetUpColumns();
    RefreshList();
}

MemoPage::~MemoPage() = default;

void MemoPage::SetUpColumns()
{
    m_list->setColumnCount(4);
    m_list->setHeaderLabels(
        { Text(u"MyEvents", u"number"), u"ID"_s, Text(u"MyEvents", u"notepad"), Text(u"MyEvents", u"date") });
    m_list->setColumnWidth(kNumberColumn, 50);
    m_list->setColumnWidth(kIdColumn, 0);
    // The date whole, with the gap a column leaves; the title takes what is left of the list's width, so the list
    // never scrolls sideways.
    const int margin = 2 * m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 16;
    m_list->setColumnWidth(kDateColumn, m_list->fontMetrics().horizontalAdvance(u"0000-00-00 00:00:00"_s) + margin);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
    // The identifier stays in its hidden column, where delete and edit read it.
    m_list->setColumnHidden(kIdColumn, true);
}

void MemoPage::RefreshList()
{
    std::vector<MemoRecord> memos;
    if (!RunGuarded(m_platform.messageBoxes, this,
            [&] { memos = MemoStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).list(); })) {
        return;
    }
    // Reached only after a successful read, so a failed read returns above and leaves the old rows
    // in place.
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(memos.size()));
    for (const MemoRecord& memo : memos) {
        auto* row = new QTreeWidgetItem;
        row->setIcon(kNumberColumn, m_icon);
        // Numbers come from the count of rows built so far, so the first memo is 1 and they follow
        // the order the store returns.
        row->setText(kNumberColumn, QString::number(rows.size() + 1));
        row->setText(kIdColumn, QString::fromStdString(memo.id));
        row->setText(kTitleColumn, ShownText(memo.content1));
        // The tooltip shows the whole title where the stretched column cuts it short.
        row->setToolTip(kTitleColumn, row->text(kTitleColumn));
        row->setText(kDateColumn, ShownText(memo.addTime));
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
}

void MemoPage::OnAdd()
{
    AddMemoDialog editor(m_platform, window());
    // A cancelled or closed dialog leaves the list as it is and sends no signal.
    if (editor.exec() == QDialog::Accepted) {
        RefreshList();
        Q_EMIT Stored();
    }
}

void MemoPage::OnDelete()
{
    if (!PasswordCheckPasses(m_platform, this)) {
        return;
    }
    // Identifiers, not rows: a store action that waits for a busy database lets timers run meanwhile.
    const QStringList selected = SelectedRowTexts(*m_list, kIdColumn);
    RunGuarded(m_platform.messageBoxes, this, [&] {
        MemoStore store(m_platform.programFolder.DatabaseFile(), m_platform.clock);
        for (const QString& id : selected) {
            store.remove(id.toStdString());
            // Each row goes as soon as its memo is removed; the refresh after the block rebuilds
            // the list whether or not every removal ran.
            qDeleteAll(m_list->findItems(id, Qt::MatchExactly, kIdColumn));
        }
    });
    RefreshList();
    // An empty selection stores nothing and sends no signal.
    if (!selected.isEmpty()) {
        Q_EMIT Stored();
    }
}

void MemoPage::OnDoubleClick(QTreeWidgetItem* row, int column)
{
    // Rejects a null row, a click on the date column, and a row that is no longer among the list's
    // top-level items.
    if (row == nullptr || column < kNumberColumn || column > kTitleColumn || m_list->indexOfTopLevelItem(row) < 0) {
        return;
    }
    // Read before the password is asked: the row may be gone by the time it is given.
    std::string id = row->text(kIdColumn).toStdString();
    if (!PasswordCheckPasses(m_platform, this)) {
        return;
    }
    EditMemoDialog editor(m_platform, std::move(id), window());
    // Loaded is false when the memo was not found or not read; the refresh drops it from the list,
    // and no dialog is shown.
    if (!editor.Loaded()) {
        RefreshList();
        return;
    }
    if (editor.exec() == QDialog::Accepted) {
        RefreshList();
        Q_EMIT Stored();
    }
}
