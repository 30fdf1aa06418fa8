#include "platform/ResourceSource.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/AccessibleNames.h"
#include "platform/LanguageLibrary.h"
#include "platform/PictureNames.h"

using namespace Qt::StringLiterals;

namespace {

// Our layouts hold only Qt's own widgets, yet QUiLoader's constructor loads every Qt Designer plugin in the library
// paths, and Debian's Quick widget plugin brings Qt Quick and QML with it, several milliseconds before the first
// frame. So the run shares one loader, made while the library paths are empty; it belongs to the application object.
QUiLoader& LayoutLoader()
{
    static QPointer<QUiLoader> loader;
    if (loader.isNull()) {
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        loader = new QUiLoader(QCoreApplication::instance());
        QCoreApplication::setLibraryPaths(libraryPaths);
    }
    return *loader;
}

} // namespace

QString ResourceSource::Path(QStringView name)
{
    if (LanguageLibrary::InUse()) {
        const QString inLibrary = LanguageLibrary::ItemPath(name);
        if (QFileInfo::exists(inLibrary)) {
            return inLibrary;
        }
    }
    return BuiltInPath(name);
}

QString ResourceSource::BuiltInPath(QStringView name)
{
    return u":/builtin/"_s + name.toString();
}

void InitBuiltInResources()
{
    Q_INIT_RESOURCE(zh_cn);
    Q_INIT_RESOURCE(rest_zh_cn);
}

QImage LoadPictureImage(QStringView name, qreal pixelRatio)
{
    const QString path = ResourceSource::Path(name);
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    if (pixelRatio > 1) {
        const QString doublePath = ResourceSource::Path(DoublePixelsName(name));
        QImageReader twice(doublePath, QFileInfo(doublePath).suffix().toLatin1());
        twice.setAutoDetectImageFormat(false);
        if (QFileInfo::exists(doublePath) && twice.size() == reader.size() * 2) {
            QImage picture = twice.read();
            if (!picture.isNull()) {
                picture.setDevicePixelRatio(2);
                return picture;
            }
        }
    }
    const QImage picture = reader.read();
    // A format Qt leaves to a plug-in is read the usual way.
    return picture.isNull() ? QImage(path) : picture;
}

QPixmap LoadPicture(QStringView name, qreal pixelRatio)
{
    return QPixmap::fromImage(LoadPictureImage(name, pixelRatio));
}

QWidget* LoadLayout(QStringView name, QWidget* parent)
{
    QUiLoader& loader = LayoutLoader();
    const auto load = [&](const QString& path) -> QWidget* {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? loader.load(&file, parent) : nullptr;
    };
    const QString path = ResourceSource::Path(name);
    QWidget* widget = load(path);
    // A layout the library cannot give is taken from the executable: the window then shows in Simplified Chinese.
    if (widget == nullptr && path != ResourceSource::BuiltInPath(name)) {
        qWarning("Cannot load layout %s: %s", qUtf8Printable(path), qUtf8Printable(loader.errorString()));
        widget = load(ResourceSource::BuiltInPath(name));
    }
    if (widget == nullptr) {
        qFatal("Cannot load layout %s: %s", qUtf8Printable(path), qUtf8Printable(loader.errorString()));
    }
    NameControls(widget);
    return widget;
}

QWidget* LoadLayoutInto(QStringView name, QWidget* host)
{
    QWidget* form = LoadLayout(name, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    host->resize(form->size());
    host->setWindowTitle(form->windowTitle());
    return form;
}

QWidget* LoadDialogLayout(QStringView name, QDialog* dialog)
{
    dialog->setWindowModality(Qt::WindowModal);
    QWidget* form = LoadLayoutInto(name, dialog);
    // Its controls stand at fixed places, so the dialog has one size. A resizable one would get the window manager's
    // resize handle along its bottom edge, a strip that looks like a frame cut off there.
    dialog->setFixedSize(form->size());
    return form;
}

QWidget* RequireChild(const QWidget* root, QStringView objectName)
{
    auto* widget = root->findChild<QWidget*>(objectName.toString());
    if (widget == nullptr) {
        qFatal("Layout %s lacks widget %s", qUtf8Printable(root->objectName()), qUtf8Printable(objectName.toString()));
    }
    return widget;
}
