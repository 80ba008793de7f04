/*
 * Relays PostgreSQL client connections through a loopback listener to the real server on a
 * background thread, and counts what the clients send. The constructor binds a free port and
 * starts relay(). relay() polls a wake-up pipe, the listener and both sockets of each Link. Bytes
 * from a client are forwarded unchanged and appended to that Link's pending buffer, where
 * countClientMessages parses whole messages, adds round trips to an atomic counter and hands
 * statement texts to a mutex-guarded list. Server replies are forwarded without inspection. The
 * destructor writes to the pipe to end the loop, then joins the thread.
 */
#include "support/PgRoundTripCounter.h"

#include <QByteArray>
#include <QStringList>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace {

constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssEncRequest = 80877104;

// Reads a four-byte network-order integer, the form the protocol uses for lengths and codes; bytes
// 00 00 01 02 give 258.
quint32 bigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// One client's link to the server, with the client's bytes not yet read as whole messages.
struct Link
{
    int client = -1;
    int server = -1;
    bool startingUp = true; // messages without a type byte until the start-up packet proper
    // Client bytes received but not yet part of a complete message; countClientMessages drops the
    // parsed prefix and keeps the rest for the next read.
    QByteArray pending;

    // Round trips in the client's messages that are complete; the texts of the statements among
    // them (simple queries and the extended protocol's Parse) go to `statements`.
    int countClientMessages(QStringList &statements)
    {
        int trips = 0;
        qsizetype at = 0;
        for (;;) {
            if (startingUp) {
                // A start-up packet has no type byte: a four-byte length that counts itself, then
                // a four-byte code, so eight bytes are needed before either can be read.
                if (pending.size() - at < 8)
                    break;
                const quint32 length = bigEndian32(pending.constData() + at);
                if (pending.size() - at < qsizetype(length))
                    break;
                const quint32 code = bigEndian32(pending.constData() + at + 4);
                // An SSL or GSS encryption request is followed by another start-up packet, so
                // start-up parsing continues; any other code ends it, and later messages carry a
                // type byte.
                startingUp = code == kSslRequest || code == kGssEncRequest;
                ++trips;
                at += length;
            } else {
                // After start-up each message is a type byte plus a length that counts itself but
                // not the type byte, hence the +1 below; a message whose length is 20 takes 21
                // bytes.
                if (pending.size() - at < 5)
                    break;
                const char type = pending.at(at);
                const quint32 length = bigEndian32(pending.constData() + at + 1);
                if (pending.size() - at < qsizetype(length) + 1)
                    break;
                // Simple query, Sync, function call and password messages each count as one trip;
                // the Parse, Bind and Execute messages of an extended exchange share the trip of
                // their Sync.
                if (type == 'Q' || type == 'S' || type == 'F' || type == 'p')
                    ++trips;
                // For a Parse of statement "s1" the body is "s1\0SELECT 1\0...", so the text read
                // is "SELECT 1"; an unnamed statement starts with an empty name, which is just a
                // NUL.
                if (type == 'Q' || type == 'P') {
                    const char *body = pending.constData() + at + 5;
                    // A Parse starts with the statement's name; the text follows it.
                    const char *text = type == 'P' ? body + qstrlen(body) + 1 : body;
                    statements << QString::fromUtf8(text);
                }
                at += qsizetype(length) + 1;
            }
        }
        // Only complete messages are dropped; a message split across reads stays here until the
        // next forwarded chunk completes it.
        pending.remove(0, at);
        return trips;
    }
};

// Moves one read's worth (up to 64 KiB) from one socket to the other, retrying short and
// interrupted writes until all of it is sent; seen, when given, gets a copy of the bytes. Returns
// false on end of stream, a read error or a failed write, which makes the caller close the link.
bool forward(int from, int to, QByteArray *seen)
{
    char buffer[65536];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    if (seen)
        seen->append(buffer, n);
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t k = ::write(to, buffer + sent, size_t(n - sent));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        sent += k;
    }
    return true;
}

// The host must be dotted IPv4 text, since inet_pton parses it; returns -1 when the socket or the
// connect fails.
int connectTo(const QString &host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Disables Nagle batching so each small protocol message goes out at once and no delayed send
    // stretches a round trip.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

PgRoundTripCounter::PgRoundTripCounter(const QString &host, int port)
    : m_host(host)
    , m_serverPort(port)
{
    // Binding port 0 on loopback lets the kernel choose a free port, which getsockname then reads
    // back into m_port.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0 || ::pipe(m_wakeUp) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("The round-trip counter cannot listen.");
    }
    m_port = ntohs(address.sin_port);
    // The relay thread starts last, once the listener, the pipe and m_port are ready for it.
    m_thread = std::thread([this] { relay(); });
}

PgRoundTripCounter::~PgRoundTripCounter()
{
    const char stop = 0;
    // The byte makes the pipe readable, so the poll in relay() returns and its loop breaks.
    if (::write(m_wakeUp[1], &stop, 1) != 1)
        ::close(m_wakeUp[1]); // the relay sees the pipe end instead
    m_thread.join();
    ::close(m_listener);
    ::close(m_wakeUp[0]);
    ::close(m_wakeUp[1]);
}

void PgRoundTripCounter::relay()
{
    std::vector<Link> links;
    for (;;) {
        // The set is rebuilt on each pass: the pipe at 0, the listener at 1, then the client and
        // server sockets of each link in order, which the indexes below rely on.
        std::vector<pollfd> watched{{m_wakeUp[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Link &link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on the pipe, whether a byte or its closed end, stops relaying.
        if (watched[0].revents)
            break;
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            // A client is kept only when the server also accepts a connection; otherwise the
            // client is closed at once and not counted in m_connections.
            const int server = client >= 0 ? connectTo(m_host, m_serverPort) : -1;
            if (server >= 0) {
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                links.push_back({client, server, true, {}});
                ++m_connections;
            } else if (client >= 0) {
                ::close(client);
            }
        }
        // Working links move into open and the others are closed, so the next pass watches only
        // live sockets.
        std::vector<Link> open;
        for (size_t i = 0; i < links.size(); ++i) {
            Link &link = links[i];
            const pollfd &fromClient = watched[2 + 2 * i];
            const pollfd &fromServer = watched[3 + 2 * i];
            bool alive = true;
            if (fromClient.revents) {
                alive = forward(link.client, link.server, &link.pending);
                QStringList statements;
                // Counting runs even when forward failed, over whatever bytes it had appended
                // before the failure.
                m_roundTrips += link.countClientMessages(statements);
                if (!statements.isEmpty()) {
                    const std::lock_guard lock(m_statementsMutex);
                    m_statements << statements;
                }
            }
            // Server bytes are only passed back; replies never change the counts.
            if (alive && fromServer.revents)
                alive = forward(link.server, link.client, nullptr);
            if (alive) {
                open.push_back(std::move(link));
            } else {
                ::close(link.client);
                ::close(link.server);
            }
        }
        links = std::move(open);
    }
    // Links still open when the loop ends are closed here, because the relay owns every accepted
    // and connected socket.
    for (const Link &link : links) {
        ::close(link.client);
        ::close(link.server);
    }
}
