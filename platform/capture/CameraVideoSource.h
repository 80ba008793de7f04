#pragma once

#include "platform/capture/VideoSource.h"

#include <QCameraDevice>
#include <QList>

class QCamera;
class QEventLoop;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoFrame;
class QVideoSink;

// The computer's capture devices through Qt Multimedia: the chosen device's camera in a capture
// session that feeds a video sink. Sizes come from the device's formats, subtypes from the pixel
// formats at the chosen size; Qt knows no inputs, so there are none. Devices plugged in or pulled
// out are announced by name. start() waits up to the connection time-out for the first frame.
class CameraVideoSource : public VideoSource
{
    Q_OBJECT

public:
    explicit CameraVideoSource(QObject *parent = nullptr);
    ~CameraVideoSource() override;

    void start() override;
    void stop() override;

    QStringList devices() const override;
    int deviceIndex() const override { return m_device; }
    void setDeviceIndex(int index) override;
    QStringList sizes() const override;
    int sizeIndex() const override { return m_size; }
    void setSizeIndex(int index) override;
    QStringList subtypes() const override;
    int subtypeIndex() const override { return m_subtype; }
    void setSubtypeIndex(int index) override;
    QStringList formats() const override;
    void setFormat(int index) override;

protected:
    bool isStreaming() const override { return m_streaming; }

private:
    void devicesChanged();
    void takeFrame(const QVideoFrame &frame);
    QCameraFormat chosenFormat() const;
    QList<QCameraFormat> formatsAt(const QString &size) const;

    QMediaDevices *m_mediaDevices = nullptr;
    QList<QCameraDevice> m_devices;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QEventLoop *m_waiting = nullptr;
    int m_device = -1;
    int m_size = -1;
    int m_subtype = -1;
    bool m_streaming = false;
};
