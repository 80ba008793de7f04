/*
 * Builds version records: the running program's record from values compiled in, any other file's
 * as an empty, invalid record, and a shared object's version from its file name.
 */
#include "platform/system/VersionInfo.h"

#include "platform/system/SystemInfo.h"
#include "platform/system/VersionRecord.h"

#include <QFileInfo>
#include <QRegularExpression>

// Every record built with values counts as valid, even when those values are empty.
VersionInfo::VersionInfo(const QString &fileVersion, const QString &productName, const QString &fileDescription,
                         const QString &dataAccessMethod)
    : m_valid(true)
    , m_fileVersion(fileVersion)
    , m_productName(productName)
    , m_fileDescription(fileDescription)
    , m_dataAccessMethod(dataAccessMethod)
{
}

VersionInfo VersionInfo::program()
{
    return VersionInfo(QStringLiteral(TAMORIX_FILE_VERSION), QStringLiteral(TAMORIX_PRODUCT_NAME),
                       QStringLiteral(TAMORIX_FILE_DESCRIPTION), QStringLiteral(TAMORIX_DATA_ACCESS_METHOD));
}

VersionInfo VersionInfo::forFile(const QString &fileName)
{
    const QString file = QFileInfo(fileName).canonicalFilePath();
    // Both sides are made canonical, so a symlink or relative path to the program still matches; a
    // missing file gives empty text and therefore no record.
    if (!file.isEmpty() && file == QFileInfo(GetProgramFilePath()).canonicalFilePath())
        return program();
    return {};
}

QString VersionInfo::sharedObjectVersion(const QString &fileName)
{
    static const QRegularExpression soname(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+)*)$"));
    const QRegularExpressionMatch match = soname.match(QFileInfo(fileName).fileName());
    return match.hasMatch() ? match.captured(1) : QString();
}

QString VersionInfo::value(const QString &key) const
{
    // DataAccessMethod, in any letter case, is the only key answered.
    if (key.compare(QLatin1String("DataAccessMethod"), Qt::CaseInsensitive) == 0)
        return m_dataAccessMethod;
    return {};
}
