#pragma once

#include "platform/dataset/Dataset.h"

#include <QPointer>
#include <QStringList>

class MasterDetailLink;

// A dataset over one whole table: "SELECT * FROM <table>" in the order of its order fields.
// As the detail of a master dataset (possibly on another connection) it holds the rows whose
// detail fields equal the master's fields of the master's current row, follows the master's
// scrolls and refreshes, and gives a new row the master's values in its link fields.
class TableDataset : public Dataset
{
    Q_OBJECT

public:
    explicit TableDataset(QObject *parent = nullptr);
    ~TableDataset() override;

    QString tableName() const { return m_tableName; }
    void setTableName(const QString &table);

    // Field names separated by "," or ";", each optionally followed by DESC; setting them on
    // an open table re-reads it in the new order, staying on the same row (its details, still
    // on that row, are not read again).
    QString orderFields() const { return m_orderFields; }
    void setOrderFields(const QString &fields);

    // Makes the table a detail of `master`: masterFields[i] of the master's current row must
    // equal detailFields[i] (names separated by ";" or ","). A null master ends the link.
    void setMasterSource(Dataset *master, const QString &masterFields, const QString &detailFields);
    Dataset *masterSource() const;
    QStringList masterFields() const { return m_masterFields; }
    QStringList detailFields() const { return m_detailFields; }

    // Re-reads the rows of the master's current row, positioned on the first (called by the
    // link; posts a changed row of this table first).
    void followMaster();

    // Restricts the table on the server to the rows whose fields (names separated by ";" or
    // ",") equal the values, bound as parameters; an open table is read again. Beside a master
    // link both conditions hold. A new row is not given the range's values.
    void setRange(const QString &fields, const QVariantList &values);
    void cancelRange();
    bool hasRange() const { return !m_rangeFields.isEmpty(); }

    // The statement the table runs (for tests and diagnostics).
    QString selectText() const;

protected:
    void internalOpen() override;
    void internalRefresh() override;
    void internalInsert(bool append) override;
    // A link or range value that is NULL: "column = NULL" holds for no row.
    bool selectsNoRows() const override { return m_comparesWithNull; }

private:
    void prepareStatement();

    QString m_tableName;
    QString m_orderFields;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QStringList m_rangeFields;
    QVariantList m_rangeValues;
    bool m_comparesWithNull = false;
    std::unique_ptr<MasterDetailLink> m_link;
};
