/*
 * Sends synthetic key and mouse events through QApplication::sendEvent, so event filters and the
 * widget's handlers run as they would for real input. type sends one press and release pair per
 * character through key, and click sends a left-button press, then a release, at a single point.
 */
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Keyboard and mouse input delivered as the window system would, through the application.
namespace input {

inline void key(QWidget *widget, int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Qt's key codes run in order from Key_A and from Key_0, so 'b' maps to Key_A + 1 = Key_B.
        // Any other character uses its Unicode value, which equals the Qt code for Latin-1 keys
        // such as space.
        const int code = c.isLetter()  ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                         : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                       : int(c.unicode());
        key(widget, code, QString(c));
    }
}

inline void click(QWidget *widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

} // namespace input
