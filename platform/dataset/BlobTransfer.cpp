#include "platform/dataset/BlobTransfer.h"

#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"

namespace BlobTransfer {

namespace {

QString where(const SqlConnection &connection, const Location &location)
{
    return QStringLiteral(" FROM %1 WHERE %2 = ?").arg(location.table, connection.dialect().quoteIdentifier(location.keyColumn));
}

int percent(qint64 done, qint64 total)
{
    return total <= 0 ? 100 : int(done * 100 / total);
}

} // namespace

QByteArray read(SqlConnection &connection, const Location &location, const Progress &progress, int chunkSize)
{
    const QString column = connection.dialect().quoteIdentifier(location.blobColumn);
    QSqlQuery sizeQuery = Dataset::run(connection, {QStringLiteral("SELECT length(%1)").arg(column) + where(connection, location), {location.key}});
    if (!sizeQuery.next())
        throw EDatabaseError(QStringLiteral("No row in '%1' with %2 '%3'.").arg(location.table, location.keyColumn, location.key.toString()));
    if (sizeQuery.value(0).isNull())
        return QByteArray();
    const qint64 total = sizeQuery.value(0).toLongLong();
    QByteArray data;
    data.reserve(total);
    for (qint64 offset = 0; offset < total; offset += chunkSize) {
        if (progress)
            progress(percent(offset, total));
        QSqlQuery chunk = Dataset::run(connection, {QStringLiteral("SELECT substr(%1, ?, ?)").arg(column) + where(connection, location),
                                                    {offset + 1, chunkSize, location.key}});
        if (!chunk.next())
            throw EDatabaseError(QStringLiteral("The row in '%1' vanished while it was read.").arg(location.table));
        data += chunk.value(0).toByteArray();
    }
    if (progress)
        progress(100);
    return data;
}

namespace {

void writeChunks(SqlConnection &connection, const Location &location, const QByteArray &data, const Progress &progress,
                 int chunkSize)
{
    const QString column = connection.dialect().quoteIdentifier(location.blobColumn);
    const QString key = QStringLiteral(" WHERE %1 = ?").arg(connection.dialect().quoteIdentifier(location.keyColumn));
    const qint64 total = data.size();
    qint64 offset = 0;
    do {
        if (progress)
            progress(percent(offset, total));
        const QByteArray chunk = data.mid(offset, chunkSize);
        const QString assignment = offset == 0
            ? QStringLiteral("%1 = ?").arg(column)
            : QStringLiteral("%1 = CAST(%1 || ? AS %2)").arg(column, connection.dialect().blobType());
        QSqlQuery query = Dataset::run(connection, {QStringLiteral("UPDATE %1 SET ").arg(location.table) + assignment + key,
                                                    {chunk.isNull() ? QByteArray("") : chunk, location.key}});
        if (query.numRowsAffected() == 0)
            throw EDatabaseError(QStringLiteral("No row in '%1' with %2 '%3'.").arg(location.table, location.keyColumn, location.key.toString()));
        offset += chunk.size();
    } while (offset < total);
    if (progress)
        progress(100);
}

} // namespace

void write(SqlConnection &connection, const Location &location, const QByteArray &data, const Progress &progress, int chunkSize)
{
    // All chunks or none: a failure half-way must not leave a cut-off value in place of the old one.
    if (!connection.inTransaction()) {
        // SQLite attaches no database inside a transaction: the table's database first.
        static_cast<void>(connection.prepareForStatement(QStringLiteral("SELECT 1 FROM %1").arg(location.table)));
    }
    SqlTransaction transaction(connection);
    writeChunks(connection, location, data, progress, chunkSize);
    transaction.commit();
}

} // namespace BlobTransfer
