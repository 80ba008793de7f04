#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

// The packed report: a zip holding the report text and, when chosen, a PNG of the active window,
// every entry AES-256 encrypted with the given password.
struct ReportArchive
{
    static constexpr const char *ReportEntryName = "ErrorReport.txt";
    static constexpr const char *ScreenshotEntryName = "Screenshot.png";

    // Throws std::runtime_error when libzip fails.
    static QByteArray pack(const QString &reportText, const QByteArray &png, const QString &password);
    // Entry name -> contents; throws std::runtime_error when the archive or the password is wrong.
    static QMap<QString, QByteArray> unpack(const QByteArray &zip, const QString &password);
    // "<program>_<yyyy-MM-dd_HH-mm-ss>.zip", or without the date part.
    static QString fileName(const QString &program, const QDateTime &time, bool addDate);
};
