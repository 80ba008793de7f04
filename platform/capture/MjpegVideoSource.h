#pragma once

#include "platform/capture/MjpegStreamParser.h"
#include "platform/capture/VideoSource.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <memory>

class QAuthenticator;
class QEventLoop;
class QNetworkReply;

// An IP camera's stream over HTTP or HTTPS: a multipart/x-mixed-replace answer of JPEG parts is
// video, a single JPEG answer one frame. A camera that asks for credentials gets them once from
// the authenticator. start() waits up to the connection time-out for the first frame in a local
// event loop that takes no user input; a camera that gives none by then (no answer, refused
// credentials, another kind of stream) leaves the state NotRunning and is disconnected. The
// address is never written anywhere with its user name or password.
class MjpegVideoSource : public VideoSource
{
    Q_OBJECT

public:
    explicit MjpegVideoSource(const QUrl &url, QObject *parent = nullptr);
    ~MjpegVideoSource() override;

    void start() override;
    void stop() override;
    void setAuthenticator(Authenticator authenticator) override { m_authenticator = std::move(authenticator); }

    // Why the last start or the stream failed; empty while it runs. Names the address without
    // its credentials.
    QString errorString() const { return m_error; }

protected:
    bool isStreaming() const override { return m_streaming; }

private:
    void readHeaders();
    void readBytes();
    void finished();
    void authenticate(QNetworkReply *reply, QAuthenticator *authenticator);
    void takeFrame(const QByteArray &jpeg);
    void fail(const QString &reason);
    void disconnectStream();
    QString shownUrl() const;

    QUrl m_url;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<MjpegStreamParser> m_parser;
    bool m_singleImage = false;
    bool m_asked = false;
    bool m_streaming = false;
    bool m_gotFrame = false;
    QEventLoop *m_waiting = nullptr;
    Authenticator m_authenticator;
    QString m_error;
};
