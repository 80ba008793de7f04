/*
 * Reads an uncompressed PCM wave file fully into memory, walking its RIFF chunks up to the first
 * data chunk. The format must come before the data. Only whole frames are kept, and 8- or 16-bit
 * samples with at least one channel are accepted. WaveFormat converts between durations and byte
 * counts.
 */
#include "platform/capture/WaveFile.h"

#include "platform/system/Exceptions.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint16 PcmFormatTag = 1;

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

[[noreturn]] void notWave(const QString &fileName, const QString &reason)
{
    throw Exception(QStringLiteral("\"%1\" is not a PCM wave file: %2.").arg(fileName, reason));
}

} // namespace

qint64 WaveFormat::bytesFor(qint64 milliseconds) const
{
    // Converts to whole frames first, so the bytes stay frame-aligned: 500 ms at 44100 Hz is 22050
    // frames, or 88200 bytes at 4 bytes a frame.
    const qint64 frames = milliseconds * sampleRate / 1000;
    return frames * bytesPerFrame();
}

qint64 WaveFormat::millisecondsFor(qint64 bytes) const
{
    // A zero byte rate gives 0 instead of dividing by zero.
    return bytesPerSecond() > 0 ? bytes * 1000 / bytesPerSecond() : 0;
}

WaveFile WaveFile::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("The audio file \"%1\" could not be read: %2.").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The 12-byte header is "RIFF", a 4-byte size and "WAVE".
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        notWave(fileName, QStringLiteral("no RIFF WAVE header"));

    WaveFile wave;
    bool formatRead = false;
    // The chunks after the header, each padded to an even size.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                notWave(fileName, QStringLiteral("a short format chunk"));
            if (le16(bytes, body) != PcmFormatTag)
                notWave(fileName, QStringLiteral("format %1 is not PCM").arg(le16(bytes, body)));
            // Reads the PCM fields at their offsets in the chunk: channels at 2, sample rate at 4
            // and bits per sample at 14.
            wave.format = {int(le32(bytes, body + 4)), le16(bytes, body + 2), le16(bytes, body + 14)};
            formatRead = true;
        } else if (id == "data") {
            if (!formatRead)
                notWave(fileName, QStringLiteral("data before the format"));
            // A declared size beyond the file's end is clamped, then cut to whole frames: 1001
            // bytes at 4 bytes a frame keep 1000. qMax avoids a modulo by zero.
            const qsizetype available = qMin<qint64>(size, bytes.size() - body);
            wave.samples = bytes.mid(body, available - available % qMax(1, wave.format.bytesPerFrame()));
            // Only the first data chunk is read; any later chunks are ignored.
            break;
        }
        // Odd-sized chunks carry a pad byte: a body of 7 bytes puts the next chunk 8 bytes on.
        at = body + size + (size & 1);
    }
    const WaveFormat &format = wave.format;
    if (!formatRead)
        notWave(fileName, QStringLiteral("no format chunk"));
    // Checked after the loop, so an unsupported format is reported with its channel count, bit
    // depth and sample rate.
    if (format.channels < 1 || format.sampleRate < 1 || (format.bitsPerSample != 8 && format.bitsPerSample != 16))
        notWave(fileName, QStringLiteral("%1 channels of %2-bit samples at %3 Hz")
                              .arg(format.channels)
                              .arg(format.bitsPerSample)
                              .arg(format.sampleRate));
    return wave;
}
