/*
 * Tests the wave layer: WaveFileWriter's header and padding, WaveFile::read and its refusals, the
 * WaveMediaPlayer rules through FakeWaveMediaPlayer, and QtWaveMediaPlayer on the machine's real
 * sound devices. Written files are read back with readFile() and decoded by Qt's own QWaveDecoder
 * through decode(), so each header is judged by a separate reader. The player fixture writes the
 * blank seed wave into a temporary folder and opens it before each test. feed() and advance() take
 * milliseconds, and in the seed's format of 22050 Hz, one channel and 8 bits, one millisecond is
 * 22.05 bytes.
 */
#include "platform/capture/QtWaveMediaPlayer.h"
#include "platform/capture/WaveFile.h"
#include "platform/capture/WaveFileWriter.h"
#include "support/BlankWave.h"
#include "support/FakeWaveMediaPlayer.h"
#include "support/QtPrinters.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWaveDecoder>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A missing or unreadable file gives an empty array, which then fails the comparison instead of
// aborting the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper; the caller carries on after a failed
// open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The file as Qt's own wave decoder reads it.
struct Decoded
{
    QAudioFormat format;
    QByteArray samples;
};

Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QWaveDecoder decoder(&buffer);
    QSignalSpy known(&decoder, &QWaveDecoder::formatKnown);
    EXPECT_TRUE(decoder.open(QIODevice::ReadOnly));
    // The decoder parses on its device's readyRead, which a filled buffer does not send.
    if (known.isEmpty())
        QMetaObject::invokeMethod(&decoder, "handleData");
    // formatKnown must fire exactly once, whether during open() or through the forced handleData
    // call.
    EXPECT_EQ(known.count(), 1);
    return {decoder.audioFormat(), decoder.readAll()};
}

} // namespace

TEST(WaveFileWriter, WritesACanonicalHeaderWithTheSizesOfEachSave)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("take.wav"));
    WaveFileWriter writer(path, WaveFormat{22050, 1, 8});
    // Complete when made.
    EXPECT_EQ(readFile(path), QByteArray::fromHex("52494646"
                                                  "24000000"
                                                  "57415645"
                                                  "666d7420"
                                                  "10000000"
                                                  "0100"
                                                  "0100"
                                                  "22560000"
                                                  "22560000"
                                                  "0100"
                                                  "0800"
                                                  "64617461"
                                                  "00000000"));
    // An odd data chunk is padded; the pad is not data.
    writer.append("\x01\x02\x03");
    // save() rewrites the size fields and adds one pad byte after a data chunk of odd length.
    writer.save();
    QByteArray bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 48);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray::fromHex("28000000")); // 36 + 3 + 1
    // The data size counts the 3 real bytes, not the pad, while the size checked above includes
    // the pad.
    EXPECT_EQ(bytes.mid(40, 4), QByteArray::fromHex("03000000"));
    EXPECT_EQ(bytes.mid(44), QByteArray("\x01\x02\x03\x00", 4));
    // Appending after a save writes over the pad.
    writer.append("\x04\x05");
    writer.save();
    bytes = readFile(path);
    // 50 = 44 header bytes + 5 data bytes + 1 pad byte, since 5 is odd again.
    EXPECT_EQ(bytes.size(), 50);
    // dataSize() counts the samples only, without the pad.
    EXPECT_EQ(writer.dataSize(), 5);
    const Decoded decoded = decode(bytes);
    EXPECT_EQ(decoded.format.sampleRate(), 22050);
    EXPECT_EQ(decoded.format.channelCount(), 1);
    EXPECT_EQ(decoded.format.sampleFormat(), QAudioFormat::UInt8);
    EXPECT_EQ(decoded.samples, QByteArray("\x01\x02\x03\x04\x05"));

    // Stereo 16-bit.
    WaveFileWriter stereo(folder.filePath(QStringLiteral("stereo.wav")), WaveFormat{44100, 2, 16});
    // 8 bytes of stereo 16-bit audio are 2 frames of 4 bytes each.
    stereo.append(QByteArray(8, '\x11'));
    stereo.save();
    const Decoded wide = decode(readFile(folder.filePath(QStringLiteral("stereo.wav"))));
    EXPECT_EQ(wide.format.sampleRate(), 44100);
    EXPECT_EQ(wide.format.channelCount(), 2);
    EXPECT_EQ(wide.format.sampleFormat(), QAudioFormat::Int16);
    EXPECT_EQ(wide.samples.size(), 8);

    // The constructor already writes the file, so a path inside a missing folder throws there.
    EXPECT_THROW(WaveFileWriter(folder.filePath(QStringLiteral("missing/take.wav")), WaveFormat{}), Exception);
}

TEST(WaveFile, ReadsTheBlankSeedAndRefusesWhatIsNoPcmWave)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.wav"));
    // Every case in this test reuses the one path, overwriting it.
    writeFile(path, blankWave);
    const WaveFile blank = WaveFile::read(path);
    EXPECT_EQ(blank.format, (WaveFormat{22050, 1, 8}));
    EXPECT_TRUE(blank.samples.isEmpty());

    // A data chunk that claims more than the file holds gives what is there, in whole frames.
    QByteArray cut = blankWave;
    // Only the size field changes; the three bytes appended next are all the data the file really
    // holds.
    cut.replace(54, 4, QByteArray::fromHex("00100000"));
    writeFile(path, cut + "abc");
    // With one byte per frame in this format, each leftover byte is a whole frame, so all three
    // are kept.
    EXPECT_EQ(WaveFile::read(path).samples, QByteArray("abc"));

    // Each bad input is the seed with a few header bytes overwritten, and reason is the text that
    // must follow the colon in the exception message.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } bad[] = {
        {"text", "hello", "no RIFF WAVE header"},
        {"compressed", QByteArray(blankWave).replace(20, 2, QByteArray::fromHex("5500")), "format 85 is not PCM"},
        {"24-bit", QByteArray(blankWave).replace(34, 2, QByteArray::fromHex("1800")),
         "1 channels of 24-bit samples at 22050 Hz"},
        {"no format", QByteArray(blankWave).replace(12, 4, "junk"), "data before the format"},
    };
    for (const auto &c : bad) {
        writeFile(path, c.bytes);
        try {
            WaveFile::read(path);
            // Reached only when read() returned normally.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception &error) {
            EXPECT_EQ(error.message(), QStringLiteral("\"%1\" is not a PCM wave file: %2.").arg(path, c.reason))
                << c.name;
        }
    }
}

class WaveMediaPlayerTest : public ::testing::Test
{
protected:
    // Every test starts from the opened, empty seed file.
    void SetUp() override
    {
        path = folder.filePath(QStringLiteral("AudioFile.wav"));
        writeFile(path, blankWave);
        player.setFileName(path);
        player.open();
    }

    QTemporaryDir folder;
    QString path;
    // The fake is driven by feed() for recorded input and advance() for playback time.
    FakeWaveMediaPlayer player;
};

TEST_F(WaveMediaPlayerTest, RecordingAtThePositionReplacesWhatFollowsAndAppendsAtTheEnd)
{
    using Mode = WaveMediaPlayer::Mode;
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.length(), 0);
    // The spy starts here, so it counts only the signals sent by this recording.
    QSignalSpy notified(&player, &WaveMediaPlayer::notify);
    player.startRecording();
    EXPECT_EQ(player.mode(), Mode::Recording);
    player.feed(1000, 'a');
    // While recording, the position follows the recorded length.
    EXPECT_EQ(player.position(), 1000);
    player.stop();
    EXPECT_EQ(player.length(), 1000);
    EXPECT_FALSE(player.recording());
    ASSERT_EQ(notified.count(), 1);
    // notify carries the mode that just ended, here Recording.
    EXPECT_EQ(notified.at(0).at(0).value<WaveMediaPlayer::Mode>(), Mode::Recording);
    // Complete after the stop.
    EXPECT_EQ(decode(readFile(path)).samples, QByteArray(22050, 'a'));

    // Recording from the end appends to what is there.
    player.setPosition(player.length());
    player.startRecording();
    player.feed(500, 'b');
    player.save(); // stops first
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.length(), 1500);
    // 500 ms × 22.05 gives 11025 bytes of b after the 22050 bytes of a.
    EXPECT_EQ(decode(readFile(path)).samples, QByteArray(22050, 'a') + QByteArray(11025, 'b'));

    // From the middle: what followed is gone.
    player.setPosition(400);
    player.startRecording();
    player.feed(100, 'c');
    player.stop();
    // From 400 ms: 400 × 22.05 = 8820 bytes of a stay and 100 ms adds 2205 bytes of c; the rest of
    // the a bytes and all the b bytes are gone.
    EXPECT_EQ(decode(readFile(path)).samples, QByteArray(8820, 'a') + QByteArray(2205, 'c'));
    // Read back as recorded.
    player.close();
    EXPECT_EQ(player.mode(), Mode::NotReady);
    player.open();
    // Reopening takes the length from the file: 11025 bytes are 500 ms.
    EXPECT_EQ(player.length(), 500);
}

TEST_F(WaveMediaPlayerTest, PlaybackMovesThePositionPausesAndNotifiesItsEnd)
{
    using Mode = WaveMediaPlayer::Mode;
    player.startRecording();
    player.feed(2000);
    player.stop();
    QSignalSpy notified(&player, &WaveMediaPlayer::notify);
    player.setPosition(500);
    player.play();
    EXPECT_EQ(player.mode(), Mode::Playing);
    // 700 ms of playback from position 500.
    player.advance(700);
    EXPECT_EQ(player.position(), 1200);
    player.pause();
    EXPECT_EQ(player.mode(), Mode::Paused);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.position(), 1200);
    player.play();
    // 800 ms from 1200 lands exactly on the 2000 ms end, which stops playback and sends notify
    // with Playing.
    player.advance(800);
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0).at(0).value<WaveMediaPlayer::Mode>(), Mode::Playing);
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.position(), 2000);
    // A position beyond the end is the end.
    player.setPosition(99999);
    EXPECT_EQ(player.position(), 2000);
    // Stopping playback sends nothing.
    player.setPosition(0);
    player.play();
    player.stop();
    EXPECT_EQ(notified.count(), 1);
}

TEST_F(WaveMediaPlayerTest, NothingWorksOnAClosedFileAndAMissingInputChangesNothing)
{
    player.startRecording();
    player.feed(300);
    player.stop();
    const QByteArray recorded = readFile(path);

    // With noInput set, startRecording() throws, and mode, length and file bytes must all stay as
    // they were.
    player.noInput = true;
    EXPECT_THROW(player.startRecording(), Exception);
    EXPECT_EQ(player.mode(), WaveMediaPlayer::Mode::Stopped);
    EXPECT_EQ(player.length(), 300);
    EXPECT_EQ(readFile(path), recorded);

    player.close();
    // Each call runs on the closed player and must throw the same not-open message naming the
    // path.
    for (const auto &call : std::initializer_list<std::function<void()>>{
             [&] { player.length(); }, [&] { player.play(); }, [&] { player.startRecording(); },
             [&] { player.setPosition(0); }, [&] { player.save(); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const Exception &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The audio file \"%1\" is not open.").arg(path));
        }
    }
    player.close(); // twice is fine
}

namespace {

// The system's player on a blank wave file, opened.
std::unique_ptr<QtWaveMediaPlayer> openedPlayer(const QString &path)
{
    // Writing the seed first means the player always opens an empty file.
    writeFile(path, blankWave);
    auto player = std::make_unique<QtWaveMediaPlayer>();
    player->setFileName(path);
    player->open();
    return player;
}

} // namespace

// Only where the system has no sound input (as CI): the plain error the recorder shows.
TEST(QtWaveMediaPlayer, WithoutASoundInputRecordingIsRefusedWithWhatToDo)
{
    // Runs only on a machine with no input device; elsewhere it is skipped.
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "the system has a sound input";
    QTemporaryDir folder;
    const auto player = openedPlayer(folder.filePath(QStringLiteral("AudioFile.wav")));
    try {
        player->startRecording();
        FAIL() << "recorded without a sound input";
    } catch (const EEnvironmentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No sound input device is available. Connect one (or choose it in "
                                                  "the computer's sound settings) and try again."));
    }
}

// Only where the system has a sound input (CI has none).
TEST(QtWaveMediaPlayer, RecordsFromTheDefaultInputAndPlaysItBack)
{
    if (QMediaDevices::audioInputs().isEmpty() || QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no sound input or output device";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("AudioFile.wav"));
    const auto player = openedPlayer(path);
    player->startRecording();
    // Half a second of real recording; the check below accepts anything over 100 ms to allow for
    // device start-up.
    QTest::qWait(500);
    player->stop();
    EXPECT_GT(player->length(), 100);
    const Decoded decoded = decode(readFile(path));
    EXPECT_EQ(decoded.format.sampleRate(), 22050);
    // With one byte per sample, bytes × 1000 / 22050 is the length in ms, truncated by integer
    // division, e.g. 11025 bytes give 500.
    EXPECT_EQ(decoded.samples.size() * 1000 / 22050, player->length());

    QSignalSpy notified(player.get(), &WaveMediaPlayer::notify);
    player->setPosition(0);
    player->play();
    // The end of playback must be reported through notify within 5 s.
    EXPECT_TRUE(notified.wait(5000));
    EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::Stopped);
}
