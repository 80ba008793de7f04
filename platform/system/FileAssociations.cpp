/*
 * Gives a file name's type icon and opens URLs with the associated program, both only when a
 * QGuiApplication exists; the type is judged from the name's extension, never from the file's
 * content.
 */
#include "platform/system/FileAssociations.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QUrl>

namespace {

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QIcon DesktopFileAssociations::typeIcon(const QString &fileName)
{
    if (!hasGuiApplication())
        return QIcon();
    const QFileInfo file(fileName);
    if (file.suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0 && file.isFile())
        return QIcon(file.absoluteFilePath());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (type.isDefault())
        return QIcon();
    const QIcon icon = QIcon::fromTheme(type.iconName());
    // A theme without the type's own icon may still have the generic icon of its family, which is
    // tried second.
    return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
}

bool DesktopFileAssociations::open(const QUrl &url)
{
    return hasGuiApplication() && QDesktopServices::openUrl(url);
}
