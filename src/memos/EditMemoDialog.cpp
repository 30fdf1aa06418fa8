#include "memos/EditMemoDialog.h"

#include "controls/RichTextEditor.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "store/MemoStore.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

EditMemoDialog::EditMemoDialog(const Platform& platform, std::string id, QWidget* parent)
    : MemoEditorDialog(platform, u"dialog_171.ui", u"placeholder_1092", parent)
    , m_id(std::move(id))
{
    MemoRecord memo;
    m_loaded = RunGuarded(platform.messageBoxes, this, [&] {
        MemoStore(platform.programFolder.DatabaseFile(), platform.clock).get(m_id, memo);
    }) && memo.id == m_id;
    if (!m_loaded) {
        return;
    }
    // The body is RTF, whose bytes mean what its own code page says, so it is read as stored.
    OpenText(QByteArray::fromStdString(memo.content));
    SetOpeningTitle(ShownText(memo.content1));
    QString title = Text(u"EditEvent", u"edit_event") + u"   "_s + Text(u"EditEvent", u"event_add_time")
        + ShownText(memo.addTime) + u"   "_s;
    if (!memo.lastUpdateTime.empty()) {
        title += Text(u"EditEvent", u"last_update_time") + ShownText(memo.lastUpdateTime);
    }
    setWindowTitle(title);
    Editor()->setFocus();
    setWindowState(windowState() | Qt::WindowMaximized);
}

EditMemoDialog::~EditMemoDialog() = default;

bool EditMemoDialog::Save(const QByteArray& rtf, const QString& title)
{
    const Platform& platform = PlatformServices();
    return RunGuarded(platform.messageBoxes, this, [&] {
        MemoStore store(platform.programFolder.DatabaseFile(), platform.clock);
        // A memo deleted while it was open is stored anew rather than losing what was typed.
        if (!store.update(m_id, rtf, title)) {
            store.add(rtf, title);
        }
    });
}
