/*
 * Records and plays raw PCM on the system's default sound devices through Qt Multimedia. For
 * input, a QAudioSource is started and its readyRead hands every available byte to
 * samplesRecorded; stopInput drains what is left. For output, the samples go into a QBuffer that a
 * QAudioSink reads, and m_outputRun counts starts and stops so that an idle notice queued from an
 * earlier sink is ignored. Both directions check the device and the format first and throw
 * EEnvironmentError with a message meant for the user.
 */
#include "platform/capture/QtWaveMediaPlayer.h"

#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>

namespace {

QAudioFormat audioFormat(const WaveFormat &format)
{
    QAudioFormat audio;
    audio.setSampleRate(format.sampleRate);
    audio.setChannelCount(format.channels);
    // Only 8 bits chooses unsigned 8-bit samples; every other bit depth is given as signed 16-bit.
    audio.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return audio;
}

QString formatText(const WaveFormat &format)
{
    return QStringLiteral("%1 Hz, %2 channel(s), %3-bit")
        .arg(format.sampleRate)
        .arg(format.channels)
        .arg(format.bitsPerSample);
}

// The device, when there is one and it takes the format.
void checkDevice(const QAudioDevice &device, const QAudioFormat &audio, const WaveFormat &format,
                 const QString &direction)
{
    // direction is "input" or "output" and is filled into the message.
    if (device.isNull())
        throw EEnvironmentError(QStringLiteral("No sound %1 device is available. Connect one (or choose it in the "
                                               "computer's sound settings) and try again.")
                                    .arg(direction));
    if (!device.isFormatSupported(audio))
        throw EEnvironmentError(QStringLiteral("The sound %1 device \"%2\" does not take %3 sound. Choose another "
                                               "device in the computer's sound settings and try again.")
                                    .arg(direction, device.description(), formatText(format)));
}

} // namespace

QtWaveMediaPlayer::QtWaveMediaPlayer(QObject *parent)
    : WaveMediaPlayer(parent)
{
}

QtWaveMediaPlayer::~QtWaveMediaPlayer()
{
    if (m_source)
        m_source->stop();
    if (m_sink)
        m_sink->stop();
}

void QtWaveMediaPlayer::startInput(const WaveFormat &format)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    const QAudioFormat audio = audioFormat(format);
    checkDevice(device, audio, format, QStringLiteral("input"));
    // The source stays in a local unique_ptr until recording has started, so the throw below
    // destroys it and leaves m_source as it was.
    auto source = std::make_unique<QAudioSource>(device, audio);
    QIODevice *input = source->start();
    if (!input || source->error() != QAudio::NoError)
        throw EEnvironmentError(QStringLiteral("The sound input device \"%1\" could not start recording. Close other "
                                               "programs that use it and try again.")
                                    .arg(device.description()));
    // m_input is null after stopInput, so a late signal records nothing.
    connect(input, &QIODevice::readyRead, this, [this] {
        guarded([this] {
            if (m_input)
                samplesRecorded(m_input->readAll());
        });
    });
    m_source = std::move(source);
    m_input = input;
}

void QtWaveMediaPlayer::stopInput()
{
    if (!m_source)
        return;
    // The members are emptied first. The bytes still buffered are read before the source stops, so
    // the end of the recording is not lost.
    const std::unique_ptr<QAudioSource> source = std::move(m_source);
    QIODevice *input = std::exchange(m_input, nullptr);
    const QByteArray rest = input->readAll();
    source->stop();
    if (!rest.isEmpty())
        samplesRecorded(rest);
}

void QtWaveMediaPlayer::startOutput(const WaveFormat &format, const QByteArray &samples)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat audio = audioFormat(format);
    checkDevice(device, audio, format, QStringLiteral("output"));
    // The old output is stopped only after the new device passed its checks.
    stopOutput();
    m_output.setData(samples);
    m_output.open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, audio);
    // Example: a start takes run 1, then stopOutput makes it 2. An IdleState queued from the first
    // sink then arrives with run 1 and is ignored.
    const int run = ++m_outputRun;
    // Queued: the sink is not stopped from inside its own signal.
    connect(
        m_sink.get(), &QAudioSink::stateChanged, this,
        [this, run](QAudio::State state) {
            // IdleState means the sink has read the whole buffer, so the samples have been played
            // out.
            guarded([&] {
                if (run == m_outputRun && state == QAudio::IdleState)
                    outputFinished();
            });
        },
        Qt::QueuedConnection);
    m_sink->start(&m_output);
    // stopOutput here raises the run count, so nothing from the failed sink is reported as
    // finished.
    if (m_sink->error() != QAudio::NoError) {
        stopOutput();
        throw EEnvironmentError(QStringLiteral("The sound output device \"%1\" could not start playing. Close other "
                                               "programs that use it and try again.")
                                    .arg(device.description()));
    }
}

void QtWaveMediaPlayer::stopOutput()
{
    // The count is raised even when no sink exists, so every stop makes older queued notices
    // stale.
    ++m_outputRun;
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_output.close();
}

qint64 QtWaveMediaPlayer::outputMilliseconds() const
{
    // processedUSecs is in microseconds: 1,500,000 gives 1500 ms. Without a sink the result is 0.
    return m_sink ? m_sink->processedUSecs() / 1000 : 0;
}
