/*
 * Each server listens on a free loopback port, which port() reports, and fills public lists as the
 * event loop delivers data, so tests poll them through waitFor. HttpServer buffers each connection
 * until the headers and the Content-Length body have arrived, then records an HttpRequest, whose
 * parts() splits a multipart body. LineServer cuts each connection's bytes into CRLF lines and
 * passes them to the virtual onConnect and onLine that SmtpServer and FtpServer implement. Those
 * two keep their session state in members, so all connections to one server share it. MjpegServer
 * answers each request's header block with a stream built from its settings.
 */
#pragma once

// Small servers on 127.0.0.1 for tests of network clients: an HTTP server that takes one
// request at a time, an SMTP server and an FTP server that accept uploads. They run on the
// calling thread's event loop; the client under test must run while that loop turns.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

namespace loopback {

// Turns the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000)
{
    // The deadline counts from here, and each processEvents call runs for at most 20 ms, so the
    // wait can run slightly past the limit.
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more, so one met during the last round still counts; false
    // means it still fails after the time is up.
    return condition();
}

struct MultipartPart
{
    QString name;
    QString fileName;
    QByteArray data;
};

struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    // Splits the body at the boundary taken from content-type, e.g. boundary=XYZ gives the
    // delimiter "--XYZ"; returns an empty list when the header has no boundary.
    QList<MultipartPart> parts() const
    {
        QList<MultipartPart> result;
        // The boundary value may be quoted or bare and ends at a quote or semicolon.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)"))
                                                  .match(QString::fromLatin1(headers.value("content-type")));
        if (!match.hasMatch())
            return result;
        const QByteArray delimiter = "--" + match.captured(1).toLatin1();
        qsizetype position = body.indexOf(delimiter);
        while (position >= 0) {
            const qsizetype start = position + delimiter.size();
            // "--" right after a delimiter marks the closing one, so no part follows.
            if (body.mid(start, 2) == "--")
                break;
            const qsizetype next = body.indexOf("\r\n" + delimiter, start);
            // A part with no later delimiter is dropped.
            if (next < 0)
                break;
            // The part starts two bytes after the delimiter and stops where the CRLF before the
            // next delimiter begins, so neither line break is kept.
            const QByteArray raw = body.mid(start + 2, next - start - 2); // after the CRLF
            const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
            const QString partHeaders = QString::fromLatin1(raw.left(headerEnd));
            MultipartPart part;
            part.name = QRegularExpression(QStringLiteral("name=\"([^\"]*)\"")).match(partHeaders).captured(1);
            part.fileName = QRegularExpression(QStringLiteral("filename=\"([^\"]*)\"")).match(partHeaders).captured(1);
            part.data = raw.mid(headerEnd + 4);
            result.append(part);
            // next + 2 lands on the next delimiter itself, which the loop then treats as the start
            // of the following part.
            position = next + 2;
        }
        return result;
    }
};

class HttpServer
{
public:
    HttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each connection gets its own buffer, held by a shared_ptr so the copied lambda
                // keeps it alive.
                auto buffer = std::make_shared<QByteArray>();
                // Using the socket as context ends the connection when the socket is deleted.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    tryComplete(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QList<HttpRequest> requests;
    // Sent as the status of every reply, so a test can change it to make the client see a failure.
    QByteArray status = "200 OK";

private:
    // Runs on every read and returns without consuming anything until the whole request is in. For
    // example, headers ending at offset 100 with content-length 20 need 124 bytes. A missing
    // content-length reads as 0.
    void tryComplete(QTcpSocket *socket, QByteArray &buffer)
    {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        HttpRequest request;
        // Lines are split at LF and trimmed, so a trailing CR does not end up in names or values.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            // colon > 0 skips the request line and any line without a header name.
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.clear();
        requests.append(request);
        // Each request is answered with the fixed body "OK" and then the connection is closed, so
        // there is one request per connection.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

// A line-based server: each received line goes to onLine, which answers through the socket.
class LineServer
{
public:
    LineServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    qsizetype end;
                    // Several lines in one read are handled in order, and a partial line stays in
                    // the buffer for the next read.
                    while ((end = buffer->indexOf("\r\n")) >= 0) {
                        const QByteArray line = buffer->left(end);
                        buffer->remove(0, end + 2);
                        onLine(socket, line);
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Called after the signals are connected, so the greeting is written first.
                onConnect(socket);
            }
        });
    }
    virtual ~LineServer() = default;

    quint16 port() const { return m_server.serverPort(); }

protected:
    virtual void onConnect(QTcpSocket *socket) = 0;
    virtual void onLine(QTcpSocket *socket, const QByteArray &line) = 0;

private:
    QTcpServer m_server;
};

// SMTP with AUTH PLAIN and without STARTTLS; records one message per DATA.
class SmtpServer : public LineServer
{
public:
    struct Message
    {
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data;
        QByteArray authPlain; // decoded "\0user\0password"
    };
    QList<Message> messages;

protected:
    void onConnect(QTcpSocket *socket) override { socket->write("220 loopback ESMTP\r\n"); }

    void onLine(QTcpSocket *socket, const QByteArray &line) override
    {
        // After a "334" challenge, the next line is the base64 credentials, not a command.
        if (m_awaitingCredentials) {
            m_awaitingCredentials = false;
            m_current.authPlain = QByteArray::fromBase64(line);
            socket->write("235 accepted\r\n");
            return;
        }
        if (m_inData) {
            if (line == ".") {
                m_inData = false;
                // The finished message is stored and m_current is reset, so the next transaction
                // starts empty.
                messages.append(m_current);
                m_current = Message();
                socket->write("250 queued\r\n");
            } else {
                // Dot-stuffing is undone and each line gets its CRLF back, e.g. "..x" is stored as
                // ".x\r\n".
                m_current.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            }
            return;
        }
        // Commands are matched on their first four characters, case-insensitively.
        const QByteArray command = line.left(4).toUpper();
        if (command == "EHLO" || command == "HELO") {
            socket->write("250-loopback\r\n250 AUTH PLAIN\r\n");
        } else if (command == "AUTH") {
            // The third word of "AUTH PLAIN <base64>" is the initial response; without it the
            // server asks with 334.
            const QByteArray initial = line.split(' ').value(2);
            if (initial.isEmpty()) {
                m_awaitingCredentials = true;
                socket->write("334 \r\n");
            } else {
                m_current.authPlain = QByteArray::fromBase64(initial);
                socket->write("235 accepted\r\n");
            }
        } else if (command == "MAIL") {
            // Everything after the first colon, e.g. "MAIL FROM:<a@b>" gives "<a@b>".
            m_current.from = line.mid(line.indexOf(':') + 1).trimmed();
            socket->write("250 OK\r\n");
        } else if (command == "RCPT") {
            m_current.recipients.append(line.mid(line.indexOf(':') + 1).trimmed());
            socket->write("250 OK\r\n");
        } else if (command == "DATA") {
            m_inData = true;
            socket->write("354 go ahead\r\n");
        } else if (command == "QUIT") {
            socket->write("221 bye\r\n");
            socket->disconnectFromHost();
        } else {
            // Any other command, e.g. RSET or NOOP, is accepted without effect.
            socket->write("250 OK\r\n");
        }
    }

private:
    bool m_inData = false;
    bool m_awaitingCredentials = false;
    Message m_current;
};

// FTP that takes STOR uploads over passive data connections.
class FtpServer : public LineServer
{
public:
    struct Upload
    {
        QByteArray user;
        QByteArray password;
        QByteArray path;
        QByteArray data;
    };
    QList<Upload> uploads;

protected:
    void onConnect(QTcpSocket *socket) override { socket->write("220 loopback FTP\r\n"); }

    void onLine(QTcpSocket *socket, const QByteArray &line) override
    {
        const QByteArray command = line.split(' ').value(0).toUpper();
        // The rest of the line after the command, trimmed, so "STOR a b.txt" gives "a b.txt".
        const QByteArray argument = line.mid(command.size()).trimmed();
        if (command == "USER") {
            m_current.user = argument;
            socket->write("331 password please\r\n");
        } else if (command == "PASS") {
            m_current.password = argument;
            socket->write("230 logged in\r\n");
        } else if (command == "PWD") {
            socket->write("257 \"/\"\r\n");
        } else if (command == "CWD") {
            // Folders add up across CWD commands, e.g. "CWD in" then "CWD x" give "/in/x", and
            // STOR f then stores "/in/x/f"; without CWD, the path is "/f".
            m_folder += "/" + argument;
            socket->write("250 OK\r\n");
        } else if (command == "TYPE") {
            socket->write("200 OK\r\n");
        } else if (command == "EPSV") {
            openDataServer();
            socket->write("229 Entering extended passive mode (|||" + QByteArray::number(m_data->serverPort())
                          + "|)\r\n");
        } else if (command == "PASV") {
            openDataServer();
            const quint16 port = m_data->serverPort();
            // The port is split into its high and low bytes, e.g. 50000 gives 195,80 (195 × 256 +
            // 80).
            socket->write("227 Entering passive mode (127,0,0,1," + QByteArray::number(port / 256) + ","
                          + QByteArray::number(port % 256) + ")\r\n");
        } else if (command == "STOR") {
            m_current.path = m_folder + "/" + argument;
            socket->write("150 send it\r\n");
            // The upload completes only when both the STOR command has arrived and the data
            // connection has closed, whichever happens second.
            m_control = socket;
            finishWhenDone();
        } else if (command == "QUIT") {
            socket->write("221 bye\r\n");
            socket->disconnectFromHost();
        } else {
            socket->write("502 not implemented\r\n");
        }
    }

private:
    void openDataServer()
    {
        // Each passive command replaces the data server and clears the received bytes and the
        // closed flag left from the last transfer.
        m_data = std::make_unique<QTcpServer>();
        m_dataClosed = false;
        m_received.clear();
        m_data->listen(QHostAddress::LocalHost);
        QObject::connect(m_data.get(), &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = m_data->nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { m_received += socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                // Bytes still unread when the peer closes are collected before the transfer counts
                // as done.
                m_received += socket->readAll();
                m_dataClosed = true;
                socket->deleteLater();
                finishWhenDone();
            });
        });
    }

    void finishWhenDone()
    {
        // Clearing m_control below makes a second call do nothing; m_current is not reset, so user
        // and password carry over to later uploads.
        if (!m_control || !m_dataClosed)
            return;
        m_current.data = m_received;
        uploads.append(m_current);
        m_control->write("226 transfer complete\r\n");
        m_control = nullptr;
    }

    Upload m_current;
    QByteArray m_folder;
    std::unique_ptr<QTcpServer> m_data;
    QByteArray m_received;
    bool m_dataClosed = false;
    QTcpSocket *m_control = nullptr;
};

// An IP camera's MJPEG stream over HTTP: a multipart/x-mixed-replace answer of the frames' JPEG
// parts, behind Basic credentials when a user is set (a wrong or missing one gets 401). The
// stream stays open after the last frame. chunkSize > 0 writes it in pieces of that many bytes,
// a few milliseconds apart, so delimiters arrive split across reads; withLength false leaves
// out the parts' Content-Length; single answers the first frame alone as image/jpeg; silent takes
// the request and never answers.
class MjpegServer
{
public:
    MjpegServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // Only the header block is read; once it is complete the buffer is cleared, so
                    // a later request on the same socket is answered again.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end >= 0) {
                        answer(socket, buffer->left(end));
                        buffer->clear();
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path = QStringLiteral("/video.mjpg")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    QByteArray user;
    QByteArray password;
    QList<QByteArray> frames; // JPEG bytes
    int chunkSize = 0;
    bool withLength = true;
    bool single = false;
    bool silent = false;
    QList<QByteArray> authorizations; // the Authorization header of every request ("" when none)

private:
    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        QByteArray authorization;
        // The header name is matched case-insensitively; 14 is the length of "authorization:", and
        // the last matching line wins.
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("authorization:"))
                authorization = line.mid(14).trimmed();
        }
        // Recorded before the silent and credential checks, so requests that are ignored or
        // rejected are listed too.
        authorizations.append(authorization);
        if (silent)
            return;
        // An empty user turns the check off; otherwise the header must be exactly "Basic "
        // followed by base64 of "user:password".
        if (!user.isEmpty() && authorization != "Basic " + (user + ':' + password).toBase64()) {
            socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (single) {
            // With no frames, value(0) is empty, so the answer has Content-Length 0 and no body.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                          + QByteArray::number(frames.value(0).size()) + "\r\nConnection: close\r\n\r\n"
                          + frames.value(0));
            socket->disconnectFromHost();
            return;
        }
        QByteArray stream = "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=frame\r\n"
                            "Cache-Control: no-cache\r\n\r\n";
        for (const QByteArray &jpeg : frames) {
            stream += "--frame\r\nContent-Type: image/jpeg\r\n";
            if (withLength)
                stream += "Content-Length: " + QByteArray::number(jpeg.size()) + "\r\n";
            stream += "\r\n" + jpeg + "\r\n";
        }
        // The next delimiter ends the last part for a reader that goes by delimiters.
        stream += "--frame\r\n";
        if (chunkSize <= 0) {
            socket->write(stream);
            return;
        }
        // The remaining bytes are shared with the timer's lambda, and the timer is a child of the
        // socket, so it is destroyed with it. For example, a 1000-byte stream with chunkSize 300
        // goes out in four ticks of 300, 300, 300 and 100 bytes.
        auto rest = std::make_shared<QByteArray>(stream);
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket, rest, timer] {
            socket->write(rest->left(chunkSize));
            socket->flush();
            rest->remove(0, chunkSize);
            if (rest->isEmpty())
                timer->stop();
        });
        timer->start(2);
    }

    QTcpServer m_server;
};

} // namespace loopback
