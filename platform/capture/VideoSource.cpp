/*
 * Holds the device-list comparison and the shared behaviour of video sources: pausing, device
 * lookup by name and delivering frames. Subclasses report isStreaming and call deliverFrame, and
 * pause() and resume() call their pauseStream and resumeStream hooks.
 */
#include "platform/capture/VideoSource.h"

#include <QHash>

QList<VideoDeviceChange> videoDeviceChanges(const QStringList &before, const QStringList &after)
{
    // Before [A, A, B] and after [A, C] give A -1, B -1 and C +1: one A and B removed, C arrived.
    QHash<QString, int> balance; // listed after minus listed before, by name
    for (const QString &name : before)
        --balance[name];
    for (const QString &name : after)
        ++balance[name];
    QList<VideoDeviceChange> changes;
    // Each surplus occurrence is one change, reported at its place in its list.
    QHash<QString, int> removals;
    for (const QString &name : before) {
        // removals caps the reports at the deficit, so the later copies of a name that remains are
        // not reported.
        if (balance.value(name) < 0 && removals[name] < -balance.value(name)) {
            ++removals[name];
            changes.append({false, name});
        }
    }
    QHash<QString, int> arrivals;
    for (const QString &name : after) {
        if (balance.value(name) > 0 && arrivals[name] < balance.value(name)) {
            ++arrivals[name];
            changes.append({true, name});
        }
    }
    return changes;
}

VideoSource::VideoSource(QObject *parent)
    : QObject(parent)
{
}

int VideoSource::state() const
{
    if (!isStreaming())
        return NotRunning;
    return m_paused ? Paused : Running;
}

void VideoSource::pause()
{
    // Pausing needs an open stream; resume() only needs the flag, so it also undoes a pause left
    // over after the stream stopped.
    if (m_paused || !isStreaming())
        return;
    m_paused = true;
    pauseStream();
}

void VideoSource::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    resumeStream();
}

int VideoSource::indexOfDevice(const QString &name) const
{
    const QStringList names = devices();
    // An exact match wins over an earlier one that differs only in case.
    const qsizetype exact = names.indexOf(name);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void VideoSource::deliverFrame(const QImage &frame)
{
    // Frames delivered while paused are dropped entirely, so lastFrame keeps the one shown at the
    // pause.
    if (m_paused || frame.isNull())
        return;
    m_lastFrame = frame;
    Q_EMIT frameArrived(frame);
}
