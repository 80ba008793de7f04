/*
 * Tests that the attachments frame stores what its scanning and recording forms deliver and stores
 * nothing when they are cancelled. SetUp points SANE at its test back end and gives the frame a
 * CaptureForms of four factories: the camera window and video settings factories return null, the
 * third builds the scanning form over SaneScanner, and the fourth builds the recorder over a
 * FakeWaveMediaPlayer whose pointer it keeps in player. Each test queues the form's steps with
 * ModalDialogSteps, picks the item from the add button's menu and then checks the frame's prompt,
 * the listed columns and the stored bytes.
 */
#include "attachments/capture/CaptureForms.h"
#include "attachments/capture/fmScanImage.h"
#include "attachments/capture/fmSoundRcr.h"
#include "attachments/capture/fmVideoFrameCapture.h"
#include "attachments/frame/AttachmentsFrameFixture.h"
#include "platform/capture/SaneScanner.h"
#include "platform/capture/ScanOptionsDialog.h"
#include "support/FakeWaveMediaPlayer.h"
#include "support/KeyInput.h"
#include "support/ModalDialogSteps.h"
#include "support/SaneTestBackend.h"

#include <QFileInfo>
#include <QMenu>

// The attachments frame with the program's capture forms: the scanning form over SANE's test
// back end (a colour pattern), the recorder over a fake player.
class FrameScanAndRecordTest : public AttachmentsFrameTest
{
protected:
    void SetUp() override
    {
        AttachmentsFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Sets the back end up before any scanning form exists.
        useSaneTestBackend("test\n", "test-picture \"Color pattern\"\n");
        forms =
            std::make_shared<CaptureForms>([] { return std::unique_ptr<TfrmVideoFrameCapture>(); },
                                           [] { return std::unique_ptr<TKvVideoSettingsStorage>(); },
                                           [] { return constructForm<TfrmScanImage>(std::make_unique<SaneScanner>()); },
                                           [this] {
                                               auto fake = std::make_unique<FakeWaveMediaPlayer>();
                                               // The form owns the fake; player only points at it
                                               // while the recorder built last is alive, and the
                                               // steps feed it from within that recorder.
                                               player = fake.get();
                                               return constructForm<TfrmSoundRcr>(std::move(fake));
                                           });
        frame->SetCaptureForms(forms);
    }

    // Picks the item from the add button's menu with the mouse.
    void addFrom(QAction *item)
    {
        QTest::mouseClick(frame->tbAdd, Qt::LeftButton);
        QMenu *menu = frame->pmAddSourceMenu;
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    std::shared_ptr<CaptureForms> forms;
    FakeWaveMediaPlayer *player = nullptr;
};

TEST_P(FrameScanAndRecordTest, AScannedPageIsStoredAsTheFormsJpeg)
{
    showDocument(QStringLiteral("D1"));
    // All three items are checked as enabled, the camera one too, though its factory here yields
    // no window.
    for (QAction *item : {frame->actAddImageFromScanner, frame->actSound, frame->actPicture})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();

    QByteArray saved;
    ModalDialogSteps<ScanOptionsDialog> options{[](ScanOptionsDialog *dialog) {
        // Typing the first letter picks the mode that starts with it in the list.
        typeKeys(dialog->cbMode, QStringLiteral("C"));
        sendKey(dialog->btnsDialog->button(QDialogButtonBox::Ok), Qt::Key_Return);
    }};
    ModalDialogSteps<TfrmScanImage> scanning{[&](TfrmScanImage *form) {
        QTest::mouseClick(form->tbAdd, Qt::LeftButton);
        QMenu *menu = form->pmScanningOptions;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->actScanImage).center());
        // Taken before the form is accepted, so it is the JPEG the frame was handed.
        saved = form->JPEGImage();
        // tbRefresh accepts the scanning form, which lets the frame ask for the filename.
        QTest::mouseClick(form->tbRefresh, Qt::LeftButton);
    }};
    frame->answers = QStringList{QStringLiteral("ScannedImage.jpg")};
    addFrom(frame->actAddImageFromScanner);
    EXPECT_EQ(scanning.pending(), 0);
    EXPECT_EQ(options.pending(), 0);
    ASSERT_EQ(frame->asked.size(), 1);
    EXPECT_EQ(frame->asked.first().value, QStringLiteral("ScannedImage.jpg"));
    EXPECT_EQ(frame->asked.first().prompt, QStringLiteral("Enter a filename for the scanned image attachment."));
    EXPECT_EQ(listed("FileName"), QStringList{QStringLiteral("ScannedImage.jpg")});
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(storedBytes(listed("UniqueKey").constFirst()), saved);
    // The size the test back end delivers for this configuration, as the scan tests also expect.
    EXPECT_EQ(QImage::fromData(saved).size(), QSize(157, 196));

    // Cancelled, nothing is asked or stored.
    ModalDialogSteps<TfrmScanImage> cancelled{
        [](TfrmScanImage *form) { QTest::mouseClick(form->ToolButton1, Qt::LeftButton); }};
    // ToolButton1 rejects the form, so no filename is asked and no row is added.
    addFrom(frame->actAddImageFromScanner);
    EXPECT_EQ(cancelled.pending(), 0);
    EXPECT_EQ(frame->asked.size(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

// The recorder, with its folder, lives until the frame has stored its file.
TEST_P(FrameScanAndRecordTest, ARecordingIsStoredWithItsCommentsBeforeItsFolderGoes)
{
    showDocument(QStringLiteral("D1"));
    QByteArray saved;
    QString folder;
    ModalDialogSteps<TfrmSoundRcr> recording{[&](TfrmSoundRcr *recorder) {
        QTest::mouseClick(recorder->btnRecord, Qt::LeftButton);
        player->feed(1000, 'a');
        QTest::mouseClick(recorder->btnStop, Qt::LeftButton);
        recorder->mmComments->setFocus();
        typeKeys(recorder->mmComments, QStringLiteral("Neighbour heard shouting"));
        recorder->edFilename->setFocus();
        // Ctrl+A selects the proposed name, so the typed "memo" replaces it; the stored name gains
        // ".wav".
        sendKey(recorder->edFilename, Qt::Key_A, {}, Qt::ControlModifier);
        typeKeys(recorder->edFilename, QStringLiteral("memo"));
        // Runs on accept, while the recorder and its folder still exist, to capture the folder
        // path and the file's bytes before the frame stores them and the folder goes.
        QObject::connect(recorder, &QDialog::accepted, [&, recorder] {
            folder = recorder->Filepath();
            QFile file(recorder->Filename());
            if (file.open(QIODevice::ReadOnly))
                saved = file.readAll();
        });
        QTest::mouseClick(recorder->btnSave, Qt::LeftButton);
    }};
    addFrom(frame->actSound);
    EXPECT_EQ(recording.pending(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    // The store leaves no transaction open.
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(listed("FileName"), QStringList{QStringLiteral("memo.wav")});
    EXPECT_EQ(listed("Comments"), QStringList{QStringLiteral("Neighbour heard shouting")});
    // 44 header bytes plus 22050 data bytes; the stored attachment must match this file byte for
    // byte.
    ASSERT_EQ(saved.size(), 44 + 22050);
    EXPECT_EQ(storedBytes(listed("UniqueKey").constFirst()), saved);
    EXPECT_FALSE(folder.isEmpty());
    // The folder seen at accept time is gone once the frame has stored the file.
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Cancelled, nothing is stored and nothing is left behind.
    ModalDialogSteps<TfrmSoundRcr> cancelled{[&](TfrmSoundRcr *recorder) {
        // Captured before recording, so the check after the cancel covers the folder the recorder
        // made.
        folder = recorder->Filepath();
        QTest::mouseClick(recorder->btnRecord, Qt::LeftButton);
        player->feed(300);
        QTest::mouseClick(recorder->btnCancel, Qt::LeftButton);
    }};
    addFrom(frame->actSound);
    EXPECT_EQ(cancelled.pending(), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 1);
    // A cancelled recording removes its folder as well.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TAMORIX_BOTH_ENGINES(FrameScanAndRecordTest);
