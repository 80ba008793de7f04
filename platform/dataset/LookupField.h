#pragma once

#include "platform/dataset/Field.h"

#include <QPointer>
#include <QString>

class Dataset;

// Where a lookup field takes its value: the row of the lookup dataset whose lookup key fields
// equal this row's key fields gives its result field (texts compare without regard to case or
// trailing blanks, as the database does). No such row, or a null key, gives null. Field lists
// are separated by ";".
struct LookupDefinition
{
    QString keyFields;
    QPointer<Dataset> lookupDataset;
    QString lookupKeyFields;
    QString resultField;
};

// Declares a lookup field on a dataset (before it opens). Its value is filled whenever the
// dataset calculates a row: as rows are read, on insert and when a field changes.
Field &addLookupField(Dataset &dataset, const QString &name, DataType type, int size,
                      const LookupDefinition &definition);
