#pragma once

#include <QString>

class QDialog;
class QImage;
class QPixmap;
class QWidget;

// Where layouts, menus and pictures come from: the language resource library when one was loaded at start-up
// (LanguageLibrary), otherwise the resources built into the executable (Simplified Chinese).
class ResourceSource final {
public:
    // The resource path of a named item ("dialog_144.ui", "menu_134.xml"): from the library when it holds the item,
    // otherwise the built-in one.
    static QString Path(QStringView name);

    // Resource path of an item built into the executable, whatever library is loaded (the tray icon).
    static QString BuiltInPath(QStringView name);
};

// Makes the built-in (Simplified Chinese) resources available; the executable and tests call it once.
void InitBuiltInResources();

// A picture of the current resource source by its name ("bitmap_145.png"). The pictures the program ships are PNG,
// which Qt decodes itself, so the decoder is chosen by the name alone: Qt's own detection first loads every image
// format plug-in to ask it about the file, a cost the first frame of the main window need not pay.
//
// For a screen with more than one pixel to a logical one (pixelRatio above 1) the picture drawn at twice the pixels
// is taken where the source has one ("bitmap_145@2x.png") exactly twice the size of the other: it carries a device
// pixel ratio of 2, so it takes the same room as the other, drawn with every pixel of the screen.
QPixmap LoadPicture(QStringView name, qreal pixelRatio = 1);
QImage LoadPictureImage(QStringView name, qreal pixelRatio = 1);

// Builds the widgets of a layout file from the current resource source as children of parent. A layout that cannot
// be loaded is a broken installation: the program stops with a message naming the layout.
QWidget* LoadLayout(QStringView name, QWidget* parent);

// Loads a layout and makes it fill host (a page or window), taking its size and title; returns the layout's root
// widget.
QWidget* LoadLayoutInto(QStringView name, QWidget* host);

// Loads the layout of a dialog into it, at the layout's one size. While the dialog runs it blocks only the window it
// belongs to, so the window of an alarm that rings meanwhile can still be answered.
QWidget* LoadDialogLayout(QStringView name, QDialog* dialog);

// A widget of a loaded layout by its object name; a missing one stops the program with a message naming it, since
// every language library must carry the same names.
QWidget* RequireChild(const QWidget* root, QStringView objectName);

template <typename T> T* RequireChild(const QWidget* root, QStringView objectName)
{
    T* widget = qobject_cast<T*>(RequireChild(root, objectName));
    if (widget == nullptr) {
        qFatal("Widget %s has an unexpected type", qUtf8Printable(objectName.toString()));
    }
    return widget;
}
