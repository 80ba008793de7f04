#include "platform/capture/MjpegStreamParser.h"

namespace {

// A part larger than this is no camera frame: the stream is read as broken from there.
constexpr qsizetype MaxPartSize = 64 * 1024 * 1024;

} // namespace

QByteArray MjpegStreamParser::boundaryOf(const QByteArray &contentType)
{
    for (QByteArray parameter : contentType.split(';')) {
        parameter = parameter.trimmed();
        if (parameter.toLower().startsWith("boundary=")) {
            QByteArray value = parameter.mid(9).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QByteArray();
}

MjpegStreamParser::MjpegStreamParser(const QByteArray &boundary)
    // Some cameras give the boundary with the leading dashes of the delimiter already.
    : m_delimiter(boundary.startsWith("--") ? boundary : "--" + boundary)
{
}

QList<QByteArray> MjpegStreamParser::feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    QList<QByteArray> bodies;
    while (m_inBody ? readBody(bodies) : readHeaders()) {
    }
    if (!m_inBody && m_buffer.size() > MaxPartSize)
        m_buffer = m_buffer.right(m_delimiter.size());
    return bodies;
}

// Skips to the next delimiter and past the part's headers; false while more bytes are needed.
bool MjpegStreamParser::readHeaders()
{
    const qsizetype delimiter = m_buffer.indexOf(m_delimiter);
    if (delimiter < 0) {
        // Keep what could be the start of a delimiter split across reads.
        m_buffer = m_buffer.right(m_delimiter.size() - 1);
        return false;
    }
    const qsizetype headersEnd = m_buffer.indexOf("\r\n\r\n", delimiter);
    if (headersEnd < 0) {
        m_buffer.remove(0, delimiter);
        return false;
    }
    m_length = -1;
    const QByteArray headers =
        m_buffer.mid(delimiter + m_delimiter.size(), headersEnd - delimiter - m_delimiter.size());
    for (const QByteArray &line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qsizetype length = line.mid(colon + 1).trimmed().toLongLong(&ok);
            if (ok && length >= 0 && length <= MaxPartSize)
                m_length = length;
        }
    }
    m_buffer.remove(0, headersEnd + 4);
    m_inBody = true;
    return true;
}

// Takes the body once complete; false while more bytes are needed.
bool MjpegStreamParser::readBody(QList<QByteArray> &bodies)
{
    QByteArray body;
    if (m_length >= 0) {
        if (m_buffer.size() < m_length)
            return false;
        body = m_buffer.left(m_length);
        m_buffer.remove(0, m_length);
    } else {
        // The delimiter starts a line; the line break before it belongs to it.
        const qsizetype next = m_buffer.indexOf("\n" + m_delimiter);
        if (next < 0) {
            if (m_buffer.size() > MaxPartSize) {
                m_buffer.clear();
                m_inBody = false;
            }
            return false;
        }
        body = m_buffer.left(next);
        if (body.endsWith('\r'))
            body.chop(1);
        m_buffer.remove(0, next + 1);
    }
    m_inBody = false;
    bodies.append(body);
    return true;
}
