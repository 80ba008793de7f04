#include "platform/sql/ResultDescribers.h"

#include "platform/sql/SqlConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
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
// CHECK (char_length(x) <= n). The catalog is one per database, so its answer for a table serves
// every connection and schema of the process; it is read through the database's catalog reader
// (SqlConnection::catalogReader), a session already warm from reading it where one serves (a
// fresh session's first catalog read costs milliseconds).
//
// A table altered while the program runs: a new column (a column number not known) or a column
// of another type or type modifier has its table asked again, as has a table made since (an oid
// not known). What does not show in a result is seen at the next start: a width check or the
// flag domain given to a column of the same base type (the server still refuses a text too wide
// for its new check), a column renamed (statements naming it fail anyway).
class PgCatalogColumns
{
public:
    // What a result says of one of its columns.
    struct Signature
    {
        uint type = 0; // the base type's oid (a domain is sent as its base type)
        int typmod = -1;
        friend bool operator==(const Signature &, const Signature &) = default;
        friend size_t qHash(const Signature &signature, size_t seed = 0)
        {
            return qHashMulti(seed, signature.type, signature.typmod);
        }
    };
    struct Origin
    {
        QString table;
        QString column;
        bool flag = false;
        int width = 0;
        // The types results have shown for the column as the catalog last described it.
        QSet<Signature> seen;
    };
    struct Column
    {
        uint table = InvalidOid;
        int number = 0;
        Signature signature;
    };

    static PgCatalogColumns &instance()
    {
        static PgCatalogColumns columns;
        return columns;
    }

    // The origins of the columns, in their order (empty origins for computed columns). The first
    // result of a database reads the columns of all the suite's tables in one statement; after
    // that, one statement asks about every table of a result with a column not known or of a
    // type not seen for it.
    QList<Origin> origins(const QList<Column> &columns, SqlConnection &connection)
    {
        const QString database = databaseOf(connection);
        QMutexLocker locker(&m_mutex);
        Database &known = m_databases[database];
        if (!known.suiteRead)
            known.suiteRead = read(suiteTables(), {}, connection, known.columns);
        QSet<uint> stale;
        for (const Column &column : columns) {
            if (column.table == InvalidOid)
                continue;
            const auto origin = known.columns.constFind({column.table, column.number});
            if (origin == known.columns.cend() || !origin->seen.contains(column.signature))
                stale.insert(column.table);
        }
        if (!stale.isEmpty() && read(tablesIn(stale), stale, connection, known.columns)) {
            for (const Column &column : columns) {
                if (stale.contains(column.table))
                    known.columns[{column.table, column.number}].seen.insert(column.signature);
            }
        }
        QList<Origin> found;
        for (const Column &column : columns)
            found << (column.table == InvalidOid ? Origin() : known.columns.value({column.table, column.number}));
        return found;
    }

private:
    using ColumnKey = QPair<uint, int>;
    struct Database
    {
        bool suiteRead = false;
        QHash<ColumnKey, Origin> columns;
    };

    static QString databaseOf(const SqlConnection &connection)
    {
        const ConnectionSettings &settings = connection.settings();
        return QStringList{settings.server, QString::number(settings.port), settings.database}.join(QChar(0x1f));
    }

    // A condition on a table oid column ("%1"): a table of one of the suite's schemas.
    static QString suiteTables()
    {
        QStringList schemas;
        for (const QString &schema : SqlConnection::suiteDatabases())
            schemas << QLatin1Char('\'') + schema + QLatin1Char('\'');
        return QStringLiteral("%1 IN (SELECT s.oid FROM pg_class s JOIN pg_namespace n ON n.oid = s.relnamespace "
                              "WHERE n.nspname IN (%2))")
            .arg(QStringLiteral("%1"), schemas.join(u','));
    }

    // A condition on a table oid column ("%1"): one of the tables.
    static QString tablesIn(const QSet<uint> &tables)
    {
        QStringList oids;
        for (const uint oid : tables)
            oids << QString::number(oid);
        return QStringLiteral("%1 IN (") + oids.join(u',') + QLatin1Char(')');
    }

    // Replaces what is known of the tables that meet the condition (those of `replaced`) by what
    // the catalog says now; false when it could not be asked (what was known stays, and the next
    // result asks again).
    static bool read(const QString &tables, const QSet<uint> &replaced, SqlConnection &connection,
                     QHash<ColumnKey, Origin> &known)
    {
        const QString sql =
            QStringLiteral(
                "SELECT a.attrelid, a.attnum, c.relname, a.attname, t.typtype = 'd' AND t.typname = 'flag', w.width, "
                "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, "
                "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END "
                "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
                "LEFT JOIN (SELECT k.conrelid, k.conkey[1] AS attnum, "
                "min(CAST(substring(pg_get_constraintdef(k.oid) FROM '<= *([0-9]+)') AS integer)) AS width "
                "FROM pg_constraint k WHERE k.contype = 'c' AND cardinality(k.conkey) = 1 AND %2 "
                "AND pg_get_constraintdef(k.oid) LIKE '%char_length%' GROUP BY 1, 2) w "
                "ON w.conrelid = a.attrelid AND w.attnum = a.attnum "
                "WHERE a.attnum > 0 AND NOT a.attisdropped AND %1")
                .arg(tables.arg(QStringLiteral("a.attrelid")), tables.arg(QStringLiteral("k.conrelid")));
        SqlConnection &reader = connection.catalogReader();
        QSqlQuery catalog(reader.database());
        bool asked = catalog.exec(sql);
        if (!asked && &reader != &connection) {
            catalog = QSqlQuery(connection.database());
            asked = catalog.exec(sql);
        }
        if (!asked) {
            qWarning("The columns of the result were not described: %s", qPrintable(catalog.lastError().text()));
            return false;
        }
        for (auto entry = known.begin(); entry != known.end();)
            entry = replaced.contains(entry.key().first) ? known.erase(entry) : std::next(entry);
        while (catalog.next()) {
            Origin origin{catalog.value(2).toString(),
                          catalog.value(3).toString(),
                          catalog.value(4).toBool(),
                          catalog.value(5).toInt(),
                          {}};
            origin.seen.insert({catalog.value(6).toUInt(), catalog.value(7).toInt()});
            known.insert({catalog.value(0).toUInt(), catalog.value(1).toInt()}, origin);
        }
        return true;
    }

    QMutex m_mutex;
    // By server and database.
    QHash<QString, Database> m_databases;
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
    QList<PgCatalogColumns::Column> sources;
    bool fromTables = false;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        ResultColumn column;
        column.name = field.name();
        column.type = field.metaType();
        const bool floating = column.type.id() == QMetaType::Double || column.type.id() == QMetaType::Float;
        column.money = floating && field.precision() == 4;
        column.size = isText(column) && field.length() > 0 ? field.length() : 0;
        PgCatalogColumns::Column source;
        if (result && PQftable(result, i) != InvalidOid) {
            source = {PQftable(result, i), PQftablecol(result, i), {PQftype(result, i), PQfmod(result, i)}};
            fromTables = true;
        }
        sources << source;
        columns.append(column);
    }
    if (!fromTables)
        return columns;
    const QList<PgCatalogColumns::Origin> origins = PgCatalogColumns::instance().origins(sources, connection);
    for (int i = 0; i < columns.size(); ++i) {
        const PgCatalogColumns::Origin &origin = origins.at(i);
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

QByteArray PostgresResultDescriber::columnsKey(const QSqlQuery &query) const
{
    const PGresult *result = handleOf<PGresult>(query, {"PGresult*", "pg_result*"});
    if (!result)
        return {};
    QByteArray key;
    const int count = PQnfields(result);
    key.reserve(count * 40);
    for (int i = 0; i < count; ++i) {
        const int numbers[] = {int(PQftype(result, i)), PQfmod(result, i), PQfsize(result, i), int(PQftable(result, i)),
                               PQftablecol(result, i)};
        key.append(PQfname(result, i)).append('\0');
        key.append(reinterpret_cast<const char *>(numbers), sizeof(numbers));
    }
    return key;
}
