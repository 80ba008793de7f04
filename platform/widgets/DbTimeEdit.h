#pragma once

#include "platform/widgets/ControlLink.h"

#include <QLineEdit>
#include <QTime>

// A nullable time edit: empty means no time; reads "9:05", "9:05 PM", "21:05:30", "905p";
// shows the time through its display mask ("h:nn AM/PM" unless set).
class DbTimeEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit DbTimeEdit(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_link.binding(); }

    QTime time() const { return m_time; }
    void setTime(QTime time);

    QString displayMask() const { return m_mask; }
    void setDisplayMask(const QString &mask);

    bool hasInvalidText() const { return !m_invalidReason.isEmpty(); }
    QString invalidReason() const { return m_invalidReason; }
    bool commitText();

    static QTime parseTime(const QString &text);

signals:
    void timeChanged(QTime time);
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void showTime(QTime time);
    void setInvalidReason(const QString &reason);

    ControlLink m_link;
    QTime m_time;
    QString m_mask = QStringLiteral("h:nn AM/PM");
    QString m_invalidReason;
};
