#include "platform/sql/ResultDescribers.h"

#include "platform/sql/SqlConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringList>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

template<typename Handle>
Handle *handleOf(const QSqlQuery &query, std::initializer_list<const char *> typeNames)
{
    const QVariant handle = query.result()->handle();
    for (const char *name : typeNames) {
        if (handle.isValid() && qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<Handle *const *>(handle.constData());
    }
    return nullptr;
}

// ---- SQLite

int declaredSize(const QString &declared)
{
    const auto isBlank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype open = declared.indexOf(u'('); open >= 0; open = declared.indexOf(u'(', open + 1)) {
        qsizetype from = open + 1;
        while (from < declared.size() && isBlank(declared.at(from)))
            ++from;
        qsizetype end = from;
        while (end < declared.size() && isDigit(declared.at(end)))
            ++end;
        if (end > from)
            return QStringView(declared).mid(from, end - from).toInt();
    }
    return 0;
}

// SQLite's declared column type, read as the schema scripts write it.
void readDeclaredType(const QString &declared, ResultColumn &column)
{
    const QString d = declared.toUpper();
    if (d.isEmpty())
        return;
    if (d.contains(u"CHAR") || d.contains(u"TEXT") || d.contains(u"CLOB")) {
        column.type = QMetaType::fromType<QString>();
        column.size = declaredSize(declared);
        return;
    }
    static const QRegularExpression scaleFour(QStringLiteral(",\\s*4\\s*\\)"));
    if (d.contains(u"MONEY") || ((d.startsWith(u"NUMERIC") || d.startsWith(u"DECIMAL")) && d.contains(scaleFour))) {
        column.type = QMetaType::fromType<double>();
        column.money = true;
    } else if (d.contains(u"BIGINT")) {
        column.type = QMetaType::fromType<qlonglong>();
    } else if (d.contains(u"INT")) {
        column.type = QMetaType::fromType<int>();
    } else if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB") || d.startsWith(u"NUMERIC")
               || d.startsWith(u"DECIMAL")) {
        column.type = QMetaType::fromType<double>();
    } else if (d.contains(u"BOOL") || d == u"BIT") {
        column.type = QMetaType::fromType<bool>();
    } else if (d.contains(u"DATE") || d.contains(u"TIME")) {
        column.type = QMetaType::fromType<QDateTime>();
    } else if (d.contains(u"BLOB") || d.contains(u"BYTEA")) {
        column.type = QMetaType::fromType<QByteArray>();
    }
}

// ---- PostgreSQL

// Where result columns come from, by table oid and column number, with what the schema declares
// beyond the wire type: yes/no columns are of the domain "flag", a citext column's width is its
// CHECK (char_length(x) <= n). Asked of the catalog once per table and connection: asked at
// every open, it cost a round trip per search.
class PgColumnOrigins : public SqlConnectionExtension
{
public:
    using Key = QPair<uint, int>;
    struct Origin
    {
        QString table;
        QString column;
        bool flag = false;
        int width = 0;
    };
    static constexpr const char *ExtensionKey = "sql.pgColumnOrigins";

    static PgColumnOrigins &of(SqlConnection &connection)
    {
        auto origins = std::dynamic_pointer_cast<PgColumnOrigins>(connection.extension(ExtensionKey));
        if (!origins) {
            origins = std::make_shared<PgColumnOrigins>();
            connection.setExtension(ExtensionKey, origins);
        }
        return *origins;
    }

    // Reads the tables that have a column not known yet (a table may have gained columns).
    void require(const QList<Key> &keys, const QSqlDatabase &db)
    {
        QSet<uint> unknown;
        for (const Key &key : keys) {
            if (!m_origins.contains(key))
                unknown.insert(key.first);
        }
        if (unknown.isEmpty())
            return;
        QStringList oids;
        for (const uint oid : std::as_const(unknown))
            oids << QString::number(oid);
        QSqlQuery catalog(db);
        catalog.setForwardOnly(true);
        if (catalog.exec(
                QStringLiteral(
                    "SELECT a.attrelid, a.attnum, c.relname, a.attname, t.typtype = 'd' AND t.typname = 'flag', "
                    "(SELECT min(CAST(substring(pg_get_constraintdef(k.oid) FROM '<= *([0-9]+)') AS integer)) "
                    "FROM pg_constraint k WHERE k.conrelid = a.attrelid AND k.contype = 'c' AND k.conkey = ARRAY[a.attnum] "
                    "AND pg_get_constraintdef(k.oid) LIKE '%char_length%') "
                    "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
                    "WHERE a.attnum > 0 AND a.attrelid IN (%1)")
                    .arg(oids.join(u',')))) {
            while (catalog.next())
                m_origins.insert({catalog.value(0).toUInt(), catalog.value(1).toInt()},
                                 {catalog.value(2).toString(), catalog.value(3).toString(), catalog.value(4).toBool(),
                                  catalog.value(5).toInt()});
        }
    }
    Origin origin(const Key &key) const { return m_origins.value(key); }

private:
    QHash<Key, Origin> m_origins;
};

bool isText(const ResultColumn &column)
{
    return column.type.id() == QMetaType::QString;
}

} // namespace

QList<ResultColumn> SqliteResultDescriber::describe(const QSqlQuery &query, SqlConnection &) const
{
    QList<ResultColumn> columns;
    const QSqlRecord record = query.record();
    sqlite3_stmt *statement = handleOf<sqlite3_stmt>(query, {"sqlite3_stmt*"});
    for (int i = 0; i < record.count(); ++i) {
        ResultColumn column;
        column.name = record.fieldName(i);
        if (statement) {
            readDeclaredType(QString::fromUtf8(sqlite3_column_decltype(statement, i)), column);
            column.table = QString::fromUtf8(sqlite3_column_table_name(statement, i));
            column.column = QString::fromUtf8(sqlite3_column_origin_name(statement, i));
        }
        columns.append(column);
    }
    return columns;
}

QList<ResultColumn> PostgresResultDescriber::describe(const QSqlQuery &query, SqlConnection &connection) const
{
    QList<ResultColumn> columns;
    const QSqlRecord record = query.record();
    const PGresult *result = handleOf<PGresult>(query, {"PGresult*", "pg_result*"});
    QList<PgColumnOrigins::Key> keys;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        ResultColumn column;
        column.name = field.name();
        column.type = field.metaType();
        const bool floating = column.type.id() == QMetaType::Double || column.type.id() == QMetaType::Float;
        column.money = floating && field.precision() == 4;
        column.size = isText(column) && field.length() > 0 ? field.length() : 0;
        keys << (result && PQftable(result, i) != InvalidOid
                     ? PgColumnOrigins::Key(PQftable(result, i), PQftablecol(result, i))
                     : PgColumnOrigins::Key(InvalidOid, 0));
        columns.append(column);
    }
    if (!result)
        return columns;
    QList<PgColumnOrigins::Key> fromTables;
    for (const PgColumnOrigins::Key &key : std::as_const(keys)) {
        if (key.first != InvalidOid)
            fromTables << key;
    }
    PgColumnOrigins &origins = PgColumnOrigins::of(connection);
    origins.require(fromTables, connection.database());
    for (int i = 0; i < columns.size(); ++i) {
        if (keys[i].first == InvalidOid)
            continue;
        const PgColumnOrigins::Origin origin = origins.origin(keys[i]);
        columns[i].table = origin.table;
        columns[i].column = origin.column;
        if (origin.flag) {
            columns[i].type = QMetaType::fromType<bool>();
            columns[i].money = false;
        }
        if (isText(columns[i]) && origin.width > 0)
            columns[i].size = origin.width;
    }
    return columns;
}
