#include "platform/widgets/DbTimeEdit.h"

#include "platform/dataset/DisplayFormat.h"

#include <QKeyEvent>
#include <QRegularExpression>

DbTimeEdit::DbTimeEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(this, [this] { refresh(); })
{
    connect(this, &QLineEdit::returnPressed, this, &DbTimeEdit::commitText);
    // Typed text not read yet is read before a post; text that is no time stops the post.
    m_link.setPendingWriter([this] {
        if (isModified() || hasInvalidText())
            commitText();
        return m_invalidReason;
    });
}

void DbTimeEdit::setBinding(FieldBinding *binding)
{
    m_link.setBinding(binding);
}

void DbTimeEdit::setDisplayMask(const QString &mask)
{
    m_mask = mask;
    showTime(m_time);
}

void DbTimeEdit::refresh()
{
    if (!m_link.isBound())
        return;
    const QVariant value = m_link.value();
    const QTime time = value.isNull() ? QTime() : value.toTime();
    // As in the date edit: typed text stays while editing, the field's value shows otherwise.
    const bool typed = hasInvalidText() || isModified();
    if (time != m_time || (typed && !m_link.binding()->isEditing()))
        showTime(time);
    setReadOnly(m_link.isReadOnly());
}

void DbTimeEdit::setTime(QTime time)
{
    showTime(time);
    m_link.write(time.isValid() ? QVariant(time) : QVariant());
}

void DbTimeEdit::showTime(QTime time)
{
    const bool changed = time != m_time;
    m_time = time.isValid() ? time : QTime();
    setText(DisplayFormat::formatTime(m_mask, m_time));
    setInvalidReason(QString());
    if (changed)
        emit timeChanged(m_time);
}

void DbTimeEdit::setInvalidReason(const QString &reason)
{
    if (reason == m_invalidReason)
        return;
    m_invalidReason = reason;
    setToolTip(reason);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, reason.isEmpty() ? QPalette().color(QPalette::Text) : Qt::red);
    setPalette(colours);
}

bool DbTimeEdit::commitText()
{
    const QString typed = text().trimmed();
    const QTime time = typed.isEmpty() ? QTime() : parseTime(typed);
    if (!typed.isEmpty() && !time.isValid()) {
        setInvalidReason(tr("'%1' is not a valid time").arg(typed));
        return false;
    }
    if (time == m_time) {
        showTime(time);
        return true;
    }
    if (m_link.ensureEditing())
        setTime(time);
    return true;
}

void DbTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKey(event) && !isReadOnly() && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbTimeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    commitText();
    emit exited();
}

QTime DbTimeEdit::parseTime(const QString &text)
{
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
        hour = hour % 12 + (marker == QLatin1String("p") ? 12 : 0);
    }
    return QTime(hour, minute, second);
}
