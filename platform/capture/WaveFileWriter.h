#pragma once

#include "platform/capture/WaveFile.h"

#include <QByteArrayView>
#include <QFile>

// Writes a PCM wave file while its samples come: a canonical header (RIFF, a 16-byte "fmt "
// chunk, "data") and the samples appended behind it. save() writes the RIFF and data sizes (and
// the pad byte after an odd data chunk), so the file is complete after every save; appending may
// go on afterwards.
class WaveFileWriter
{
public:
    // Creates the file, or empties it; raises Exception when it cannot be written.
    WaveFileWriter(const QString &fileName, const WaveFormat &format);

    void append(QByteArrayView samples);
    void save();

    qint64 dataSize() const { return m_dataSize; }
    QString fileName() const { return m_file.fileName(); }

    static constexpr qint64 HeaderSize = 44;

private:
    void writeAt(qint64 offset, QByteArrayView bytes);
    [[noreturn]] void failed() const;

    QFile m_file;
    WaveFormat m_format;
    qint64 m_dataSize = 0;
};
