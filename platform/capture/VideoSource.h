#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

// A device plugged in (arrival) or pulled out, by its name.
struct VideoDeviceChange
{
    bool arrival = false;
    QString name;
    bool operator==(const VideoDeviceChange &) const = default;
};

// What changed between two device lists, by name: the removals first, then the arrivals, each in
// list order. A name listed twice (two cameras of one model) counts twice.
QList<VideoDeviceChange> videoDeviceChanges(const QStringList &before, const QStringList &after);

// A source of video frames: the computer's capture devices, or one IP camera's stream.
//
// start() opens the stream and returns once it runs or has failed; state() is then NotRunning (0)
// when nothing can be shown. While paused the stream stays open but no frame is delivered, so the
// last frame stays the one shown. Capture-device sources list their devices (all connected: the
// list is rebuilt when one arrives or goes) and, for the chosen device, its inputs, frame sizes
// ("640x480") and subtypes (pixel formats at the chosen size); an index of -1 leaves the choice to
// the device. IP-camera sources list no devices.
class VideoSource : public QObject
{
    Q_OBJECT

public:
    enum State { NotRunning = 0, Running = 1, Paused = 2 };
    // Asked for the credentials when the camera requires them; leaving both empty gives none.
    using Authenticator = std::function<void(const QString &realm, QString &userName, QString &password)>;

    // How long start() waits for the first frame, unless set.
    static constexpr int DefaultConnectionTimeout = 2000;

    explicit VideoSource(QObject *parent = nullptr);

    // NotRunning, Running or Paused.
    int state() const;
    virtual void start() = 0;
    virtual void stop() = 0;
    void pause();
    void resume();

    // The size of the last frame; empty before the first.
    QSize videoSize() const { return m_lastFrame.size(); }
    QImage lastFrame() const { return m_lastFrame; }

    virtual QStringList devices() const { return {}; }
    virtual bool isDeviceConnected(int index) const { return index >= 0 && index < devices().size(); }
    // The index of the device of that name (exact, else ignoring case); -1 when none.
    int indexOfDevice(const QString &name) const;
    virtual int deviceIndex() const { return -1; }
    virtual void setDeviceIndex(int index) { Q_UNUSED(index); }
    // The chosen device's name; empty when none is chosen.
    QString deviceName() const { return devices().value(deviceIndex()); }

    virtual QStringList inputs() const { return {}; }
    virtual int inputIndex() const { return -1; }
    virtual void setInputIndex(int index) { Q_UNUSED(index); }
    virtual QStringList sizes() const { return {}; }
    virtual int sizeIndex() const { return -1; }
    virtual void setSizeIndex(int index) { Q_UNUSED(index); }
    virtual QStringList subtypes() const { return {}; }
    virtual int subtypeIndex() const { return -1; }
    virtual void setSubtypeIndex(int index) { Q_UNUSED(index); }
    // Every format of the chosen device as "<size> <subtype>", and choosing one of them.
    virtual QStringList formats() const { return {}; }
    virtual void setFormat(int index) { Q_UNUSED(index); }

    virtual void setAuthenticator(Authenticator authenticator) { Q_UNUSED(authenticator); }
    // Milliseconds start() waits for the first frame.
    int connectionTimeout() const { return m_connectionTimeout; }
    void setConnectionTimeout(int milliseconds) { m_connectionTimeout = milliseconds; }

Q_SIGNALS:
    // A new frame, unless paused.
    void frameArrived(const QImage &frame);
    void deviceArrivedOrRemoved(bool arrival, const QString &name);
    // The chosen device changed: its input, size and subtype lists are new.
    void deviceSelected();

protected:
    // Whether the stream is open and delivering (or would deliver but for a pause).
    virtual bool isStreaming() const = 0;
    bool isPaused() const { return m_paused; }
    // Keeps the frame as the last one and announces it, unless paused.
    void deliverFrame(const QImage &frame);
    void forgetLastFrame() { m_lastFrame = QImage(); }
    virtual void pauseStream() { }
    virtual void resumeStream() { }
    // Start and stop clear the pause.
    void clearPause() { m_paused = false; }

private:
    QImage m_lastFrame;
    bool m_paused = false;
    int m_connectionTimeout = DefaultConnectionTimeout;
};
