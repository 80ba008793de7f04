/*
 * Maps key presses on a combo box to the row to select. Home and End go to the ends and drop the
 * typed prefix. Typing keys build a prefix that is matched at the start of the entries, and other
 * keys give nothing.
 */
#include "platform/widgets/TypedSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

bool TypedSearch::isTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

std::optional<int> TypedSearch::rowForKey(const QComboBox &list, const QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        clear();
        return event->key() == Qt::Key_Home ? (list.count() > 0 ? 0 : -1) : list.count() - 1;
    }
    if (!isTyping(event))
        return std::nullopt;
    return rowForTyped(list, event->text());
}

int TypedSearch::rowForTyped(const QComboBox &list, const QString &text)
{
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_lastKey.start();
    m_typed += text;
    int row = list.findText(m_typed, Qt::MatchStartsWith);
    // With entries APPLE and BANANA, typing A then B finds no AB, so B alone is tried and gives
    // BANANA.
    if (row < 0 && m_typed != text) {
        m_typed = text;
        row = list.findText(m_typed, Qt::MatchStartsWith);
    }
    return row;
}
