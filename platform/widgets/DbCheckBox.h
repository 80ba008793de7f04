#pragma once

#include "platform/widgets/DataControl.h"

#include <QCheckBox>

// A check box over a yes/no field stored as 0/1; a null value shows unchecked.
class DbCheckBox : public QCheckBox, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)

public:
    explicit DbCheckBox(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;

private:
    void refresh() override;
};
