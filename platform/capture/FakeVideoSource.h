#pragma once

#include "platform/capture/VideoSource.h"

#include <QMap>

// A video source that shows what it is given: devices with their formats, and frames handed in
// with showFrame(). start() runs when a device is chosen (or, for a stream, when runs is set) and
// shows the frame given last; the calls it gets are counted.
class FakeVideoSource : public VideoSource
{
    Q_OBJECT

public:
    // A device and its formats as "<size> <subtype>" ("640x480 YUYV").
    struct Device
    {
        QString name;
        QStringList formats;
    };

    explicit FakeVideoSource(QObject *parent = nullptr);

    // Replaces the devices; the first is chosen (none: no device is chosen).
    void setDevices(const QList<Device> &devices);
    // Plugs a device in or pulls one out, and announces it.
    void plugIn(const Device &device);
    void pullOut(const QString &name);
    // A stream (no devices) that runs on start when true.
    bool runs = false;
    // The frame delivered on start and the frames after it.
    void showFrame(const QImage &frame);

    void start() override;
    void stop() override;

    QStringList devices() const override;
    int deviceIndex() const override { return m_device; }
    void setDeviceIndex(int index) override;
    QStringList sizes() const override;
    int sizeIndex() const override { return m_size; }
    void setSizeIndex(int index) override { m_size = index < sizes().size() ? index : -1; }
    QStringList subtypes() const override;
    int subtypeIndex() const override { return m_subtype; }
    void setSubtypeIndex(int index) override { m_subtype = index < subtypes().size() ? index : -1; }
    QStringList formats() const override;
    void setFormat(int index) override;
    void setAuthenticator(Authenticator authenticator) override { m_authenticator = std::move(authenticator); }
    // What the authenticator answers, as a stream asks it on start.
    QStringList credentials(const QString &realm) const;

    int starts = 0;
    int stops = 0;

protected:
    bool isStreaming() const override { return m_streaming; }

private:
    QList<Device> m_devices;
    int m_device = -1;
    int m_size = -1;
    int m_subtype = -1;
    bool m_streaming = false;
    QImage m_frame;
    Authenticator m_authenticator;
};
