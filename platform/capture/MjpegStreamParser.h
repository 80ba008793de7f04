#pragma once

#include <QByteArray>
#include <QList>

// Splits a multipart/x-mixed-replace body into its parts' bodies, however the bytes arrive: a
// part is taken by its Content-Length when it gives one, else up to the next delimiter. Bytes
// before the first delimiter and the parts' headers are skipped.
class MjpegStreamParser
{
public:
    // The boundary from the Content-Type header ("multipart/x-mixed-replace; boundary=frame");
    // empty when it names none.
    static QByteArray boundaryOf(const QByteArray &contentType);

    explicit MjpegStreamParser(const QByteArray &boundary);

    // The bodies of the parts completed by these bytes.
    QList<QByteArray> feed(const QByteArray &bytes);
    // Bytes held for an unfinished part.
    qsizetype pending() const { return m_buffer.size(); }

private:
    bool readHeaders();
    bool readBody(QList<QByteArray> &bodies);

    QByteArray m_delimiter;
    QByteArray m_buffer;
    bool m_inBody = false;
    qsizetype m_length = -1;
};
