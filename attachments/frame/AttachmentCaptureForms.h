#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// A recording made by the sound recorder: its wave file stays on disk while this object lives.
class AttachmentRecording
{
public:
    virtual ~AttachmentRecording() = default;
    virtual QString WaveFileName() const = 0;
    virtual QString Comments() const = 0;
};

// The forms that capture an attachment (the scanning form, the sound recorder and the camera
// capture form): each runs modally over the parent and returns what it captured, or nothing
// when the user cancels.
class AttachmentCaptureForms
{
public:
    virtual ~AttachmentCaptureForms() = default;

    // The scanned image.
    virtual std::optional<QImage> ScanImage(QWidget *AParent) = 0;
    // The recording; null on Cancel.
    virtual std::unique_ptr<AttachmentRecording> RecordSound(QWidget *AParent) = 0;
    // The camera still.
    virtual std::optional<QImage> CapturePicture(QWidget *AParent) = 0;
};
