#pragma once

#include <QElapsedTimer>
#include <QString>
#include <optional>

class QComboBox;
class QKeyEvent;

// What desktop lists do with keys typed into them: letters typed in quick succession are looked
// for together at the start of the entries' texts (a pause, or a letter that extends no match,
// starts anew), Home goes to the first entry and End to the last.
class TypedSearch
{
public:
    // The entry a key goes to: the first that starts with the text typed so far, the first or
    // the last entry for Home and End, -1 when no entry fits; nothing for other keys.
    std::optional<int> rowForKey(const QComboBox &list, const QKeyEvent *event);
    // The next key starts a new text.
    void clear() { m_typed.clear(); }

    // A key that types text into a list: printable, without Ctrl or Alt.
    static bool isTyping(const QKeyEvent *event);

private:
    int rowForTyped(const QComboBox &list, const QString &text);

    QString m_typed;
    QElapsedTimer m_lastKey;
};
