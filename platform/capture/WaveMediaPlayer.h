#pragma once

#include "platform/capture/WaveFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class WaveFileWriter;

// Records into and plays a PCM wave file. Times are in milliseconds. The file's samples are held
// in memory; a recording is written into the file as it comes (through a WaveFileWriter) and the
// file is complete once the recording stops. Every call but fileName() and mode() needs an open
// file and raises Exception without one.
//
// The sound itself goes through the devices of a subclass: samples come in through
// samplesRecorded() between startInput() and stopInput(), and go out from startOutput() until
// stopOutput(), or until outputFinished() tells that all were played.
class WaveMediaPlayer : public QObject
{
    Q_OBJECT

public:
    enum class Mode { NotReady, Stopped, Playing, Recording, Paused };

    explicit WaveMediaPlayer(QObject *parent = nullptr);
    ~WaveMediaPlayer() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Reads the file; stopped at its start. Raises Exception when it is no PCM wave file.
    void open();
    // Stops, then lets go of the file; not ready until opened again.
    void close();

    Mode mode() const { return m_mode; }
    qint64 length() const;
    qint64 position() const;
    // Within the sound; a recording or playback goes on from there only when started anew.
    void setPosition(qint64 milliseconds);

    // Records from the position on, in the file's format; what followed the position is
    // replaced. Raises Exception, and nothing changes, when no device can record.
    void startRecording();
    // Plays from the position to the end, where notify(Mode::Playing) tells that it ended.
    void play();
    // Stops playing where it is.
    void pause();
    // Stops playing or recording; the file is complete afterwards, and notify(Mode::Recording)
    // tells that a recording ended.
    void stop();
    // The recording into the file: a recording in progress is stopped. The file is written as the
    // sound comes, so nothing else is left to do.
    void save();

Q_SIGNALS:
    // What ended: playback that reached the end by itself (Playing), or a recording (Recording).
    void notify(WaveMediaPlayer::Mode mode);

protected:
    virtual void startInput(const WaveFormat &format) = 0;
    virtual void stopInput() = 0;
    virtual void startOutput(const WaveFormat &format, const QByteArray &samples) = 0;
    virtual void stopOutput() = 0;
    // The time played since startOutput().
    virtual qint64 outputMilliseconds() const = 0;

    void samplesRecorded(QByteArrayView samples);
    void outputFinished();

private:
    void requireOpen() const;
    void stopRecording();

    QString m_fileName;
    bool m_open = false;
    Mode m_mode = Mode::NotReady;
    WaveFormat m_format;
    QByteArray m_samples;
    qint64 m_position = 0; // in bytes, on a frame
    qint64 m_playStart = 0;
    std::unique_ptr<WaveFileWriter> m_writer; // while recording
};
