#include "platform/ResourceSource.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QResource>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString kLibraryRoot = u"/library"_qs;
// Qt's resource registrations belong to the process, so whether a library is registered does too.
bool g_libraryInUse = false;
QString g_libraryFile;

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

bool ResourceSource::UseLibrary(const QString& libraryFile)
{
    if (g_libraryInUse || !QFileInfo::exists(libraryFile)) {
        return false;
    }
    g_libraryInUse = QResource::registerResource(libraryFile, kLibraryRoot);
    g_libraryFile = g_libraryInUse ? libraryFile : QString();
    return g_libraryInUse;
}

void ResourceSource::ReleaseLibrary()
{
    if (g_libraryInUse) {
        QResource::unregisterResource(g_libraryFile, kLibraryRoot);
        g_libraryInUse = false;
        g_libraryFile.clear();
    }
}

bool ResourceSource::LibraryInUse()
{
    return g_libraryInUse;
}

QString ResourceSource::Path(QStringView name)
{
    if (g_libraryInUse) {
        const QString inLibrary = u':' + kLibraryRoot + u'/' + name.toString();
        if (QFileInfo::exists(inLibrary)) {
            return inLibrary;
        }
    }
    return BuiltInPath(name);
}

QString ResourceSource::BuiltInPath(QStringView name)
{
    return u":/builtin/"_qs + name.toString();
}

void InitBuiltInResources()
{
    Q_INIT_RESOURCE(zh_cn);
}

QWidget* LoadLayout(QStringView name, QWidget* parent)
{
    QFile file(ResourceSource::Path(name));
    QUiLoader& loader = LayoutLoader();
    QWidget* widget = file.open(QIODevice::ReadOnly) ? loader.load(&file, parent) : nullptr;
    if (widget == nullptr) {
        qFatal("Cannot load layout %s: %s", qUtf8Printable(file.fileName()), qUtf8Printable(loader.errorString()));
    }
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
    return LoadLayoutInto(name, dialog);
}

QWidget* RequireChild(const QWidget* root, QStringView objectName)
{
    auto* widget = root->findChild<QWidget*>(objectName.toString());
    if (widget == nullptr) {
        qFatal("Layout %s lacks widget %s", qUtf8Printable(root->objectName()), qUtf8Printable(objectName.toString()));
    }
    return widget;
}
