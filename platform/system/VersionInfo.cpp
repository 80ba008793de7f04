#include "platform/system/VersionInfo.h"

#include "platform/system/SystemInfo.h"
#include "platform/system/VersionRecord.h"

#include <QFileInfo>

VersionInfo VersionInfo::program()
{
    VersionInfo info;
    info.m_valid = true;
    info.m_fileVersion = QStringLiteral(TAMORIX_FILE_VERSION);
    info.m_productName = QStringLiteral(TAMORIX_PRODUCT_NAME);
    info.m_fileDescription = QStringLiteral(TAMORIX_FILE_DESCRIPTION);
    info.m_dataAccessMethod = QStringLiteral(TAMORIX_DATA_ACCESS_METHOD);
    return info;
}

VersionInfo VersionInfo::forFile(const QString &fileName)
{
    const QString file = QFileInfo(fileName).canonicalFilePath();
    if (!file.isEmpty() && file == QFileInfo(GetProgramFilePath()).canonicalFilePath())
        return program();
    return {};
}

QString VersionInfo::value(const QString &key) const
{
    if (key.compare(QLatin1String("DataAccessMethod"), Qt::CaseInsensitive) == 0)
        return m_dataAccessMethod;
    return {};
}
