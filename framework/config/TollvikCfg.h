#pragma once

#include "platform/system/Exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MountTable;
class SqlConnection;

// The suite INI file cannot be found or lacks what it must hold.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

// What LocateSuiteIni asks of the system; tests replace it to work in temporary folders.
struct SuiteIniProbes
{
    std::function<QString()> programFile; // the program's module file
    std::function<bool(const QString &)> fileExists; // relative names against the current folder
    std::function<QStringList()> mountPoints; // in place of drives C to Z, sorted

    // The running system: the program's file, the file system, /proc/self/mounts.
    static SuiteIniProbes system();
};

// Mount points that stand in for fixed and remote drives: local-disk and network file systems,
// sorted; pseudo, removable and optical file systems skipped.
QStringList suiteIniMountPoints(const MountTable &mounts,
                                const std::function<bool(const QString &device)> &isRemovableDevice);

// The suite INI file ("Tollvik.ini", or "Brenmoor.ini" beside the program for a mobile
// installation): found, read whole once, its values offered as properties.
class TTollvikIni : public QObject
{
    Q_OBJECT

public:
    // A component made in code is ready after construction; one read from a stored
    // definition gets its properties first and then Loaded() from its owner.
    enum class Creation { InCode, FromStoredDefinition };

    explicit TTollvikIni(QObject *owner = nullptr, Creation creation = Creation::InCode);
    ~TTollvikIni() override;

    virtual void Loaded();
    void ReadSettings();

    static QString LocateSuiteIni(const QString &fileName = QString());
    static QString ApplyConnectionStringOverlay(const QString &baseString, const QString &overlay);

    bool OverrideIniFileName() const { return FOverrideIniFileName; }
    void SetOverrideIniFileName(bool value);
    bool OverrideSettings() const { return FOverrideSettings; }
    void SetOverrideSettings(bool value);
    QString TollvikIni() const { return FTollvikIni; }
    void SetTollvikIni(const QString &value);

    bool PagingEnabled() const { return FPagingEnabled; }
    void SetPagingEnabled(bool value);
    bool IsMobile() const { return FIsMobile; }
    void SetIsMobile(bool value);
    // The base string with the overlay applied; the setter stores the base string.
    QString ConnectionString() const;
    void SetConnectionString(const QString &value);
    QString ConnectionStringOverlay() const { return FConnectionStringOverlay; }
    void SetConnectionStringOverlay(const QString &value) { FConnectionStringOverlay = value; }
    QString HelpFilePath() const { return FHelpFilePath; }
    void SetHelpFilePath(const QString &value);
    QString LogFilePath() const { return FLogFilePath; }
    void SetLogFilePath(const QString &value);
    QString ServerKey() const { return FServerKey; }
    void SetServerKey(const QString &value);
    // The library folder: LibPathUnexpanded with $VAR, ${VAR} and %VAR% expanded from the
    // environment, then taken relative to the INI file's folder unless rooted.
    QString LibPath() const;
    QString LibPathUnexpanded() const { return FLibPathUnexpanded; }
    void SetLibPathUnexpanded(const QString &value);

    // The probes every instance uses (the system's by default). Null-function members keep
    // the system's probe.
    static void setProbes(const SuiteIniProbes &probes);
    static void resetProbes();

protected:
    bool isLoading() const { return m_loading; }

private:
    void checkOverrideSettings(const char *property) const;
    void updateIsMobile();

    bool FOverrideSettings = false;
    bool FOverrideIniFileName = false;
    bool FPagingEnabled = false;
    QString FLogFilePath;
    QString FHelpFilePath;
    QString FLibPathUnexpanded;
    QString FTollvikIni;
    bool FIsMobile = false;
    QString FServerKey;
    QString FBaseConnectionString;
    QString FConnectionStringOverlay;
    bool m_loading = false;
};

// A suite INI file that also answers each program's settings (connection string, help and log
// paths) by program id.
class TKvCustomConfigInfo : public TTollvikIni
{
    Q_OBJECT

public:
    using TTollvikIni::TTollvikIni;

    // A designer's flag; at run time it reads false and writing it does nothing.
    bool SkipLookups() const { return false; }
    void SetSkipLookups(bool) { }

    // One column of the program's settings, or the default when the program uses the INI values.
    virtual QString LookupProgramSetting(const QString &AProgramID, const QString &AFieldName,
                                         const QString &ADefault) = 0;
    // The program's connection string with the INI overlay; empty when the INI connection
    // string or the program id is empty, or the program has no settings.
    virtual QString GetConnectString(const QString &AProgramID);
    virtual QString GetHelpPath(const QString &AProgramID);
    virtual QString GetLogPath(const QString &AProgramID);
    // Every program id, ascending.
    virtual void GetProgramList(QStringList &APrograms) = 0;
    // A connection opened for lookups only (by this component or another of the thread's), when
    // it leads where the string says with the same login and settings: handed over to the caller,
    // who owns it from then (lookups read through it while it is open and outside a transaction).
    // Null otherwise.
    virtual std::unique_ptr<SqlConnection> TakeLookupConnection(const QString &AConnectString);
};
