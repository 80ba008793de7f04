#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class SqlConnection;

// Moves binary column values in chunks, so large attachments never travel in one statement
// and a progress display can follow. The row is named by one key column.
namespace BlobTransfer {

constexpr int ChunkSize = 512000;
// Percent done (0..100) before each chunk.
using Progress = std::function<void(int percent)>;

struct Location
{
    QString table;
    QString keyColumn;
    QVariant key;
    QString blobColumn;
};

// The value, null when the column is NULL; EDatabaseError when the row does not exist.
QByteArray read(SqlConnection &connection, const Location &location, const Progress &progress = {},
                int chunkSize = ChunkSize);
// Replaces the value (an empty array stores an empty value, not NULL).
void write(SqlConnection &connection, const Location &location, const QByteArray &data,
           const Progress &progress = {}, int chunkSize = ChunkSize);

} // namespace BlobTransfer
