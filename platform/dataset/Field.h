#pragma once

#include "platform/dataset/Currency.h"
#include "platform/dataset/DataType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class Dataset;
struct LookupDefinition;

// Data fields hold a column of the result; calculated and lookup fields are filled by the
// dataset's calc-fields event (or a lookup resolver) and are never written back.
enum class FieldKind { Data, Calculated, Lookup };

// One column of a dataset: declared before opening (with its display properties), or created
// from the result. Values are read from and written to the dataset's current row; a typed
// field holds its value in the type's canonical form whatever the engine returned.
class Field
{
public:
    using ChangeHandler = std::function<void(Field &)>;

    Field(Dataset *dataset, const QString &name, DataType type, FieldKind kind);

    Dataset *dataset() const { return m_dataset; }
    const QString &name() const { return m_name; }
    bool hasName(const QString &name) const
    {
        // Letter case aside, equal names are of equal length: most names differ in it.
        return m_name.size() == name.size() && (m_name == name || m_name.compare(name, Qt::CaseInsensitive) == 0);
    }
    FieldKind kind() const { return m_kind; }
    bool isData() const { return m_kind == FieldKind::Data; }
    DataType dataType() const { return m_type; }
    void setDataType(DataType type) { m_type = type; }
    // Position in the dataset's field list and in its rows.
    int index() const { return m_index; }

    // Display properties (the grid and record views read them).
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // In characters; by default the size (at most 40) or a width fitting the type.
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // A display mask for controls and grids ("$###,##0.00", "M/d/yyyy"); applied by them.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    // Where the column comes from (table and column as the engine reports them; empty for
    // expressions). Set when the dataset opens.
    const QString &originTable() const { return m_originTable; }
    const QString &originColumn() const { return m_originColumn; }
    void setOrigin(const QString &table, const QString &column);
    // Declared before opening (kept across close) rather than created from a result.
    bool isDeclared() const { return m_declared; }

    // The current row's value; null when the dataset has no current row.
    QVariant value() const;
    QVariant asVariant() const { return value(); }
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    int asInteger() const;
    qlonglong asInt64() const;
    double asFloat() const;
    Currency asCurrency() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Changes the current row's value: the dataset must be editing or inserting, the field and
    // the dataset writable (EDBEditError otherwise). Coerced to the field's type (EConvertError).
    void setValue(const QVariant &value);
    void setAsString(const QString &value) { setValue(value); }
    void setAsInteger(int value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsCurrency(Currency value) { setValue(QVariant::fromValue(value)); }
    void setAsBoolean(bool value) { setValue(value); }
    void setAsDateTime(const QDateTime &value) { setValue(value); }
    void clear() { setValue(QVariant()); }

    // The value when the edit began (the stored value while browsing).
    QVariant oldValue() const;
    // Changed in the current edit or insert.
    bool isModified() const;

    // Called after each change of this field's value.
    void setOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }
    const ChangeHandler &onChange() const { return m_onChange; }

    // A lookup field's source (see LookupField.h); null for other fields.
    const LookupDefinition *lookup() const { return m_lookup.get(); }
    void setLookup(std::shared_ptr<const LookupDefinition> lookup) { m_lookup = std::move(lookup); }

private:
    friend class Dataset;

    Dataset *m_dataset;
    QString m_name;
    DataType m_type;
    FieldKind m_kind;
    int m_index = -1;
    QString m_displayLabel;
    int m_displayWidth = 0;
    int m_size = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_declared = false;
    QString m_displayFormat;
    QString m_originTable;
    QString m_originColumn;
    ChangeHandler m_onChange;
    std::shared_ptr<const LookupDefinition> m_lookup;
};
