/*
 * Tests that "Add Image From Camera..." on the attachments frame stores the capture window's
 * frozen frame as the new attachment. SetUp builds CFG and a CaptureForms from two factories: one
 * makes the capture form over a fake device showing testPicture(), fake IP camera sources and IP
 * camera settings read through cfg as user; the other makes in-memory video settings that carry
 * the fixture's rotation. A test sets rotation, queues the form's steps with ModalDialogSteps and
 * the filename answer in frame->answers, then checks the prompt and the stored bytes.
 */
#include "CameraFixture.h"

#include "attachments/capture/CaptureForms.h"
#include "attachments/frame/AttachmentsFrameFixture.h"
#include "support/ModalDialogSteps.h"

#include <QMenu>

// The attachments frame with the program's capture forms, the camera window over a fake device
// showing a picture and the agency's IP cameras in CFG.
class FrameCameraTest : public AttachmentsFrameTest
{
protected:
    void SetUp() override
    {
        AttachmentsFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("CFG")});
        cfg.SetConnectString(connectionString(QStringLiteral("CFG")));
        // A factory rather than a form, so every pick of the menu item builds a new window with
        // new fake sources.
        const auto window = [this] {
            VideoCaptureSources sources;
            auto devices = std::make_unique<FakeVideoSource>();
            devices->setDevices({{QStringLiteral("Webcam A"), {"640x480 YUYV"}}});
            devices->showFrame(testPicture());
            sources.devices = std::move(devices);
            sources.openIpCamera = [](const QUrl &) { return std::make_unique<FakeVideoSource>(); };
            // The settings are built only when the form asks for them, on the cfg connection as
            // user.
            sources.ipCameras = [this] { return std::make_unique<TKvIPCameraSettings>(cfg, user); };
            return constructForm<TfrmVideoFrameCapture>(std::move(sources));
        };
        forms = std::make_shared<CaptureForms>(window, [this] {
            auto made = std::make_unique<MemoryVideoSettings>();
            // rotation is read when the settings are made, so a value a test assigns before
            // addFromCamera still takes effect.
            made->SetRotationAngle(rotation);
            return made;
        });
        frame->SetCaptureForms(forms);
    }

    void TearDown() override
    {
        // The CFG connection is closed before the base fixture tears down the databases.
        cfg.Disconnect();
        AttachmentsFrameTest::TearDown();
    }

    // Picks "Add Image From Camera..." from the add button's menu with the mouse.
    void addFromCamera()
    {
        QTest::mouseClick(frame->tbAdd, Qt::LeftButton);
        QMenu *menu = frame->pmAddSourceMenu;
        // Fails the test at once if the click did not open the menu, since the next click aims at
        // an action inside it.
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(frame->actPicture).center());
    }

    TKvSQLDatabase cfg;
    CameraUser user;
    int rotation = 0;
    std::shared_ptr<CaptureForms> forms;
};

TEST_P(FrameCameraTest, AFrozenFrameIsStoredAsAJpegOfQualityNinety)
{
    showDocument(QStringLiteral("D1"));
    EXPECT_TRUE(frame->actPicture->isEnabled());

    // With 90 the stored JPEG must equal the picture turned by 90 degrees, as the checks below
    // show.
    rotation = 90;
    QByteArray saved;
    ModalDialogSteps<TfrmVideoFrameCapture> steps{[&](TfrmVideoFrameCapture *window) {
        QTest::mouseClick(window->btnFreezeVideoImage, Qt::LeftButton);
        // Read after the freeze and before Save, so it holds the bytes the window handed over.
        saved = window->JPEGImage();
        QTest::mouseClick(window->btnSaveVideoImage, Qt::LeftButton);
    }};
    frame->answers = QStringList{QStringLiteral("CameraImage.jpg")};
    addFromCamera();
    EXPECT_EQ(steps.pending(), 0);
    ASSERT_EQ(frame->asked.size(), 1);
    EXPECT_EQ(frame->asked.first().value, QStringLiteral("CameraImage.jpg"));
    EXPECT_EQ(frame->asked.first().prompt, QStringLiteral("Enter a filename for the captured image attachment."));
    EXPECT_EQ(listed("FileName"), QStringList{QStringLiteral("CameraImage.jpg")});
    const QByteArray stored = storedBytes(listed("UniqueKey").constFirst());
    EXPECT_EQ(stored, saved);
    // Comparing with quality 90 and against quality 75 pins the JPEG quality, not only the turn.
    EXPECT_EQ(stored, jpegBytes(testPicture().transformed(QTransform().rotate(90)), 90));
    EXPECT_NE(stored, jpegBytes(testPicture().transformed(QTransform().rotate(90)), 75));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();

    // Cancelled, nothing is asked or stored.
    ModalDialogSteps<TfrmVideoFrameCapture> cancelled{
        [](TfrmVideoFrameCapture *window) { QTest::keyClick(window, Qt::Key_Escape); }};
    // Escape rejects the window, so the frame asks no filename: asked stays at 1 and the table
    // keeps one row.
    addFromCamera();
    EXPECT_EQ(cancelled.pending(), 0);
    EXPECT_EQ(frame->asked.size(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 1);
}

TAMORIX_BOTH_ENGINES(FrameCameraTest);
