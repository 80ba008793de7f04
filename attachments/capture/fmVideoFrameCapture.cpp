/*
 * Shows live video from either a local capture device or an IP camera, lets the user freeze a
 * frame, and hands that frame back as an image or as JPEG bytes. The window is built from a
 * VideoCaptureSources bundle and owns a TfrmVideoCaptureConfig dialog, which holds the IP camera
 * list and the chosen device name. Each source's frames go to ShowFrame, tagged with the source
 * that sent them. ShowFrame drops a frame unless its source is ActiveSource(), which FUseIpCamera
 * picks: FIpCamera or the local devices. Showing the window loads settings, refreshes the dialog's
 * lists, sets up the IP camera if one is chosen and starts the preview. Hiding it saves the
 * rotation and the names and stops the preview.
 */
#include "attachments/capture/fmVideoFrameCapture.h"

#include "attachments/capture/fmVideoCaptureConfig.h"
#include "attachments/capture/utIPCameraSettings.h"
#include "framework/access/dmAccess.h"
#include "framework/app/ApplicationForms.h"
#include "framework/reference/KvAccessUserInfo.h"
#include "platform/capture/CameraVideoSource.h"
#include "platform/capture/IpCameraSource.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QBuffer>
#include <QHideEvent>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <cmath>

// Builds the sources the running program uses: local capture devices, a function that opens an IP
// camera by URL, and a factory that reads the agency's IP camera list from the configuration
// database.
VideoCaptureSources VideoCaptureSources::program()
{
    VideoCaptureSources sources;
    sources.devices = std::make_unique<CameraVideoSource>();
    sources.openIpCamera = [](const QUrl &url) { return createIpCameraSource(url); };
    sources.ipCameras = [] {
        // The access data module is constructed only when absent, so later calls to the factory
        // reuse it.
        if (!dtmAccess)
            applicationForms().Construct(dtmAccess);
        // The logged-in user as the user-access data module knows it.
        static TKvAccessUserInfo user;
        return std::make_unique<TKvIPCameraSettings>(*dtmAccess->dbCFG, user);
    };
    return sources;
}

// ---------------------------------------------------------------- construction

TfrmVideoFrameCapture::TfrmVideoFrameCapture(VideoCaptureSources ASources, QWidget *AOwner)
    : TNoxThemeForm(AOwner)
    , FSources(std::move(ASources))
{
    // setupUi must run first: CreateComponents and ConnectHandlers use the widgets it creates.
    setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    CreateComponents();
    // The factory's IP camera list moves into the dialog, which this window parents. From here on
    // the window reaches the list only through IPCameras(). The dialog must exist before
    // ConnectHandlers, which sets its OnVideoDeviceChanged.
    FVideoCaptureConfig = new TfrmVideoCaptureConfig(FSources.ipCameras(), this);
    FVideoCaptureConfig->setObjectName(QStringLiteral("frmVideoCaptureConfig"));
    FVideoCaptureConfig->AfterConstruction();
    ConnectHandlers();
}

TfrmVideoFrameCapture::~TfrmVideoFrameCapture()
{
    // The sources stop before the views they feed go.
    if (FIpCamera)
        FIpCamera->stop();
    // The devices source is dereferenced without a check, so any VideoCaptureSources passed in
    // must carry one.
    FSources.devices->stop();
}

void TfrmVideoFrameCapture::CreateComponents()
{
    const QStyle *look = style();
    btnFreezeVideoImage->setIcon(look->standardIcon(QStyle::SP_MediaPause));
    btnLiveVideoImage->setIcon(look->standardIcon(QStyle::SP_MediaPlay));
    btnSaveVideoImage->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    btnCancelVideoImage->setIcon(look->standardIcon(QStyle::SP_DialogCancelButton));
    // The menu's keys work wherever the focus is in the window.
    addActions(mnuConfig->actions());

    // Each entry gives the member pointer to fill, the pane's object name and its fixed width in
    // pixels. UpdateStatusPanes relies on all three panes existing.
    const std::pair<QLabel **, std::pair<const char *, int>> panes[] = {
        {&pnResolution, {"pnResolution", 137}},
        {&pnAspectRatio, {"pnAspectRatio", 126}},
        {&pnANSINISTCompliant, {"pnANSINISTCompliant", 312}}};
    for (const auto &[pane, definition] : panes) {
        *pane = new QLabel(MainStatusBar);
        (*pane)->setObjectName(QString::fromLatin1(definition.first));
        (*pane)->setFixedWidth(definition.second);
        MainStatusBar->addWidget(*pane);
    }
}

void TfrmVideoFrameCapture::ConnectHandlers()
{
    // Runs each handler through guarded, as the show, hide and device-event handlers also are, so
    // a handler's exception is routed the same way.
    const auto on = [this](auto *sender, auto signal, void (TfrmVideoFrameCapture::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnFreezeVideoImage, &QToolButton::clicked, &TfrmVideoFrameCapture::btnFreezeVideoImageClick);
    on(btnLiveVideoImage, &QToolButton::clicked, &TfrmVideoFrameCapture::btnLiveVideoImageClick);
    on(btnSaveVideoImage, &QToolButton::clicked, &TfrmVideoFrameCapture::btnSaveVideoImageClick);
    // Cancel closes the window directly with reject, without going through a handler.
    connect(btnCancelVideoImage, &QToolButton::clicked, this, &QDialog::reject);
    on(miVideoConfiguration, &QAction::triggered, &TfrmVideoFrameCapture::miVideoConfigurationClick);
    on(miVideoFormat, &QAction::triggered, &TfrmVideoFrameCapture::miVideoFormatClick);
    on(miRotateRight, &QAction::triggered, &TfrmVideoFrameCapture::miRotateRightClick);
    on(miRotateLeft, &QAction::triggered, &TfrmVideoFrameCapture::miRotateLeftClick);
    on(miVideoCardInformation, &QAction::triggered, &TfrmVideoFrameCapture::miVideoCardInformationClick);
    on(VideoGrabber, &VideoView::doubleClicked, &TfrmVideoFrameCapture::VideoGrabberDblClick);

    VideoSource *devices = FSources.devices.get();
    // Frames from the local source carry its pointer, so ShowFrame can drop them while an IP
    // camera is active.
    connect(devices, &VideoSource::frameArrived, this,
            [this, devices](const QImage &frame) { ShowFrame(devices, frame); });
    // When the source selects a device, the dialog's input, size and subtype lists are refilled
    // from it.
    connect(devices, &VideoSource::deviceSelected, this, [this] { guarded([this] { FillDeviceLists(); }); });
    connect(devices, &VideoSource::deviceArrivedOrRemoved, this, [this](bool arrival, const QString &name) {
        guarded([this, arrival, &name] { VideoGrabberDeviceArrivalOrRemoval(arrival, name); });
    });
    // The dialog reports a choice by its place in its own list; VideoDeviceChanged turns that
    // place back into a device by name.
    FVideoCaptureConfig->OnVideoDeviceChanged = [this](int index) { VideoDeviceChanged(index); };
}

void TfrmVideoFrameCapture::FormCreate()
{
    // The window always opens on the live video tab.
    pcVideoCapture->setCurrentWidget(tsLiveVideo);
}

// ---------------------------------------------------------------- properties

void TfrmVideoFrameCapture::SetAnsiNistFrontal(bool value)
{
    FAnsiNistFrontal = value;
    // The guide is drawn as an overlay on each shown frame; an empty function removes it.
    if (value)
        VideoGrabber->setOverlay([this](QPainter &painter, const QSize &size) { DrawFrontalGuide(painter, size); });
    else
        VideoGrabber->setOverlay({});
    UpdateStatusPanes();
}

VideoSource *TfrmVideoFrameCapture::ActiveSource() const
{
    // Returns null when an IP camera is chosen but SetupIPCamera could not open it. For that
    // reason StartPreview, StopPreview, CheckCameraState and VideoGrabberDblClick check for null.
    return FUseIpCamera ? FIpCamera.get() : FSources.devices.get();
}

int TfrmVideoFrameCapture::ConnectedDeviceIndex(const QString &AName) const
{
    // A name counts only when it is among the currently connected devices; a device the source
    // lists but reports as disconnected gives -1.
    if (!TKvIPCameraSettings::TokenInDelimString(GetConnectedVideoDevices(), AName))
        return -1;
    return Devices().indexOfDevice(AName);
}

QString TfrmVideoFrameCapture::VideoDeviceName() const
{
    return FVideoCaptureConfig->DeviceName();
}

void TfrmVideoFrameCapture::SetVideoDeviceName(const QString &value)
{
    // An empty or disconnected name selects device 0. Example: "Cam B" is stored but unplugged, so
    // device is -1 and the source moves to device 0. If "Cam B" is not an IP camera either, the
    // dialog takes device 0's name instead.
    const int device = value.isEmpty() ? -1 : ConnectedDeviceIndex(value);
    Devices().setDeviceIndex(device >= 0 ? device : 0);
    // A device no longer connected gives way to the device used instead.
    const bool camera = FVideoCaptureConfig->IPCameras().GetIndexByName(value) >= 0;
    FVideoCaptureConfig->SetDeviceName(device >= 0 || camera ? value : Devices().deviceName());
}

QString TfrmVideoFrameCapture::VideoInputName() const
{
    // QList::value returns an empty string for -1 or any out-of-range index, so no device or no
    // input gives "".
    return Devices().inputs().value(Devices().inputIndex());
}

void TfrmVideoFrameCapture::SetVideoInputName(const QString &value)
{
    // An empty name picks the first input. A name that is not listed gives indexOf's -1, which is
    // passed on unchanged; the size and subtype setters below work the same way.
    Devices().setInputIndex(value.isEmpty() ? 0 : int(Devices().inputs().indexOf(value)));
}

QString TfrmVideoFrameCapture::VideoSizeName() const
{
    return Devices().sizes().value(Devices().sizeIndex());
}

void TfrmVideoFrameCapture::SetVideoSizeName(const QString &value)
{
    Devices().setSizeIndex(value.isEmpty() ? 0 : int(Devices().sizes().indexOf(value)));
}

QString TfrmVideoFrameCapture::VideoSubtypeName() const
{
    return Devices().subtypes().value(Devices().subtypeIndex());
}

void TfrmVideoFrameCapture::SetVideoSubtypeName(const QString &value)
{
    Devices().setSubtypeIndex(value.isEmpty() ? 0 : int(Devices().subtypes().indexOf(value)));
}

QImage TfrmVideoFrameCapture::Picture() const
{
    // Holds the frozen frame shown on the captured tab; it is null until Freeze succeeds.
    return imgGrabbedFrame->frame();
}

QByteArray TfrmVideoFrameCapture::JPEGImage() const
{
    // Returns an empty array only when nothing was captured. A failure to encode throws instead.
    const QImage picture = Picture();
    QByteArray jpeg;
    if (picture.isNull())
        return jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", JpegQuality))
        throw Exception(QStringLiteral("The captured picture could not be written as JPEG."));
    return jpeg;
}

// ---------------------------------------------------------------- rotation and the guide

int TfrmVideoFrameCapture::RotationSetting(int AAngle)
{
    // Only 0, 90, 180 and 270 reach the view; any other value, such as -90 or 45, becomes 90.
    return AAngle == 0 || AAngle == 180 || AAngle == 270 ? AAngle : 90;
}

// Returns the largest 4:5 (0.8) rectangle centred in the frame. For 640x480 the ratio is 1.33, so
// width = lround(480*0.8) = 384, giving QRect(128,0,384,480). For 480x800 the ratio is 0.6, so
// height = lround(480/0.8) = 600, giving QRect(0,100,480,600).
QRect TfrmVideoFrameCapture::FrontalGuideRect(int AWidth, int AHeight)
{
    // A zero or negative size gives an empty rect, which DrawFrontalGuide takes as nothing to
    // draw.
    if (AWidth <= 0 || AHeight <= 0)
        return QRect();
    int width = AWidth;
    int height = AHeight;
    if (double(AWidth) / AHeight < 0.8)
        height = int(std::lround(AWidth / 0.8));
    else
        width = int(std::lround(AHeight * 0.8));
    return QRect((AWidth - width) / 2, (AHeight - height) / 2, width, height);
}

bool TfrmVideoFrameCapture::IsFrontalGuideCompliant(const QRect &AGuide)
{
    if (AGuide.height() <= 0)
        return false;
    const double ratio = double(AGuide.width()) / AGuide.height();
    // Compliance needs a ratio within 0.01 of 0.8 and a guide of at least 480x600. A 1280x720
    // frame gives a 576x720 guide, which passes; a 640x480 frame gives 384x480, which fails on
    // size.
    return std::abs(ratio - 0.8) < 0.01 && AGuide.width() >= 480 && AGuide.height() >= 600;
}

void TfrmVideoFrameCapture::ApplyRotation()
{
    VideoGrabber->setRotation(RotationSetting(FRotationAngle));
}

void TfrmVideoFrameCapture::UpdateStatusPanes()
{
    if (!FAnsiNistFrontal) {
        for (QLabel *pane : {pnResolution, pnAspectRatio, pnANSINISTCompliant})
            pane->clear();
        return;
    }
    // The guide is measured on the picture as the view currently shows it.
    const QSize video = VideoGrabber->shownPicture().size();
    const QRect guide = FrontalGuideRect(video.width(), video.height());
    const bool compliant = IsFrontalGuideCompliant(guide);
    // Before the view has a picture the guide is empty, and the ratio shows as 0.00 rather than
    // dividing by zero.
    const double ratio = guide.height() > 0 ? double(guide.width()) / guide.height() : 0.0;
    pnResolution->setText(QStringLiteral(" Resolution: %1x%2").arg(guide.width()).arg(guide.height()));
    pnAspectRatio->setText(QStringLiteral(" Aspect Ratio: %1").arg(ratio, 3, 'f', 2));
    pnANSINISTCompliant->setText(
        QStringLiteral(" ANSI/NIST Compliant: %1").arg(compliant ? QStringLiteral("Yes") : QStringLiteral("No")));
    // All three panes share one style: bold red when not compliant, black otherwise.
    for (QLabel *pane : {pnResolution, pnAspectRatio, pnANSINISTCompliant})
        SetStatusPaneStyle(pane, compliant);
}

void TfrmVideoFrameCapture::SetStatusPaneStyle(QLabel *APane, bool ACompliant)
{
    QFont font = APane->font();
    font.setBold(!ACompliant);
    APane->setFont(font);
    QPalette colours = APane->palette();
    colours.setColor(QPalette::WindowText, ACompliant ? Qt::black : Qt::red);
    APane->setPalette(colours);
}

// Hatches the video outside the guide and marks where eyes, nose and ears belong.
void TfrmVideoFrameCapture::DrawFrontalGuide(QPainter &APainter, const QSize &AVideoSize) const
{
    const QRect guide = FrontalGuideRect(AVideoSize.width(), AVideoSize.height());
    if (guide.isEmpty())
        return;
    const QBrush hatch(Qt::white, Qt::BDiagPattern);
    // When the guide fills the full width (a frame narrower than 4:5), bands above and below are
    // hatched; otherwise bands left and right. QRect::bottom() is top+height-1, hence the +1. For
    // 480x800 the bands are y 0–99 and y 700–799.
    if (guide.left() == 0) {
        APainter.fillRect(QRect(0, 0, AVideoSize.width(), guide.top()), hatch);
        APainter.fillRect(QRect(0, guide.bottom() + 1, AVideoSize.width(), AVideoSize.height() - guide.bottom() - 1),
                          hatch);
    } else {
        APainter.fillRect(QRect(0, 0, guide.left(), AVideoSize.height()), hatch);
        APainter.fillRect(QRect(guide.right() + 1, 0, AVideoSize.width() - guide.right() - 1, AVideoSize.height()),
                          hatch);
    }
    APainter.setPen(QPen(QColor(0, 128, 0), 0, Qt::DotLine));
    // The eye line sits 45% down the guide; for QRect(128,0,384,480) that is y = 216.
    const int eyes = guide.top() + int(guide.height() * 0.45);
    APainter.drawLine(guide.left(), eyes, guide.right(), eyes);
    const struct
    {
        double at;
        const char *label;
    } verticals[] = {{0.25, "Right Ear"}, {0.5, "Nose"}, {0.75, "Left Ear"}};
    for (const auto &line : verticals) {
        const int x = guide.left() + int(guide.width() * line.at);
        APainter.drawLine(x, guide.top(), x, guide.bottom());
    }
    APainter.setPen(Qt::yellow);
    // drawText places the baseline, so the ascent is added to put the label's top 14 pixels above
    // the eye line.
    APainter.drawText(guide.left() + 3, eyes - 14 + APainter.fontMetrics().ascent(), QStringLiteral("Eyes"));
    for (const auto &line : verticals) {
        const int x = guide.left() + int(guide.width() * line.at);
        APainter.drawText(x + 3, guide.height() - 14, QString::fromLatin1(line.label));
    }
}

// ---------------------------------------------------------------- sources

void TfrmVideoFrameCapture::ShowFrame(VideoSource *ASource, const QImage &AFrame)
{
    // Frames from a source that is not the active one, such as the local device while an IP camera
    // runs, are ignored.
    if (ASource != ActiveSource())
        return;
    VideoGrabber->setFrame(AFrame);
    // The panes are recomputed on every frame, but only while the guide is on.
    if (FAnsiNistFrontal)
        UpdateStatusPanes();
}

void TfrmVideoFrameCapture::StartPreview()
{
    // With an IP camera chosen but not opened there is no source, and nothing starts.
    if (VideoSource *source = ActiveSource())
        source->start();
}

void TfrmVideoFrameCapture::StopPreview()
{
    if (VideoSource *source = ActiveSource())
        source->stop();
}

void TfrmVideoFrameCapture::RestartPreview()
{
    StopPreview();
    StartPreview();
    raise();
    activateWindow();
}

bool TfrmVideoFrameCapture::CheckCameraState()
{
    const VideoSource *source = ActiveSource();
    // Any state other than NotRunning counts as running; a missing source does not. Freeze is
    // enabled to match, and each failed check shows the error again.
    const bool running = source && source->state() != VideoSource::NotRunning;
    btnFreezeVideoImage->setEnabled(running);
    if (!running)
        ShowError(QStringLiteral("Camera is malfunctioning or is not connected."));
    return running;
}

void TfrmVideoFrameCapture::ShowError(const QString &AText)
{
    MessageBoxes::error(this, QApplication::applicationName(), AText);
}

QStringList TfrmVideoFrameCapture::GetConnectedVideoDevices() const
{
    QStringList connected;
    const VideoSource &devices = Devices();
    // Keeps only the names the source reports as connected, in the source's own order.
    for (const QString &name : devices.devices()) {
        if (devices.isDeviceConnected(devices.indexOfDevice(name)))
            connected << name;
    }
    return connected;
}

void TfrmVideoFrameCapture::RefreshDeviceLists()
{
    // The dialog gets the connected names first; then its input, size and subtype lists follow the
    // source's current device.
    FVideoCaptureConfig->SetVideoDevicesText(GetConnectedVideoDevices());
    FillDeviceLists();
}

void TfrmVideoFrameCapture::FillDeviceLists()
{
    const VideoSource &devices = Devices();
    // With no current device all three lists are emptied, so none keeps the previous device's
    // entries.
    if (devices.deviceIndex() < 0) {
        FVideoCaptureConfig->SetVideoInputs({});
        FVideoCaptureConfig->SetVideoSizes({});
        FVideoCaptureConfig->SetVideoSubtypes({});
        return;
    }
    // Each list is set before its index, because setting the items replaces the combo box's
    // contents.
    FVideoCaptureConfig->SetVideoInputs(devices.inputs());
    FVideoCaptureConfig->SetVideoInput(devices.inputIndex());
    FVideoCaptureConfig->SetVideoSizes(devices.sizes());
    FVideoCaptureConfig->SetVideoSize(devices.sizeIndex());
    FVideoCaptureConfig->SetVideoSubtypes(devices.subtypes());
    FVideoCaptureConfig->SetVideoSubtype(devices.subtypeIndex());
}

void TfrmVideoFrameCapture::SetupIPCamera()
{
    // IP mode is set before any early return. A camera missing from the list or an empty URL
    // leaves no source, so CheckCameraState then reports the camera as not working. The previous
    // camera source is dropped first.
    FUseIpCamera = true;
    FIpCamera.reset();
    const TKvIPCameraSettings &cameras = FVideoCaptureConfig->IPCameras();
    const int camera = cameras.GetIndexByName(FVideoCaptureConfig->DeviceName());
    if (camera < 0)
        return;
    // The rotation stored with the camera is applied before connecting.
    FRotationAngle = cameras.GetRotationAngle(camera);
    ApplyRotation();
    // An address typed without its scheme is a web address.
    const QUrl url = QUrl::fromUserInput(cameras.GetURL(camera));
    if (url.isEmpty())
        return;
    FIpCamera = FSources.openIpCamera(url);
    VideoSource *source = FIpCamera.get();
    source->setConnectionTimeout(VideoSource::DefaultConnectionTimeout);
    // The credentials of the camera chosen when the camera asks.
    source->setAuthenticator([this](const QString &, QString &userName, QString &password) {
        // The camera is looked up when the request comes, so credentials changed later in the
        // dialog are used. If the camera is no longer listed, the fields are left as the caller
        // passed them.
        const TKvIPCameraSettings &list = FVideoCaptureConfig->IPCameras();
        const int chosen = list.GetIndexByName(FVideoCaptureConfig->DeviceName());
        if (chosen < 0)
            return;
        userName = list.GetUserName(chosen);
        password = list.GetPassword(chosen);
    });
    // Frames are tagged with this source, so ShowFrame passes them only while it is active.
    connect(source, &VideoSource::frameArrived, this,
            [this, source](const QImage &frame) { ShowFrame(source, frame); });
}

// ---------------------------------------------------------------- settings

void TfrmVideoFrameCapture::LoadSettings()
{
    // Without settings storage nothing is loaded, and the current selections stay.
    if (!FSettingsStorage)
        return;
    FSettingsStorage->Load();
    // The device comes first: the input, size and subtype names are then looked up in that
    // device's lists.
    SetVideoDeviceName(FSettingsStorage->VideoDeviceName());
    SetVideoInputName(FSettingsStorage->VideoInputName());
    SetVideoSizeName(FSettingsStorage->VideoSizeName());
    SetVideoSubtypeName(FSettingsStorage->VideoSubtypeName());
    const TKvIPCameraSettings &cameras = FVideoCaptureConfig->IPCameras();
    const int camera = cameras.GetIndexByName(FVideoCaptureConfig->DeviceName());
    // An IP camera keeps its own rotation; a local device uses the angle from settings storage.
    FRotationAngle = camera >= 0 ? cameras.GetRotationAngle(camera) : FSettingsStorage->RotationAngle();
}

void TfrmVideoFrameCapture::SaveSettings()
{
    if (!FSettingsStorage)
        return;
    // The rotation goes to the IP camera's entry or to settings storage; the names are saved in
    // both cases.
    if (FVideoCaptureConfig->IsIpCamera())
        FVideoCaptureConfig->IPCameras().UpdateRotationAngle(VideoDeviceName(), FRotationAngle);
    else
        FSettingsStorage->SetRotationAngle(FRotationAngle);
    FSettingsStorage->SetVideoDeviceName(VideoDeviceName());
    FSettingsStorage->SetVideoInputName(VideoInputName());
    FSettingsStorage->SetVideoSizeName(VideoSizeName());
    FSettingsStorage->SetVideoSubtypeName(VideoSubtypeName());
    FSettingsStorage->Save();
}

// ---------------------------------------------------------------- show and hide

void TfrmVideoFrameCapture::showEvent(QShowEvent *event)
{
    TNoxThemeForm::showEvent(event);
    // Only non-spontaneous events, sent by the application rather than by the window system (such
    // as a restore after minimising), run FormShow. A minimise and restore therefore neither
    // restarts nor stops the preview.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TfrmVideoFrameCapture::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        guarded([this] { FormHide(); });
    // FormHide runs before the base class handles the hide.
    TNoxThemeForm::hideEvent(event);
}

void TfrmVideoFrameCapture::FormShow()
{
    // Settings that cannot be read leave the defaults; the camera is shown all the same.
    guarded([this] { LoadSettings(); });
    RefreshDeviceLists();
    // Local mode is the default; SetupIPCamera switches to IP mode when the dialog's choice is an
    // IP camera.
    FUseIpCamera = false;
    if (FVideoCaptureConfig->IsIpCamera())
        SetupIPCamera();
    // Comes after SetupIPCamera, so the view uses the angle that SetupIPCamera may have set from
    // the camera.
    ApplyRotation();
    StartPreview();
    CheckCameraState();
    UpdateLocalDeviceItems();
}

void TfrmVideoFrameCapture::FormHide()
{
    // The angle is read back from the view, which Rotate and ApplyRotation set.
    FRotationAngle = VideoGrabber->rotation();
    // The preview is stopped even when saving throws, and the exception then continues to the
    // caller.
    try {
        SaveSettings();
    } catch (...) {
        StopPreview();
        throw;
    }
    StopPreview();
}

// "Video Format..." for a local device only; "Video Display..." has no counterpart here.
void TfrmVideoFrameCapture::UpdateLocalDeviceItems()
{
    // "Video Format..." is enabled only while the menu is enabled and a local device is chosen.
    miVideoFormat->setEnabled(mnuConfig->isEnabled() && !FVideoCaptureConfig->IsIpCamera());
    miVideoDisplay->setEnabled(false);
}

void TfrmVideoFrameCapture::SetConfigMenuEnabled(bool AEnabled)
{
    mnuConfig->setEnabled(AEnabled);
    mnuConfig->menuAction()->setEnabled(AEnabled);
    // The menu's actions are also reachable as window shortcuts, so each one is switched along
    // with the menu.
    for (QAction *action : {miVideoConfiguration, miRotateRight, miRotateLeft, miVideoCardInformation})
        action->setEnabled(AEnabled);
    UpdateLocalDeviceItems();
}

// ---------------------------------------------------------------- freeze, live, save

void TfrmVideoFrameCapture::btnFreezeVideoImageClick()
{
    // With the camera not running, the window stays on live and nothing is frozen.
    if (!CheckCameraState()) {
        btnLiveVideoImage->setChecked(true);
        return;
    }
    VideoSource *source = ActiveSource();
    btnFreezeVideoImage->setChecked(true);
    SetConfigMenuEnabled(false);
    // The frozen picture is the last frame, turned as the view shows it and, with the guide on,
    // cut to the guide. The saved image is therefore what lay inside the guide.
    QImage picture = source->lastFrame();
    if (!picture.isNull() && VideoGrabber->rotation() != 0)
        picture = picture.transformed(VideoView::rotationTransform(VideoGrabber->rotation()));
    if (FAnsiNistFrontal && !picture.isNull())
        picture = picture.copy(FrontalGuideRect(picture.width(), picture.height()));
    imgGrabbedFrame->setFrame(picture);
    btnSaveVideoImage->setEnabled(true);
    // Pending events other than user input are handled so the captured frame paints before the
    // source pauses; clicks cannot slip in meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The source is paused, not stopped, so Live can resume it.
    source->pause();
    pcVideoCapture->setCurrentWidget(tsCapturedVideo);
}

void TfrmVideoFrameCapture::btnLiveVideoImageClick()
{
    btnLiveVideoImage->setChecked(true);
    btnSaveVideoImage->setEnabled(false);
    SetConfigMenuEnabled(true);
    if (VideoSource *source = ActiveSource())
        source->resume();
    pcVideoCapture->setCurrentWidget(tsLiveVideo);
    CheckCameraState();
}

void TfrmVideoFrameCapture::btnSaveVideoImageClick()
{
    // Saving accepts only when a frame exists; otherwise the error is shown and the window closes
    // with reject.
    if (!Picture().isNull()) {
        accept();
        return;
    }
    ShowError(QStringLiteral("There is no video image to save."));
    reject();
}

// ---------------------------------------------------------------- the Config menu

void TfrmVideoFrameCapture::Rotate(int AStep)
{
    // Adding 360 keeps the sum non-negative before %: 0 with -90 gives 270, and 270 with +90 gives
    // 0.
    const int angle = (VideoGrabber->rotation() + AStep + 360) % 360;
    VideoGrabber->setRotation(angle);
    // The picture turns as it is shown: the stream need not start again.
    raise();
    btnLiveVideoImage->setChecked(true);
    FRotationAngle = angle;
    // An IP camera's entry takes the angle at once; a local device's angle is saved in FormHide.
    if (FVideoCaptureConfig->IsIpCamera())
        FVideoCaptureConfig->IPCameras().UpdateRotationAngle(VideoDeviceName(), FRotationAngle);
}

void TfrmVideoFrameCapture::miRotateRightClick()
{
    Rotate(90);
}

void TfrmVideoFrameCapture::miRotateLeftClick()
{
    Rotate(-90);
}

void TfrmVideoFrameCapture::miVideoConfigurationClick()
{
    RefreshDeviceLists();
    // While the dialog is open it can move the source to another device, so the current indexes
    // are kept for Cancel.
    StopPreview();
    VideoSource &devices = Devices();
    const int device = devices.deviceIndex();
    const int input = devices.inputIndex();
    const int size = devices.sizeIndex();
    const int subtype = devices.subtypeIndex();
    if (FVideoCaptureConfig->exec() != QDialog::Accepted) {
        // A device tried in the dialog gives way to the one in use before.
        if (devices.deviceIndex() != device) {
            devices.setDeviceIndex(device);
            devices.setInputIndex(input);
            devices.setSizeIndex(size);
            devices.setSubtypeIndex(subtype);
        }
        // After Cancel the preview restarts on the source that was active before.
        StartPreview();
        return;
    }
    UpdateLocalDeviceItems();
    // A connected local device takes the local path. Anything else, an IP camera included, goes to
    // SetupIPCamera.
    const int chosen = ConnectedDeviceIndex(FVideoCaptureConfig->DeviceName());
    if (chosen >= 0) {
        FUseIpCamera = false;
        FIpCamera.reset();
        if (devices.deviceIndex() != chosen)
            devices.setDeviceIndex(chosen);
        devices.setInputIndex(FVideoCaptureConfig->VideoInput());
        devices.setSizeIndex(FVideoCaptureConfig->VideoSize());
        devices.setSubtypeIndex(FVideoCaptureConfig->VideoSubtype());
        // Local devices use the stored angle, not an IP camera's.
        if (FSettingsStorage)
            FRotationAngle = FSettingsStorage->RotationAngle();
        ApplyRotation();
    } else {
        SetupIPCamera();
    }
    RestartPreview();
    CheckCameraState();
}

void TfrmVideoFrameCapture::miVideoFormatClick()
{
    // Formats exist only for local devices.
    if (FUseIpCamera)
        return;
    VideoSource &devices = Devices();
    const QStringList formats = devices.formats();
    if (formats.isEmpty()) {
        MessageBoxes::information(this, QApplication::applicationName(),
                                  QStringLiteral("The video device offers no formats to choose from."));
        return;
    }
    // The current format is matched as "size subtype"; when it is not found, the first format is
    // preselected.
    const QString current = VideoSizeName() + u' ' + VideoSubtypeName();
    bool chosen = false;
    const QString format = QInputDialog::getItem(this, QStringLiteral("Video Format"), QStringLiteral("&Format:"),
                                                 formats, qMax(0, int(formats.indexOf(current))), false, &chosen);
    if (!chosen)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list is not editable, so the chosen text is always one of the formats.
    devices.setFormat(int(formats.indexOf(format)));
    FillDeviceLists();
    RestartPreview();
    QApplication::restoreOverrideCursor();
}

void TfrmVideoFrameCapture::miVideoCardInformationClick()
{
    const QString text = FVideoCaptureConfig->IsIpCamera()
                             ? QStringLiteral("IP Camera: ") + FVideoCaptureConfig->DeviceName()
                             : Devices().deviceName();
    MessageBoxes::information(this, QApplication::applicationName(), text);
}

void TfrmVideoFrameCapture::VideoGrabberDblClick()
{
    const VideoSource *source = ActiveSource();
    // With no active source the size shows as 0x0.
    const QSize size = source ? source->videoSize() : QSize(0, 0);
    MessageBoxes::information(this, QApplication::applicationName(),
                              QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
}

// ---------------------------------------------------------------- devices

void TfrmVideoFrameCapture::VideoGrabberDeviceArrivalOrRemoval(bool AArrival, const QString &ADeviceName)
{
    TKvIPCameraSettings &cameras = FVideoCaptureConfig->IPCameras();
    // On removal, the device's name is handed to RemoveIgnoredCamera before the lists are rebuilt.
    if (!AArrival)
        cameras.RemoveIgnoredCamera(ADeviceName);
    // Read before RefreshDeviceLists, which can change the dialog's choice.
    const bool localDevice = !FVideoCaptureConfig->IsIpCamera();
    RefreshDeviceLists();
    if (!localDevice)
        return;
    // The device in use went: the one the source chose instead is shown.
    if (FVideoCaptureConfig->DeviceName() != Devices().deviceName()
        && ConnectedDeviceIndex(FVideoCaptureConfig->DeviceName()) < 0)
        FVideoCaptureConfig->SetDeviceName(Devices().deviceName());
    // Restarts only in local mode, when the source has stopped and the window is visible.
    if (!FUseIpCamera && Devices().state() == VideoSource::NotRunning && isVisible())
        RestartPreview();
}

void TfrmVideoFrameCapture::VideoDeviceChanged(int AVideoDevice)
{
    // The dialog's list is sorted and mixes in IP cameras: the device is found by its name.
    const int device = ConnectedDeviceIndex(FVideoCaptureConfig->VideoDevices().value(AVideoDevice));
    if (device >= 0 && device != Devices().deviceIndex())
        Devices().setDeviceIndex(device);
}
