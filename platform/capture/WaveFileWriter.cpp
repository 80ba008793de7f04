/*
 * Writes a PCM wave file incrementally through one QFile opened for reading and writing. The
 * constructor truncates the file and saves an empty 44-byte header at once, so the file is a valid
 * wave from the start. append() puts samples behind the header at the current data size. save()
 * pads an odd data chunk, trims the file to header, data and pad, and rewrites the header with the
 * sizes. Every I/O failure goes through failed(), which throws Exception.
 */
#include "platform/capture/WaveFileWriter.h"

#include "platform/system/Exceptions.h"

#include <QtEndian>

namespace {

template<typename T>
void appendLittleEndian(QByteArray &bytes, T value)
{
    // qToLittleEndian stores the value's bytes lowest first into raw, whatever the host byte
    // order.
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

QByteArray header(const WaveFormat &format, quint32 dataSize)
{
    // Rounds an odd size up by one for the pad byte, while the data field below keeps the unpadded
    // size. For dataSize 1001, padded is 1002 and the RIFF size is 36 + 1002 = 1038.
    const quint32 padded = dataSize + (dataSize & 1);
    QByteArray bytes("RIFF");
    appendLittleEndian<quint32>(bytes, quint32(WaveFileWriter::HeaderSize - 8) + padded);
    bytes.append("WAVEfmt ");
    appendLittleEndian<quint32>(bytes, 16);
    appendLittleEndian<quint16>(bytes, 1); // PCM
    appendLittleEndian<quint16>(bytes, quint16(format.channels));
    appendLittleEndian<quint32>(bytes, quint32(format.sampleRate));
    appendLittleEndian<quint32>(bytes, quint32(format.bytesPerSecond()));
    appendLittleEndian<quint16>(bytes, quint16(format.bytesPerFrame()));
    appendLittleEndian<quint16>(bytes, quint16(format.bitsPerSample));
    bytes.append("data");
    appendLittleEndian<quint32>(bytes, dataSize);
    return bytes;
}

} // namespace

WaveFileWriter::WaveFileWriter(const QString &fileName, const WaveFormat &format)
    : m_file(fileName)
    , m_format(format)
{
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        failed();
    save();
}

void WaveFileWriter::append(QByteArrayView samples)
{
    // Over the pad byte of the last save.
    writeAt(HeaderSize + m_dataSize, samples);
    // m_dataSize counts sample bytes only, never the pad byte.
    m_dataSize += samples.size();
}

void WaveFileWriter::save()
{
    // A RIFF chunk's size field holds 32 bits.
    if (HeaderSize + m_dataSize + 1 > qint64(0xFFFFFFFF))
        throw Exception(QStringLiteral("The audio file \"%1\" has grown beyond the 4 GB a wave file can hold.")
                            .arg(m_file.fileName()));
    if (m_dataSize & 1)
        writeAt(HeaderSize + m_dataSize, QByteArrayView("\0", 1));
    // resize sets the length to exactly header, data and pad, dropping any bytes past them.
    if (!m_file.resize(HeaderSize + m_dataSize + (m_dataSize & 1)))
        failed();
    writeAt(0, header(m_format, quint32(m_dataSize)));
    if (!m_file.flush())
        failed();
}

void WaveFileWriter::writeAt(qint64 offset, QByteArrayView bytes)
{
    // A short write counts as a failure as well.
    if (!m_file.seek(offset) || m_file.write(bytes.data(), bytes.size()) != bytes.size())
        failed();
}

void WaveFileWriter::failed() const
{
    throw Exception(
        QStringLiteral("The audio file \"%1\" could not be written: %2.").arg(m_file.fileName(), m_file.errorString()));
}
