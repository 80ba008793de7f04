#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The suite's stored procedures on SQLite, as C++ routines. Each takes the connection to its
// suite database and the call's parameters by name (looked up without regard to case; in/out
// values are written back under the caller's spelling), and returns RETURN_VALUE. Boolean
// parameters are 0/1 (any non-zero is true). Database failures raise EDatabaseError.
//
//   EMPMAST  kvsp_Login(UserName, Password, PasswordExpired io, ErrorMessage io, PrimaryLogin,
//                       ModuleName, ModuleVersion, LoginSessionKey io)  1 accepted, 0 refused
//            kvsp_Logout(LoginSessionKey)                               1 known key, 0 unknown
//            kvsp_WriteLoginHistory(UserName, Success, PrimaryLogin, ModuleName, ModuleVersion,
//                                   LoginSessionKey io)                 1
//            kvsp_CheckPasswordStrength(UserName, Password, ErrorMessage io)  1 acceptable, 0 not
//   CFG      kvsp_GetNextNumber(NumberType, Agency, ServerKey, NextNumber io)  0 ok, else a code
//                                                                     with NextNumber saying why
//
// Procedures that return rows give the query that yields them, run on the caller's connection:
//
//   TAMOR    spkv_GetExecutionFinancialHistory(LevyNo, BeginDate, EndDate)
namespace SuiteProcedures {

using Procedure = int (*)(QSqlDatabase db, QVariantMap &parameters);

// A query and its values in the order of its "?" marks.
struct RowsQuery
{
    QString sql;
    QVariantList values;
};
using RowsProcedure = RowsQuery (*)(const QVariantMap &parameters);

// The procedures' names.
QStringList names();
QStringList rowsProcedureNames();

// The procedure of a name ("kvsp_GetNextNumber;1" and any letter case accepted); null when the
// suite has none of that name.
Procedure find(const QString &name);
RowsProcedure findRowsProcedure(const QString &name);

int kvsp_Login(QSqlDatabase db, QVariantMap &parameters);
int kvsp_Logout(QSqlDatabase db, QVariantMap &parameters);
int kvsp_WriteLoginHistory(QSqlDatabase db, QVariantMap &parameters);
int kvsp_CheckPasswordStrength(QSqlDatabase db, QVariantMap &parameters);
int kvsp_GetNextNumber(QSqlDatabase db, QVariantMap &parameters);

// The rows of the execution financial history: every receipt (type 1: the levy's cost deposit,
// its additional deposits and the debtor's payments) and disbursement (type 2: its costs) of
// each levy that has one on a day from BeginDate to EndDate, from the levy's first transaction
// to the end of EndDate, so the levy's sum is its open balance then; every levy when LevyNo is
// blank. TransactionAmount is the receipt, or the disbursement negated. Rows without a date or
// an amount are no transactions. Sheriff's fees (no date of their own) and refunds (undated
// text columns) are not part of it. The same SELECT is the PL/pgSQL function of the TAMOR
// schema script. Raises EDatabaseError when a date is missing.
RowsQuery spkv_GetExecutionFinancialHistory(const QVariantMap &parameters);

} // namespace SuiteProcedures
