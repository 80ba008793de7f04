#pragma once

#include "framework/forms/utThemeSupport.h"
#include "ui_fmVideoCaptureConfig.h"

#include <QStringList>
#include <functional>
#include <memory>

class QTimer;
class TKvIPCameraSettings;

// "Video Capture Configuration": the choice of the video device among the computer's connected
// devices and the agency's IP cameras (sorted together, "<Add IP Camera>" last), with the input,
// frame size and subtype of a device, or the address and credentials of an IP camera. IP cameras
// are added, changed and deleted here; OK stores those changes, Cancel drops them. The camera
// window creates and owns the dialog and gives it the connected devices (VideoDevicesText).
class TfrmVideoCaptureConfig : public TNoxThemeForm, public Ui::TfrmVideoCaptureConfig
{
    Q_OBJECT

public:
    using TKvVideoDeviceChangedEvent = std::function<void(int AVideoDevice)>;

    // The last entry of the device list.
    static const QString AddIPCameraEntry;

    // Takes the agency's IP cameras.
    explicit TfrmVideoCaptureConfig(std::unique_ptr<TKvIPCameraSettings> AIPCameras, QWidget *AOwner = nullptr);
    ~TfrmVideoCaptureConfig() override;

    // A choice in the device list, by its place in the list.
    TKvVideoDeviceChangedEvent OnVideoDeviceChanged;

    QStringList VideoDevices() const;
    // The connected devices: hides IP cameras named like one (the message goes to the error
    // handling), lists them anew and keeps the choice where it can.
    void SetVideoDevicesText(const QStringList &ALines);
    // The list's index; choosing one takes its name and updates the layout shortly after.
    int VideoDevice() const { return cbVideoDevice->currentIndex(); }
    void SetVideoDevice(int AIndex);
    // The chosen device or camera; setting it selects its entry, the first entry when absent.
    QString DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString &AName);

    // The lists of the device's inputs, sizes and subtypes, and their chosen indexes.
    QStringList VideoInputs() const { return items(cbVideoInput); }
    void SetVideoInputs(const QStringList &AItems) { setItems(cbVideoInput, AItems); }
    int VideoInput() const { return cbVideoInput->currentIndex(); }
    void SetVideoInput(int AIndex) { cbVideoInput->setCurrentIndex(AIndex); }
    QStringList VideoSizes() const { return items(cbVideoSize); }
    void SetVideoSizes(const QStringList &AItems) { setItems(cbVideoSize, AItems); }
    int VideoSize() const { return cbVideoSize->currentIndex(); }
    void SetVideoSize(int AIndex) { cbVideoSize->setCurrentIndex(AIndex); }
    QStringList VideoSubtypes() const { return items(cbVideoSubtype); }
    void SetVideoSubtypes(const QStringList &AItems) { setItems(cbVideoSubtype, AItems); }
    int VideoSubtype() const { return cbVideoSubtype->currentIndex(); }
    void SetVideoSubtype(int AIndex) { cbVideoSubtype->setCurrentIndex(AIndex); }

    TKvIPCameraSettings &IPCameras() const { return *FIPCameras; }
    bool IsIpCamera() const { return FIsIpCamera; }

    // The device list: the connected devices and the cameras sorted together (an empty entry when
    // there are neither), then "<Add IP Camera>"; the choice is kept.
    void RebuildDeviceList();
    // The panel of the chosen kind of device, the other hidden; the dialog as tall as it needs.
    void UpdateLayout();
    // Keeps what the IP panel holds for the chosen camera.
    void StoreIPCameraFields();

    // Handlers.
    void cbVideoDevicePropertiesChange(int AIndex);
    void AddIPCamera();
    void btnDeleteIPCameraClick();
    void FormShow();
    void ComboBoxTimerTimer();
    // OK stores the changes (a failure keeps the dialog open with them); otherwise they go.
    void done(int AResult) override;

    // Asks the name of a new camera; false when cancelled.
    virtual bool InputCameraName(QString &AName);

    // Components made in code.
    QDialog *AdvInputTaskDialogCameraName = nullptr;
    QTimer *ComboBoxTimer = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateComponents();
    bool IsListedName(const QString &AName) const;
    void SelectDeviceName();
    static QStringList items(const QComboBox *combo);
    void setItems(QComboBox *combo, const QStringList &values);

    QString FOriginalDeviceName;
    QString FDeviceName;
    std::unique_ptr<TKvIPCameraSettings> FIPCameras;
    bool FIsIpCamera = false;
    QStringList FVideoGrabberDevices;
};
