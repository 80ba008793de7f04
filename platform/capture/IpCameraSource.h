#pragma once

#include <QUrl>
#include <memory>

class VideoSource;

// The source of an IP camera's stream: our MJPEG reader for HTTP and HTTPS addresses, Qt
// Multimedia's player for any other (RTSP and the like).
std::unique_ptr<VideoSource> createIpCameraSource(const QUrl &url);
