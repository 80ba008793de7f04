/*
 * Edits a date as text, showing it in the display format while unfocused and in a typeable editing
 * format while focused. On commit, parseDate reads the typed text's day, month and year in the
 * short date format's order, widening two-digit years from m_epoch. A calendar popup offers the
 * same choice by mouse. Every accepted date passes through acceptDate, which asks the link for
 * edit before setDate writes the field; showDate only updates the text and m_date. The size hints
 * and event keep the widest date from being cut.
 */
#include "platform/widgets/DbDateEdit.h"

#include "platform/dataset/DisplayFormat.h"
#include "platform/system/FormatSettings.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

DbDateEdit::DbDateEdit(QWidget *parent)
    : TypedValueEdit(parent)
{
    // The trailing arrow action opens the calendar, as Alt+Down does.
    QAction *calendarAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendarAction->setObjectName(QStringLiteral("actCalendar"));
    calendarAction->setToolTip(tr("Calendar"));
    connect(calendarAction, &QAction::triggered, this, &DbDateEdit::showCalendar);
}

bool DbDateEdit::holdsValue(const QVariant &fieldValue) const
{
    // A null field value compares as an invalid date, so an empty edit holds a null field.
    return (fieldValue.isNull() ? QDate() : fieldValue.toDate()) == m_date;
}

void DbDateEdit::showValue(const QVariant &fieldValue)
{
    showDate(fieldValue.isNull() ? QDate() : fieldValue.toDate());
}

void DbDateEdit::setDisplayFormat(const QString &format)
{
    // An empty format falls back to ddddd, which editingFormat reads as the short date; text that
    // could not be parsed stays shown.
    m_displayFormat = format.isEmpty() ? QStringLiteral("ddddd") : format;
    if (!hasInvalidText())
        showDate(m_date);
}

void DbDateEdit::setDate(QDate date)
{
    showDate(date);
    m_link.write(date.isValid() ? QVariant(date) : QVariant());
}

void DbDateEdit::clear()
{
    setDate(QDate());
}

void DbDateEdit::showDate(QDate date)
{
    const bool changed = date != m_date;
    m_date = date.isValid() ? date : QDate();
    // The focused edit shows the editing format so the user can type over it; an unfocused one
    // shows the display format.
    setText(m_date.isValid() ? DisplayFormat::formatDate(hasFocus() ? editingFormat() : m_displayFormat, m_date)
                             : QString());
    // Showing a date clears any earlier refusal reason.
    setInvalidReason(QString());
    if (changed)
        emit dateChanged(m_date);
}

void DbDateEdit::acceptDate(QDate date)
{
    // An unchanged date with valid text only rewrites the text, so retyping the held date in
    // another spelling does not put the dataset into edit.
    if (date == m_date && !hasInvalidText()) {
        showDate(date); // normalise the text
        return;
    }
    // When edit is refused, the typed text stays and m_date keeps the held date.
    if (!m_link.ensureEditing())
        return;
    setDate(date);
}

bool DbDateEdit::commitText()
{
    // Empty text stands for no date, written as null.
    if (isEmpty()) {
        acceptDate(QDate());
        return true;
    }
    const QDate date = parseDate(text(), m_epoch, editingFormat());
    if (!date.isValid()) {
        // The typed text stays as it is, with the reason set.
        setInvalidReason(tr("'%1' is not a valid date").arg(text().trimmed()));
        return false;
    }
    acceptDate(date);
    return true;
}

void DbDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        return;
    }
    TypedValueEdit::keyPressEvent(event);
}

int DbDateEdit::fullDateWidth() const
{
    const QFontMetrics metrics(font());
    QChar widestDigit = QLatin1Char('0');
    // The digit with the largest advance stands in for every digit, so the width fits any date in
    // a proportional font.
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    int text = 0;
    for (const QString &format : {editingFormat(), m_displayFormat}) {
        // A sample date with two-digit day and month is formatted in both the editing and the
        // display format, and the wider text wins.
        QString shown = DisplayFormat::formatDate(format, QDate(2028, 12, 28));
        for (QChar &c : shown) {
            if (c.isDigit())
                c = widestDigit;
        }
        text = qMax(text, metrics.horizontalAdvance(shown));
    }
    // What QLineEdit's own hint adds around its 17 characters: frame, margins and the button.
    const int around = TypedValueEdit::sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    return text + around + metrics.horizontalAdvance(QLatin1Char(' ')); // and room for the cursor
}

QSize DbDateEdit::sizeHint() const
{
    QSize hint = TypedValueEdit::sizeHint();
    hint.setWidth(qMax(hint.width(), fullDateWidth()));
    return hint;
}

QSize DbDateEdit::minimumSizeHint() const
{
    QSize hint = TypedValueEdit::minimumSizeHint();
    hint.setWidth(qMax(hint.width(), fullDateWidth()));
    return hint;
}

bool DbDateEdit::event(QEvent *event)
{
    const bool handled = TypedValueEdit::event(event);
    // A form's fixed width (set before the edit shows) or a larger font must not cut the date.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
        // Only a maximum below the full width, or a nonzero minimum below it, is raised; a zero
        // minimum is left as it is.
        const int width = fullDateWidth();
        if (maximumWidth() < width)
            setMaximumWidth(width);
        if (minimumWidth() > 0 && minimumWidth() < width)
            setMinimumWidth(width);
    }
    return handled;
}

QString DbDateEdit::editingFormat() const
{
    // Names of months or days ("mmm", "ddd") cannot be typed back; "ddddd" is the short date.
    static const QRegularExpression names(QStringLiteral("m{3}|(?<!d)d{3,4}(?!d)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Example: the display format 'dd mmm yyyy' contains 'mmm', so the user edits in the short
    // date format, while 'dd/mm/yyyy' is used as it is.
    if (m_displayFormat.contains(QLatin1String("ddddd"), Qt::CaseInsensitive) || m_displayFormat.contains(names))
        return FormatSettings::shortDateFormat();
    return m_displayFormat;
}

void DbDateEdit::focusInEvent(QFocusEvent *event)
{
    const QString before = text();
    // Unless text is pending, the text switches to the editing format now that the edit has focus.
    if (!hasInvalidText() && !isModified())
        showDate(m_date);
    QLineEdit::focusInEvent(event);
    // A mouse click places the cursor itself, so only other focus reasons select the new text.
    if (text() != before && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void DbDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Focus moving to the edit's own calendar popup is not leaving.
    if (!leavesControl(event) || (m_calendar && m_calendar->isVisible()))
        return;
    if (!acceptOnLeaving() && m_link.isBound())
        return; // refused: the focus is back in the edit
    if (!hasInvalidText() && !isModified())
        showDate(m_date); // the display format again
    emit exited();
}

QCalendarWidget *DbDateEdit::calendar() const
{
    return m_calendar;
}

QCalendarWidget *DbDateEdit::calendarWidget()
{
    // The calendar is made on first use only, as a popup child of the edit; calendarCreated is
    // emitted that one time.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
            m_calendar->hide();
            acceptDate(date);
            setFocus();
        });
        // Enter or a double click in the calendar (activated) takes the same path as a click.
        connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
        emit calendarCreated(m_calendar);
    }
    return m_calendar;
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    calendarWidget();
    // Opens on the held date, or on today when there is none, just below the edit.
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

int DbDateEdit::expandYear(int twoDigitYear, int epoch)
{
    // Puts the two digits in the epoch's century and moves a year earlier than the epoch on by a
    // century: with epoch 1950, 30 gives 2030 and 75 gives 1975.
    int year = epoch - epoch % 100 + twoDigitYear;
    if (year < epoch)
        year += 100;
    return year;
}

QDate DbDateEdit::parseDate(const QString &text, int epoch, const QString &shortDateFormat)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    // Two parts are day and month, three add the year; any other count fails.
    if (parts.size() < 2 || parts.size() > 3)
        return QDate();

    // The order of day, month and year as the short date format writes them.
    QString order;
    // Example: 'dd.MM.yyyy' gives the order 'dmy'; a format lacking any of the three letters falls
    // back to 'mdy'.
    for (const QChar c : shortDateFormat.toLower()) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order.append(c);
    }
    if (order.size() != 3)
        order = QStringLiteral("mdy");
    if (parts.size() == 2)
        order.remove(QLatin1Char('y')); // day and month of the current year

    int day = 0;
    int month = 0;
    int year = QDate::currentDate().year();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const int number = parts[i].toInt();
        // Parts take their meaning by position: with 'mdy', parts 3, 5 and 26 give month 3, day 5
        // and a year widened from 26.
        switch (order[i].toLatin1()) {
        case 'd':
            day = number;
            break;
        case 'm':
            month = number;
            break;
        default:
            // A year of three digits, or of more than four, is refused; one or two digits are
            // widened, and four are used as typed.
            if (parts[i].size() > 4 || parts[i].size() == 3)
                return QDate();
            year = parts[i].size() <= 2 ? expandYear(number, epoch) : number;
            break;
        }
    }
    // A day or month out of range for QDate gives an invalid date, returned as a null QDate.
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}
