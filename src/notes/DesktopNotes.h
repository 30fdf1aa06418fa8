#pragma once

#include <QObject>
#include <QRect>

#include "notes/NoteRegistry.h"
#include "platform/Platform.h"

class CompositorWatch;
class DesktopNote;
class NoteEvents;

// Every stored note on the desktop as a sticky note, in the one skin the configuration file names: creates,
// re-creates and forgets the note windows of the session's registry and carries out the commands of their menus.
// It follows what the notes page stores through the note events, and asks the page there for what its dialogs do.
// Notes stand side by side leftwards from the top-right corner of the primary screen's available area.
class DesktopNotes final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotes)

public:
    DesktopNotes(const Platform& platform, NoteRegistry& registry, NoteEvents& events, QObject* parent = nullptr);
    // Destroys the note windows.
    ~DesktopNotes() override;

    // The skin "noteSkin" of the configuration file names.
    int CurrentSkin() const;

    // Start-up: a note window for every stored note, in the store's order.
    void CreateAll();
    // A note just added stands on the first free place of the side-by-side order.
    void CreateForNew(const QString& id);
    // A note changed in its editor shows the new text; one that was closed comes back at the right edge.
    void ShowEdited(const QString& id, const QString& text);
    // A window for every stored note that has none (closed from its menu), placed after those shown.
    void ShowAll();
    // Destroys a note's window and forgets it.
    void Forget(const QString& id);
    // Writes the skin to the configuration file and re-creates every shown note in it.
    void Reskin(int skin);

    DesktopNote* Note(const QString& id) const;
    CompositorWatch& Compositor() const { return *m_compositor; }
    void OnCommand(const QString& id, int command);

    // Where notes are placed: the available area of the primary screen.
    static QRect PlacementArea();

private:
    void Create(const QString& id, int skin, int k);
    // The first place of the side-by-side order that no shown note stands on.
    int FreePlace(int skin) const;

    const Platform& m_platform;
    NoteRegistry& m_registry;
    NoteEvents& m_events;
    CompositorWatch* m_compositor = nullptr;
};
