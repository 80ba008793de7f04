/*
 * Connects a control to a named field of a data source, and binds whole forms by the names their
 * controls carry. Each accessor looks the field up again by name in the source's dataset. When the
 * dataset is closed or lacks the field, it returns a null value, a false flag or the bare field
 * name. The source's data, state and field signals all become valueChanged, so the control
 * refreshes itself. A state change also checks, once per opening, that the open dataset has the
 * field. bindDataControls walks a form's widgets, finds each control's source and hands it a new
 * binding.
 */
#include "platform/widgets/DataSourceBinding.h"

#include "platform/dataset/DataSource.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataControl.h"

#include <QWidget>

DataSourceBinding::DataSourceBinding(DataSource *source, const QString &fieldName, QObject *parent)
    : FieldBinding(parent)
    , m_source(source)
    , m_fieldName(fieldName)
{
    // Both data and state changes re-read the value, since opening or closing the dataset changes
    // what field() finds.
    connect(source, &DataSource::dataChanged, this, &FieldBinding::valueChanged);
    connect(source, &DataSource::stateChanged, this, &FieldBinding::valueChanged);
    connect(source, &DataSource::stateChanged, this, &DataSourceBinding::reportMissingField);
    connect(source, &DataSource::updatingRecord, this, &FieldBinding::updatingRecord);
    // Only a change of the bound field, matched by name, refreshes the control; changes of other
    // fields are ignored.
    connect(source, &DataSource::fieldChanged, this, [this](Field *changed) {
        if (changed && changed->hasName(m_fieldName))
            emit valueChanged();
    });
}

void DataSourceBinding::reportMissingField()
{
    // A missing or closed dataset clears the flag, so the next opening checks the field again and
    // can report it once more.
    const Dataset *dataset = m_source ? m_source->dataset() : nullptr;
    if (!dataset || !dataset->isActive()) {
        m_missingReported = false;
        return;
    }
    // Reported at most once while the dataset stays open; a found field needs no report.
    if (m_missingReported || dataset->findField(m_fieldName))
        return;
    // A control bound while its dataset was closed names a field the open dataset lacks.
    m_missingReported = true;
    // The binding's parent is the control, so its object name leads the message; guarded hands the
    // thrown error to the application's error handling instead of the signal's caller.
    const QString control = parent() ? parent()->objectName() : QString();
    guarded([&] {
        throw EDatabaseError(
            QStringLiteral("%1: the field '%2' is not in %3.").arg(control, m_fieldName, m_source->objectName()));
    });
}

Field *DataSourceBinding::field() const
{
    const Dataset *dataset = m_source ? m_source->dataset() : nullptr;
    return dataset && dataset->isActive() ? dataset->findField(m_fieldName) : nullptr;
}

QVariant DataSourceBinding::value() const
{
    const Field *bound = field();
    // While the dataset holds no records, the value is a null QVariant rather than the field's
    // own.
    return bound && !bound->dataset()->isEmpty() ? bound->value() : QVariant();
}

void DataSourceBinding::setValue(const QVariant &value)
{
    Field *bound = field();
    if (!bound)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(m_fieldName));
    QVariant stored = value;
    // Example: a date-only value sent to a field holding some date at 14:30 stores the new date at
    // 14:30; with no valid old value it stores midnight, and a time gets the fixed date given
    // below.
    if (bound->dataType() == DataType::DateTime) {
        // A date edit keeps the time of day of the value; a time edit keeps its date.
        const QDateTime old = bound->value().toDateTime();
        if (value.typeId() == QMetaType::QDate)
            stored = QDateTime(value.toDate(), old.isValid() ? old.time() : QTime(0, 0));
        else if (value.typeId() == QMetaType::QTime)
            stored = QDateTime(old.isValid() ? old.date() : QDate(1899, 12, 30), value.toTime());
    }
    bound->setValue(stored);
}

bool DataSourceBinding::isEditing() const
{
    // A missing source counts as inactive, and only the Edit and Insert states count as editing.
    const Dataset::State state = m_source ? m_source->state() : Dataset::State::Inactive;
    return state == Dataset::State::Edit || state == Dataset::State::Insert;
}

void DataSourceBinding::edit()
{
    // The data source shows a refused edit itself; the control sees it through isEditing().
    if (m_source)
        m_source->beginUserEdit();
}

QString DataSourceBinding::displayLabel() const
{
    const Field *bound = field();
    return bound ? bound->displayLabel() : m_fieldName;
}

FieldBinding::Kind DataSourceBinding::kind() const
{
    // A kind set by setKind wins over the field's type; otherwise the kind follows the type, and
    // an unfound field counts as a string.
    if (m_kindSet)
        return m_kind;
    const Field *bound = field();
    // Int64 shares Integer's kind; String and any type not listed map to Text.
    switch (bound ? bound->dataType() : DataType::String) {
    case DataType::Memo:
        return Kind::Memo;
    case DataType::Boolean:
        return Kind::Boolean;
    case DataType::Integer:
    case DataType::Int64:
        return Kind::Integer;
    case DataType::Float:
        return Kind::Float;
    case DataType::Currency:
        return Kind::Money;
    case DataType::DateTime:
        return Kind::DateTime;
    default:
        return Kind::Text;
    }
}

QString DataSourceBinding::displayMask() const
{
    const Field *bound = field();
    return bound ? bound->displayFormat() : QString();
}

int DataSourceBinding::size() const
{
    const Field *bound = field();
    // Only string fields report a size; other types and unfound fields report 0.
    return bound && (bound->dataType() == DataType::String) ? bound->size() : 0;
}

bool DataSourceBinding::isReadOnly() const
{
    const Field *bound = field();
    // An unfound field, a non-data field, a read-only field or a read-only dataset all make the
    // binding read-only, so a closed dataset reads as read-only.
    return !bound || !bound->isData() || bound->isReadOnly() || bound->dataset()->isReadOnly();
}

bool DataSourceBinding::isRequired() const
{
    const Field *bound = field();
    return bound && bound->isRequired();
}

// The binding is returned without a parent; the control's setBinding takes ownership of it.
DataSourceBinding *bindField(DataSource *source, const QString &fieldName)
{
    return new DataSourceBinding(source, fieldName);
}

namespace {

DataSource *namedSource(const QWidget &control, const QString &sourceName, const QList<DataSource *> &sources)
{
    // An empty name picks the first source; with no sources, or none with that object name, the
    // lookup throws naming the control.
    if (sourceName.isEmpty() && !sources.isEmpty())
        return sources.first();
    for (DataSource *source : sources) {
        if (source->objectName() == sourceName)
            return source;
    }
    throw EDatabaseError(
        QStringLiteral("%1: the data source '%2' is not one of the form's.").arg(control.objectName(), sourceName));
}

} // namespace

void bindDataControls(QWidget *form, const QList<DataSource *> &sources)
{
    // findChildren reaches every descendant, so controls inside nested frames are bound too; those
    // with no dataField or with a binding already are skipped.
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        auto *control = dynamic_cast<DataControl *>(widget);
        if (!control || control->dataField().isEmpty() || control->binding())
            continue;
        DataSource *source = namedSource(*widget, control->dataSource(), sources);
        const Dataset *dataset = source->dataset();
        // The field is checked here only when the dataset is open; a closed one is checked when it
        // opens, through reportMissingField.
        if (dataset && dataset->isActive() && !dataset->findField(control->dataField()))
            throw EDatabaseError(QStringLiteral("%1: the field '%2' is not in %3.")
                                     .arg(widget->objectName(), control->dataField(), source->objectName()));
        control->setBinding(bindField(source, control->dataField()));
    }
}
