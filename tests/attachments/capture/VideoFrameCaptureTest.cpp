/*
 * Drives the capture window through Qt Test, with a fake device source, fake IP-camera streams,
 * in-memory settings and recorded message boxes. open() builds the sources from the fixture's
 * device list and frame and hands them to the form. It then attaches the settings, shows the
 * window and waits for it to become active. state() folds the buttons, the Config menu, the
 * visible page and the active source's state into one comparable WindowState. Tests press keys or
 * click, then check rotation, the frozen picture, the chosen device and format, and what the
 * settings or stored cameras hold after closing. Each open() replaces the previous window, so a
 * loop can reopen it with changed settings.
 */
#include "CameraFixture.h"

#include "platform/capture/CameraVideoSource.h"
#include "platform/capture/MediaBackend.h"
#include "support/ModalDialogSteps.h"
#include "support/MnemonicKeys.h"

#include <QBuffer>
#include <QInputDialog>
#include <QMediaDevices>
#include <QMenu>

namespace {

// Recorded message boxes carry their kind as a prefix, so tests compare against the whole string.
const QString NotRunning = QStringLiteral("error: Camera is malfunctioning or is not connected.");

// What the window shows and allows.
struct WindowState
{
    bool freezeEnabled;
    bool freezeDown;
    bool liveDown;
    bool saveEnabled;
    bool configEnabled;
    bool capturedPage;
    // -1 when the window has no active source, otherwise that source's state value.
    int sourceState;
    // The defaulted equality lets EXPECT_EQ compare whole states, and the stream operator below
    // lets gtest print both sides when they differ.
    bool operator==(const WindowState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const WindowState &s)
{
    return out << "freeze " << s.freezeEnabled << "/" << s.freezeDown << " live " << s.liveDown << " save "
               << s.saveEnabled << " config " << s.configEnabled << " captured " << s.capturedPage << " state "
               << s.sourceState;
}

} // namespace

// The window over fake devices and fake IP-camera streams, with its settings in memory, shown
// as the attachments frame shows it (here without being modal).
class VideoFrameCaptureTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The window goes first, while the fixture settings it was given and the base fixture's
        // setup are still in place.
        window.reset();
        CameraTest::TearDown();
    }

    // Webcam A and Webcam B, each with two sizes; the frame they show.
    void setDevices(const QList<FakeVideoSource::Device> &list = {
                        {QStringLiteral("Webcam A"), {"640x480 YUYV", "640x480 MJPG", "1280x720 MJPG"}},
                        {QStringLiteral("Webcam B"), {"320x240 YUYV", "640x480 YUYV"}}})
    {
        // Only read by the next open(), so it must be called before open().
        deviceList = list;
    }

    // Builds a new window each call; the previous one, if any, is destroyed by the assignment to
    // window.
    TfrmVideoFrameCapture &open()
    {
        VideoCaptureSources sources;
        auto fake = std::make_unique<FakeVideoSource>();
        fake->setDevices(deviceList);
        // The frame is read here, so a test that changes frame must do so before open().
        fake->showFrame(frame);
        // Non-owning: the source itself moves into the window, so this pointer is valid only while
        // the window lives.
        devices = fake.get();
        sources.devices = std::move(fake);
        // Each IP stream the window opens is recorded by URL, and ipStream points at the latest
        // one; streamsRun is copied into it at that moment.
        sources.openIpCamera = [this](const QUrl &url) {
            auto stream = std::make_unique<FakeVideoSource>();
            stream->runs = streamsRun;
            stream->showFrame(frame);
            opened << url.toString();
            ipStream = stream.get();
            return stream;
        };
        // Returns fresh camera settings on each call, so the window sees whatever addCamera stored
        // before.
        sources.ipCameras = [this] { return newSettings(); };
        window = constructForm<TfrmVideoFrameCapture>(std::move(sources));
        window->SetSettingsStorage(&settings);
        window->show();
        // EXPECT rather than ASSERT, so the reference is returned even if activation times out.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    WindowState state() const
    {
        const VideoSource *source = window->ActiveSource();
        // configEnabled needs both the Config menu and its rotate item enabled; capturedPage is
        // true when the page control shows the captured page.
        return {window->btnFreezeVideoImage->isEnabled(),
                window->btnFreezeVideoImage->isChecked(),
                window->btnLiveVideoImage->isChecked(),
                window->btnSaveVideoImage->isEnabled(),
                window->mnuConfig->isEnabled() && window->miRotateRight->isEnabled(),
                window->pcVideoCapture->currentWidget() == window->tsCapturedVideo,
                source ? source->state() : -1};
    }

    // A key with Ctrl, or the mnemonic of a button (Alt), as the window system delivers it to the
    // window once it is active again (after a dialog).
    void press(int key, Qt::KeyboardModifier modifier = Qt::ControlModifier)
    {
        // Both calls are made because after a modal dialog the window may be visible but not
        // active, and the key would not reach it.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key(key), modifier);
    }
    // A button's mnemonic clicks it once its press is drawn.
    void pressMnemonic(int key, QAbstractButton *button)
    {
        int clicks = 0;
        // The lambda captures clicks by reference, so the connection must be dropped before
        // returning, or a later click would write to a dead local.
        const QMetaObject::Connection counting = QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        press(key, Qt::AltModifier);
        // Waits up to 2000 ms, since a mnemonic click comes only after the press is drawn; the
        // button name tells which one failed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks > 0; }, 2000)) << button->objectName().toStdString();
        QObject::disconnect(counting);
    }

    QList<FakeVideoSource::Device> deviceList;
    QImage frame = cameraFrame();
    // Copied into each IP stream as it opens, so set it before the window opens a camera.
    bool streamsRun = true;
    MemoryVideoSettings settings;
    MessageBoxRecorder boxes;
    FakeVideoSource *devices = nullptr;
    FakeVideoSource *ipStream = nullptr;
    // URLs in the order the window opened them, as strings.
    QStringList opened;
    std::unique_ptr<TfrmVideoFrameCapture> window;
};

// Every Alt key of the window reaches one control, its menus included.
TEST_P(VideoFrameCaptureTest, NoTwoControlsShareAnAltKey)
{
    setDevices();
    open();
    QApplication::setActiveWindow(window.get());
    // An empty list from each helper means no clash, first in the menus and then on every page.
    EXPECT_EQ(clashingMenuKeys(window.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(window.get()), QStringList());
}

TEST_P(VideoFrameCaptureTest, LiveFrozenAndLiveAgain)
{
    setDevices();
    TfrmVideoFrameCapture &form = open();
    // Live: freeze enabled, live button down, save and the captured page off, Config usable,
    // source running.
    const WindowState live{true, false, true, false, true, false, VideoSource::Running};
    // Frozen: freeze down, save enabled, Config off, captured page shown, source paused.
    const WindowState frozen{true, true, false, true, false, true, VideoSource::Paused};
    EXPECT_EQ(state(), live);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    // Empty in-memory settings give the default angle of 90.
    EXPECT_EQ(form.VideoGrabber->rotation(), 90);

    QTest::mouseClick(form.btnFreezeVideoImage, Qt::LeftButton);
    EXPECT_EQ(state(), frozen);
    // The frozen picture is the last frame as shown: turned 90 degrees clockwise.
    EXPECT_EQ(form.Picture(), frame.transformed(QTransform().rotate(90)));
    // The fake frame is 64x48, so a quarter turn gives 48x64.
    EXPECT_EQ(form.Picture().size(), QSize(48, 64));
    // Turning clockwise sends original (x, y) to (47 - y, x), so the original's top-left pixel
    // lands at (47, 0).
    EXPECT_EQ(form.Picture().pixelColor(47, 0), QColor(Qt::red));
    // Frozen, the Config menu's keys do nothing.
    press(Qt::Key_R);
    EXPECT_EQ(form.VideoGrabber->rotation(), 90);
    // Frames that come meanwhile are not shown.
    devices->showFrame(cameraFrame(QSize(32, 32)));
    EXPECT_EQ(devices->lastFrame().size(), QSize(64, 48));

    QTest::mouseClick(form.btnLiveVideoImage, Qt::LeftButton);
    EXPECT_EQ(state(), live);
    press(Qt::Key_R);
    // Back live, Ctrl+R works again: 90 becomes 180.
    EXPECT_EQ(form.VideoGrabber->rotation(), 180);
    pressMnemonic(Qt::Key_F, form.btnFreezeVideoImage);
    EXPECT_EQ(state(), frozen);
    EXPECT_EQ(form.Picture(), frame.transformed(QTransform().rotate(180)));
    // The window's JPEG must equal the picture written through QBuffer as JPEG at quality 90, byte
    // for byte.
    EXPECT_EQ(form.JPEGImage(), [&] {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        form.Picture().save(&buffer, "JPEG", 90);
        return jpeg;
    }());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();

    QTest::mouseClick(form.btnSaveVideoImage, Qt::LeftButton);
    // Save closes the window with Accepted.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(VideoFrameCaptureTest, WithoutADeviceNothingCanBeFrozen)
{
    setDevices({});
    TfrmVideoFrameCapture &form = open();
    // With no device, opening shows the not-running message exactly once.
    EXPECT_EQ(boxes.shown, QStringList{NotRunning});
    EXPECT_EQ(state(), (WindowState{false, false, true, false, true, false, VideoSource::NotRunning}));
    // Freeze is disabled, so neither the click nor Alt+F changes the state or shows a second
    // message.
    QTest::mouseClick(form.btnFreezeVideoImage, Qt::LeftButton);
    press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(state(), (WindowState{false, false, true, false, true, false, VideoSource::NotRunning}));
    EXPECT_EQ(boxes.shown, QStringList{NotRunning});
    // Nothing was frozen, so there are no JPEG bytes.
    EXPECT_EQ(form.JPEGImage(), QByteArray());

    // Live again says it again.
    QTest::mouseClick(form.btnLiveVideoImage, Qt::LeftButton);
    EXPECT_EQ(boxes.shown, (QStringList{NotRunning, NotRunning}));
}

TEST_P(VideoFrameCaptureTest, SavingWithoutAPictureSaysSoAndCancels)
{
    setDevices();
    // A null frame is set before open(), so the device shows nothing, yet freezing still enables
    // Save.
    frame = QImage();
    TfrmVideoFrameCapture &form = open();
    QTest::mouseClick(form.btnFreezeVideoImage, Qt::LeftButton);
    EXPECT_TRUE(form.btnSaveVideoImage->isEnabled());
    QTest::mouseClick(form.btnSaveVideoImage, Qt::LeftButton);
    // Save then reports the missing image, and the window closes as Rejected instead of Accepted.
    EXPECT_EQ(boxes.shown, QStringList{"error: There is no video image to save."});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_P(VideoFrameCaptureTest, TurningInStepsOfNinetyDegrees)
{
    setDevices();
    const struct
    {
        int stored;
        int key;
        QList<int> angles;
    } cases[] = {
        {90, Qt::Key_R, {180, 270, 0, 90}},
        {0, Qt::Key_L, {270, 180, 90, 0}},
        {180, Qt::Key_L, {90}},
        // Any other angle reads back as 90.
        {45, Qt::Key_R, {180}},
        {-90, Qt::Key_L, {0}},
    };
    for (const auto &c : cases) {
        // Set before each open(), so each case starts a new window on that angle.
        settings.SetRotationAngle(c.stored);
        TfrmVideoFrameCapture &form = open();
        QList<int> angles;
        for (qsizetype i = 0; i < c.angles.size(); ++i) {
            press(c.key);
            angles << form.VideoGrabber->rotation();
        }
        EXPECT_EQ(angles, c.angles) << c.stored;
        press(Qt::Key_Escape, Qt::NoModifier);
        // Escape cancels, yet the last angle is still written back.
        EXPECT_EQ(settings.RotationAngle(), c.angles.last()) << c.stored;
    }
}

TEST_P(VideoFrameCaptureTest, AnIpCameraTurnsWithItsOwnAngleStoredAtEachStep)
{
    setDevices();
    // The camera's own angle 270 differs from the settings' 90, so the checks below show which one
    // the window uses.
    addCamera(QStringLiteral("Lobby"), QStringLiteral("10.0.0.4/video.mjpg"), Hcso, QStringLiteral("viewer"),
              QStringLiteral("pw1"), 270);
    // The stored device name is the IP camera's name, so opening connects to the camera rather
    // than a device.
    settings.SetVideoDeviceName(QStringLiteral("Lobby"));
    settings.SetRotationAngle(90);
    TfrmVideoFrameCapture &form = open();
    // A stored address without a scheme is opened as an http URL.
    EXPECT_EQ(opened, QStringList{"http://10.0.0.4/video.mjpg"});
    EXPECT_EQ(form.ActiveSource(), ipStream);
    // The stream is given the stored user and password under the name "camera".
    EXPECT_EQ(ipStream->credentials(QStringLiteral("camera")), (QStringList{"viewer", "pw1"}));
    EXPECT_EQ(form.VideoGrabber->rotation(), 270);
    EXPECT_EQ(state(), (WindowState{true, false, true, false, true, false, VideoSource::Running}));
    // Format and display items apply only to devices, so both are off for an IP camera.
    EXPECT_FALSE(form.miVideoFormat->isEnabled());
    EXPECT_FALSE(form.miVideoDisplay->isEnabled());

    QList<int> stored;
    for (int step = 0; step < 4; ++step) {
        press(Qt::Key_R);
        // Stored camera rows are fields joined by '|'; field 5 is the angle, as in the row checked
        // at the end, whose sixth field is 270.
        stored << storedCameras().constFirst().section(u'|', 5).toInt();
    }
    // Starting from 270, each Ctrl+R is stored at once: 0, 90, 180, then 270 again.
    EXPECT_EQ(stored, (QList<int>{0, 90, 180, 270}));
    QTest::mouseClick(form.btnFreezeVideoImage, Qt::LeftButton);
    // After four turns the camera is back at 270, and the frozen picture is turned by that much.
    EXPECT_EQ(form.Picture(), frame.transformed(QTransform().rotate(270)));

    // Hidden, the camera keeps its angle; the settings keep theirs and name the camera.
    QTest::mouseClick(form.btnCancelVideoImage, Qt::LeftButton);
    // Cancelling saves the settings once.
    EXPECT_EQ(settings.saves, 1);
    EXPECT_EQ(settings.RotationAngle(), 90);
    EXPECT_EQ(settings.VideoDeviceName(), QStringLiteral("Lobby"));
    EXPECT_EQ(storedCameras(), QStringList{Hcso + "|Lobby|10.0.0.4/video.mjpg|viewer|pw1|270"});
}

TEST_P(VideoFrameCaptureTest, TheStoredDeviceSizeAndSubtypeAreChosenByName)
{
    setDevices();
    const struct
    {
        const char *device;
        const char *size;
        const char *subtype;
        const char *chosenDevice;
        const char *chosenSize;
        const char *chosenSubtype;
    } cases[] = {
        {"Webcam B", "640x480", "YUYV", "Webcam B", "640x480", "YUYV"},
        {"webcam b", "", "", "Webcam B", "320x240", "YUYV"},
        {"Webcam A", "1280x720", "MJPG", "Webcam A", "1280x720", "MJPG"},
        // A device not connected any more: the first one is used.
        {"Dock Camera", "640x480", "MJPG", "Webcam A", "640x480", "MJPG"},
        {"", "640x480", "", "Webcam A", "640x480", "YUYV"},
    };
    for (const auto &c : cases) {
        settings.SetVideoDeviceName(QString::fromLatin1(c.device));
        settings.SetVideoSizeName(QString::fromLatin1(c.size));
        settings.SetVideoSubtypeName(QString::fromLatin1(c.subtype));
        TfrmVideoFrameCapture &form = open();
        EXPECT_EQ(devices->deviceName(), QString::fromLatin1(c.chosenDevice)) << c.device;
        EXPECT_EQ(form.VideoDeviceName(), QString::fromLatin1(c.chosenDevice)) << c.device;
        EXPECT_EQ(form.VideoSizeName(), QString::fromLatin1(c.chosenSize)) << c.device;
        EXPECT_EQ(form.VideoSubtypeName(), QString::fromLatin1(c.chosenSubtype)) << c.device;
        EXPECT_TRUE(form.miVideoFormat->isEnabled());
        // Escape closes the window, and the chosen names are written back to the settings.
        press(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_EQ(settings.VideoDeviceName(), QString::fromLatin1(c.chosenDevice)) << c.device;
        EXPECT_EQ(settings.VideoSizeName(), QString::fromLatin1(c.chosenSize)) << c.device;
    }
}

TEST_P(VideoFrameCaptureTest, TheConfigurationChoosesADeviceOrAnIpCamera)
{
    setDevices();
    addCamera(QStringLiteral("Lobby"), QStringLiteral("http://lobby/video"), Hcso, QStringLiteral("viewer"),
              QStringLiteral("pw1"), 180);
    TfrmVideoFrameCapture &form = open();
    ASSERT_EQ(devices->deviceName(), QStringLiteral("Webcam A"));

    // Webcam B is tried in the dialog (its sizes show there), then the dialog is cancelled.
    ModalDialogSteps<TfrmVideoCaptureConfig> cancelled{[](TfrmVideoCaptureConfig *dialog) {
        // IP cameras come first, then the devices, then the add entry; Webcam A's two 640x480
        // formats give one size.
        EXPECT_EQ(dialog->VideoDevices(), (QStringList{"Lobby", "Webcam A", "Webcam B", "<Add IP Camera>"}));
        EXPECT_EQ(dialog->VideoSizes(), (QStringList{"640x480", "1280x720"}));
        chooseEntry(dialog->cbVideoDevice, QStringLiteral("Webcam B"));
        EXPECT_EQ(dialog->VideoSizes(), (QStringList{"320x240", "640x480"}));
        QTest::keyClick(dialog->cbVideoDevice, Qt::Key_Escape);
    }};
    press(Qt::Key_V);
    // Zero pending steps shows the dialog was opened and the steps ran.
    EXPECT_EQ(cancelled.pending(), 0);
    EXPECT_EQ(devices->deviceName(), QStringLiteral("Webcam A"));
    // Cancelling leaves the device chosen and running.
    EXPECT_EQ(devices->state(), VideoSource::Running);

    ModalDialogSteps<TfrmVideoCaptureConfig> camera{[](TfrmVideoCaptureConfig *dialog) {
        chooseEntry(dialog->cbVideoDevice, QStringLiteral("Lobby"));
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    }};
    press(Qt::Key_V);
    EXPECT_EQ(camera.pending(), 0);
    // An address that already has a scheme is opened as stored.
    EXPECT_EQ(opened, QStringList{"http://lobby/video"});
    EXPECT_EQ(form.ActiveSource(), ipStream);
    // The camera brings its own stored angle, 180.
    EXPECT_EQ(form.VideoGrabber->rotation(), 180);
    EXPECT_FALSE(form.miVideoFormat->isEnabled());
    form.miVideoCardInformation->trigger();
    EXPECT_EQ(boxes.shown.value(0), QStringLiteral("information: IP Camera: Lobby"));

    ModalDialogSteps<TfrmVideoCaptureConfig> device{[](TfrmVideoCaptureConfig *dialog) {
        chooseEntry(dialog->cbVideoDevice, QStringLiteral("Webcam B"));
        chooseEntry(dialog->cbVideoSize, QStringLiteral("640x480"));
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    }};
    press(Qt::Key_V);
    EXPECT_EQ(device.pending(), 0);
    EXPECT_EQ(form.ActiveSource(), devices);
    EXPECT_EQ(devices->deviceName(), QStringLiteral("Webcam B"));
    EXPECT_EQ(form.VideoSizeName(), QStringLiteral("640x480"));
    // The settings' angle comes back with a device.
    EXPECT_EQ(form.VideoGrabber->rotation(), 90);
    EXPECT_TRUE(form.miVideoFormat->isEnabled());
    form.miVideoCardInformation->trigger();
    QTest::mouseDClick(form.VideoGrabber, Qt::LeftButton);
    // mid(1) skips the IP camera's message; the double-click on the picture reports the frame
    // size, 64x48.
    EXPECT_EQ(boxes.shown.mid(1), (QStringList{"information: Webcam B", "information: 64x48"}));
}

TEST_P(VideoFrameCaptureTest, AFormatOfTheDeviceIsChosenFromItsList)
{
    setDevices();
    TfrmVideoFrameCapture &form = open();
    // Kept so the check below sees exactly one restart.
    const int starts = devices->starts;
    ModalDialogSteps<QInputDialog> steps{[](QInputDialog *dialog) {
        // The input dialog lists the device's formats, and the current one is preselected.
        EXPECT_EQ(dialog->comboBoxItems(), (QStringList{"640x480 YUYV", "640x480 MJPG", "1280x720 MJPG"}));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("640x480 YUYV"));
        // The combo box is found as a child because QInputDialog gives no direct access to it.
        auto *formats = dialog->findChild<QComboBox *>();
        ASSERT_NE(formats, nullptr);
        chooseEntry(formats, QStringLiteral("1280x720 MJPG"));
        QTest::keyClick(formats, Qt::Key_Return);
    }};
    // Config, then "Video Format...", with the mouse.
    QTest::mouseClick(form.MainMenu, Qt::LeftButton, {},
                      form.MainMenu->actionGeometry(form.mnuConfig->menuAction()).center());
    // The Config popup opens only after the click is handled, so the test waits up to 2000 ms
    // before clicking the item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.mnuConfig->isVisible(); }, 2000));
    QTest::mouseClick(form.mnuConfig, Qt::LeftButton, {}, form.mnuConfig->actionGeometry(form.miVideoFormat).center());
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(form.VideoSizeName(), QStringLiteral("1280x720"));
    EXPECT_EQ(form.VideoSubtypeName(), QStringLiteral("MJPG"));
    // Choosing a format restarts the device once, and it runs again.
    EXPECT_EQ(devices->starts, starts + 1);
    EXPECT_EQ(devices->state(), VideoSource::Running);
    // The configuration dialog's selected size follows the format chosen here.
    EXPECT_EQ(form.VideoCaptureConfig()->VideoSizes().value(form.VideoCaptureConfig()->VideoSize()),
              QStringLiteral("1280x720"));
}

TEST_P(VideoFrameCaptureTest, DevicesPluggedInAndPulledOut)
{
    setDevices();
    addCamera(QStringLiteral("Dock Camera"), QStringLiteral("http://dock/"));
    TfrmVideoFrameCapture &form = open();
    TfrmVideoCaptureConfig &dialog = *form.VideoCaptureConfig();
    EXPECT_EQ(dialog.VideoDevices(), (QStringList{"Dock Camera", "Webcam A", "Webcam B", "<Add IP Camera>"}));

    // A device named like the IP camera hides the camera, with one message.
    devices->plugIn({QStringLiteral("DOCK CAMERA"), {"640x480 YUYV"}});
    EXPECT_EQ(boxes.messages.filter(QStringLiteral("[Dock Camera]")).size(), 1);
    EXPECT_EQ(dialog.VideoDevices(), (QStringList{"DOCK CAMERA", "Webcam A", "Webcam B", "<Add IP Camera>"}));
    devices->pullOut(QStringLiteral("DOCK CAMERA"));
    // Pulling the device out does not bring the camera back by itself.
    EXPECT_EQ(dialog.VideoDevices(), (QStringList{"Webcam A", "Webcam B", "<Add IP Camera>"}));
    dialog.IPCameras().GetCameras();
    dialog.RebuildDeviceList();
    // Re-reading the cameras and rebuilding the list does.
    EXPECT_EQ(dialog.VideoDevices(), (QStringList{"Dock Camera", "Webcam A", "Webcam B", "<Add IP Camera>"}));

    // The device in use goes: the first one left is shown.
    const int starts = devices->starts;
    // Removing the device in use switches to the first one left and restarts the source once.
    devices->pullOut(QStringLiteral("Webcam A"));
    EXPECT_EQ(devices->deviceName(), QStringLiteral("Webcam B"));
    EXPECT_EQ(form.VideoDeviceName(), QStringLiteral("Webcam B"));
    EXPECT_EQ(devices->state(), VideoSource::Running);
    EXPECT_EQ(devices->starts, starts + 1);
    // The switch shows no further message about the camera.
    EXPECT_EQ(boxes.messages.filter(QStringLiteral("[Dock Camera]")).size(), 1);
}

TEST_P(VideoFrameCaptureTest, TheFrontalGuide)
{
    const struct
    {
        int width;
        int height;
        QRect guide;
        bool compliant;
    } cases[] = {
        {640, 480, QRect(128, 0, 384, 480), false}, {1280, 720, QRect(352, 0, 576, 720), true},
        {480, 800, QRect(0, 100, 480, 600), true},  {600, 750, QRect(0, 0, 600, 750), true},
        {479, 600, QRect(0, 0, 479, 599), false},   {0, 0, QRect(), false},
    };
    for (const auto &c : cases) {
        const QRect guide = TfrmVideoFrameCapture::FrontalGuideRect(c.width, c.height);
        EXPECT_EQ(guide, c.guide) << c.width << "x" << c.height;
        EXPECT_EQ(TfrmVideoFrameCapture::IsFrontalGuideCompliant(guide), c.compliant) << c.width << "x" << c.height;
    }

    // Off unless set: nothing in the status panes, the whole frame frozen.
    setDevices();
    // A 640x480 frame at angle 0 is used unturned, so the guide is the 384x480 one from the table.
    frame = cameraFrame(QSize(640, 480));
    settings.SetRotationAngle(0);
    TfrmVideoFrameCapture &form = open();
    EXPECT_FALSE(form.AnsiNistFrontal());
    EXPECT_EQ(form.pnResolution->text(), QString());
    form.SetAnsiNistFrontal(true);
    EXPECT_EQ(form.pnResolution->text(), QStringLiteral(" Resolution: 384x480"));
    // 384 / 480 is shown to two decimals as 0.80.
    EXPECT_EQ(form.pnAspectRatio->text(), QStringLiteral(" Aspect Ratio: 0.80"));
    EXPECT_EQ(form.pnANSINISTCompliant->text(), QStringLiteral(" ANSI/NIST Compliant: No"));
    EXPECT_TRUE(form.pnResolution->font().bold());
    form.VideoGrabber->grab();
    QTest::mouseClick(form.btnFreezeVideoImage, Qt::LeftButton);
    // With the guide on, freezing keeps only the guide's part of the frame.
    EXPECT_EQ(form.Picture(), frame.copy(128, 0, 384, 480));
}

// The computer's own cameras through Qt Multimedia: a computer without one (as under CI) says so.
TEST_P(VideoFrameCaptureTest, ACameraThatIsNotThereIsReported)
{
    chooseMediaBackend();
    // A computer with a camera cannot show this case, so the test is skipped there.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this computer has a camera";
    VideoCaptureSources sources;
    // The real camera source is used here instead of the fake device source.
    sources.devices = std::make_unique<CameraVideoSource>();
    sources.openIpCamera = [](const QUrl &) { return std::make_unique<FakeVideoSource>(); };
    sources.ipCameras = [this] { return newSettings(); };
    window = constructForm<TfrmVideoFrameCapture>(std::move(sources));
    window->SetSettingsStorage(&settings);
    window->show();
    EXPECT_EQ(window->Devices().devices(), QStringList());
    EXPECT_EQ(boxes.shown, QStringList{NotRunning});
    EXPECT_FALSE(window->btnFreezeVideoImage->isEnabled());
    // Without devices, the device list holds an empty entry before the add entry.
    EXPECT_EQ(window->VideoCaptureConfig()->VideoDevices(), (QStringList{"", "<Add IP Camera>"}));
}

TAMORIX_BOTH_ENGINES(VideoFrameCaptureTest);
