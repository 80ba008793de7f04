/*
 * Plays a camera address through QMediaPlayer into a QVideoSink and passes each frame that
 * converts to an image on through deliverFrame. start() opens the address, with credentials from
 * the authenticator, and then blocks in a local event loop. The loop ends when takeFrame sees a
 * first frame, when fail() records an error, or when connectionTimeout() passes. m_waiting points
 * at that loop only while it runs, so either slot can end it. m_streaming is set by a frame and
 * cleared by stop(), by fail() or by the player reaching StoppedState.
 */
#include "platform/capture/MediaPlayerVideoSource.h"

#include "platform/capture/MediaBackend.h"

#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

MediaPlayerVideoSource::MediaPlayerVideoSource(const QUrl &url, QObject *parent)
    : VideoSource(parent)
    , m_url(url)
{
    chooseMediaBackend();
    m_player = new QMediaPlayer(this);
    m_sink = new QVideoSink(this);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &MediaPlayerVideoSource::takeFrame);
    // Only real errors are reported, so an error reset to NoError never fills m_error.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            fail(QStringLiteral("The camera at %1 could not be played (error %2).")
                     .arg(m_url.toDisplayString(QUrl::RemoveUserInfo))
                     .arg(int(error)));
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            m_streaming = false;
    });
}

MediaPlayerVideoSource::~MediaPlayerVideoSource()
{
    m_player->stop();
}

void MediaPlayerVideoSource::start()
{
    // Stopping first clears the pause, the flag and the previous source, so a restart begins from
    // a closed stream.
    stop();
    m_error.clear();
    m_player->setSource(addressWithCredentials());
    m_player->play();
    QEventLoop waiting;
    m_waiting = &waiting;
    // The loop is the timer's context object, so a time-out that fires after start() has returned
    // is dropped instead of reaching a destroyed loop.
    QTimer::singleShot(connectionTimeout(), &waiting, &QEventLoop::quit);
    // A frame or error may already have arrived during setSource or play. A quit() before exec()
    // would be lost, so the wait is skipped then; user input is held back while it runs.
    if (!m_streaming && m_error.isEmpty())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop lives on this stack frame, so later frames or failures must not reach it once
    // start() returns.
    m_waiting = nullptr;
    if (!m_streaming) {
        if (m_error.isEmpty())
            fail(QStringLiteral("The camera at %1 sent no picture within %2 ms.")
                     .arg(m_url.toDisplayString(QUrl::RemoveUserInfo))
                     .arg(connectionTimeout()));
        m_player->stop();
    }
}

void MediaPlayerVideoSource::stop()
{
    clearPause();
    m_streaming = false;
    m_player->stop();
    // The address with its credentials is not kept once the stream is closed.
    m_player->setSource(QUrl());
}

void MediaPlayerVideoSource::takeFrame(const QVideoFrame &frame)
{
    // An empty source means stop() has run, so frames still queued from the closed stream are
    // dropped.
    if (!frame.isValid() || m_player->source().isEmpty())
        return;
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_streaming = true;
    deliverFrame(image);
    if (m_waiting)
        m_waiting->quit();
}

void MediaPlayerVideoSource::fail(const QString &reason)
{
    m_error = reason;
    m_streaming = false;
    qWarning("%s", qPrintable(reason));
    if (m_waiting)
        m_waiting->quit();
}

QUrl MediaPlayerVideoSource::addressWithCredentials() const
{
    QUrl address = m_url;
    if (!m_authenticator)
        return address;
    QString user;
    QString password;
    // The realm is empty: credentials are asked for before the stream opens, not on a challenge.
    m_authenticator(QString(), user, password);
    // When both come back empty, the address keeps whatever user info m_url already had.
    if (!user.isEmpty() || !password.isEmpty()) {
        address.setUserName(user);
        address.setPassword(password);
    }
    return address;
}
