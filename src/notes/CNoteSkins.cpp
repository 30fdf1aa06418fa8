/*
 * Defines the ten skins as pairs of classes. In each pair the text window loads its own layout and
 * names its text box, and the skin window passes its index to DesktopNote and reports its picture
 * resource and size, taken from kNoteSkins at that same index. The skin window's CreateTextWindow
 * builds the matching text window with itself as parent. CreateNoteBackground maps a skin number
 * to a skin window and calls Create before returning it.
 */
#include "notes/CNoteSkins.h"

#include "notes/NoteRules.h"

using namespace Qt::StringLiterals;

// Skin 0's text window loads layout dialog_154.ui, whose text box is edit_2000; the skin window
// hands over the identifier already in std::string form.
CShowNoteDlg::CShowNoteDlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_154.ui", u"edit_2000", parent)
{
}

// The index 0 passed here selects kNoteSkins row 0 inside DesktopNote, and it must match the row
// that PictureWidth and PictureHeight read below.
CNoteBackgroundDlg::CNoteBackgroundDlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 0)
{
}

QString CNoteBackgroundDlg::PngResource() const
{
    return u"png_248.png"_s;
}

// Reads from the same kNoteSkins row as the index given to the base class, so the reported size
// agrees with the size DesktopNote fixes.
int CNoteBackgroundDlg::PictureWidth() const
{
    return kNoteSkins[0].width;
}

int CNoteBackgroundDlg::PictureHeight() const
{
    return kNoteSkins[0].height;
}

// The text window is a child of this skin window, so it is deleted along with it; NarrowId
// supplies the identifier the text window's constructor takes.
NoteTextArea* CNoteBackgroundDlg::CreateTextWindow()
{
    return new CShowNoteDlg(PlatformServices(), NarrowId(), this);
}

// Skin 1's text window loads layout dialog_258.ui with text box edit_1129.
CShowNote1Dlg::CShowNote1Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_258.ui", u"edit_1129", parent)
{
}

// Skins 1 to 9 repeat skin 0's pattern, each with its own index, picture, layout and text box. A
// change to the shape of one pair belongs in all ten, and each index must agree with its
// kNoteSkins row and its case in CreateNoteBackground.
CNoteBackground1Dlg::CNoteBackground1Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 1)
{
}

QString CNoteBackground1Dlg::PngResource() const
{
    return u"png_249.png"_s;
}

int CNoteBackground1Dlg::PictureWidth() const
{
    return kNoteSkins[1].width;
}

int CNoteBackground1Dlg::PictureHeight() const
{
    return kNoteSkins[1].height;
}

NoteTextArea* CNoteBackground1Dlg::CreateTextWindow()
{
    return new CShowNote1Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote2Dlg::CShowNote2Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_259.ui", u"edit_1130", parent)
{
}

CNoteBackground2Dlg::CNoteBackground2Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 2)
{
}

QString CNoteBackground2Dlg::PngResource() const
{
    return u"png_250.png"_s;
}

int CNoteBackground2Dlg::PictureWidth() const
{
    return kNoteSkins[2].width;
}

int CNoteBackground2Dlg::PictureHeight() const
{
    return kNoteSkins[2].height;
}

NoteTextArea* CNoteBackground2Dlg::CreateTextWindow()
{
    return new CShowNote2Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote3Dlg::CShowNote3Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_260.ui", u"edit_1131", parent)
{
}

CNoteBackground3Dlg::CNoteBackground3Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 3)
{
}

QString CNoteBackground3Dlg::PngResource() const
{
    return u"png_251.png"_s;
}

int CNoteBackground3Dlg::PictureWidth() const
{
    return kNoteSkins[3].width;
}

int CNoteBackground3Dlg::PictureHeight() const
{
    return kNoteSkins[3].height;
}

NoteTextArea* CNoteBackground3Dlg::CreateTextWindow()
{
    return new CShowNote3Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote4Dlg::CShowNote4Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_262.ui", u"edit_1132", parent)
{
}

CNoteBackground4Dlg::CNoteBackground4Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 4)
{
}

QString CNoteBackground4Dlg::PngResource() const
{
    return u"png_252.png"_s;
}

int CNoteBackground4Dlg::PictureWidth() const
{
    return kNoteSkins[4].width;
}

int CNoteBackground4Dlg::PictureHeight() const
{
    return kNoteSkins[4].height;
}

NoteTextArea* CNoteBackground4Dlg::CreateTextWindow()
{
    return new CShowNote4Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote5Dlg::CShowNote5Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_263.ui", u"edit_1133", parent)
{
}

CNoteBackground5Dlg::CNoteBackground5Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 5)
{
}

QString CNoteBackground5Dlg::PngResource() const
{
    return u"png_253.png"_s;
}

int CNoteBackground5Dlg::PictureWidth() const
{
    return kNoteSkins[5].width;
}

int CNoteBackground5Dlg::PictureHeight() const
{
    return kNoteSkins[5].height;
}

NoteTextArea* CNoteBackground5Dlg::CreateTextWindow()
{
    return new CShowNote5Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote6Dlg::CShowNote6Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_264.ui", u"edit_1134", parent)
{
}

CNoteBackground6Dlg::CNoteBackground6Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 6)
{
}

QString CNoteBackground6Dlg::PngResource() const
{
    return u"png_254.png"_s;
}

int CNoteBackground6Dlg::PictureWidth() const
{
    return kNoteSkins[6].width;
}

int CNoteBackground6Dlg::PictureHeight() const
{
    return kNoteSkins[6].height;
}

NoteTextArea* CNoteBackground6Dlg::CreateTextWindow()
{
    return new CShowNote6Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote7Dlg::CShowNote7Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_265.ui", u"edit_1135", parent)
{
}

CNoteBackground7Dlg::CNoteBackground7Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 7)
{
}

QString CNoteBackground7Dlg::PngResource() const
{
    return u"png_255.png"_s;
}

int CNoteBackground7Dlg::PictureWidth() const
{
    return kNoteSkins[7].width;
}

int CNoteBackground7Dlg::PictureHeight() const
{
    return kNoteSkins[7].height;
}

NoteTextArea* CNoteBackground7Dlg::CreateTextWindow()
{
    return new CShowNote7Dlg(PlatformServices(), NarrowId(), this);
}

CShowNote8Dlg::CShowNote8Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_266.ui", u"edit_1136", parent)
{
}

CNoteBackground8Dlg::CNoteBackground8Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 8)
{
}

QString CNoteBackground8Dlg::PngResource() const
{
    return u"png_256.png"_s;
}

int CNoteBackground8Dlg::PictureWidth() const
{
    return kNoteSkins[8].width;
}

int CNoteBackground8Dlg::PictureHeight() const
{
    return kNoteSkins[8].height;
}

NoteTextArea* CNoteBackground8Dlg::CreateTextWindow()
{
    return new CShowNote8Dlg(PlatformServices(), NarrowId(), this);
}

// Skin 9 uses layout dialog_261.ui, whose name falls between those of skins 3 and 4, so a layout
// name cannot be worked out from the skin number.
CShowNote9Dlg::CShowNote9Dlg(const Platform& platform, std::string id, QWidget* parent)
    : NoteTextArea(platform, std::move(id), u"dialog_261.ui", u"edit_1137", parent)
{
}

CNoteBackground9Dlg::CNoteBackground9Dlg(const Platform& platform, QString id)
    : DesktopNote(platform, std::move(id), 9)
{
}

QString CNoteBackground9Dlg::PngResource() const
{
    return u"png_257.png"_s;
}

int CNoteBackground9Dlg::PictureWidth() const
{
    return kNoteSkins[9].width;
}

int CNoteBackground9Dlg::PictureHeight() const
{
    return kNoteSkins[9].height;
}

// Skin 9's text window is parented to this skin window, like every other skin's.
NoteTextArea* CNoteBackground9Dlg::CreateTextWindow()
{
    return new CShowNote9Dlg(PlatformServices(), NarrowId(), this);
}

// The returned window has no parent, so the caller takes ownership; DesktopNote sets it to delete
// itself when it is closed.
DesktopNote* CreateNoteBackground(int skin, const Platform& platform, const QString& id)
{
    DesktopNote* window = nullptr;
    // Example: a skin of 12 or of -1 reaches the default branch and builds CNoteBackgroundDlg, so
    // a number outside the range still gives a working note.
    switch (skin) {
    case 1:
        window = new CNoteBackground1Dlg(platform, id);
        break;
    case 2:
        window = new CNoteBackground2Dlg(platform, id);
        break;
    case 3:
        window = new CNoteBackground3Dlg(platform, id);
        break;
    case 4:
        window = new CNoteBackground4Dlg(platform, id);
        break;
    case 5:
        window = new CNoteBackground5Dlg(platform, id);
        break;
    case 6:
        window = new CNoteBackground6Dlg(platform, id);
        break;
    case 7:
        window = new CNoteBackground7Dlg(platform, id);
        break;
    case 8:
        window = new CNoteBackground8Dlg(platform, id);
        break;
    case 9:
        window = new CNoteBackground9Dlg(platform, id);
        break;
    default:
        window = new CNoteBackgroundDlg(platform, id);
        break;
    }
    // Create runs only after the object is fully constructed, so any virtual call it makes, such
    // as to CreateTextWindow, reaches the skin class's override. A call made from DesktopNote's
    // constructor would not.
    window->Create();
    return window;
}
