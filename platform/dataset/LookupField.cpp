/*
 * Declares lookup fields and fills their values. addLookupField checks the definition, adds a
 * field of lookup kind that holds its own shared copy of the definition, and installs
 * resolveLookupFields as the dataset's lookup handler. That handler walks all fields of the
 * current row; for each lookup field it reads this row's key values, scans the lookup dataset for
 * a row whose lookup key columns match, and stores that row's result field, or null. The
 * ";"-separated field lists are parsed again on each call.
 */
#include "platform/dataset/LookupField.h"

#include "platform/dataset/DataType.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/Exceptions.h"

namespace {

// Splits a ";"-separated list, trims each name and drops blank parts, so "Id; Code;;  " gives "Id"
// and "Code".
QStringList fieldList(const QString &text)
{
    QStringList names;
    for (const QString &name : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    return names;
}

// A null on either side never matches, which is how a null key ends in a null result. When either
// side is text, both are compared as text without trailing blanks, so "AB  " matches "ab" in the
// case-insensitive pass. Otherwise values match when equal as variants or when their text forms
// are the same.
bool sameKeyValue(const QVariant &a, const QVariant &b, Qt::CaseSensitivity sensitivity)
{
    if (a.isNull() || b.isNull())
        return false;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return DataValues::trimRight(a.toString()).compare(DataValues::trimRight(b.toString()), sensitivity) == 0;
    return a == b || a.toString() == b.toString();
}

// The dataset's lookup handler: fills every lookup field of the current row.
void resolveLookupFields(Dataset &dataset)
{
    for (Field *field : dataset.fields()) {
        const LookupDefinition *lookup = field->lookup();
        if (!lookup)
            continue;
        // The result stays null when there is no active lookup dataset or no row matches; it is
        // still written so a value left from an earlier row is cleared.
        QVariant result;
        const Dataset *list = lookup->lookupDataset;
        if (list && list->isActive()) {
            const QStringList keys = fieldList(lookup->keyFields);
            const QStringList lookupKeys = fieldList(lookup->lookupKeyFields);
            QVariantList keyValues;
            for (const QString &key : keys)
                keyValues << dataset.fieldByName(key).value();
            QList<int> lookupColumns;
            for (const QString &key : lookupKeys)
                lookupColumns << list->fieldByName(key).index();
            const int resultColumn = list->fieldByName(lookup->resultField).index();
            // An exact match first (row keys are case-sensitive), then one without regard to case.
            int found = -1;
            // The exact pass runs first and `found` stops every later scan, so an exact match wins
            // over an earlier row that matches only without regard to case. Example: key "abc",
            // rows "ABC" at 0 and "abc" at 3, gives row 3.
            for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                for (int row = 0; row < list->recordCount() && found < 0; ++row) {
                    bool match = true;
                    // keyValues and lookupColumns have the same length because addLookupField
                    // refuses lists of different lengths.
                    for (int k = 0; k < keyValues.size() && match; ++k)
                        match = sameKeyValue(keyValues[k], list->rowValue(row, lookupColumns[k]), sensitivity);
                    if (match)
                        found = row;
                }
            }
            if (found >= 0)
                result = list->rowValue(found, resultColumn);
        }
        dataset.setFieldValue(*field, result);
    }
}

} // namespace

Field &addLookupField(Dataset &dataset, const QString &name, DataType type, int size,
                      const LookupDefinition &definition)
{
    const QStringList keys = fieldList(definition.keyFields);
    const QStringList lookupKeys = fieldList(definition.lookupKeyFields);
    // Checked before the field is added, so a refused definition leaves the dataset unchanged.
    if (keys.isEmpty() || keys.size() != lookupKeys.size() || definition.resultField.trimmed().isEmpty()
        || !definition.lookupDataset)
        throw EDatabaseError(QStringLiteral("Lookup field '%1' needs key fields, a lookup dataset, as many lookup "
                                            "key fields and a result field.")
                                 .arg(name));
    Field &field = dataset.addField(name, type, size, FieldKind::Lookup);
    // The definition is copied, so later changes to the caller's struct do not reach the field.
    field.setLookup(std::make_shared<const LookupDefinition>(definition));
    dataset.setLookupHandler(resolveLookupFields);
    return field;
}
