#pragma once

#include <QString>

class FileAssociations;
class QFile;
class QUrl;

// The user's temporary folder, with or without a trailing "/".
QString GetTempDirectory(bool withTrailingDelimiter = true);

// The first name no file has yet: the name itself (in the folder, when one is given), else the
// name with " (2)", " (3)", ... before its extension ("scan.jpg", "scan (2).jpg"; "notes (2)").
QString MakeUniqueFileName(const QString &fileName, const QString &folder = QString());

// The name with its extension kept and the end of its stem cut, so it holds at most maxLength
// characters.
QString FitFileName(const QString &fileName, int maxLength);

// Hands a local file or an address to the program the desktop associates with it. Raises
// EEnvironmentError when no program could be started.
void ShellOpenDocument(const QUrl &target, FileAssociations &associations);

// Opens the file for reading; EEnvironmentError "Cannot open '<name>': <reason>" when it cannot.
void OpenForReading(QFile &file);
