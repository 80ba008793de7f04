/*
 * Holds a nullable time behind a TypedValueEdit. commitText parses the typed text, showTime
 * displays the held time through the mask, and setTime both shows a time and writes it to the
 * field. An invalid time is stored and written as null.
 */
#include "platform/widgets/DbTimeEdit.h"

#include "platform/dataset/DisplayFormat.h"

#include <QKeyEvent>
#include <QRegularExpression>

DbTimeEdit::DbTimeEdit(QWidget *parent)
    : TypedValueEdit(parent)
{
}

void DbTimeEdit::setDisplayMask(const QString &mask)
{
    m_mask = mask;
    showTime(m_time);
}

bool DbTimeEdit::holdsValue(const QVariant &fieldValue) const
{
    return (fieldValue.isNull() ? QTime() : fieldValue.toTime()) == m_time;
}

void DbTimeEdit::showValue(const QVariant &fieldValue)
{
    showTime(fieldValue.isNull() ? QTime() : fieldValue.toTime());
}

void DbTimeEdit::setTime(QTime time)
{
    showTime(time);
    m_link.write(time.isValid() ? QVariant(time) : QVariant());
}

void DbTimeEdit::showTime(QTime time)
{
    // This is measured before m_time changes, so timeChanged fires only for a different time.
    const bool changed = time != m_time;
    m_time = time.isValid() ? time : QTime();
    setText(DisplayFormat::formatTime(m_mask, m_time));
    setInvalidReason(QString());
    if (changed)
        emit timeChanged(m_time);
}

bool DbTimeEdit::commitText()
{
    const QString typed = text().trimmed();
    const QTime time = typed.isEmpty() ? QTime() : parseTime(typed);
    if (!typed.isEmpty() && !time.isValid()) {
        setInvalidReason(tr("'%1' is not a valid time").arg(typed));
        return false;
    }
    // An unchanged time is only shown again, without asking the link to edit. For example, "905p"
    // typed over 9:05 PM comes back formatted as "9:05 PM".
    if (time == m_time) {
        showTime(time);
        return true;
    }
    if (m_link.ensureEditing())
        setTime(time);
    return true;
}

void DbTimeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    if (!acceptOnLeaving() && m_link.isBound())
        return; // refused: the focus is back in the edit
    emit exited();
}

QTime DbTimeEdit::parseTime(const QString &text)
{
    // Hours take one or two digits, so "905p" backtracks to hour 9 and minutes 05.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})(?::?(\\d{2}))?(?::(\\d{2}))?\\s*([ap])?\\.?m?\\.?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QTime();
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    const QString marker = match.captured(4).toLower();
    if (!marker.isEmpty()) {
        if (hour < 1 || hour > 12)
            return QTime();
        // For example, 12 AM gives 12 % 12 + 0 = 0, 12 PM stays 12, and 9 PM (as in "905p") gives
        // 21.
        hour = hour % 12 + (marker == QLatin1String("p") ? 12 : 0);
    }
    // An hour above 23 or minutes above 59 give an invalid QTime, which commitText reports.
    return QTime(hour, minute, second);
}
