/*
 * Declares, for each of the ten skins, a NoteTextArea subclass that adds only a constructor, and a
 * DesktopNote subclass that overrides the picture resource, the picture's width and height, and
 * the private factory for its text window. The function at the end picks a pair by skin number.
 * Every class here is final, so a new look needs a new pair rather than a subclass of an existing
 * one.
 */
#pragma once

#include "notes/DesktopNote.h"
#include "notes/NoteTextArea.h"

// The ten skins of the desktop notes: each pairs a picture with a text window whose layout places the text on it.

class CShowNoteDlg final : public NoteTextArea {
public:
    // Takes the note's identifier as std::string, with the skin window as parent; the layout and
    // text box are fixed in the definition.
    CShowNoteDlg(const Platform& platform, std::string id, QWidget* parent);
};

// Skin 0 is also the factory's choice for any number it does not know.
class CNoteBackgroundDlg final : public DesktopNote {
public:
    // The identifier arrives here as a QString and is narrowed when the text window is made.
    CNoteBackgroundDlg(const Platform& platform, QString id);
    QString PngResource() const override;
    // Width and height come from kNoteSkins at this class's own skin index.
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    // Private, and called through DesktopNote's virtual dispatch; the text window it returns has
    // this skin window as its parent.
    NoteTextArea* CreateTextWindow() override;
};

// These classes have no Q_OBJECT, because they declare no signals or slots of their own.
class CShowNote1Dlg final : public NoteTextArea {
public:
    CShowNote1Dlg(const Platform& platform, std::string id, QWidget* parent);
};

// Skins 1 to 9 repeat this shape; adding a skin means a new pair of classes, a kNoteSkins row and
// a case in the factory.
class CNoteBackground1Dlg final : public DesktopNote {
public:
    CNoteBackground1Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote2Dlg final : public NoteTextArea {
public:
    CShowNote2Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground2Dlg final : public DesktopNote {
public:
    CNoteBackground2Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote3Dlg final : public NoteTextArea {
public:
    CShowNote3Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground3Dlg final : public DesktopNote {
public:
    CNoteBackground3Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote4Dlg final : public NoteTextArea {
public:
    CShowNote4Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground4Dlg final : public DesktopNote {
public:
    CNoteBackground4Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote5Dlg final : public NoteTextArea {
public:
    CShowNote5Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground5Dlg final : public DesktopNote {
public:
    CNoteBackground5Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote6Dlg final : public NoteTextArea {
public:
    CShowNote6Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground6Dlg final : public DesktopNote {
public:
    CNoteBackground6Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote7Dlg final : public NoteTextArea {
public:
    CShowNote7Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground7Dlg final : public DesktopNote {
public:
    CNoteBackground7Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote8Dlg final : public NoteTextArea {
public:
    CShowNote8Dlg(const Platform& platform, std::string id, QWidget* parent);
};

class CNoteBackground8Dlg final : public DesktopNote {
public:
    CNoteBackground8Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    NoteTextArea* CreateTextWindow() override;
};

class CShowNote9Dlg final : public NoteTextArea {
public:
    CShowNote9Dlg(const Platform& platform, std::string id, QWidget* parent);
};

// The last skin; any number above 9 falls back to skin 0.
class CNoteBackground9Dlg final : public DesktopNote {
public:
    CNoteBackground9Dlg(const Platform& platform, QString id);
    QString PngResource() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;

private:
    // Builds a CShowNote9Dlg.
    NoteTextArea* CreateTextWindow() override;
};

// Makes the skin window of a skin (0 to 9; any other number gives skin 0) for a note, complete with its text window
// and menu, not yet shown.
DesktopNote* CreateNoteBackground(int skin, const Platform& platform, const QString& id);
