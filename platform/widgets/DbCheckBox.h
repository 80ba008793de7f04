#pragma once

#include "platform/widgets/ControlLink.h"

#include <QCheckBox>

// A check box over a yes/no field stored as 0/1; a null value shows unchecked.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_link.binding(); }

protected:
    void nextCheckState() override;

private:
    void refresh();

    ControlLink m_link;
};
