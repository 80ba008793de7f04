/*
 * Implements the attachments frame's three capture requests by building one modal form per call
 * from a stored factory, running it with exec, and reading its result. The default constructor
 * supplies the camera window and the shared-ini video settings. The other constructor uses the
 * program's scan form and recorder wherever their factories are empty. A picture is returned by
 * value and its form is freed at once. A recording instead hands its recorder to a SoundRecording,
 * so the wave file outlives the call.
 */
#include "attachments/capture/CaptureForms.h"

#include "attachments/capture/fmScanImage.h"
#include "attachments/capture/fmSoundRcr.h"
#include "attachments/capture/fmVideoFrameCapture.h"
#include "attachments/capture/utVideoSettingsSharedIni.h"

namespace {

// A saved recording: the recorder, and with it the wave file and its folder, lives as long as
// this; freeing it deletes them.
class SoundRecording : public AttachmentRecording
{
public:
    // Takes sole ownership of the recorder; WaveFileName and Comments read straight through it, so
    // it must not be null.
    explicit SoundRecording(std::unique_ptr<TfrmSoundRcr> ARecorder)
        : FRecorder(std::move(ARecorder))
    {
    }
    QString WaveFileName() const override { return FRecorder->Filename(); }
    QString Comments() const override { return FRecorder->Comments(); }

private:
    std::unique_ptr<TfrmSoundRcr> FRecorder;
};

} // namespace

// Delegates with empty scan and recorder factories, which the other constructor replaces with the
// program's forms.
CaptureForms::CaptureForms()
    : CaptureForms([] { return constructForm<TfrmVideoFrameCapture>(VideoCaptureSources::program()); },
                   [] { return std::make_unique<TKvVideoSettingsSharedIni>(); })
{
}

CaptureForms::CaptureForms(CameraWindowFactory ACameraWindow, VideoSettingsFactory AVideoSettings,
                           ScanFormFactory AScanForm, RecorderFactory ARecorder)
    : FCameraWindow(std::move(ACameraWindow))
    , FVideoSettings(std::move(AVideoSettings))
    , FScanForm(AScanForm ? std::move(AScanForm) : [] { return constructForm<TfrmScanImage>(); })
    , FRecorder(ARecorder ? std::move(ARecorder) : [] { return constructForm<TfrmSoundRcr>(); })
{
}

CaptureForms::~CaptureForms() = default;

std::optional<QImage> CaptureForms::ScanImage(QWidget *)
{
    const std::unique_ptr<TfrmScanImage> form = FScanForm();
    // A form accepted without a picture counts as cancelled, so the optional never holds a null
    // image.
    if (form->exec() != QDialog::Accepted || form->Picture().isNull())
        return std::nullopt;
    return form->Picture();
}

std::unique_ptr<AttachmentRecording> CaptureForms::RecordSound(QWidget *)
{
    std::unique_ptr<TfrmSoundRcr> recorder = FRecorder();
    // Accepted with no saved file counts as Cancel; the recorder is freed here, and its destructor
    // removes its working folder.
    if (recorder->exec() != QDialog::Accepted || recorder->Filename().isEmpty())
        return nullptr;
    return std::make_unique<SoundRecording>(std::move(recorder));
}

std::optional<QImage> CaptureForms::CapturePicture(QWidget *)
{
    // The window, centred on the screen, goes before the settings it writes when hidden.
    const std::unique_ptr<TKvVideoSettingsStorage> settings = FVideoSettings();
    const std::unique_ptr<TfrmVideoFrameCapture> window = FCameraWindow();
    window->SetSettingsStorage(settings.get());
    if (window->exec() != QDialog::Accepted || window->Picture().isNull())
        return std::nullopt;
    return window->Picture();
}
