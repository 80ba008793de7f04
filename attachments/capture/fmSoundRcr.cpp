/*
 * A modal audio recorder over a WaveMediaPlayer. FormCreate makes a private temporary folder and a
 * working wave file copied from a blank resource, and the buttons record, append, play, pause,
 * stop and clear on that file. A one-millisecond timer mirrors the player's position and length
 * into the slider and labels; StopTimer lets it take one last reading and stop. Save checks the
 * name, saves and closes the player, renames the working file within the same folder and accepts,
 * after which Filename names the result. The destructor deletes all of it, so the form must
 * outlive any use of Filename.
 */
#include "attachments/capture/fmSoundRcr.h"

#include "framework/util/_stdlib.h"
#include "platform/capture/QtWaveMediaPlayer.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QTimer>

static void initSoundRcrResources()
{
    // Called from the constructor so the blank wave resource read by Reset is registered before
    // first use.
    Q_INIT_RESOURCE(fmSoundRcr);
}

namespace {

const QString WorkingFile = QStringLiteral("AudioFile.wav");
const QString WaveExtension = QStringLiteral(".wav");

// Two digits: "0" and the number, cut to its last two characters.
QString twoDigits(qint64 value)
{
    // Examples: 5 gives "05", 42 gives "42", and 123 gives "23".
    return (QStringLiteral("0") + QString::number(value)).right(2);
}

// The name with its extension replaced ("memo.mp3" -> "memo.wav"; "memo" -> "memo.wav"); the
// name holds no folder delimiters.
QString changeFileExt(const QString &name, const QString &extension)
{
    // Only the last dot counts: "a.b.mp3" gives "a.b.wav", and "x." gives "x.wav".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot >= 0 ? name.left(dot) : name) + extension;
}

QIcon recordIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkRed);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

} // namespace

QString MediaTimeText(qint64 milliseconds)
{
    // Adding 500 rounds to the nearest second. Example: 59,600 ms becomes 60,100, giving 1 minute
    // and 60 % 60 = 0 seconds, which reads "01:00".
    const qint64 minutes = (milliseconds + 500) / 60000;
    const qint64 seconds = ((milliseconds + 500) / 1000) % 60;
    return twoDigits(minutes) + u':' + twoDigits(seconds);
}

TfrmSoundRcr::TfrmSoundRcr(QWidget *parent)
    : TfrmSoundRcr(std::make_unique<QtWaveMediaPlayer>(), parent)
{
}

TfrmSoundRcr::TfrmSoundRcr(std::unique_ptr<WaveMediaPlayer> player, QWidget *parent)
    : TNoxThemeForm(parent)
    , FMediaPlayer(std::move(player))
{
    initSoundRcrResources();
    setupUi(this);
    tmrMedia = new QTimer(this);
    tmrMedia->setObjectName(QStringLiteral("tmrMedia"));
    // A 1 ms interval makes the timer tick as often as the event loop lets it while media runs.
    tmrMedia->setInterval(1);
    const QStyle *look = style();
    btnPlay->setIcon(look->standardIcon(QStyle::SP_MediaPlay));
    btnPause->setIcon(look->standardIcon(QStyle::SP_MediaPause));
    btnStop->setIcon(look->standardIcon(QStyle::SP_MediaStop));
    btnRecord->setIcon(recordIcon());
    btnAppend->setIcon(look->standardIcon(QStyle::SP_MediaSeekForward));
    btnClear->setIcon(look->standardIcon(QStyle::SP_DialogResetButton));
    ConnectHandlers();
}

// Nothing the form made stays behind: the saved file, the working file and the folder go.
TfrmSoundRcr::~TfrmSoundRcr()
{
    // Closing inside guarded means a failing close does not stop the file removal below.
    guarded([this] { FMediaPlayer->close(); });
    // The saved file exists only after a successful Save; it is deleted here, so the caller must
    // keep the form alive while using it.
    if (!fFilename.isEmpty())
        QFile::remove(fFilename);
    // FFolder is null when FormCreate never ran. The working file is removed before the folder
    // that holds it.
    if (FFolder) {
        QFile::remove(WorkingFileName());
        FFolder->remove();
    }
}

void TfrmSoundRcr::ConnectHandlers()
{
    const auto on = [this](QPushButton *button, void (TfrmSoundRcr::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnRecord, &TfrmSoundRcr::btnRecordClick);
    on(btnAppend, &TfrmSoundRcr::btnAppendClick);
    on(btnStop, &TfrmSoundRcr::btnStopClick);
    on(btnPlay, &TfrmSoundRcr::btnPlayClick);
    on(btnPause, &TfrmSoundRcr::btnPauseClick);
    on(btnClear, &TfrmSoundRcr::btnClearClick);
    on(btnSave, &TfrmSoundRcr::btnSaveClick);
    // Cancel rejects directly; done stops the timer and closes the player on every close path.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tmrMedia, &QTimer::timeout, this, [this] { guarded([this] { tmrMediaTimer(); }); });
    // The player reports which mode ended, and MediaPlayerNotify uses that mode to decide whether
    // to rewind.
    connect(FMediaPlayer.get(), &WaveMediaPlayer::notify, this,
            [this](WaveMediaPlayer::Mode mode) { guarded([this, mode] { MediaPlayerNotify(mode); }); });
    // Every slider change, whether from the timer or the user dragging it, updates the time label.
    connect(barMedia, &QSlider::valueChanged, this, [this](int value) { lblTime->setText(MediaTimeText(value)); });
    connect(edFilename, &QLineEdit::textChanged, this, [this] { edFilenameChange(); });
}

void TfrmSoundRcr::FormCreate()
{
    SetCommentsVisible(true);
    // Private to the user and named unpredictably.
    FFolder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("AudioXXXXXX")));
    if (!FFolder->isValid())
        throw EEnvironmentError(QStringLiteral("The working folder for the recording could not be made in \"%1\": %2.")
                                    .arg(QDir::tempPath(), FFolder->errorString()));
    fFilePath = FFolder->path();
    Recorded = false;
    StopTimer = false;
    lblFilename->show();
    edFilename->show();
    btnOpen->hide();
    // Writes the blank working file into the new folder and opens the player on it.
    Reset();
}

QString TfrmSoundRcr::Comments() const
{
    return mmComments->toPlainText();
}

void TfrmSoundRcr::SetCommentsVisible(bool value)
{
    fCommentsVisible = value;
    lblComments->setVisible(value);
    mmComments->setVisible(value);
}

QString TfrmSoundRcr::WorkingFileName() const
{
    return fFilePath + u'/' + WorkingFile;
}

// The working file anew from the blank wave, open in the player.
void TfrmSoundRcr::Reset()
{
    FMediaPlayer->close();
    QFile blank(QStringLiteral(":/WAVE/BlankWave"));
    QFile working(WorkingFileName());
    // Any failed step throws with the working file's error: the blank unreadable, the working file
    // not opening, a short write or a failed flush.
    if (!blank.open(QIODevice::ReadOnly) || !working.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || working.write(blank.readAll()) != blank.size() || !working.flush())
        throw EEnvironmentError(QStringLiteral("The audio file \"%1\" could not be written: %2.")
                                    .arg(working.fileName(), working.errorString()));
    working.close();
    // Reopened on the fresh file, so the length and position shown are the blank's.
    FMediaPlayer->setFileName(working.fileName());
    FMediaPlayer->open();
    ShowLength();
    ShowPosition();
}

void TfrmSoundRcr::ShowLength()
{
    const qint64 length = FMediaPlayer->length();
    barMedia->setMaximum(int(length));
    lblLength->setText(MediaTimeText(length));
}

void TfrmSoundRcr::ShowPosition()
{
    lblTime->setText(MediaTimeText(FMediaPlayer->position()));
}

void TfrmSoundRcr::SetButtons(std::initializer_list<QPushButton *> on, std::initializer_list<QPushButton *> off)
{
    for (QPushButton *button : on)
        button->setEnabled(true);
    for (QPushButton *button : off)
        button->setEnabled(false);
}

// A new recording replaces the old one.
void TfrmSoundRcr::btnRecordClick()
{
    Reset();
    try {
        // Reset has already overwritten the old audio, so a failed start clears Recorded and Save
        // before rethrowing to guarded.
        FMediaPlayer->startRecording();
    } catch (...) {
        // The buttons stay as they were, but the old recording is gone: nothing to save.
        Recorded = false;
        btnSave->setEnabled(false);
        throw;
    }
    Recorded = true;
    ShowLength();
    tmrMedia->start();
    // While recording, only Save and Stop are available. Save may interrupt because btnSaveClick
    // stops the timer and saves first.
    SetButtons({btnSave, btnStop}, {btnPlay, btnPause, btnClear, btnAppend, btnRecord});
    // Re-evaluated because Recorded has just become true; an already typed name now enables Save.
    edFilenameChange();
}

void TfrmSoundRcr::btnAppendClick()
{
    // Moving to the end makes the new audio follow the existing recording.
    FMediaPlayer->setPosition(FMediaPlayer->length());
    ShowPosition();
    FMediaPlayer->startRecording();
    ShowLength();
    tmrMedia->start();
    SetButtons({btnStop}, {btnPlay, btnPause, btnClear, btnAppend, btnRecord});
}

void TfrmSoundRcr::btnStopClick()
{
    FMediaPlayer->stop();
    // Rewinds to the start. The timer runs once more to show it, then stops on that tick because
    // StopTimer is set.
    FMediaPlayer->setPosition(0);
    ShowPosition();
    tmrMedia->start();
    StopTimer = true;
    SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop, btnPause});
}

void TfrmSoundRcr::btnPlayClick()
{
    // Playback starts from the slider's position, so the user can drag to a starting point first.
    FMediaPlayer->setPosition(barMedia->value());
    ShowPosition();
    tmrMedia->start();
    FMediaPlayer->play();
    SetButtons({btnPause, btnStop}, {btnRecord, btnAppend, btnClear, btnPlay});
}

void TfrmSoundRcr::btnPauseClick()
{
    FMediaPlayer->pause();
    StopTimer = true;
    SetButtons({btnPlay}, {btnPause, btnClear});
}

void TfrmSoundRcr::btnClearClick()
{
    Recorded = false;
    Reset();
    // Save is disabled too, since nothing is recorded; Record keeps its state.
    SetButtons({}, {btnClear, btnAppend, btnPlay, btnSave});
}

void TfrmSoundRcr::tmrMediaTimer()
{
    barMedia->setValue(int(FMediaPlayer->position()));
    ShowPosition();
    lblLength->setText(MediaTimeText(FMediaPlayer->length()));
    if (StopTimer) {
        StopTimer = false;
        tmrMedia->stop();
    }
}

// A recording ended: its length shows. Playback reached the end: back to the start, as after Stop.
void TfrmSoundRcr::MediaPlayerNotify(WaveMediaPlayer::Mode AMode)
{
    ShowLength();
    // The Playing mode means playback reached its end. Clicking Stop runs the same guarded handler
    // as the user's Stop, which re-enables the buttons.
    if (AMode == WaveMediaPlayer::Mode::Playing) {
        FMediaPlayer->setPosition(0);
        ShowPosition();
        StopTimer = true;
        btnStop->click();
    }
}

void TfrmSoundRcr::edFilenameChange()
{
    btnSave->setEnabled(!edFilename->text().isEmpty() && Recorded);
}

void TfrmSoundRcr::btnSaveClick()
{
    const QString name = edFilename->text();
    // A true result ends Save with the form still open.
    if (CheckFileNameChars(name, this))
        return;
    // A recording in progress ends first, so the saved file is complete.
    tmrMedia->stop();
    FMediaPlayer->save();
    FMediaPlayer->close();
    // The name goes into the working folder with its extension forced to .wav; for example,
    // "memo.mp3" becomes "<folder>/memo.wav".
    fFilename = fFilePath + u'/' + changeFileExt(name, WaveExtension);
    // The name "AudioFile" maps onto the working file itself, so no rename is needed.
    if (fFilename != WorkingFileName() && !QFile::rename(WorkingFileName(), fFilename)) {
        MessageBoxes::warning(this, QStringLiteral("Warning"),
                              QStringLiteral("Unable to save the audio file. \n\rPlease check the filename."));
        // The working file still holds the recording: it plays again, and another name saves it.
        FMediaPlayer->open();
        ShowLength();
        ShowPosition();
        SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop, btnPause});
        return;
    }
    accept();
}

void TfrmSoundRcr::done(int result)
{
    // Runs on Save, Cancel and window close alike, so the timer never ticks into a closed player.
    tmrMedia->stop();
    guarded([this] { FMediaPlayer->close(); });
    TNoxThemeForm::done(result);
}
