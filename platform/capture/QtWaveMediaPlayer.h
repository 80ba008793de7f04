#pragma once

#include "platform/capture/WaveMediaPlayer.h"

#include <QBuffer>
#include <memory>

class QAudioSink;
class QAudioSource;

// The wave player on the system's default sound input and output (Qt Multimedia).
class QtWaveMediaPlayer : public WaveMediaPlayer
{
    Q_OBJECT

public:
    explicit QtWaveMediaPlayer(QObject *parent = nullptr);
    ~QtWaveMediaPlayer() override;

protected:
    void startInput(const WaveFormat &format) override;
    void stopInput() override;
    void startOutput(const WaveFormat &format, const QByteArray &samples) override;
    void stopOutput() override;
    qint64 outputMilliseconds() const override;

private:
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr; // the source's
    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_output;
    int m_outputRun = 0; // tells a finished output from one stopped since
};
