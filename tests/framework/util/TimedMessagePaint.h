#pragma once

#include "framework/util/_stdlib.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

// What the timed message showed half-way through its real wait: the label's area grabbed from
// the widget and, where the window system has a screen to read, from the screen itself.
struct TimedMessagePaint
{
    bool seenWhileWaiting = false;
    int widgetTextPixels = 0;
    double widgetBackgroundShare = 0;
    int screenTextPixels = 0;
    double screenBackgroundShare = 0;

    // Text drawn on the window's background: most pixels are the background, some are text.
    static bool looksLikeText(int textPixels, double backgroundShare)
    {
        return textPixels >= 20 && backgroundShare >= 0.5;
    }
};

// Counts the pixels much darker than the background (text) and the share of pixels that are the
// background. A window left unpainted (black) has no background pixels at all.
inline void measureText(const QImage &image, const QColor &background, int &textPixels, double &backgroundShare)
{
    textPixels = 0;
    int backgroundPixels = 0;
    const int total = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.lightness() - background.lightness()) <= 8)
                ++backgroundPixels;
            else if (pixel.lightness() < background.lightness() - 80)
                ++textPixels;
        }
    }
    backgroundShare = total > 0 ? double(backgroundPixels) / total : 0;
}

// Shows the failed-login message with the real wait of one second and looks at it after half
// of it; the wait must keep the window painted.
inline TimedMessagePaint showTimedMessageAndLook(bool fromScreen)
{
    TimedMessagePaint seen;
    QTimer::singleShot(500, [&seen, fromScreen] {
        for (QWidget *form : QApplication::topLevelWidgets()) {
            const auto *label = form->findChild<QLabel *>(QStringLiteral("lblMessage"));
            if (form->objectName() != QLatin1String("TimedMessage") || !form->isVisible() || !label)
                continue;
            seen.seenWhileWaiting = true;
            const QColor background = form->palette().color(QPalette::Window);
            const QRect textArea(label->geometry().topLeft(), QSize(label->width(), label->fontMetrics().height()));
            measureText(form->grab(textArea).toImage(), background, seen.widgetTextPixels, seen.widgetBackgroundShare);
            if (fromScreen) {
                const QPoint corner = form->mapToGlobal(textArea.topLeft());
                const QImage screen = form->screen()
                                          ->grabWindow(0, corner.x(), corner.y(), textArea.width(), textArea.height())
                                          .toImage();
                measureText(screen, background, seen.screenTextPixels, seen.screenBackgroundShare);
            }
        }
    });
    ShowTimedMessage(QStringLiteral("Invalid Login Attempt"), QStringLiteral("The user name or password is incorrect."),
                     1);
    return seen;
}
