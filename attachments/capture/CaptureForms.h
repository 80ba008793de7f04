#pragma once

#include "attachments/frame/AttachmentCaptureForms.h"

#include <functional>
#include <memory>

class TKvVideoSettingsStorage;
class TfrmVideoFrameCapture;

// The program's capture forms for the attachments frame: the camera window, over this
// computer's video settings in the shared settings. The scanner and the sound recorder are not
// offered here.
class CaptureForms : public AttachmentCaptureForms
{
public:
    // A new camera window (second phase run) and the settings storage it is given.
    using CameraWindowFactory = std::function<std::unique_ptr<TfrmVideoFrameCapture>()>;
    using VideoSettingsFactory = std::function<std::unique_ptr<TKvVideoSettingsStorage>()>;

    // The program's: the computer's cameras and the agency's IP cameras, the settings in SHAREDINI.
    CaptureForms();
    CaptureForms(CameraWindowFactory ACameraWindow, VideoSettingsFactory AVideoSettings);
    ~CaptureForms() override;

    bool Offers(Source ASource) const override;
    std::optional<QImage> ScanImage(QWidget *AParent) override;
    std::unique_ptr<AttachmentRecording> RecordSound(QWidget *AParent) override;
    // The frozen picture once saved; nothing on Cancel.
    std::optional<QImage> CapturePicture(QWidget *AParent) override;

private:
    CameraWindowFactory FCameraWindow;
    VideoSettingsFactory FVideoSettings;
};
