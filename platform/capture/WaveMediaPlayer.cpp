/*
 * Keeps a wave file's samples in memory, tracks a byte position and a Mode, and leaves the sound
 * itself to the subclass's device hooks. open() loads the file through WaveFile::read. play()
 * hands the samples from the position to startOutput() and then derives the position from
 * outputMilliseconds(). startRecording() rewrites the file through a WaveFileWriter with the
 * samples before the position, and samplesRecorded() appends to file and memory alike. stop()
 * brings every mode back to Stopped.
 */
#include "platform/capture/WaveMediaPlayer.h"

#include "platform/capture/WaveFileWriter.h"
#include "platform/system/Exceptions.h"

WaveMediaPlayer::WaveMediaPlayer(QObject *parent)
    : QObject(parent)
{
}

// Subclasses stop their devices in their own destructors; the file stays as it is.
WaveMediaPlayer::~WaveMediaPlayer() = default;

void WaveMediaPlayer::open()
{
    // Closing first means a read that throws leaves the player closed and NotReady.
    close();
    WaveFile wave = WaveFile::read(m_fileName);
    m_format = wave.format;
    m_samples = std::move(wave.samples);
    m_position = 0;
    m_open = true;
    m_mode = Mode::Stopped;
}

void WaveMediaPlayer::close()
{
    if (!m_open)
        return;
    stop();
    m_samples.clear();
    m_position = 0;
    m_open = false;
    m_mode = Mode::NotReady;
}

void WaveMediaPlayer::requireOpen() const
{
    if (!m_open)
        throw Exception(QStringLiteral("The audio file \"%1\" is not open.").arg(m_fileName));
}

qint64 WaveMediaPlayer::length() const
{
    requireOpen();
    return m_format.millisecondsFor(m_samples.size());
}

qint64 WaveMediaPlayer::position() const
{
    requireOpen();
    if (m_mode == Mode::Playing)
        return m_format.millisecondsFor(
            qMin<qint64>(m_samples.size(), m_playStart + m_format.bytesFor(outputMilliseconds())));
    return m_format.millisecondsFor(m_position);
}

void WaveMediaPlayer::setPosition(qint64 milliseconds)
{
    requireOpen();
    m_position = qBound<qint64>(0, m_format.bytesFor(milliseconds), m_samples.size());
}

void WaveMediaPlayer::startRecording()
{
    requireOpen();
    stop();
    // The device starts before the file is touched, so a failing startInput() leaves file and
    // samples as they were.
    startInput(m_format);
    try {
        const QByteArray kept = m_samples.left(m_position);
        m_writer = std::make_unique<WaveFileWriter>(m_fileName, m_format);
        m_writer->append(kept);
        m_samples = kept;
    } catch (...) {
        stopInput();
        m_writer.reset();
        throw;
    }
    m_mode = Mode::Recording;
}

void WaveMediaPlayer::samplesRecorded(QByteArrayView samples)
{
    if (!m_writer)
        return;
    try {
        m_writer->append(samples);
    } catch (...) {
        // A full disk ends the recording; what was written before is kept.
        stopInput();
        m_writer.reset();
        m_mode = Mode::Stopped;
        throw;
    }
    // Memory is extended only after the file write succeeded.
    m_samples.append(samples);
    m_position = m_samples.size();
}

void WaveMediaPlayer::play()
{
    requireOpen();
    stop();
    m_playStart = m_position;
    startOutput(m_format, m_samples.mid(m_position));
    m_mode = Mode::Playing;
}

void WaveMediaPlayer::outputFinished()
{
    if (m_mode != Mode::Playing)
        return;
    stopOutput();
    m_position = m_samples.size();
    m_mode = Mode::Stopped;
    Q_EMIT notify(Mode::Playing);
}

void WaveMediaPlayer::pause()
{
    requireOpen();
    if (m_mode != Mode::Playing)
        return;
    // Taken while still Playing, since position() reads the device time only in that mode.
    m_position = m_format.bytesFor(position());
    stopOutput();
    m_mode = Mode::Paused;
}

void WaveMediaPlayer::stop()
{
    requireOpen();
    switch (m_mode) {
    case Mode::Playing:
        m_position = m_format.bytesFor(position());
        stopOutput();
        break;
    case Mode::Recording:
        stopRecording();
        break;
    default:
        break;
    }
    m_mode = Mode::Stopped;
}

void WaveMediaPlayer::stopRecording()
{
    // The last samples the device still holds come in before it stops.
    stopInput();
    // The writer leaves m_writer and the mode becomes Stopped before save(). A throwing save
    // therefore still leaves the player stopped, and later samples are ignored.
    const std::unique_ptr<WaveFileWriter> writer = std::move(m_writer);
    m_mode = Mode::Stopped;
    writer->save();
    Q_EMIT notify(Mode::Recording);
}

void WaveMediaPlayer::save()
{
    requireOpen();
    if (m_mode == Mode::Recording)
        stop();
}
