/*
 * A whole-number spin box bound through DataControl; key presses and steps ask the link to edit
 * first.
 */
#pragma once

#include "platform/widgets/DataControl.h"

#include <QSpinBox>

// A whole-number spin edit, bound or unbound.
class DbSpinEdit : public QSpinBox, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)

public:
    explicit DbSpinEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void stepBy(int steps) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh() override;

    // Set while refresh loads the field, so that value is not written back.
    bool m_refreshing = false;
};
