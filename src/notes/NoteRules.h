#pragma once

#include <array>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// A note holds at most this many UTF-16 units; the store refuses longer text and the editors check first.
inline constexpr qsizetype kMaxNoteLength = 450;

// One of the ten looks of the desktop notes: the size of its picture (binding for placement), the layout that
// places the text area on it, the name of the text box in that layout and the picture resource.
struct NoteSkin {
    int width;
    int height;
    const char16_t* layout;
    const char16_t* textBox;
    const char16_t* picture;
};

inline constexpr int kNoteSkinCount = 10;

inline constexpr std::array<NoteSkin, kNoteSkinCount> kNoteSkins = { {
    { 250, 265, u"dialog_154.ui", u"edit_2000", u"png_248.png" },
    { 313, 209, u"dialog_258.ui", u"edit_1129", u"png_249.png" },
    { 546, 434, u"dialog_259.ui", u"edit_1130", u"png_250.png" },
    { 208, 214, u"dialog_260.ui", u"edit_1131", u"png_251.png" },
    { 500, 346, u"dialog_262.ui", u"edit_1132", u"png_252.png" },
    { 350, 286, u"dialog_263.ui", u"edit_1133", u"png_253.png" },
    { 400, 302, u"dialog_264.ui", u"edit_1134", u"png_254.png" },
    { 350, 348, u"dialog_265.ui", u"edit_1135", u"png_255.png" },
    { 300, 333, u"dialog_266.ui", u"edit_1136", u"png_256.png" },
    { 348, 290, u"dialog_261.ui", u"edit_1137", u"png_257.png" },
} };

// The size of a skin's picture; any number outside 0 to 9 gives skin 0's.
inline QSize SkinSize(int skin)
{
    const NoteSkin& look = kNoteSkins[skin >= 0 && skin < kNoteSkinCount ? size_t(skin) : 0];
    return { look.width, look.height };
}

// Commands of a desktop note's context menu. Skin n is kSkinCommand + n.
enum NoteCommand : int {
    kNewNoteCommand = 44999,
    kCloseNoteCommand = 45000,
    kEditNoteCommand = 45001,
    kDeleteNoteCommand = 45002,
    kSkinCommand = 56814,
};

// The skins the skin menu offers, in its order. Skin 2 is too large for most screens side by side and is reached
// only by editing the configuration file.
inline constexpr std::array<int, 9> kOfferedSkins = { 0, 1, 3, 4, 5, 6, 7, 8, 9 };

// The skin a "noteSkin" value of the configuration file names: exactly "0" to "9", anything else is skin 0.
int NoteSkinFromConfig(QStringView value);

// The skin a menu command chooses, or -1 when the command chooses none.
int SkinOfCommand(int command);

// Where the k-th desktop note (k from 1) of a skin's size stands: side by side leftwards from the top-right corner
// of the available area, x = right - k * width. A note that would start left of the area starts a new row below
// the row above; when the rows reach the bottom, they begin again at the top.
QPoint NotePosition(const QRect& availableArea, QSize skinSize, int k);

// The title of a note's edit dialog: the language's title text with the identifier, without its braces, in place
// of its "%s".
QString NoteEditTitle(const QString& titleText, QStringView id);

// Lines to scroll the text of a desktop note for a wheel turn: one notch forward scrolls up one line, one notch back
// down one line; any other turn (two notches at once, a touchpad's fine steps) scrolls nothing.
int WheelScrollLines(int angleDelta);

// What typing may leave in a note: the text as typed when it fits, otherwise the text it had before the change.
QString TypedNoteText(const QString& typed, const QString& before);
