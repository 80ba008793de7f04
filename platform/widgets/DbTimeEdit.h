#pragma once

#include "platform/widgets/TypedValueEdit.h"

#include <QTime>

// A nullable time edit: empty means no time; reads "9:05", "9:05 PM", "21:05:30", "905p";
// shows the time through its display mask ("h:nn AM/PM" unless set).
class DbTimeEdit : public TypedValueEdit
{
    Q_OBJECT
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit DbTimeEdit(QWidget *parent = nullptr);

    QTime time() const { return m_time; }
    void setTime(QTime time);

    QString displayMask() const { return m_mask; }
    void setDisplayMask(const QString &mask);

    bool commitText() override;

    static QTime parseTime(const QString &text);

signals:
    void timeChanged(QTime time);

protected:
    bool holdsValue(const QVariant &fieldValue) const override;
    void showValue(const QVariant &fieldValue) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showTime(QTime time);

    QTime m_time;
    QString m_mask = QStringLiteral("h:nn AM/PM");
};
