/*
 * Reads an HTTP or HTTPS camera answer through a QNetworkAccessManager. readHeaders checks the
 * status and Content-Type on each metadata change. It either builds an MjpegStreamParser for
 * multipart/x-mixed-replace or marks the answer as a single JPEG. readBytes feeds arriving bytes
 * to the parser, and finished() handles errors and the single picture. Each decoded JPEG goes
 * through takeFrame to deliverFrame. start() blocks in a local event loop until the first frame, a
 * failure or connectionTimeout(), and disconnectStream() drops the reply and the parser on every
 * failure path.
 */
#include "platform/capture/MjpegVideoSource.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

MjpegVideoSource::MjpegVideoSource(const QUrl &url, QObject *parent)
    : VideoSource(parent)
    , m_url(url)
{
    // The signal comes for any reply of this manager; authenticate() answers only the current one.
    connect(&m_network, &QNetworkAccessManager::authenticationRequired, this, &MjpegVideoSource::authenticate);
}

MjpegVideoSource::~MjpegVideoSource()
{
    disconnectStream();
}

void MjpegVideoSource::start()
{
    stop();
    m_error.clear();
    m_gotFrame = false;
    m_asked = false;
    m_singleImage = false;
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(QStringLiteral("The camera address %1 is no HTTP address.").arg(shownUrl()));
        return;
    }
    QNetworkRequest request(m_url);
    // AlwaysNetwork keeps a cached answer from being shown as a live picture.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &MjpegVideoSource::readHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &MjpegVideoSource::readBytes);
    connect(m_reply, &QNetworkReply::finished, this, &MjpegVideoSource::finished);

    QEventLoop waiting;
    m_waiting = &waiting;
    QTimer::singleShot(connectionTimeout(), &waiting, &QEventLoop::quit);
    // m_reply is null once a failure has already disconnected the stream; then there is nothing to
    // wait for.
    if (!m_gotFrame && m_reply)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    m_waiting = nullptr;
    if (!m_gotFrame) {
        if (m_error.isEmpty())
            fail(QStringLiteral("The camera at %1 sent no picture within %2 ms.")
                     .arg(shownUrl())
                     .arg(connectionTimeout()));
        disconnectStream();
    }
}

void MjpegVideoSource::stop()
{
    clearPause();
    disconnectStream();
    m_streaming = false;
}

void MjpegVideoSource::readHeaders()
{
    // This runs on each metadata change and again from readBytes and finished(). Once the parser
    // or single-image mode is chosen, it does nothing more.
    if (!m_reply || m_parser || m_singleImage)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no headers yet; on 401 or 407, the retry with credentials brings new metadata
    // and a new call.
    if (status == 401 || status == 407 || status == 0)
        return; // the credentials are being asked for, or nothing is known yet
    if (status < 200 || status > 299) {
        fail(QStringLiteral("The camera at %1 answered with HTTP status %2.").arg(shownUrl()).arg(status));
        disconnectStream();
        return;
    }
    const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // For "multipart/x-mixed-replace; boundary=frame", kind is "multipart/x-mixed-replace". A
    // multipart answer without a boundary falls through to the failure below.
    const QByteArray kind = type.split(';').value(0).trimmed().toLower();
    if (kind == "multipart/x-mixed-replace") {
        const QByteArray boundary = MjpegStreamParser::boundaryOf(type);
        if (!boundary.isEmpty()) {
            m_parser = std::make_unique<MjpegStreamParser>(boundary);
            return;
        }
    } else if (kind == "image/jpeg") {
        m_singleImage = true;
        return;
    }
    fail(QStringLiteral("The camera at %1 sends no MJPEG stream (%2).").arg(shownUrl(), QString::fromLatin1(type)));
    disconnectStream();
}

void MjpegVideoSource::readBytes()
{
    // Bytes can be ready before the headers were handled, so the kind of answer is settled first.
    readHeaders();
    // In single-image mode the bytes stay in the reply until finished() reads them whole.
    if (!m_reply || !m_parser)
        return; // a single picture is taken whole when it is complete
    for (const QByteArray &jpeg : m_parser->feed(m_reply->readAll()))
        takeFrame(jpeg);
}

void MjpegVideoSource::finished()
{
    if (!m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError) {
        readHeaders();
        if (m_singleImage)
            takeFrame(m_reply->readAll());
        else if (m_parser)
            readBytes();
    }
    // still is taken after the single picture was decoded. A JPEG answer that decoded ends without
    // an error and keeps m_streaming true; a multipart answer that closes normally counts as
    // failed.
    const bool still = m_singleImage && m_gotFrame;
    if (error == QNetworkReply::AuthenticationRequiredError)
        fail(QStringLiteral("The camera at %1 refused the user name and password.").arg(shownUrl()));
    else if (error != QNetworkReply::NoError)
        fail(QStringLiteral("The camera at %1 could not be read (%2).")
                 .arg(shownUrl(),
                      QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error))));
    else if (!still)
        fail(QStringLiteral("The camera at %1 ended its stream.").arg(shownUrl()));
    disconnectStream();
    // A single picture stays shown.
    m_streaming = still;
}

void MjpegVideoSource::authenticate(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Asked once: credentials refused once are not sent again.
    if (reply != m_reply || m_asked || !m_authenticator)
        return;
    // m_asked is reset only by start(). A second challenge on the same reply gets no credentials,
    // so the reply ends with AuthenticationRequiredError, reported in finished().
    m_asked = true;
    QString user;
    QString password;
    m_authenticator(authenticator->realm(), user, password);
    // Leaving the authenticator untouched lets the request end unauthenticated instead of sending
    // empty credentials.
    if (user.isEmpty() && password.isEmpty())
        return;
    authenticator->setUser(user);
    authenticator->setPassword(password);
}

void MjpegVideoSource::takeFrame(const QByteArray &jpeg)
{
    const QImage frame = QImage::fromData(jpeg, "JPEG");
    if (frame.isNull())
        return; // a broken part: the next one may do
    m_gotFrame = true;
    m_streaming = true;
    // errorString() stays empty while frames arrive, even after a broken part.
    m_error.clear();
    deliverFrame(frame);
    if (m_waiting)
        m_waiting->quit();
}

void MjpegVideoSource::fail(const QString &reason)
{
    m_error = reason;
    m_streaming = false;
    qWarning("%s", qPrintable(reason));
    if (m_waiting)
        m_waiting->quit();
}

void MjpegVideoSource::disconnectStream()
{
    // m_reply is cleared and its signals are cut before abort(), which can emit finished at once.
    // Otherwise finished() would run and report a failure for a stream stopped on purpose.
    // deleteLater() is used because this may run inside one of the reply's own signals.
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_parser.reset();
}

QString MjpegVideoSource::shownUrl() const
{
    return m_url.toDisplayString(QUrl::RemoveUserInfo);
}
