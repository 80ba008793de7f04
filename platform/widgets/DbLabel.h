#pragma once

#include "platform/widgets/ControlLink.h"

#include <QLabel>

// Shows a field's value through its display mask (or the label's own mask when set).
class DbLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DbLabel(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_link.binding(); }

    QString displayMask() const { return m_mask; }
    void setDisplayMask(const QString &mask);

private:
    void refresh();

    ControlLink m_link;
    QString m_mask;
};
