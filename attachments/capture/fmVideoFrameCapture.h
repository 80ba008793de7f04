#pragma once

#include "framework/forms/utThemeSupport.h"
#include "platform/capture/VideoSource.h"
#include "ui_fmVideoFrameCapture.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QUrl>
#include <functional>
#include <memory>

class QLabel;
class QPainter;
class TKvIPCameraSettings;
class TfrmVideoCaptureConfig;

// Where the camera window keeps its device, input, size, subtype and rotation between uses.
class TKvVideoSettingsStorage
{
public:
    virtual ~TKvVideoSettingsStorage() = default;

    int RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int value) { FRotationAngle = value; }
    QString VideoDeviceName() const { return FVideoDeviceName; }
    void SetVideoDeviceName(const QString &value) { FVideoDeviceName = value; }
    QString VideoInputName() const { return FVideoInputName; }
    void SetVideoInputName(const QString &value) { FVideoInputName = value; }
    QString VideoSizeName() const { return FVideoSizeName; }
    void SetVideoSizeName(const QString &value) { FVideoSizeName = value; }
    QString VideoSubtypeName() const { return FVideoSubtypeName; }
    void SetVideoSubtypeName(const QString &value) { FVideoSubtypeName = value; }

    virtual void Load() = 0;
    virtual void Save() = 0;

protected:
    int FRotationAngle = 0;
    QString FVideoDeviceName;
    QString FVideoInputName;
    QString FVideoSizeName;
    QString FVideoSubtypeName;
};

// What the camera window captures from: the computer's capture devices, an opener of IP
// cameras' streams, and the agency's IP cameras (for its configuration dialog).
struct VideoCaptureSources
{
    std::unique_ptr<VideoSource> devices;
    std::function<std::unique_ptr<VideoSource>(const QUrl &url)> openIpCamera;
    std::function<std::unique_ptr<TKvIPCameraSettings>()> ipCameras;

    // The program's: Qt Multimedia's cameras, the IP-camera sources, and the cameras of the
    // logged-in user's agency over the user-access data module (created when missing).
    static VideoCaptureSources program();
};

// "Capture Picture From Video": live video from a capture device or an IP camera, turned in
// steps of 90 degrees, frozen and saved as a picture (OK), or cancelled. The device, input,
// size, subtype and rotation come from the settings storage when the window is shown and go
// back to it when it is hidden, also after Cancel; an IP camera's rotation is stored with the
// camera at once. An optional 4:5 frontal-photo guide (off unless set) is drawn over the video,
// shown in the status panes and crops the frozen picture.
class TfrmVideoFrameCapture : public TNoxThemeForm, public Ui::TfrmVideoFrameCapture
{
    Q_OBJECT

public:
    // The JPEG quality of the saved picture.
    static constexpr int JpegQuality = 90;

    // Creates the configuration dialog over the sources' IP cameras (a database error passes on).
    explicit TfrmVideoFrameCapture(VideoCaptureSources ASources, QWidget *AOwner = nullptr);
    ~TfrmVideoFrameCapture() override;

    void FormCreate() override;

    // Given by the caller, not owned; none keeps nothing.
    TKvVideoSettingsStorage *SettingsStorage() const { return FSettingsStorage; }
    void SetSettingsStorage(TKvVideoSettingsStorage *value) { FSettingsStorage = value; }
    bool AnsiNistFrontal() const { return FAnsiNistFrontal; }
    void SetAnsiNistFrontal(bool value);
    // Degrees.
    int RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int value) { FRotationAngle = value; }

    // The chosen device or camera; the chosen device's input, size and subtype.
    QString VideoDeviceName() const;
    void SetVideoDeviceName(const QString &value);
    QString VideoInputName() const;
    void SetVideoInputName(const QString &value);
    QString VideoSizeName() const;
    void SetVideoSizeName(const QString &value);
    QString VideoSubtypeName() const;
    void SetVideoSubtypeName(const QString &value);

    // The frozen picture (null when there is none) and the same as JPEG at JpegQuality (empty
    // when there is none).
    QImage Picture() const;
    QByteArray JPEGImage() const;

    TfrmVideoCaptureConfig *VideoCaptureConfig() const { return FVideoCaptureConfig; }
    // The source of the computer's devices, and the one shown now (null: an IP camera without
    // an address).
    VideoSource &Devices() const { return *FSources.devices; }
    VideoSource *ActiveSource() const;

    // The rotation setting an angle gives: 0, 180 and 270 stay, any other angle is 90.
    static int RotationSetting(int AAngle);
    // The largest centred rectangle with a width to height ratio of 4 to 5 in a video of that size.
    static QRect FrontalGuideRect(int AWidth, int AHeight);
    // A guide of the right ratio and at least 480 by 600.
    static bool IsFrontalGuideCompliant(const QRect &AGuide);

    virtual void UpdateStatusPanes();
    virtual void SetStatusPaneStyle(QLabel *APane, bool ACompliant);
    // Stops and starts the shown source and brings the window to the front.
    virtual void RestartPreview();

    // Whether the shown source runs; when not, says so and leaves Freeze disabled.
    bool CheckCameraState();
    // The names of the connected capture devices.
    QStringList GetConnectedVideoDevices() const;
    void RefreshDeviceLists();
    void FillDeviceLists();
    void LoadSettings();
    void SaveSettings();
    void SetupIPCamera();

    // Handlers.
    void FormShow();
    void FormHide();
    void btnFreezeVideoImageClick();
    void btnLiveVideoImageClick();
    void btnSaveVideoImageClick();
    void miVideoConfigurationClick();
    void miVideoFormatClick();
    void miRotateRightClick();
    void miRotateLeftClick();
    void miVideoCardInformationClick();
    void VideoGrabberDblClick();
    void VideoGrabberDeviceArrivalOrRemoval(bool AArrival, const QString &ADeviceName);
    void VideoDeviceChanged(int AVideoDevice);

    // The status panes, made in code.
    QLabel *pnResolution = nullptr;
    QLabel *pnAspectRatio = nullptr;
    QLabel *pnANSINISTCompliant = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void CreateComponents();
    void ConnectHandlers();
    void ShowFrame(VideoSource *ASource, const QImage &AFrame);
    void ApplyRotation();
    void Rotate(int AStep);
    void StartPreview();
    void StopPreview();
    void SetConfigMenuEnabled(bool AEnabled);
    void UpdateLocalDeviceItems();
    int ConnectedDeviceIndex(const QString &AName) const;
    void DrawFrontalGuide(QPainter &APainter, const QSize &AVideoSize) const;
    void ShowError(const QString &AText);

    VideoCaptureSources FSources;
    std::unique_ptr<VideoSource> FIpCamera;
    bool FUseIpCamera = false;
    TfrmVideoCaptureConfig *FVideoCaptureConfig = nullptr;
    TKvVideoSettingsStorage *FSettingsStorage = nullptr;
    bool FAnsiNistFrontal = false;
    int FRotationAngle = 0;
};
