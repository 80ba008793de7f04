#include "attachments/capture/CaptureForms.h"

#include "attachments/capture/fmVideoFrameCapture.h"
#include "attachments/capture/utVideoSettingsSharedIni.h"

CaptureForms::CaptureForms()
    : CaptureForms([] { return constructForm<TfrmVideoFrameCapture>(VideoCaptureSources::program()); },
                   [] { return std::make_unique<TKvVideoSettingsSharedIni>(); })
{
}

CaptureForms::CaptureForms(CameraWindowFactory ACameraWindow, VideoSettingsFactory AVideoSettings)
    : FCameraWindow(std::move(ACameraWindow))
    , FVideoSettings(std::move(AVideoSettings))
{
}

CaptureForms::~CaptureForms() = default;

bool CaptureForms::Offers(Source ASource) const
{
    return ASource == Source::Camera;
}

std::optional<QImage> CaptureForms::ScanImage(QWidget *)
{
    return std::nullopt;
}

std::unique_ptr<AttachmentRecording> CaptureForms::RecordSound(QWidget *)
{
    return nullptr;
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
