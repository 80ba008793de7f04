#pragma once

#include "platform/capture/WaveMediaPlayer.h"
#include "platform/system/Exceptions.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <optional>

// A wave player whose sound devices the test plays: feed() hands a recording in progress the
// samples of some milliseconds at one level, advance() moves playback on (to the end finishes
// it). Without an input (noInput) recording fails as it does on a computer without one.
class FakeWaveMediaPlayer : public WaveMediaPlayer
{
public:
    using WaveMediaPlayer::WaveMediaPlayer;

    void feed(qint64 milliseconds, char level = char(0x80))
    {
        ASSERT_TRUE(m_input) << "not recording";
        samplesRecorded(QByteArray(m_input->bytesFor(milliseconds), level));
    }

    void advance(qint64 milliseconds)
    {
        ASSERT_TRUE(m_output) << "not playing";
        m_played += milliseconds;
        if (m_played >= m_output->millisecondsFor(m_outputBytes))
            outputFinished();
    }

    bool recording() const { return m_input.has_value(); }
    bool playing() const { return m_output.has_value(); }

    bool noInput = false;

protected:
    void startInput(const WaveFormat &format) override
    {
        if (noInput)
            throw EEnvironmentError(QStringLiteral("No sound input device is available."));
        m_input = format;
    }
    void stopInput() override { m_input.reset(); }
    void startOutput(const WaveFormat &format, const QByteArray &samples) override
    {
        m_output = format;
        m_outputBytes = samples.size();
        m_played = 0;
    }
    void stopOutput() override { m_output.reset(); }
    qint64 outputMilliseconds() const override { return m_played; }

private:
    std::optional<WaveFormat> m_input;
    std::optional<WaveFormat> m_output;
    qint64 m_outputBytes = 0;
    qint64 m_played = 0;
};
