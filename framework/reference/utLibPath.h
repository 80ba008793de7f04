#pragma once

#include <QString>

// The suite's library folder: the suite INI file's LibPath (environment references expanded,
// relative to the INI file's folder), ending in "/". Throws EIniFileException without an INI file.
QString GetLinkLibraryFolder();
