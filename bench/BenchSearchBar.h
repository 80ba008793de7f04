#pragma once

// A documents search bar driven as a clerk drives it, and the engine's own client running the
// statement it wrote (SQLite's sqlite3_step and sqlite3_column_* on the bar's connection, libpq's
// PQexecParams and PQgetvalue on it): the floor the bar's searches are measured against. Both
// clients keep the rows they read, as a list must: libpq's result holds every value, and the
// SQLite client copies each into one store of its own.

#include "BenchSuites.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/data/KvMSAccess.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvSearchLib.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace bench {

// The module's data module over the suite the ini probes name, and a documents bar over its grid
// query.
struct DocumentsBar
{
    DocumentsBar()
    {
        SetAgencyAbbreviationSource([] { return QStringLiteral("HC"); });
        module = std::make_unique<TdtmTamor>();
        module->DataModuleCreate();
        empMast = std::make_unique<TdtmEMPMAST>();
        empMast->DataModuleCreate();
        bar = std::make_unique<TfraTMRDocsSearch>(TTMRSearchSources::Documents(*module, empMast->tblEmpMast));
    }
    ~DocumentsBar()
    {
        bar.reset();
        empMast.reset();
        module.reset();
    }
    DocumentsBar(const DocumentsBar &) = delete;
    DocumentsBar &operator=(const DocumentsBar &) = delete;

    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmEMPMAST> empMast;
    std::unique_ptr<TfraTMRDocsSearch> bar;
};

// What a clerk enters: the control's name and its text (a date as M/d/yyyy, a look-up's key).
using TypedValues = QList<QPair<QString, QString>>;

// Clears the bar and enters the values, on the advanced page or not.
inline void typeSearch(TfraTMRDocsSearch &bar, const TypedValues &typed, bool advanced)
{
    bar.findChild<QAction *>(QStringLiteral("actClearAll"))->trigger();
    bar.findChild<QCheckBox *>(QStringLiteral("ckAdvancedSearchEnabled"))->setChecked(advanced);
    for (const auto &[control, text] : typed) {
        if (auto *date = bar.findChild<DbDateEdit *>(control))
            date->setDate(QDate::fromString(text, QStringLiteral("M/d/yyyy")));
        else if (auto *lookup = bar.findChild<DbLookupCombo *>(control))
            lookup->setKey(text);
        else
            bar.findChild<QLineEdit *>(control)->setText(text);
    }
}

// The bar's Search action: writes the statement and reads the rows into the grid; their count.
inline int barSearch(TfraTMRDocsSearch &bar)
{
    bar.findChild<QAction *>(QStringLiteral("actApply"))->trigger();
    return bar.DataSet()->recordCount();
}

// A statement as the engine's client runs it: the text the engine takes and its values as text.
struct ClientStatement
{
    QByteArray sql;
    QList<QByteArray> values; // null for NULL
};

inline ClientStatement clientStatement(SqlConnection &connection, const QString &sql, const QVariantList &values = {})
{
    ClientStatement statement;
    statement.sql = connection.prepareForStatement(sql).toUtf8();
    for (const QVariant &value : values) {
        const QVariant bound =
            value.typeId() == QMetaType::QDateTime ? connection.dialect().dateTimeParameter(value.toDateTime()) : value;
        statement.values << (bound.isNull() ? QByteArray()
                             : bound.typeId() == QMetaType::QDateTime
                                 ? bound.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                 : bound.toString().toUtf8());
    }
    return statement;
}

// The bar's own statement as its dataset ran it last.
inline ClientStatement barStatement(SqlConnection &connection, const Dataset &grid)
{
    const SqlStatement::Rendered rendered = grid.sql().render(connection.dialect());
    return clientStatement(connection, rendered.sql, rendered.values);
}

// What the SQLite client keeps of the rows it reads, as libpq's result keeps every value of the
// PostgreSQL client's: each value's bytes one after another in one store (kept between calls, as
// a list's store is), a number as its eight bytes, and each value's place in it.
struct SqliteClientRows
{
    std::vector<char> bytes;
    std::vector<std::pair<int, int>> places; // offset and size; size -1 for NULL

    void clear()
    {
        bytes.clear();
        places.clear();
    }
    void keep(const void *value, int size)
    {
        places.emplace_back(int(bytes.size()), size);
        const char *first = static_cast<const char *>(value);
        bytes.insert(bytes.end(), first, first + size);
    }
};

inline int sqliteClientRows(SqlConnection &connection, const ClientStatement &statement)
{
    static SqliteClientRows kept;
    kept.clear();
    sqlite3 *handle = connection.sqliteHandle();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(handle, statement.sql.constData(), int(statement.sql.size()), &prepared, nullptr)
        != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(handle)));
    for (int k = 0; k < statement.values.size(); ++k) {
        const QByteArray &value = statement.values.at(k);
        if (value.isNull())
            sqlite3_bind_null(prepared, k + 1);
        else
            sqlite3_bind_text(prepared, k + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(prepared);
    int rows = 0;
    while (sqlite3_step(prepared) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(prepared, c)) {
            case SQLITE_NULL:
                kept.places.emplace_back(int(kept.bytes.size()), -1);
                break;
            case SQLITE_INTEGER: {
                const sqlite3_int64 number = sqlite3_column_int64(prepared, c);
                kept.keep(&number, sizeof number);
                break;
            }
            case SQLITE_FLOAT: {
                const double number = sqlite3_column_double(prepared, c);
                kept.keep(&number, sizeof number);
                break;
            }
            default:
                kept.keep(sqlite3_column_text(prepared, c), sqlite3_column_bytes(prepared, c));
            }
        }
        ++rows;
    }
    sqlite3_finalize(prepared);
    benchmark::DoNotOptimize(kept.bytes.data());
    return rows;
}

inline PGconn *pgHandle(SqlConnection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    return *static_cast<PGconn *const *>(handle.constData());
}

inline int postgresClientRows(SqlConnection &connection, const ClientStatement &statement)
{
    std::vector<const char *> values;
    for (const QByteArray &value : statement.values)
        values.push_back(value.isNull() ? nullptr : value.constData());
    PGresult *result = PQexecParams(pgHandle(connection), statement.sql.constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QString error = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        throw Exception(error);
    }
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            benchmark::DoNotOptimize(PQgetvalue(result, r, c));
            benchmark::DoNotOptimize(PQgetlength(result, r, c));
        }
    }
    PQclear(result);
    return rows;
}

inline int clientRows(SqlConnection &connection, const ClientStatement &statement)
{
    return connection.sqliteHandle() ? sqliteClientRows(connection, statement)
                                     : postgresClientRows(connection, statement);
}

// Puts the engine and the processor where a search finds them after other work: SQLite's pages
// of the connection let go of (the system's file cache stays warm; PostgreSQL's shared buffers
// are the server's and stay), and the processor's caches filled with other data. Without it a
// search finds the rows the one before it just read in the processor's caches: a hand-written
// statement run right after the bar's statement for the same rows was measured warm, the bar
// cold after the client's slowest alternative.
inline void startAfterOtherWork(SqlConnection &connection)
{
    if (sqlite3 *handle = connection.sqliteHandle())
        sqlite3_db_release_memory(handle);
    static std::vector<char> otherData(size_t(64) << 20);
    static char fill = 0;
    std::fill(otherData.begin(), otherData.end(), ++fill);
    benchmark::DoNotOptimize(otherData.data());
    benchmark::ClobberMemory();
}

// The client's seconds for the statement; its rows in `rows`.
inline double clientSeconds(SqlConnection &connection, const ClientStatement &statement, int &rows)
{
    const auto start = std::chrono::steady_clock::now();
    rows = clientRows(connection, statement);
    return secondsSince(start);
}

// Runs the bar's search and the client's in turn, the bar first at every other call: the side
// that runs second finds the server and the caches just warmed by the first.
class TakingTurns
{
public:
    template<typename Bar, typename Client>
    void run(Bar &&bar, Client &&client)
    {
        if (m_barFirst) {
            bar();
            client();
        } else {
            client();
            bar();
        }
        m_barFirst = !m_barFirst;
    }

private:
    bool m_barFirst = true;
};

} // namespace bench
