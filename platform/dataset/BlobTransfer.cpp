/*
 * Moves a binary value between a QIODevice and rows of a chunk table, one row per chunk, keyed by
 * the value's key and a chunk number counted from 1. size sums the stored chunk lengths. read
 * derives from that length how many chunks to fetch and how long each must be, and rejects any
 * chunk that differs. write replaces all rows of the key inside one SqlTransaction and commits
 * only when the source held exactly the expected number of bytes.
 */
#include "platform/dataset/BlobTransfer.h"

#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"

#include <QFileDevice>
#include <QIODevice>

namespace BlobTransfer {

namespace {

QString deviceName(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file ? QStringLiteral("'%1'").arg(file->fileName()) : QStringLiteral("the device");
}

// The key is bound as a parameter, never spliced into the text; only the column name is quoted by
// the dialect.
QString keyCondition(const SqlConnection &connection, const Location &location)
{
    return QStringLiteral(" WHERE %1 = ?").arg(connection.dialect().quoteIdentifier(location.keyColumn));
}

// Up to chunkSize bytes; fewer only at the source's end.
QByteArray readChunk(QIODevice &source, int chunkSize)
{
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    qint64 filled = 0;
    // A read may return fewer bytes than asked before the end, so the loop keeps filling the chunk
    // until the device reports zero bytes (end) or a negative count (error).
    while (filled < chunkSize) {
        const qint64 count = source.read(chunk.data() + filled, chunkSize - filled);
        if (count < 0)
            throw Exception(QStringLiteral("Cannot read %1: %2").arg(deviceName(source), source.errorString()));
        if (count == 0)
            break;
        filled += count;
    }
    // A source ending mid-chunk yields a short chunk; one already at its end yields an empty
    // chunk, which write takes as the end.
    chunk.truncate(filled);
    return chunk;
}

} // namespace

qint64 size(SqlConnection &connection, const Location &location)
{
    const SqlDialect &dialect = connection.dialect();
    // COALESCE turns the NULL sum over a key without rows into 0, so a value never written reads
    // as empty.
    QSqlQuery query =
        Dataset::run(connection, {QStringLiteral("SELECT COALESCE(SUM(LENGTH(%1)), 0) FROM %2")
                                          .arg(dialect.quoteIdentifier(location.dataColumn), location.table)
                                      + keyCondition(connection, location),
                                  {location.key}});
    return query.next() ? query.value(0).toLongLong() : 0;
}

void read(SqlConnection &connection, const Location &location, qint64 size, QIODevice &target, const Progress &progress)
{
    const SqlDialect &dialect = connection.dialect();
    const QString select =
        QStringLiteral("SELECT %1 FROM %2").arg(dialect.quoteIdentifier(location.dataColumn), location.table)
        + keyCondition(connection, location)
        + QStringLiteral(" AND %1 = ?").arg(dialect.quoteIdentifier(location.numberColumn));
    const QString text = connection.prepareForStatement(select);
    // Rounds up: with the default chunk size of 512000, a length of 1,200,000 gives 3 chunks, and
    // a length of 0 gives none, so nothing is fetched or written.
    const qint64 chunks = (size + location.chunkSize - 1) / location.chunkSize;
    for (qint64 number = 1; number <= chunks; ++number) {
        const qint64 done = (number - 1) * location.chunkSize;
        if (progress)
            progress(done, size);
        // In the engine's binary form: PostgreSQL's driver would fetch the bytes as escaped text.
        const std::optional<QByteArray> stored = connection.selectBytes(text, {location.key, number});
        if (!stored)
            throw EDatabaseError(
                QStringLiteral("The stored value is incomplete: chunk %1 of %2 is missing.").arg(number).arg(chunks));
        const QByteArray &chunk = *stored;
        // Every chunk but the last is full; in the example above the third must hold 1,200,000 -
        // 1,024,000 = 176,000 bytes.
        const qint64 expected = qMin<qint64>(location.chunkSize, size - done);
        if (chunk.size() != expected)
            throw EDatabaseError(QStringLiteral("The stored value is damaged: chunk %1 of %2 holds %3 bytes, not %4.")
                                     .arg(number)
                                     .arg(chunks)
                                     .arg(chunk.size())
                                     .arg(expected));
        if (target.write(chunk) != chunk.size())
            throw Exception(QStringLiteral("Cannot write %1: %2").arg(deviceName(target), target.errorString()));
    }
}

void write(SqlConnection &connection, const Location &location, QIODevice &source, qint64 expectedSize,
           const Progress &progress)
{
    const SqlDialect &dialect = connection.dialect();
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
            .arg(location.table, dialect.quoteIdentifier(location.keyColumn),
                 dialect.quoteIdentifier(location.numberColumn), dialect.quoteIdentifier(location.dataColumn));
    // Opened before the delete so that removing the old chunks and inserting the new ones commit
    // together; any throw below leaves commit unreached.
    SqlTransaction transaction(connection);
    static_cast<void>(Dataset::run(
        connection,
        {QStringLiteral("DELETE FROM %1").arg(location.table) + keyCondition(connection, location), {location.key}}));
    const auto changed = [&source, expectedSize] {
        return Exception(QStringLiteral("%1 changed while it was read: it no longer holds %2 bytes.")
                             .arg(deviceName(source))
                             .arg(expectedSize));
    };
    qint64 done = 0;
    for (qint64 number = 1;; ++number) {
        const QByteArray chunk = readChunk(source, location.chunkSize);
        if (chunk.isEmpty())
            break;
        // Checked before the insert, so a source that grew fails at the first chunk that
        // overshoots instead of storing it.
        if (done + chunk.size() > expectedSize)
            throw changed();
        if (progress)
            progress(done, expectedSize);
        // Out of line: the bytes travel apart from the statement's text, binary on PostgreSQL.
        static_cast<void>(Dataset::run(connection, {insert, {location.key, number, chunk}}, true, true));
        done += chunk.size();
    }
    // Catches a source that ended early; an empty source with expectedSize 0 passes and leaves the
    // key without chunks, which reads as empty.
    if (done != expectedSize)
        throw changed();
    transaction.commit();
}

} // namespace BlobTransfer
