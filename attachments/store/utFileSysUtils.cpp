/*
 * Small file-system helpers for the attachment store. They find a free name in the temporary
 * folder or a chosen folder. They shorten a name to a length while keeping its extension. They
 * open files or addresses and raise EEnvironmentError on failure.
 */
#include "attachments/store/utFileSysUtils.h"

#include "platform/system/Exceptions.h"
#include "platform/system/FileAssociations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The position of the extension's dot in a name without folder; -1 when it has none.
qsizetype extensionDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 belongs to the stem, so ".profile" has no extension.
    return dot > 0 ? dot : -1;
}

} // namespace

QString GetTempDirectory(bool withTrailingDelimiter)
{
    const QString folder = QDir::tempPath();
    return withTrailingDelimiter ? folder + QLatin1Char('/') : folder;
}

QString MakeUniqueFileName(const QString &fileName, const QString &folder)
{
    const QString base = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    const QString name = QFileInfo(base).fileName();
    // path keeps the folder part with its trailing separator, so each candidate is path + stem + "
    // (n)" + extension.
    const QString path = base.left(base.size() - name.size());
    const qsizetype dot = extensionDot(name);
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    QString candidate = base;
    // Numbering starts at 2 and climbs while a file of that name exists: with "scan.jpg" and "scan
    // (2).jpg" taken, it gives "scan (3).jpg".
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate = QStringLiteral("%1%2 (%3)%4").arg(path, stem).arg(i).arg(extension);
    return candidate;
}

QString FitFileName(const QString &fileName, int maxLength)
{
    if (fileName.size() <= maxLength)
        return fileName;
    const qsizetype dot = extensionDot(fileName);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    // An extension as long as the limit leaves no room for a stem, so the name is simply cut:
    // "report.verylongext" at 5 gives "repor".
    if (extension.size() >= maxLength)
        return fileName.left(maxLength);
    return fileName.left(maxLength - extension.size()) + extension;
}

void ShellOpenDocument(const QUrl &target, FileAssociations &associations)
{
    // The message shows a local file as a path and anything else as its address.
    if (!associations.open(target))
        throw EEnvironmentError(QStringLiteral("No program on this computer opens %1. Ask your administrator to set up "
                                               "a program that opens it.")
                                    .arg(target.toDisplayString(QUrl::PreferLocalFile)));
}

void OpenForReading(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw EEnvironmentError(QStringLiteral("Cannot open '%1': %2").arg(file.fileName(), file.errorString()));
}
