#pragma once

#include "platform/widgets/DataControl.h"

#include <QLabel>

// Shows a field's value through its display mask (or the label's own mask when set).
class DbLabel : public QLabel, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)

public:
    explicit DbLabel(QWidget *parent = nullptr);

    QString displayMask() const { return m_mask; }
    void setDisplayMask(const QString &mask);

private:
    void refresh() override;

    QString m_mask;
};
