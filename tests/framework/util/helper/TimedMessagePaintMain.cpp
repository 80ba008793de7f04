// Run by the utility tests on a virtual X display with a window manager: shows the timed message
// and reports whether its text was on the screen while it waited. Exit code 0 when it was.
#include "framework/util/TimedMessagePaint.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

// A reparenting window manager frames the windows it manages. It may still be starting: a window
// shown before it runs is not always taken over, so each try shows a new one.
bool windowManagerFramesWindows()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
        QWidget probe;
        probe.resize(100, 50);
        probe.show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            if (probe.frameGeometry().size() != probe.geometry().size())
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!windowManagerFramesWindows()) {
        out << "no window manager framed a window on " << qgetenv("DISPLAY") << Qt::endl;
        return 2;
    }
    const TimedMessagePaint seen = showTimedMessageAndLook(true);
    out << "seen while waiting: " << seen.seenWhileWaiting << ", widget text pixels " << seen.widgetTextPixels
        << " (background " << seen.widgetBackgroundShare << "), screen text pixels " << seen.screenTextPixels
        << " (background " << seen.screenBackgroundShare << ")" << Qt::endl;
    const bool painted = seen.seenWhileWaiting
                         && TimedMessagePaint::looksLikeText(seen.widgetTextPixels, seen.widgetBackgroundShare)
                         && TimedMessagePaint::looksLikeText(seen.screenTextPixels, seen.screenBackgroundShare);
    return painted ? 0 : 1;
}
