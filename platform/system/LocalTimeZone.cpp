#include "platform/system/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

void pinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The same file the library reads when TZ is unset; a missing file means UTC either way.
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}
