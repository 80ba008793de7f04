#pragma once

#include "platform/widgets/ControlLink.h"

#include <QSpinBox>

// A whole-number spin edit, bound or unbound.
class DbSpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit DbSpinEdit(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_link.binding(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void stepBy(int steps) override;

private:
    void refresh();

    ControlLink m_link;
    bool m_refreshing = false;
};
