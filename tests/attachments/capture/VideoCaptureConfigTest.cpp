/*
 * Tests the camera configuration dialog TfrmVideoCaptureConfig. The dialog lists the computer's
 * video devices and the IP cameras stored in the CFG database's cfgipcamera table in one combo
 * box, ending with an add entry. Each test stores cameras through CameraTest's helpers and opens
 * the dialog with a device list through SetVideoDevicesText. It then works the dialog with clicks,
 * typed keys and the modal name dialog scripted by ModalDialogSteps, and reads back the list, the
 * chosen device, the message boxes and the stored rows. The parameterised tests are instantiated
 * by the TAMORIX_BOTH_ENGINES line at the end.
 */
#include "CameraFixture.h"

#include "support/ModalDialogSteps.h"
#include "support/MnemonicKeys.h"

#include <QLineEdit>

namespace {

// The combo box entry that opens the name dialog for a new IP camera.
const QString AddEntry = QStringLiteral("<Add IP Camera>");
// Shown as an information box each time a typed camera name is refused.
const QString Duplicate = QStringLiteral("A camera with that name already exists. Please enter a different name.");

// The error box expected when a stored camera's name matches a device's name.
QString clashMessage(const QString &camera)
{
    return QStringLiteral("error: A name conflict has been found between a camera connected to the computer and an "
                          "IP Camera named [%1]. Please rename the IP Camera to make it available for use.")
        .arg(camera);
}

// Types a name into the name dialog and presses Enter.
ModalDialogSteps<QDialog>::Step typeName(const QString &name)
{
    // Runs on the modal name dialog when it opens. It requires an empty edit limited to 25
    // characters before typing the name.
    return [name](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtCameraName"));
        ASSERT_NE(edit, nullptr) << dialog->objectName().toStdString();
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->maxLength(), 25);
        typeKeys(edit, name);
        // Return accepts the name dialog with the typed name.
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

} // namespace

// The dialog over the agency's cameras, shown as the camera window shows it (here without
// being modal, so that only the dialogs it opens are).
class VideoCaptureConfigTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The dialog, built on the fixture's settings, is destroyed before the base fixture tears
        // down.
        dialog.reset();
        CameraTest::TearDown();
    }

    TfrmVideoCaptureConfig &open(const QStringList &devices = {})
    {
        // Each call replaces any dialog opened earlier in the same test.
        dialog = constructForm<TfrmVideoCaptureConfig>(newSettings());
        // The device list is set before showing, so the combo box is filled when the window
        // appears.
        dialog->SetVideoDevicesText(devices);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmVideoCaptureConfig> dialog;
};

// Every Alt key of the dialog reaches one control.
TEST_P(VideoCaptureConfigTest, NoTwoControlsShareAnAltKey)
{
    open({QStringLiteral("Webcam A")});
    QApplication::setActiveWindow(dialog.get());
    EXPECT_EQ(clashingMenuKeys(dialog.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(dialog.get()), QStringList());
}

TEST_P(VideoCaptureConfigTest, DevicesAndCamerasAreListedTogetherWithTheAddEntryLast)
{
    // Devices and cameras are merged and sorted without regard to case ("garage" before "Lobby"),
    // with the add entry last. With nothing at all, the expected join starts with a comma because
    // the first entry is empty.
    const struct
    {
        const char *devices;
        const char *cameras;
        const char *listed;
    } cases[] = {
        {"", "", ",<Add IP Camera>"},
        {"Webcam B,Webcam A", "Lobby,garage", "garage,Lobby,Webcam A,Webcam B,<Add IP Camera>"},
        {"", "Lobby", "Lobby,<Add IP Camera>"},
        {"Webcam", "", "Webcam,<Add IP Camera>"},
    };
    for (const auto &c : cases) {
        // The table is emptied for each case, so cameras from earlier cases do not carry over.
        execRaw(QStringLiteral("CFG"), {QStringLiteral("DELETE FROM cfgipcamera")});
        for (const QString &camera : QString::fromLatin1(c.cameras).split(u',', Qt::SkipEmptyParts))
            addCamera(camera, QStringLiteral("http://") + camera + u'/');
        TfrmVideoCaptureConfig &form = open(QString::fromLatin1(c.devices).split(u',', Qt::SkipEmptyParts));
        EXPECT_EQ(form.VideoDevices().join(u','), QString::fromLatin1(c.listed)) << c.devices << " / " << c.cameras;
        // Nothing chosen yet: the first entry is.
        EXPECT_EQ(form.VideoDevice(), 0);
        EXPECT_EQ(form.DeviceName(), form.VideoDevices().constFirst());
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_P(VideoCaptureConfigTest, ACameraNamedLikeADeviceIsHiddenWithOneMessage)
{
    addCamera(QStringLiteral("Lobby Cam"), QStringLiteral("http://lobby/"));
    addCamera(QStringLiteral("Port"), QStringLiteral("http://port/"));
    // "lobby cam" matches the stored "Lobby Cam" without regard to case. The device stays in the
    // list, the camera is hidden, and one error box is shown.
    TfrmVideoCaptureConfig &form = open({QStringLiteral("lobby cam"), QStringLiteral("Webcam A")});
    EXPECT_EQ(boxes.shown, QStringList{clashMessage(QStringLiteral("Lobby Cam"))});
    EXPECT_EQ(form.VideoDevices(), (QStringList{"lobby cam", "Port", "Webcam A", AddEntry}));
    // Setting the same devices again does not repeat the message.
    form.SetVideoDevicesText({QStringLiteral("lobby cam"), QStringLiteral("Webcam A")});
    EXPECT_EQ(boxes.shown.size(), 1);

    // The device goes: the camera shows again once forgotten among the hidden ones.
    form.IPCameras().RemoveIgnoredCamera(QStringLiteral("lobby cam"));
    form.IPCameras().GetCameras();
    form.SetVideoDevicesText({QStringLiteral("Webcam A")});
    EXPECT_EQ(form.VideoDevices(), (QStringList{"Lobby Cam", "Port", "Webcam A", AddEntry}));
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_P(VideoCaptureConfigTest, ANewCameraNeedsANameNotTakenAndIsStoredOnOk)
{
    addCamera(QStringLiteral("Lobby Cam"), QStringLiteral("http://lobby/"));
    TfrmVideoCaptureConfig &form = open({QStringLiteral("LOBBY CAM"), QStringLiteral("Webcam A")});
    // The device went without the camera being forgotten: its name stays taken.
    form.SetVideoDevicesText({QStringLiteral("Webcam A")});
    boxes.clear();
    bool told = false;
    // Records whether the change hook reported the add entry's index.
    form.OnVideoDeviceChanged = [&](int index) { told = form.VideoDevices().value(index) == AddEntry; };

    // The first three names are refused without regard to case: one matches a device, one the add
    // entry, and one the hidden stored camera. That gives three Duplicate boxes; the fourth name
    // is accepted.
    ModalDialogSteps<QDialog> steps{typeName(QStringLiteral("webcam a")), typeName(QStringLiteral("<add ip camera>")),
                                    typeName(QStringLiteral("lobby cam")), typeName(QStringLiteral("Garage Door"))};
    chooseEntry(form.cbVideoDevice, AddEntry);
    // Zero pending steps means the name dialog opened four times.
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_TRUE(told);
    EXPECT_EQ(boxes.shown, QStringList(3, QStringLiteral("information: ") + Duplicate));
    EXPECT_EQ(form.VideoDevices(), (QStringList{"Garage Door", "Webcam A", AddEntry}));
    EXPECT_EQ(form.DeviceName(), QStringLiteral("Garage Door"));
    EXPECT_EQ(form.cbVideoDevice->currentText(), QStringLiteral("Garage Door"));
    EXPECT_TRUE(form.IsIpCamera());
    EXPECT_TRUE(form.pnlIPConfig->isVisible());
    EXPECT_FALSE(form.pnlCameraConfig->isVisible());
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);

    typeOver(form.edtURL, QStringLiteral("http://10.0.0.9/video.mjpg"));
    typeOver(form.edtUserName, QStringLiteral("officer"));
    typeOver(form.edtPassword, QStringLiteral("Pa55word"));
    // The new camera is stored only on OK, not when it is named.
    EXPECT_TRUE(storedCameras().filter(QStringLiteral("Garage")).isEmpty());
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The stored row joins Hcso, the name, the URL, the user name, the password and a final 0 with
    // bars.
    EXPECT_EQ(storedCameras().filter(QStringLiteral("Garage")),
              QStringList{Hcso + "|Garage Door|http://10.0.0.9/video.mjpg|officer|Pa55word|0"});
}

TEST_P(VideoCaptureConfigTest, DeletingOrAddingThenCancelLeavesTheTableAsItWas)
{
    addCamera(QStringLiteral("Lobby"), QStringLiteral("http://lobby/"), Hcso, QStringLiteral("viewer"),
              QStringLiteral("pw"));
    addCamera(QStringLiteral("Port"), QStringLiteral("http://port/"));
    const QStringList stored = storedCameras();
    TfrmVideoCaptureConfig &form = open({QStringLiteral("Webcam A")});
    // With no choice made, the first entry, Lobby, is chosen and its URL and login fill the IP
    // fields.
    EXPECT_EQ(form.DeviceName(), QStringLiteral("Lobby"));
    EXPECT_TRUE(form.IsIpCamera());
    EXPECT_EQ(form.edtURL->text(), QStringLiteral("http://lobby/"));
    EXPECT_EQ(form.edtUserName->text(), QStringLiteral("viewer"));
    EXPECT_EQ(form.edtPassword->text(), QStringLiteral("pw"));

    // A camera goes: the entry that takes its place is chosen.
    chooseEntry(form.cbVideoDevice, QStringLiteral("Webcam A"));
    EXPECT_FALSE(form.IsIpCamera());
    EXPECT_FALSE(form.btnDeleteIPCamera->isVisible());
    EXPECT_TRUE(form.pnlCameraConfig->isVisible());
    // For a device, the video size box is disabled.
    EXPECT_FALSE(form.cbVideoSize->isEnabled());
    chooseEntry(form.cbVideoDevice, QStringLiteral("Port"));
    // A declined confirmation leaves the list unchanged.
    boxes.answer = false;
    QTest::mouseClick(form.btnDeleteIPCamera, Qt::LeftButton);
    EXPECT_EQ(boxes.shown, QStringList{"question: Are you sure you want to remove this camera from the list?"});
    EXPECT_EQ(form.VideoDevices(), (QStringList{"Lobby", "Port", "Webcam A", AddEntry}));
    boxes.answer = true;
    QTest::mouseClick(form.btnDeleteIPCamera, Qt::LeftButton);
    EXPECT_EQ(form.VideoDevices(), (QStringList{"Lobby", "Webcam A", AddEntry}));
    // After Port is deleted, Webcam A moves into its place and becomes the chosen entry.
    EXPECT_EQ(form.cbVideoDevice->currentText(), QStringLiteral("Webcam A"));
    EXPECT_EQ(form.DeviceName(), QStringLiteral("Webcam A"));

    // A camera added and changed, then Esc: nothing is stored and the list is as it was.
    ModalDialogSteps<QDialog> steps{typeName(QStringLiteral("Garage"))};
    chooseEntry(form.cbVideoDevice, AddEntry);
    typeOver(form.edtURL, QStringLiteral("http://garage/"));
    // Esc rejects the dialog. Both the deletion and the addition are undone, and the list is
    // rebuilt as stored, with Lobby chosen again.
    QTest::keyClick(form.edtURL, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(storedCameras(), stored);
    EXPECT_EQ(form.VideoDevices(), (QStringList{"Lobby", "Port", "Webcam A", AddEntry}));
    EXPECT_EQ(form.DeviceName(), QStringLiteral("Lobby"));
}

TEST_P(VideoCaptureConfigTest, AFailedOkKeepsTheDialogOpenWithItsChanges)
{
    addCamera(QStringLiteral("Lobby"), QStringLiteral("http://lobby/"));
    TfrmVideoCaptureConfig &form = open();
    ModalDialogSteps<QDialog> steps{typeName(QStringLiteral("Garage"))};
    chooseEntry(form.cbVideoDevice, AddEntry);
    typeOver(form.edtURL, QStringLiteral("http://garage/"));
    // Another computer stores a camera of that name meanwhile.
    addCamera(QStringLiteral("GARAGE"), QStringLiteral("http://theirs/"));
    const QStringList stored = storedCameras();
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    // A single error box is shown, and nothing is written.
    ASSERT_EQ(boxes.count(MessageBoxes::Kind::Error), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(storedCameras(), stored);
    // The dialog keeps the unsaved camera and its typed URL for another try.
    EXPECT_EQ(form.VideoDevices(), (QStringList{"Garage", "Lobby", AddEntry}));
    EXPECT_EQ(form.edtURL->text(), QStringLiteral("http://garage/"));

    // Renamed by the other computer, the camera is stored at the next OK.
    execRaw(QStringLiteral("CFG"), {QStringLiteral("UPDATE cfgipcamera SET cameraname = 'Garage 2' "
                                                   "WHERE cameraname = 'GARAGE'")});
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // The user name and password were left empty, so their fields in the row are empty.
    EXPECT_EQ(storedCameras().filter(QStringLiteral("|Garage|")), QStringList{Hcso + "|Garage|http://garage/|||0"});
}

TAMORIX_BOTH_ENGINES(VideoCaptureConfigTest);
