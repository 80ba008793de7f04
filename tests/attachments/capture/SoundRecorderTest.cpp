/*
 * Drives the audio recorder form TfrmSoundRcr with mouse clicks and typed keys. A
 * FakeWaveMediaPlayer is handed to the form at construction, and the test keeps a pointer to it to
 * feed recorded time at chosen byte levels and to advance playback. Each fixture test builds and
 * shows a fresh form in SetUp, then checks the enabled buttons, the length and time labels, the
 * message boxes caught by MessageBoxRecorder, and the wave file in the form's temporary folder.
 * Saved files are read back through Qt's own QWaveDecoder, so the headers and samples are checked
 * apart from the recorder's writing code.
 */
#include "attachments/capture/fmSoundRcr.h"
#include "framework/util/_stdlib.h"
#include "support/BlankWave.h"
#include "support/Components.h"
#include "support/CrashDialogRecorder.h"
#include "support/FakeWaveMediaPlayer.h"
#include "support/KeyInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/MnemonicKeys.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>
#include <QWaveDecoder>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened. A missing file then compares unequal to
// blankWave instead of failing inside the helper.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pairs the format parsed from a wave header with the raw sample bytes that follow it.
struct Decoded
{
    QAudioFormat format;
    QByteArray samples;
};

// The file as Qt's own wave decoder reads it.
Decoded decode(const QString &path)
{
    // The whole file is loaded into memory first, so the decoder reads from a buffer that already
    // holds all of its data.
    QBuffer buffer;
    buffer.setData(readFile(path));
    buffer.open(QIODevice::ReadOnly);
    QWaveDecoder decoder(&buffer);
    // Counts formatKnown emissions, so the test can tell whether the header was parsed when open
    // returned.
    QSignalSpy known(&decoder, &QWaveDecoder::formatKnown);
    EXPECT_TRUE(decoder.open(QIODevice::ReadOnly));
    if (known.isEmpty()) // it parses on readyRead, which a filled buffer does not send
        QMetaObject::invokeMethod(&decoder, "handleData");
    // Exactly one emission means the header was parsed once. The failure message names the file.
    EXPECT_EQ(known.count(), 1) << path.toStdString();
    // Once the format is known, readAll yields only the sample bytes after the header.
    return {decoder.audioFormat(), decoder.readAll()};
}

// The recorder on a fake player, shown.
class SoundRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer is taken before ownership moves into the form. It stays valid for as
        // long as the form lives.
        auto fake = std::make_unique<FakeWaveMediaPlayer>();
        player = fake.get();
        form = constructForm<TfrmSoundRcr>(std::move(fake));
        form->show();
        // Waiting for exposure makes later clicks and focus changes reach a visible window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void click(QPushButton *button)
    {
        // A disabled button would swallow the click silently, so this fails instead. As an ASSERT
        // in a void helper, it returns only from click, not from the test.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The enabled buttons among the recorder's own, in the form's order.
    QString enabledButtons() const
    {
        QStringList names;
        for (const QPushButton *button : {form->btnPlay, form->btnPause, form->btnStop, form->btnRecord,
                                          form->btnAppend, form->btnClear, form->btnSave})
            if (button->isEnabled())
                names << QString(button->text()).remove(u'&');
        return names.join(u' ');
    }

    // Types the name over the file name edit's text.
    void typeName(const QString &name)
    {
        form->edFilename->setFocus();
        // Ctrl+A selects the whole text, so the typed name replaces it. For an empty name, Delete
        // clears the selection.
        sendKey(form->edFilename, Qt::Key_A, {}, Qt::ControlModifier);
        if (name.isEmpty())
            sendKey(form->edFilename, Qt::Key_Delete);
        else
            typeKeys(form->edFilename, name);
    }

    // Record for the time at the level, then Stop.
    void recordTake(qint64 milliseconds, char level, QPushButton *start)
    {
        // The start button is either Record or Append. Stop ends the take after the player has
        // been fed the given time at that byte level.
        click(start);
        player->feed(milliseconds, level);
        click(form->btnStop);
    }

    // Records each message box shown as its kind and text, for example "error: ...".
    MessageBoxRecorder boxes;
    FakeWaveMediaPlayer *player = nullptr;
    std::unique_ptr<TfrmSoundRcr> form;
};

} // namespace

TEST(SoundRecorder, TimesReadAsMinutesAndSecondsOfTwoDigits)
{
    // The expected texts round to the nearest second: 499 ms reads 00:00 and 59500 ms reads 01:00.
    // 3600000 ms reads 60:00, and 6000000 ms (100 minutes) reads 00:00, so only two minute digits
    // are kept.
    const std::pair<qint64, const char *> cases[] = {{0, "00:00"},     {499, "00:00"},     {59499, "00:59"},
                                                     {59500, "01:00"}, {3600000, "60:00"}, {6000000, "00:00"}};
    for (const auto &[milliseconds, text] : cases)
        EXPECT_EQ(MediaTimeText(milliseconds), QString::fromLatin1(text)) << milliseconds;
}

// Every Alt key of the form reaches one control, its menus included.
TEST_F(SoundRecorderTest, NoTwoControlsShareAnAltKey)
{
    // Alt keys are delivered to the active window, so the form is made active before the clashes
    // are collected.
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(clashingMenuKeys(form.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList());
}

TEST_F(SoundRecorderTest, StartsFromTheBlankWaveInAPrivateFolder)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Audio Recorder"));
    EXPECT_EQ(readFile(QStringLiteral(":/WAVE/BlankWave")), blankWave);
    EXPECT_EQ(readFile(form->WorkingFileName()), blankWave);
    EXPECT_EQ(form->WorkingFileName(), form->Filepath() + QStringLiteral("/AudioFile.wav"));
    const QFileInfo folder(form->Filepath());
    EXPECT_EQ(folder.absolutePath(), QDir::tempPath());
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("Audio")));
    // Group and others must have no read access, and others no write access, to the recording
    // folder.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(form->edFilename->text(), QStringLiteral("AudioFile.wav"));
    EXPECT_TRUE(form->mmComments->isVisible());
    EXPECT_FALSE(form->btnOpen->isVisible());
    EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::Stopped);
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("00:00"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("Record"));
}

TEST_F(SoundRecorderTest, ButtonsFollowRecordStopPlayPauseClearAndAppend)
{
    click(form->btnRecord);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Stop Save"));
    EXPECT_TRUE(player->recording());
    // No level is given here, so the player's default byte level is recorded.
    player->feed(2000);
    // The 1 ms timer shows the recording's length as it grows.
    QTest::qWait(20);
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("00:02"));
    click(form->btnStop);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Play Record Append Clear Save"));
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("00:02"));
    // The progress bar's maximum is the recording's length in milliseconds.
    EXPECT_EQ(form->barMedia->maximum(), 2000);

    click(form->btnPlay);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Pause Stop Save"));
    player->advance(1600);
    QTest::qWait(20);
    EXPECT_EQ(form->barMedia->value(), 1600);
    // 1600 ms rounds up to 00:02, the same rounding as in the time test.
    EXPECT_EQ(form->lblTime->text(), QStringLiteral("00:02"));
    click(form->btnPause);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Play Stop Save"));
    EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::Paused);
    // Play goes on from the bar's position; the end of playback works as Stop.
    click(form->btnPlay);
    // Playback resumes at 1600 ms. Another 400 ms reaches the 2000 ms end, which resets the
    // position to 0 and the buttons to those after Stop.
    EXPECT_EQ(player->position(), 1600);
    player->advance(400);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Play Record Append Clear Save"));
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(form->lblTime->text(), QStringLiteral("00:00"));

    click(form->btnAppend);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Stop Save"));
    player->feed(1000);
    click(form->btnStop);
    // The appended 1000 ms follows the first 2000 ms, giving 3000 ms, which reads 00:03.
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("00:03"));

    // The file name: empty disables Save.
    typeName(QString());
    EXPECT_EQ(enabledButtons(), QStringLiteral("Play Record Append Clear"));
    typeName(QStringLiteral("m"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("Play Record Append Clear Save"));

    click(form->btnClear);
    EXPECT_EQ(enabledButtons(), QStringLiteral("Record"));
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("00:00"));
    // Clear puts the blank wave back into the working file.
    EXPECT_EQ(readFile(form->WorkingFileName()), blankWave);
    // Nothing recorded: a name does not enable Save.
    typeName(QStringLiteral("memo"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("Record"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_F(SoundRecorderTest, AppendedSoundFollowsTheFirstTakeInTheSavedFile)
{
    recordTake(1000, 'a', form->btnRecord);
    recordTake(500, 'b', form->btnAppend);
    click(form->btnSave);
    // Save accepts and closes the dialog.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The default name: the working file itself is the result.
    EXPECT_EQ(form->Filename(), form->WorkingFileName());
    const Decoded saved = decode(form->Filename());
    EXPECT_EQ(saved.format.sampleRate(), 22050);
    EXPECT_EQ(saved.format.channelCount(), 1);
    EXPECT_EQ(saved.format.sampleFormat(), QAudioFormat::UInt8);
    // At 22050 mono one-byte samples per second, 1000 ms gives 22050 bytes and 500 ms gives 11025
    // bytes, for 33075 in all.
    ASSERT_EQ(saved.samples.size(), 33075);
    EXPECT_EQ(saved.samples, QByteArray(22050, 'a') + QByteArray(11025, 'b'));
    // After saving, the player reports NotReady.
    EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::NotReady);
}

TEST_F(SoundRecorderTest, RecordAgainStartsOverAndSaveDuringRecordingFinishesTheFile)
{
    recordTake(1000, 'a', form->btnRecord);
    click(form->btnRecord);
    player->feed(300, 'b');
    typeName(QStringLiteral("take two"));
    click(form->btnSave);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->Filename(), form->Filepath() + QStringLiteral("/take two.wav"));
    // 300 ms at 22050 samples per second gives 6615 bytes of 'b'. The first take of 'a' is gone,
    // because Record started over.
    EXPECT_EQ(decode(form->Filename()).samples, QByteArray(6615, 'b'));
    // Saving under another name leaves no working file beside the saved one.
    EXPECT_FALSE(QFile::exists(form->WorkingFileName()));
}

TEST_F(SoundRecorderTest, NamesTakeTheWaveExtensionAndForbiddenCharactersKeepTheFormOpen)
{
    recordTake(100, 'a', form->btnRecord);
    typeName(QStringLiteral("memo\"1"));
    click(form->btnSave);
    // The double quote is refused before anything is written. The result stays 0 and Filename
    // stays empty.
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("error: ") + FileNameCharsMessage});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
    EXPECT_TRUE(form->Filename().isEmpty());

    typeName(QStringLiteral("memo.mp3"));
    click(form->btnSave);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The typed extension is replaced by .wav.
    EXPECT_EQ(form->Filename(), form->Filepath() + QStringLiteral("/memo.wav"));
    EXPECT_EQ(decode(form->Filename()).samples, QByteArray(2205, 'a'));
    // The folder holds only the saved file; the working file is not left in it.
    EXPECT_EQ(QDir(form->Filepath()).entryList(QDir::Files), QStringList{QStringLiteral("memo.wav")});
}

TEST_F(SoundRecorderTest, ANameTheFileSystemRefusesWarnsAndAnotherNameSaves)
{
    recordTake(100, 'a', form->btnRecord);
    // A 300-character name is longer than common file systems allow for a single name, so writing
    // the file fails.
    typeName(QString(300, u'n'));
    click(form->btnSave);
    EXPECT_EQ(boxes.shown,
              QStringList{QStringLiteral("warning: Unable to save the audio file. \n\rPlease check the filename.")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
    // The recording plays again.
    EXPECT_EQ(enabledButtons(), QStringLiteral("Play Record Append Clear Save"));
    // Playing to the 100 ms end shows that the player is usable again after the failed save.
    click(form->btnPlay);
    player->advance(100);
    EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::Stopped);

    typeName(QStringLiteral("memo"));
    click(form->btnSave);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(decode(form->Filename()).samples, QByteArray(2205, 'a'));
}

TEST_F(SoundRecorderTest, WithoutAnInputRecordReportsTheErrorAndChangesNoButton)
{
    // Makes the player report no input device when recording starts.
    player->noInput = true;
    CrashDialogRecorder reporter;
    click(form->btnRecord);
    // The missing device is reported only in a message box, not through the crash dialog.
    EXPECT_FALSE(reporter.reported()) << "a missing device is no fault of the program";
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("error: No sound input device is available.")});
    EXPECT_EQ(enabledButtons(), QStringLiteral("Record"));
    EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::Stopped);
}

TEST(SoundRecorder, TheFolderGoesWithTheFormAfterSaveAndAfterCancel)
{
    // Runs the same steps once ending with Save and once ending with Cancel.
    for (const bool save : {true, false}) {
        auto fake = std::make_unique<FakeWaveMediaPlayer>();
        FakeWaveMediaPlayer *player = fake.get();
        auto form = constructForm<TfrmSoundRcr>(std::move(fake));
        form->show();
        QTest::mouseClick(form->btnRecord, Qt::LeftButton);
        player->feed(200);
        QTest::mouseClick(save ? form->btnSave : form->btnCancel, Qt::LeftButton);
        EXPECT_EQ(form->result(), save ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(player->mode(), WaveMediaPlayer::Mode::NotReady);
        const QString folder = form->Filepath();
        EXPECT_TRUE(QFileInfo::exists(folder));
        // Destroying the form removes its temporary folder, whichever button closed it.
        form.reset();
        EXPECT_FALSE(QFileInfo::exists(folder)) << save;
    }
}
