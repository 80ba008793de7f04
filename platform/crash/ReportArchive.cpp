/*
 * Packs the report text and an optional screenshot into an in-memory zip with libzip, each entry
 * AES-256 encrypted under one password. It also unpacks such a zip into a map from entry name to
 * bytes. Every libzip failure is thrown as a std::runtime_error that carries libzip's message.
 */
#include "platform/crash/ReportArchive.h"

#include <stdexcept>
#include <zip.h>

namespace {

[[noreturn]] void fail(const char *what, zip_error_t *error)
{
    const std::string text = std::string(what) + ": " + zip_error_strerror(error);
    // The message is copied into text first, so the error struct can be released before the throw.
    zip_error_fini(error);
    throw std::runtime_error(text);
}

[[noreturn]] void fail(const char *what, zip_t *archive)
{
    throw std::runtime_error(std::string(what) + ": " + zip_strerror(archive));
}

void addEntry(zip_t *archive, const char *name, const QByteArray &data, const QByteArray &password)
{
    // libzip frees the copy with the source.
    void *copy = malloc(size_t(qMax<qsizetype>(data.size(), 1)));
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
    if (!source) {
        // The source was not created, so the copy is still ours to free.
        free(copy);
        fail("zip_source_buffer", archive);
    }
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add failed and did not take the source, so it is freed here.
        zip_source_free(source);
        fail("zip_file_add", archive);
    }
    // By now the source belongs to the archive, which pack discards on the way out.
    if (zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) < 0)
        fail("zip_file_set_encryption", archive);
}

} // namespace

QByteArray ReportArchive::pack(const QString &reportText, const QByteArray &png, const QString &password)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source that receives the written archive.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        fail("zip_source_buffer_create", &error);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // Opening failed, so the archive never took the source and it must be freed here.
        zip_source_free(buffer);
        fail("zip_open_from_source", &error);
    }
    zip_source_keep(buffer); // read the bytes back after closing the archive
    const QByteArray passwordBytes = password.toUtf8();
    try {
        addEntry(archive, ReportEntryName, reportText.toUtf8(), passwordBytes);
        if (!png.isEmpty())
            addEntry(archive, ScreenshotEntryName, png, passwordBytes);
    } catch (...) {
        // zip_discard drops the archive and its reference to the buffer; zip_source_free then
        // drops the extra reference taken by zip_source_keep.
        zip_discard(archive);
        zip_source_free(buffer);
        throw;
    }
    // zip_close writes the encrypted entries into the buffer and frees the archive on success; on
    // failure the archive stays valid for zip_strerror and zip_discard.
    if (zip_close(archive) < 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("zip_close: " + text);
    }

    QByteArray result;
    zip_stat_t stat;
    // The kept buffer now holds the whole zip: its size comes from zip_source_stat, and all of its
    // bytes are read in one call.
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        result.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_source_read(buffer, result.data(), stat.size);
        zip_source_close(buffer);
        // A failed read (-1) leaves an empty result, which the check below turns into an
        // exception.
        result.resize(qMax<qsizetype>(read, 0));
    }
    zip_source_free(buffer);
    if (result.isEmpty())
        throw std::runtime_error("zip: the packed report could not be read back");
    return result;
}

QMap<QString, QByteArray> ReportArchive::unpack(const QByteArray &zip, const QString &password)
{
    zip_error_t error;
    zip_error_init(&error);
    // The zip's bytes are not copied (freep is 0), so the QByteArray must outlive the archive; the
    // archive is discarded before returning.
    zip_source_t *source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    if (!source)
        fail("zip_source_buffer_create", &error);
    // ZIP_CHECKCONS has libzip check the archive's consistency as it opens.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        fail("zip_open_from_source", &error);
    }
    // The default password applies to every entry opened afterwards; a wrong one shows up as a
    // failed open or a short read below.
    zip_set_default_password(archive, password.toUtf8().constData());

    QMap<QString, QByteArray> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_file_t *file = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0
                               ? zip_fopen_index(archive, zip_uint64_t(i), 0)
                               : nullptr;
        if (!file) {
            const std::string text = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("zip_fopen_index: " + text);
        }
        // Each entry is read whole into memory at the size its stat reports.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size)) {
            zip_discard(archive);
            throw std::runtime_error("zip_fread: the entry could not be read (wrong password?)");
        }
        entries.insert(QString::fromUtf8(stat.name), data);
    }
    // The archive was only read, so it is discarded rather than closed.
    zip_discard(archive);
    return entries;
}

QString ReportArchive::fileName(const QString &program, const QDateTime &time, bool addDate)
{
    // Without the date the name is just "<program>.zip"; with it, the date and time use hyphens
    // and an underscore, so the name holds no colons.
    if (!addDate)
        return program + QStringLiteral(".zip");
    return program + QLatin1Char('_') + time.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".zip");
}
