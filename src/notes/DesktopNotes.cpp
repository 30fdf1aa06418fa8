/*
 * Keeps one desktop note window per shown note in the registry, keyed by note identifier, and
 * turns note events and menu commands into creating, re-creating or forgetting those windows.
 * Create is the one path that makes a window: it shapes the window by the compositor's state,
 * keeps it off the taskbar, wires its commands, saved text, destruction and user moves, registers
 * it, then shows it at its kept place or else at place k of the side-by-side order. Forget takes a
 * window out of the registry at once but deletes it later. Places the user moved notes to live in
 * the notePlaces section of the configuration file and are cleared on delete and re-skin.
 */
#include "notes/DesktopNotes.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "notes/EditNoteDialog.h"
#include "notes/DesktopNote.h"
#include "notes/NoteTextArea.h"
#include "notes/DesktopWindowSystem.h"
#include "notes/NoteEvents.h"
#include "notes/NoteRules.h"
#include "notes/NotePictures.h"
#include "password/PasswordDialog.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenAreas.h"
#include "store/NoteStore.h"
#include "store/RunGuarded.h"

using namespace Qt::StringLiterals;

namespace {

// The configuration file's section of the places the user moved notes to, by note identifier.
constexpr QStringView kPlacesSection = u"notePlaces";

} // namespace

DesktopNotes::DesktopNotes(const Platform& platform, NoteRegistry& registry, NoteEvents& events, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_registry(registry)
    , m_events(events)
    , m_compositor(new CompositorWatch(this))
{
    InitNotePictures();
    // Once the compositor is gone, transparent parts would show black, so every registered window
    // is cut to its picture's shape.
    connect(m_compositor, &CompositorWatch::Stopped, this, [this] {
        for (const auto& [id, window] : m_registry) {
            static_cast<DesktopNote*>(window)->UseWindowShape(false);
        }
    });
    connect(&m_events, &NoteEvents::Added, this, &DesktopNotes::CreateForNew);
    connect(&m_events, &NoteEvents::Edited, this, &DesktopNotes::ShowEdited);
    connect(&m_events, &NoteEvents::ShowAllWanted, this, &DesktopNotes::ShowAll);
    connect(&m_events, &NoteEvents::Deleted, this, [this](const QString& id) {
        Forget(id);
        // The deleted note's kept place is overwritten with an empty value, so it does not outlive
        // the note.
        WriteIniValue(m_platform.programFolder.ConfigFile(), kPlacesSection, id, {});
    });
}

DesktopNotes::~DesktopNotes()
{
    // A note window leaves the registry as it goes, so the registry is emptied before the windows are.
    NoteRegistry noteWindows;
    noteWindows.swap(m_registry);
    for (auto& [id, noteWindow] : noteWindows) {
        delete noteWindow;
    }
}

QRect DesktopNotes::PlacementArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the area is an empty rectangle.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

int DesktopNotes::CurrentSkin() const
{
    // Read from the file on every call, so the skin Reskin writes is the one every later creation
    // uses.
    return NoteSkinFromConfig(ReadIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"noteSkin"));
}

DesktopNote* DesktopNotes::Note(const QString& id) const
{
    const auto found = m_registry.find(id);
    return found == m_registry.end() ? nullptr : static_cast<DesktopNote*>(found->second);
}

void DesktopNotes::Create(const QString& id, int skin, int k)
{
    auto* note = new DesktopNote(m_platform, id, skin);
    // A compositor started since the last note is watched from now on.
    if (!m_compositor->Running()) {
        // A compositor already known to run is not asked about again; its Stopped signal reports
        // when it goes.
        m_compositor->Check();
    }
    note->UseWindowShape(m_compositor->Running());
    // Must come before ShowAt: the window manager reads these states when the window is first
    // mapped.
    KeepOffTaskbar(note);
    connect(note, &DesktopNote::CommandChosen, this, [this, id](int command) { OnCommand(id, command); });
    // Each save the text window reports goes out as a TextTyped note event.
    connect(note->TextWindow(), &NoteTextArea::TextSaved, &m_events, &NoteEvents::TextTyped);
    // A window the window system closes is gone: the registry must not keep it.
    connect(note, &QObject::destroyed, this, [this, id, note] {
        const auto found = m_registry.find(id);
        // The pointer check matters when a note is re-created under the same identifier: Reskin
        // forgets a window and creates its successor at once, and the old window's deferred
        // deletion must not erase the new entry.
        if (found != m_registry.end() && found->second == note) {
            m_registry.erase(found);
        }
    });
    const QString config = m_platform.programFolder.ConfigFile();
    connect(
        note, &DesktopNote::MovedByUser, this, [config, id, note] { KeepPlace(config, kPlacesSection, id, *note); });
    m_registry[id] = note;
    // A kept place wins; otherwise the note takes place k of the side-by-side order in the primary
    // screen's available area.
    note->ShowAt(ReadKeptPlace(config, kPlacesSection, id, SkinSize(skin))
                     .value_or(NotePosition(PlacementArea(), SkinSize(skin), k)));
}

void DesktopNotes::CreateAll()
{
    std::vector<NoteRecord> notes;
    // If the store cannot be read, notes stays empty and no window is created.
    RunGuarded(m_platform.messageBoxes, nullptr,
        [&] { notes = NoteStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).list(); });
    const int skin = CurrentSkin();
    int k = 0;
    for (const NoteRecord& note : notes) {
        // Places count from 1, the same first place FreePlace tries.
        Create(QString::fromStdString(note.id), skin, ++k);
    }
}

int DesktopNotes::FreePlace(int skin) const
{
    const QRect area = PlacementArea();
    // Places are compared by exact window position. With n windows at most n places can be taken,
    // so the search ends by k = n + 1: with notes on places 1, 2 and 3, k = 4 is returned whether
    // it is free or repeats an earlier place.
    for (int k = 1;; ++k) {
        const QPoint place = NotePosition(area, SkinSize(skin), k);
        const bool taken = std::any_of(
            m_registry.begin(), m_registry.end(), [&](const auto& entry) { return entry.second->pos() == place; });
        // Past the last row the places repeat: then the next one along will do.
        if (!taken || k > int(m_registry.size())) {
            return k;
        }
    }
}

void DesktopNotes::ShowAll()
{
    std::vector<NoteRecord> notes;
    RunGuarded(m_platform.messageBoxes, nullptr,
        [&] { notes = NoteStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).list(); });
    const int skin = CurrentSkin();
    for (const NoteRecord& note : notes) {
        const QString id = QString::fromStdString(note.id);
        // Only notes without a window get one; each new window is registered before the next
        // FreePlace call, so no two get the same place.
        if (Note(id) == nullptr) {
            Create(id, skin, FreePlace(skin));
        }
    }
}

void DesktopNotes::CreateForNew(const QString& id)
{
    const int skin = CurrentSkin();
    Create(id, skin, FreePlace(skin));
}

void DesktopNotes::ShowEdited(const QString& id, const QString& text)
{
    if (DesktopNote* note = Note(id)) {
        note->TextWindow()->SetText(text);
        return;
    }
    // A closed note comes back at its kept place, or else at place 1 even if another window stands
    // there.
    Create(id, CurrentSkin(), 1);
}

void DesktopNotes::Forget(const QString& id)
{
    const auto found = m_registry.find(id);
    if (found == m_registry.end()) {
        return;
    }
    auto* window = static_cast<DesktopNote*>(found->second);
    // Erased first so Note(id) finds nothing at once; the destroyed handler later finds no entry
    // to erase.
    m_registry.erase(found);
    // Typing not yet saved reaches the note before anything reads it again (a re-skin does at once).
    if (window->TextWindow()->SavePending()) {
        window->TextWindow()->SaveTyped();
    }
    // Hidden now because deletion waits for the event loop.
    window->hide();
    // The window may be the one whose menu asked for this.
    window->deleteLater();
}

void DesktopNotes::Reskin(int skin)
{
    const QString config = m_platform.programFolder.ConfigFile();
    WriteIniValue(config, u"settings", u"noteSkin", QString::number(skin));
    // Identifiers are copied first because Forget and Create change the registry inside the loop.
    QStringList ids;
    for (const auto& [id, window] : m_registry) {
        ids.append(id);
    }
    // The notes of the new skin stand side by side again, wherever they were moved.
    int k = 0;
    for (const QString& id : ids) {
        Forget(id);
        // Clearing the kept place makes Create use place k.
        WriteIniValue(config, kPlacesSection, id, {});
        Create(id, skin, ++k);
    }
}

void DesktopNotes::OnCommand(const QString& id, int command)
{
    QWidget* note = Note(id);
    switch (command) {
    case kNewNoteCommand:
        // The notes page adds the note; this only asks for it.
        Q_EMIT m_events.AddWanted();
        return;
    case kEditNoteCommand: {
        if (!PasswordCheckPasses(m_platform, note)) {
            return;
        }
        // One editor per note: one already open under this note's title is left as it is.
        const QString title = EditNoteDialog::TitleFor(id);
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<const QDialog*>(window) != nullptr && window->isVisible()
                && window->windowTitle() == title) {
                return;
            }
        }
        Q_EMIT m_events.EditWanted(id);
        return;
    }
    case kDeleteNoteCommand:
        Q_EMIT m_events.DeleteWanted(id);
        return;
    case kCloseNoteCommand:
        if (PasswordCheckPasses(m_platform, note)) {
            Forget(id);
        }
        return;
    default:
        break;
    }
    // Any other command is a skin choice when SkinOfCommand maps it to a skin; otherwise it is
    // ignored.
    if (const int skin = SkinOfCommand(command); skin >= 0) {
        Reskin(skin);
    }
}
