#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QIODevice;
class SqlConnection;

// Moves a binary value between a file (or any other device) and the database in chunks, so a
// large attachment never travels in one statement nor lies in memory whole, and a progress
// display can follow. A value is stored as rows of a chunk table: the value's key, the chunk's
// number (1, 2, ...) and the chunk's bytes; every chunk but the last holds the full chunk size.
// A value without chunks is empty.
namespace BlobTransfer {

constexpr int ChunkSize = 512000;

struct Location
{
    QString table;
    QString keyColumn;
    QVariant key;
    QString numberColumn;
    QString dataColumn;
    int chunkSize = ChunkSize;
};

// Called before each chunk with the bytes moved before it and the value's length.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The value's length: the sum of its chunks' lengths.
qint64 size(SqlConnection &connection, const Location &location);

// Writes the value, of the length size() gave, to the target chunk by chunk. Raises EDatabaseError
// when a chunk is missing or its length is not the one the layout gives, Exception when the
// target refuses bytes. Read the length and the chunks in one SqlTransaction of Mode::Read, so
// they belong to one state of the value.
void read(SqlConnection &connection, const Location &location, qint64 size, QIODevice &target,
          const Progress &progress = {});

// Replaces the value with the source's bytes, read to its end; a source that does not hold
// exactly expectedSize bytes (a file changed while it is read) fails. All or nothing: a
// transaction of its own, or a savepoint in the one open on the connection. Raises
// EDatabaseError, and Exception when the source cannot be read.
void write(SqlConnection &connection, const Location &location, QIODevice &source, qint64 expectedSize,
           const Progress &progress = {});

} // namespace BlobTransfer
