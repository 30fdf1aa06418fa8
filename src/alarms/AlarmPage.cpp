#include "alarms/AlarmPage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "alarms/AlarmTexts.h"
#include "alarms/AddAlarmDialog.h"
#include "alarms/EditAlarmDialog.h"
#include "platform/Clock.h"
#include "platform/ListRows.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "password/PasswordDialog.h"
#include "store/AlarmStore.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

enum Column : int { kNumberColumn = 0, kIdColumn = 1, kScheduleColumn = 2, kContentColumn = 3, kRemarksColumn = 4 };

QString ListText(QStringView key)
{
    return Text(u"MyColck", key);
}

QString EditorText(QStringView key)
{
    return Text(u"EditAlarmClock", key);
}

} // namespace

AlarmPage::AlarmPage(const Platform& platform, AlarmEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_engine(engine)
    , m_form(LoadLayoutInto(u"dialog_146.ui", this))
    , m_list(RequireChild<QTreeWidget>(m_form, u"list_alarms"))
    , m_activeIcon(LoadPicture(u"bitmap_223.png"))
    , m_expiredIcon(LoadPicture(u"bitmap_161.png"))
{
    connect(RequireChild<QPushButton>(m_form, u"button_add"), &QPushButton::clicked, this, &AlarmPage::OnAdd);
    connect(RequireChild<QPushButton>(m_form, u"button_delete"), &QPushButton::clicked, this, &AlarmPage::OnDelete);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](const QTreeWidgetItem* row) { OnEdit(row); });
    OpenRowsOnEnter(m_list);
    // The rows follow the engine's list: alarms deleted as expired leave it at once, so none can be opened empty.
    connect(&m_engine, &AlarmEngine::AlarmsChanged, this, &AlarmPage::ShowRows);
    SetUpColumns();
    ShowRows();
}

AlarmPage::~AlarmPage() = default;

void AlarmPage::SetUpColumns()
{
    m_list->setColumnCount(5);
    m_list->setHeaderLabels(
        { ListText(u"number"), u"ID"_s, ListText(u"remind_time"), ListText(u"content"), ListText(u"remarks") });
    // The schedule column is wider and the content column narrower than a first guess would make them: a schedule
    // such as "Every week on Mondays, Fridays 8:30 (rings once)" is the longer text.
    const int widths[] = { 50, 100, 210, 170, 120 };
    for (int column = 0; column < 5; ++column) {
        m_list->setColumnWidth(column, widths[column]);
    }
    // The identifier stays in its hidden column, where delete and edit read it.
    m_list->setColumnHidden(kIdColumn, true);
}

void AlarmPage::ReloadAlarms()
{
    // When the store cannot be read, the engine and the page keep what they had rather than ringing nothing.
    RunGuarded(m_platform.messageBoxes, this, [&] { m_engine.Load(m_platform.programFolder.DatabaseFile()); });
}

void AlarmPage::ShowRows()
{
    m_list->clear();
    const AlarmMoment now = AlarmMoment::At(m_platform.clock.Now());
    QList<QTreeWidgetItem*> rows;
    int number = 0;
    for (const AlarmList::Record& alarm : m_engine.Alarms().Records()) {
        const bool expired = IsExpired(*alarm, now);
        auto* row = new QTreeWidgetItem;
        row->setText(kNumberColumn, QString::number(++number));
        row->setIcon(kNumberColumn, expired ? m_expiredIcon : m_activeIcon);
        row->setText(kIdColumn, QString::fromStdString(alarm->id));
        row->setText(kScheduleColumn, ScheduleText(*alarm, ListText));
        row->setText(kContentColumn, ShownText(alarm->content));
        row->setText(kRemarksColumn, RemarksText(*alarm, expired, ListText, EditorText));
        for (const int column : { kScheduleColumn, kContentColumn, kRemarksColumn }) {
            row->setToolTip(column, row->text(column));
        }
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
}

void AlarmPage::OnAdd()
{
    AddAlarmDialog editor(m_platform, m_engine.MuteTimers(), window());
    if (editor.exec() == QDialog::Accepted) {
        ReloadAlarms();
    }
}

void AlarmPage::OnDelete()
{
    if (!PasswordCheckPasses(m_platform, this)) {
        return;
    }
    // Identifiers, not rows: a store action that waits for a busy database lets timers run, and a refill they cause
    // replaces every row.
    QStringList selected;
    for (const QTreeWidgetItem* row : m_list->selectedItems()) {
        selected.append(row->text(kIdColumn));
    }
    RunGuarded(m_platform.messageBoxes, this, [&] {
        AlarmStore store(m_platform.programFolder.DatabaseFile(), m_platform.clock);
        for (const QString& id : selected) {
            store.remove(id.toStdString());
            m_engine.Remove(id.toStdString());
            // The other rows keep their numbers until the next refill.
            const QList<QTreeWidgetItem*> rows = m_list->findItems(id, Qt::MatchExactly, kIdColumn);
            qDeleteAll(rows);
        }
    });
}

void AlarmPage::OnEdit(const QTreeWidgetItem* row)
{
    if (row == nullptr) {
        return;
    }
    // Read before the password is asked: the row may be gone by the time it is given.
    std::string id = row->text(kIdColumn).toStdString();
    if (!PasswordCheckPasses(m_platform, this)) {
        return;
    }
    EditAlarmDialog editor(m_platform, m_engine.MuteTimers(), std::move(id), window());
    if (editor.Loaded() && editor.exec() == QDialog::Accepted) {
        ReloadAlarms();
    }
}
