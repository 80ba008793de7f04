#pragma once

#include "platform/widgets/ControlLink.h"

#include <QString>

class QWidget;

// What every data-aware control shares: the link to the field it shows (its binding, the
// read-only rules, the first change that puts the dataset into edit) and the names its form's
// .ui gives it: the field (property dataField) of the form's data source (property dataSource,
// empty for the form's first one). bindDataControls binds a whole form by these names.
class DataControl
{
public:
    virtual ~DataControl() = default;

    // Takes ownership of the binding; null unbinds.
    void setBinding(FieldBinding *binding) { m_link.setBinding(binding); }
    FieldBinding *binding() const { return m_link.binding(); }

    QString dataField() const { return m_dataField; }
    void setDataField(const QString &fieldName) { m_dataField = fieldName; }
    QString dataSource() const { return m_dataSource; }
    void setDataSource(const QString &sourceName) { m_dataSource = sourceName; }

protected:
    explicit DataControl(QWidget *control);
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    // Shows the field's value (and its read-only state) in the control.
    virtual void refresh() = 0;

    ControlLink m_link;

private:
    QString m_dataField;
    QString m_dataSource;
};
