#include "platform/ResourceSource.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QResource>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kLibraryRoot = u"/library"_s;
// A language library is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxLibraryBytes = 64 * 1024 * 1024;
// Qt's resource registrations belong to the process, so the registered library does too. It is registered from this
// copy, checked before use, so the file cannot change between the check and the use.
bool g_libraryInUse = false;
QByteArray g_libraryData;

// The checksum the build wrote beside a library: the first word of "<file>.sha256".
QByteArray ExpectedChecksum(const QString& libraryFile)
{
    QFile file(libraryFile + u".sha256"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(128).trimmed().split(' ').value(0).toLower();
}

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
    if (g_libraryInUse) {
        return false;
    }
    // Qt trusts the offsets inside a resource file: a damaged one crashes the program when it is read. Only a file
    // exactly as the build made it is used.
    QFile file(libraryFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLibraryBytes) {
        return false;
    }
    QByteArray data = file.readAll();
    const QByteArray expected = ExpectedChecksum(libraryFile);
    if (expected.isEmpty() || QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() != expected) {
        return false;
    }
    g_libraryData = std::move(data);
    g_libraryInUse
        = QResource::registerResource(reinterpret_cast<const uchar*>(g_libraryData.constData()), kLibraryRoot);
    if (!g_libraryInUse) {
        g_libraryData.clear();
    }
    return g_libraryInUse;
}

void ResourceSource::ReleaseLibrary()
{
    if (g_libraryInUse) {
        QResource::unregisterResource(reinterpret_cast<const uchar*>(g_libraryData.constData()), kLibraryRoot);
        g_libraryInUse = false;
        g_libraryData.clear();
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
    return u":/builtin/"_s + name.toString();
}

void InitBuiltInResources()
{
    Q_INIT_RESOURCE(zh_cn);
    Q_INIT_RESOURCE(rest_zh_cn);
}

QPixmap LoadPicture(QStringView name)
{
    const QString path = ResourceSource::Path(name);
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    // A format Qt leaves to a plug-in is read the usual way.
    return QPixmap::fromImage(picture.isNull() ? QImage(path) : picture);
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
