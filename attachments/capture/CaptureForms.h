#pragma once

#include "attachments/frame/AttachmentCaptureForms.h"

#include <functional>
#include <memory>

class TKvVideoSettingsStorage;
class TfrmScanImage;
class TfrmSoundRcr;
class TfrmVideoFrameCapture;

// The program's capture forms for the attachments frame: the scanning form, the sound recorder
// and the camera window (over this computer's video settings in the shared settings). Each form
// is made for one use; the recorder's stays, with its files, as long as the recording it returns.
class CaptureForms : public AttachmentCaptureForms
{
public:
    // A new form (second phase run), and the settings storage the camera window is given.
    using CameraWindowFactory = std::function<std::unique_ptr<TfrmVideoFrameCapture>()>;
    using VideoSettingsFactory = std::function<std::unique_ptr<TKvVideoSettingsStorage>()>;
    using ScanFormFactory = std::function<std::unique_ptr<TfrmScanImage>()>;
    using RecorderFactory = std::function<std::unique_ptr<TfrmSoundRcr>()>;

    // The program's: SANE's scanners, the sound devices, the computer's cameras and the agency's
    // IP cameras, the video settings in SHAREDINI.
    CaptureForms();
    // An empty scanning or recorder factory stands for the program's.
    CaptureForms(CameraWindowFactory ACameraWindow, VideoSettingsFactory AVideoSettings, ScanFormFactory AScanForm = {},
                 RecorderFactory ARecorder = {});
    ~CaptureForms() override;

    // The scanned picture once saved; nothing on Cancel.
    std::optional<QImage> ScanImage(QWidget *AParent) override;
    // The recorder's saved wave file and comments, kept until the result goes; null on Cancel.
    std::unique_ptr<AttachmentRecording> RecordSound(QWidget *AParent) override;
    // The frozen picture once saved; nothing on Cancel.
    std::optional<QImage> CapturePicture(QWidget *AParent) override;

private:
    CameraWindowFactory FCameraWindow;
    VideoSettingsFactory FVideoSettings;
    ScanFormFactory FScanForm;
    RecorderFactory FRecorder;
};
