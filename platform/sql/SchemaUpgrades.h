#pragma once

#include "platform/sql/SchemaUpgrade.h"

// SQLite cannot change a column's declaration in place, and "CREATE TABLE IF NOT EXISTS" keeps
// an old table as it is: every table whose CREATE statement differs from the script's is rebuilt
// from the new statement (create, copy the shared columns, drop, rename), outside a transaction
// because foreign keys can only be switched off there; date-time columns get their text rewritten
// in the canonical form. Indexes and views come back when the script itself runs next.
class SqliteSchemaUpgrade : public SchemaUpgrade
{
public:
    QString scriptFolder() const override;
    void alignBeforeTransaction(SqlConnection &connection, const QString &script,
                                const DateTextReader &readDateText) const override;
    void alignInTransaction(SqlConnection &connection, const QString &script) const override;
};

// Columns whose declarations changed are altered in place: every column an existing table lacks
// is added, every column whose type differs from the scratch table's is altered to the new type
// (a yes/no SMALLINT becomes the domain flag), and every CHECK the scratch table has and the
// existing one lacks is added NOT VALID (a text column's width: it holds for what is written from
// now on, and rows stored before are kept as they are).
class PostgresSchemaUpgrade : public SchemaUpgrade
{
public:
    QString scriptFolder() const override;
    void alignBeforeTransaction(SqlConnection &connection, const QString &script,
                                const DateTextReader &readDateText) const override;
    void alignInTransaction(SqlConnection &connection, const QString &script) const override;
};
