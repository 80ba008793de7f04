#pragma once

#include <QByteArray>
#include <QString>

// The PCM format of a wave file's samples.
struct WaveFormat
{
    int sampleRate = 22050;
    int channels = 1;
    int bitsPerSample = 8; // 8-bit samples are unsigned, 16-bit ones signed

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    int bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
    // The bytes of the whole frames that sound within the time, and the time of the bytes.
    qint64 bytesFor(qint64 milliseconds) const;
    qint64 millisecondsFor(qint64 bytes) const;
    bool operator==(const WaveFormat &) const = default;
};

// A PCM wave file read whole: its format and its samples (whole frames; a data chunk that
// claims more than the file holds gives what is there).
struct WaveFile
{
    WaveFormat format;
    QByteArray samples;

    // Raises Exception when the file cannot be read or holds no PCM sound of 8 or 16 bits.
    static WaveFile read(const QString &fileName);
};
