/*
 * Drives the computer's cameras through Qt Multimedia. Each start makes a QCamera in the one
 * capture session, whose video sink hands frames to takeFrame for deliverFrame. The choice is kept
 * as indices into devices(), sizes() and subtypes(): a new device resets size and subtype, a new
 * size resets subtype, and chosenFormat turns them into the camera's format. start() blocks in a
 * nested event loop, holding back user input, until the first frame, an error or the connection
 * time-out; takeFrame and the error handler end it through m_waiting.
 */
#include "platform/capture/CameraVideoSource.h"

#include "platform/capture/MediaBackend.h"

#include <QCamera>
#include <QEventLoop>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace {

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString subtypeText(QVideoFrameFormat::PixelFormat format)
{
    return QVideoFrameFormat::pixelFormatToString(format);
}

QStringList namesOf(const QList<QCameraDevice> &devices)
{
    QStringList names;
    for (const QCameraDevice &device : devices)
        names << device.description();
    return names;
}

} // namespace

CameraVideoSource::CameraVideoSource(QObject *parent)
    : VideoSource(parent)
{
    // Called before the first Qt Multimedia object is made, as chooseMediaBackend requires.
    chooseMediaBackend();
    m_mediaDevices = new QMediaDevices(this);
    m_devices = QMediaDevices::videoInputs();
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraVideoSource::takeFrame);
    connect(m_mediaDevices, &QMediaDevices::videoInputsChanged, this, &CameraVideoSource::devicesChanged);
    m_device = m_devices.isEmpty() ? -1 : 0;
}

CameraVideoSource::~CameraVideoSource()
{
    stop();
}

void CameraVideoSource::start()
{
    // Any running camera goes first, so each start uses the current choice.
    stop();
    if (m_device < 0)
        return;
    m_camera = new QCamera(m_devices.at(m_device), this);
    const QCameraFormat format = chosenFormat();
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    // An error marks the source not streaming and ends start's wait early.
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qWarning("Camera %s: %s", qPrintable(deviceName()), qPrintable(text));
        m_streaming = false;
        if (m_waiting)
            m_waiting->quit();
    });
    m_session->setCamera(m_camera);
    m_camera->start();
    QEventLoop waiting;
    // m_waiting points at the loop only while it can run and is cleared after, so a late frame or
    // error never quits a loop that has gone.
    m_waiting = &waiting;
    QTimer::singleShot(connectionTimeout(), &waiting, &QEventLoop::quit);
    // There is no wait when a frame or an error already came while the camera started.
    if (!m_streaming && m_camera->error() == QCamera::NoError)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    m_waiting = nullptr;
    // A camera that runs but has sent nothing yet still counts as running.
    m_streaming = m_streaming || (m_camera->isActive() && m_camera->error() == QCamera::NoError);
    if (!m_streaming)
        stop();
}

void CameraVideoSource::stop()
{
    clearPause();
    m_streaming = false;
    if (!m_camera)
        return;
    m_camera->stop();
    // The camera leaves the session before it is deleted.
    m_session->setCamera(nullptr);
    delete m_camera;
    m_camera = nullptr;
}

QStringList CameraVideoSource::devices() const
{
    return namesOf(m_devices);
}

void CameraVideoSource::setDeviceIndex(int index)
{
    m_device = index >= 0 && index < m_devices.size() ? index : -1;
    // Size and subtype index the old device's lists, so they are reset.
    m_size = -1;
    m_subtype = -1;
    Q_EMIT deviceSelected();
}

QStringList CameraVideoSource::sizes() const
{
    QStringList result;
    if (m_device < 0)
        return result;
    for (const QCameraFormat &format : m_devices.at(m_device).videoFormats()) {
        const QString size = sizeText(format.resolution());
        if (!result.contains(size))
            result << size;
    }
    return result;
}

void CameraVideoSource::setSizeIndex(int index)
{
    // The subtype list depends on the size, so the subtype is reset.
    m_size = index >= 0 && index < sizes().size() ? index : -1;
    m_subtype = -1;
}

QList<QCameraFormat> CameraVideoSource::formatsAt(const QString &size) const
{
    QList<QCameraFormat> result;
    if (m_device < 0)
        return result;
    for (const QCameraFormat &format : m_devices.at(m_device).videoFormats()) {
        if (sizeText(format.resolution()) == size)
            result << format;
    }
    return result;
}

QStringList CameraVideoSource::subtypes() const
{
    QStringList result;
    for (const QCameraFormat &format : formatsAt(sizes().value(m_size < 0 ? 0 : m_size))) {
        const QString subtype = subtypeText(format.pixelFormat());
        if (!result.contains(subtype))
            result << subtype;
    }
    return result;
}

void CameraVideoSource::setSubtypeIndex(int index)
{
    m_subtype = index >= 0 && index < subtypes().size() ? index : -1;
}

QStringList CameraVideoSource::formats() const
{
    QStringList result;
    if (m_device < 0)
        return result;
    for (const QCameraFormat &format : m_devices.at(m_device).videoFormats()) {
        const QString text = sizeText(format.resolution()) + u' ' + subtypeText(format.pixelFormat());
        if (!result.contains(text))
            result << text;
    }
    return result;
}

void CameraVideoSource::setFormat(int index)
{
    const QString format = formats().value(index);
    if (format.isEmpty())
        return;
    // The size is set before the subtype, because setSizeIndex resets the subtype and subtypes()
    // lists the new size's. "1280x720 NV12" sets the size by "1280x720" and the subtype by "NV12".
    setSizeIndex(int(sizes().indexOf(format.section(u' ', 0, 0))));
    setSubtypeIndex(int(subtypes().indexOf(format.section(u' ', 1))));
}

// The format of the chosen size and subtype with the highest frame rate; none when neither is
// chosen (the device's own).
QCameraFormat CameraVideoSource::chosenFormat() const
{
    if (m_size < 0 && m_subtype < 0)
        return QCameraFormat();
    // With no subtype chosen, value gives an empty text and any pixel format qualifies.
    const QString subtype = subtypes().value(m_subtype);
    QCameraFormat best;
    for (const QCameraFormat &format : formatsAt(sizes().value(m_size < 0 ? 0 : m_size))) {
        if (!subtype.isEmpty() && subtypeText(format.pixelFormat()) != subtype)
            continue;
        // Only a strictly higher rate replaces the best, so the first of equal formats wins.
        if (best.isNull() || format.maxFrameRate() > best.maxFrameRate())
            best = format;
    }
    return best;
}

void CameraVideoSource::devicesChanged()
{
    const QStringList before = namesOf(m_devices);
    // Taken before the list is replaced, since m_device indexes the old list.
    const QByteArray chosenId = m_device < 0 ? QByteArray() : m_devices.at(m_device).id();
    m_devices = QMediaDevices::videoInputs();
    // The chosen device keeps its choice while it is there.
    m_device = -1;
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).id() == chosenId)
            m_device = int(i);
    }
    // The chosen device is gone, so its camera stops and the first remaining device, if any, is
    // chosen.
    if (m_device < 0) {
        stop();
        m_device = m_devices.isEmpty() ? -1 : 0;
    }
    // One signal is emitted per arrival or removal that videoDeviceChanges finds between the old
    // and new names.
    for (const VideoDeviceChange &change : videoDeviceChanges(before, namesOf(m_devices)))
        Q_EMIT deviceArrivedOrRemoved(change.arrival, change.name);
}

void CameraVideoSource::takeFrame(const QVideoFrame &frame)
{
    // Frames after stop, and invalid ones, are dropped.
    if (!m_camera || !frame.isValid())
        return;
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_streaming = true;
    deliverFrame(image);
    if (m_waiting)
        m_waiting->quit();
}
