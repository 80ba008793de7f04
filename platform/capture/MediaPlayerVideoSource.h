#pragma once

#include "platform/capture/VideoSource.h"

#include <QUrl>

class QEventLoop;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// An IP camera's stream that Qt Multimedia plays (RTSP and the like) into a video sink. The
// authenticator is asked before the stream opens, and its credentials go into the address the
// player gets. start() waits up to the connection time-out for the first frame, as the MJPEG
// reader does; the address is never written anywhere with its credentials.
class MediaPlayerVideoSource : public VideoSource
{
    Q_OBJECT

public:
    explicit MediaPlayerVideoSource(const QUrl &url, QObject *parent = nullptr);
    ~MediaPlayerVideoSource() override;

    void start() override;
    void stop() override;
    void setAuthenticator(Authenticator authenticator) override { m_authenticator = std::move(authenticator); }

    QString errorString() const { return m_error; }

protected:
    bool isStreaming() const override { return m_streaming; }

private:
    void takeFrame(const QVideoFrame &frame);
    void fail(const QString &reason);
    QUrl addressWithCredentials() const;

    QUrl m_url;
    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    QEventLoop *m_waiting = nullptr;
    bool m_streaming = false;
    Authenticator m_authenticator;
    QString m_error;
};
