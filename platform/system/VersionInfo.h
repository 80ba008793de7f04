#pragma once

#include <QString>

// What a module's version resource holds. The program's own record is compiled in; no other
// file carries one here.
class VersionInfo
{
public:
    VersionInfo() = default; // no record
    // A record holding these values; an empty data access method is a record without one.
    VersionInfo(const QString &fileVersion, const QString &productName, const QString &fileDescription,
                const QString &dataAccessMethod);

    // The program's own record.
    static VersionInfo program();
    // The record of a file: the program's own when the file is the running program, else none.
    static VersionInfo forFile(const QString &fileName);
    // The version a shared object's file name carries: the numbers after ".so."
    // ("libQt6Core.so.6.4.2" gives "6.4.2"); empty for a name without them.
    static QString sharedObjectVersion(const QString &fileName);

    bool isValid() const { return m_valid; }
    QString fileVersion() const { return m_fileVersion; }
    QString productName() const { return m_productName; }
    QString fileDescription() const { return m_fileDescription; }
    // A custom value ("DataAccessMethod"); empty when the record has none.
    QString value(const QString &key) const;

private:
    bool m_valid = false;
    QString m_fileVersion;
    QString m_productName;
    QString m_fileDescription;
    QString m_dataAccessMethod;
};
