#pragma once

#include "courtprocess/main/fraTMRSearch.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"

#include "support/DatabaseTest.h"

#include <memory>
#include <vector>

// The court-process and employee-master databases with their schema, the module's grid and
// look-up queries as the data module defines them, and helpers to add rows.
class SearchFixture : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Receipts plus one subject row (name, served by, service date in SqlDateTime::TextFormat or "").
    void addDocument(const QString &number, const QString &status, const QString &subject, const QString &servedBy);
    void addExecution(const QString &number, const QString &status);
    void addLevy(const QString &levyNo, const QString &receiptNo, const QString &leviedBy, const QString &levyDate);
    void addEmployee(const QString &perNo, const QString &name, int hide, int isApparatus);
    void addProcessType(const QString &code, const QString &description, int include);
    void exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values);

    TTMRSearchSources docsSources();
    TTMRSearchSources execsSources();
    // Column values of every row of a dataset.
    static QStringList column(Dataset &data, const QString &field);

    std::unique_ptr<SqlConnection> tamor;
    std::unique_ptr<SqlConnection> empMastConnection;
    std::unique_ptr<Dataset> tblDocMain;
    std::unique_ptr<Dataset> tblExecMain;
    std::unique_ptr<TableDataset> tblEmpMast;
    std::unique_ptr<Dataset> qryAgentNameSearch;
    std::unique_ptr<Dataset> qryFirmNameSearch;
    std::unique_ptr<Dataset> qryDocStatusTypes;
    std::unique_ptr<Dataset> qryExecStatusTypes;
    std::unique_ptr<Dataset> qryProcessTypes;
    std::unique_ptr<Dataset> qryProcTypes;
};
