/*
 * Chooses the source by the address's scheme, compared in lower case: HTTP and HTTPS get the MJPEG
 * reader, every other scheme the media player.
 */
#include "platform/capture/IpCameraSource.h"

#include "platform/capture/MediaPlayerVideoSource.h"
#include "platform/capture/MjpegVideoSource.h"

std::unique_ptr<VideoSource> createIpCameraSource(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return std::make_unique<MjpegVideoSource>(url);
    return std::make_unique<MediaPlayerVideoSource>(url);
}
