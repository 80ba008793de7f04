#pragma once

#include "platform/widgets/TypedValueEdit.h"

#include <QDate>

class QCalendarWidget;

// A nullable date edit: empty means no date, a calendar pops up from its button, two-digit
// years fall in the hundred years that start at the pivot year (epoch), and text that is no date
// is kept as typed and marked invalid (red, with the reason as tool tip) instead of being lost.
// Dates are read and shown in the program's short date format; a display format with month or
// day names shows only while the edit does not have the focus (the editing text is numeric).
// The edit is never narrower than a full date with its calendar button at its font, whatever
// width a form gave it.
class DbDateEdit : public TypedValueEdit
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(int epoch READ epoch WRITE setEpoch)

public:
    explicit DbDateEdit(QWidget *parent = nullptr);

    // The date shown; null when the edit is empty or its text is no date.
    QDate date() const { return m_date; }
    void setDate(QDate date);
    void clear();
    bool isEmpty() const { return text().trimmed().isEmpty(); }

    // The mask the date is shown in and whose day-month-year order is read ("ddddd", the
    // short date format, unless set; e.g. "mm/dd/yyyy").
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);

    int epoch() const { return m_epoch; }
    void setEpoch(int epoch) { m_epoch = epoch; }

    // Reads the edit's text now (as leaving it does); true when it is empty or a date.
    bool commitText() override;

    void showCalendar();
    // The pop-up calendar once shown (null before), and the same made when missing. It is made
    // when first needed: a form full of date edits builds none of them up front.
    QCalendarWidget *calendar() const;
    QCalendarWidget *calendarWidget();

    // Reads a date in the short date format's field order; two-digit years by the pivot.
    // A null date for text that is no date.
    static QDate parseDate(const QString &text, int epoch, const QString &shortDateFormat);
    static int expandYear(int twoDigitYear, int epoch);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(QDate date);
    // The pop-up calendar was made (once), before it first shows.
    void calendarCreated(QCalendarWidget *calendar);

protected:
    bool holdsValue(const QVariant &fieldValue) const override;
    void showValue(const QVariant &fieldValue) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    // A full date's text ("12/28/2028" at the widest digits) with the frame and the calendar
    // button around it.
    int fullDateWidth() const;
    void showDate(QDate date);
    void acceptDate(QDate date);
    // The format the edit shows its date in now and reads typed text in.
    QString editingFormat() const;

    QDate m_date;
    int m_epoch = 1950;
    QString m_displayFormat = QStringLiteral("ddddd");
    QCalendarWidget *m_calendar = nullptr;
};
