#pragma once

#include "platform/widgets/FieldBinding.h"

#include <QList>
#include <QPointer>

class DataSource;
class Field;
class QWidget;

// Binds a control to one field of a data source's dataset. The field is found by name each
// time (a reopened dataset may have new field objects). The first change a user makes goes
// through the data source, which puts the dataset into edit or shows why it cannot.
class DataSourceBinding : public FieldBinding
{
    Q_OBJECT

public:
    DataSourceBinding(DataSource *source, const QString &fieldName, QObject *parent = nullptr);

    DataSource *dataSource() const { return m_source; }
    // The bound field; null while the dataset is closed or lacks it.
    Field *field() const;

    QVariant value() const override;
    void setValue(const QVariant &value) override;
    bool isEditing() const override;
    void edit() override;

    QString fieldName() const override { return m_fieldName; }
    QString displayLabel() const override;
    Kind kind() const override;
    QString displayMask() const override;
    int size() const override;
    bool isReadOnly() const override;
    bool isRequired() const override;

    // Date and time edits bound to a date-time field show only their part.
    void setKind(Kind kind)
    {
        m_kind = kind;
        m_kindSet = true;
    }

private:
    // Shows (once for each opening) that the open dataset lacks the bound field.
    void reportMissingField();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    Kind m_kind = Kind::Text;
    bool m_kindSet = false;
    bool m_missingReported = false;
};

// A new binding of a field of a data source (forms bind through bindDataControls).
DataSourceBinding *bindField(DataSource *source, const QString &fieldName);

// Binds every data-aware control of a form (or frame) that names a field in its .ui (dataField)
// to that field of the data source it names (dataSource, an object name among sources; empty for
// the first). Controls bound already (by a frame of their own) are left alone. Raises
// EDatabaseError naming the control when its data source is none of sources, or when the field
// is missing from a dataset that is open; a dataset opened later shows its missing fields alike,
// through the application's error handling.
void bindDataControls(QWidget *form, const QList<DataSource *> &sources);
