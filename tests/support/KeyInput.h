#pragma once

// Keys delivered as the window system would, through the application (event filters see them),
// to a widget that need not have the focus.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void sendKey(QWidget *widget, int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Types letters, digits and punctuation one key at a time.
inline void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const int code = c.isLetter()  ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                         : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                       : int(c.unicode());
        sendKey(widget, code, QString(c));
    }
}
