/*
 * Sets QT_MEDIA_BACKEND to ffmpeg for this process unless already set.
 */
#include "platform/capture/MediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

void chooseMediaBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
}
