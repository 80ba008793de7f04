/*
 * Reads the library folder from the suite INI file and makes sure it ends in "/".
 */
#include "framework/reference/utLibPath.h"

#include "framework/config/TollvikCfg.h"

QString GetLinkLibraryFolder()
{
    const TTollvikIni ini;
    QString folder = ini.LibPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
