#pragma once

#include "framework/forms/utThemeSupport.h"
#include "platform/capture/WaveMediaPlayer.h"
#include "ui_fmSoundRcr.h"

#include <QTemporaryDir>
#include <memory>

class QTimer;

// A time in milliseconds as the recorder shows it, "mm:ss" rounded to the second; the minutes
// keep their last two digits only (6,000,000 ms reads "00:00").
QString MediaTimeText(qint64 milliseconds);

// The "Audio Recorder": records from the sound input into a wave file in a private working
// folder, appends to the recording, plays it back with a position bar, takes a file name and
// comments, and on Save leaves the finished wave file (Filename) for its caller to store. Freeing
// the form deletes every file and the folder it made.
class TfrmSoundRcr : public TNoxThemeForm, public Ui::TfrmSoundRcr
{
    Q_OBJECT

public:
    // On the system's sound devices.
    explicit TfrmSoundRcr(QWidget *parent = nullptr);
    explicit TfrmSoundRcr(std::unique_ptr<WaveMediaPlayer> player, QWidget *parent = nullptr);
    ~TfrmSoundRcr() override;

    // The working folder, the blank working file and the player on it.
    void FormCreate() override;

    // The saved wave file; empty until Save succeeds.
    QString Filename() const { return fFilename; }
    // The working folder (no trailing delimiter).
    QString Filepath() const { return fFilePath; }
    QString Comments() const;
    bool CommentsVisible() const { return fCommentsVisible; }
    void SetCommentsVisible(bool value);
    // The working wave file, the folder's "AudioFile.wav".
    QString WorkingFileName() const;

    WaveMediaPlayer &MediaPlayer() const { return *FMediaPlayer; }

    // Closes the player as the form closes.
    void done(int result) override;

private:
    void ConnectHandlers();
    void Reset();
    void ShowLength();
    void ShowPosition();
    void SetButtons(std::initializer_list<QPushButton *> on, std::initializer_list<QPushButton *> off);

    void btnRecordClick();
    void btnAppendClick();
    void btnStopClick();
    void btnPlayClick();
    void btnPauseClick();
    void btnClearClick();
    void btnSaveClick();
    void tmrMediaTimer();
    void MediaPlayerNotify(WaveMediaPlayer::Mode AMode);
    void edFilenameChange();

    std::unique_ptr<WaveMediaPlayer> FMediaPlayer;
    QTimer *tmrMedia = nullptr;
    std::unique_ptr<QTemporaryDir> FFolder;
    QString fFilename;
    QString fFilePath;
    bool fCommentsVisible = false;
    // Something was recorded since the last Clear; the position timer stops at its next tick.
    bool Recorded = false;
    bool StopTimer = false;
};
