/*
 * A scripted VideoSource. Tests set the devices, plug devices in or pull them out, and hand in
 * frames with showFrame; each device's format texts are split at the first blank into size and
 * subtype. start() and stop() only count calls and switch m_streaming, and credentials() reports
 * what the stored authenticator answers.
 */
#include "platform/capture/FakeVideoSource.h"

FakeVideoSource::FakeVideoSource(QObject *parent)
    : VideoSource(parent)
{
}

void FakeVideoSource::setDevices(const QList<Device> &devices)
{
    m_devices = devices;
    setDeviceIndex(m_devices.isEmpty() ? -1 : 0);
}

void FakeVideoSource::plugIn(const Device &device)
{
    m_devices.append(device);
    Q_EMIT deviceArrivedOrRemoved(true, device.name);
}

void FakeVideoSource::pullOut(const QString &name)
{
    // The chosen name is read before removal, since m_device indexes the old list.
    const QString chosen = deviceName();
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).name == name) {
            m_devices.removeAt(i);
            break;
        }
    }
    // The chosen device stays chosen when another goes; when it goes, it stops and the first
    // one left is chosen.
    m_device = chosen.isEmpty() ? -1 : indexOfDevice(chosen);
    if (m_device < 0) {
        stop();
        m_device = m_devices.isEmpty() ? -1 : 0;
    }
    Q_EMIT deviceArrivedOrRemoved(false, name);
}

void FakeVideoSource::showFrame(const QImage &frame)
{
    m_frame = frame;
    // The frame is kept for the next start either way.
    if (m_streaming)
        deliverFrame(frame);
}

void FakeVideoSource::start()
{
    ++starts;
    clearPause();
    // runs lets a source with no devices start, as a stream does.
    m_streaming = runs || m_device >= 0;
    if (m_streaming)
        deliverFrame(m_frame);
}

void FakeVideoSource::stop()
{
    ++stops;
    clearPause();
    m_streaming = false;
}

QStringList FakeVideoSource::devices() const
{
    QStringList names;
    for (const Device &device : m_devices)
        names << device.name;
    return names;
}

void FakeVideoSource::setDeviceIndex(int index)
{
    m_device = index >= 0 && index < m_devices.size() ? index : -1;
    m_size = -1;
    m_subtype = -1;
    Q_EMIT deviceSelected();
}

QStringList FakeVideoSource::formats() const
{
    return m_device < 0 ? QStringList() : m_devices.at(m_device).formats;
}

QStringList FakeVideoSource::sizes() const
{
    QStringList result;
    for (const QString &format : formats()) {
        const QString size = format.section(u' ', 0, 0);
        if (!result.contains(size))
            result << size;
    }
    return result;
}

QStringList FakeVideoSource::subtypes() const
{
    const QString size = sizes().value(m_size < 0 ? 0 : m_size);
    QStringList result;
    for (const QString &format : formats()) {
        if (format.section(u' ', 0, 0) == size)
            result << format.section(u' ', 1);
    }
    return result;
}

void FakeVideoSource::setFormat(int index)
{
    const QString format = formats().value(index);
    setSizeIndex(int(sizes().indexOf(format.section(u' ', 0, 0))));
    setSubtypeIndex(int(subtypes().indexOf(format.section(u' ', 1))));
}

QStringList FakeVideoSource::credentials(const QString &realm) const
{
    QString user;
    QString password;
    // Without an authenticator, both texts are empty.
    if (m_authenticator)
        m_authenticator(realm, user, password);
    return {user, password};
}
