#pragma once

#include "framework/config/TollvikCfg.h"
#include "platform/crash/CrashReportOptions.h"
#include "platform/crash/CrashReporter.h"
#include "platform/system/Exceptions.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>

// The fields about the logged-in user and agency sent with uploaded crash reports: a view over
// two parallel lists of names and values.
class TKvCustomErrorInfo
{
public:
    // Creates and owns two new lists.
    TKvCustomErrorInfo();
    // Works on the given lists without owning them.
    TKvCustomErrorInfo(QStringList *AFieldNames, QStringList *AFieldValues);
    ~TKvCustomErrorInfo();

    TKvCustomErrorInfo(const TKvCustomErrorInfo &) = delete;
    TKvCustomErrorInfo &operator=(const TKvCustomErrorInfo &) = delete;

    QString GetFieldValue(const QString &AFieldName) const;
    // Trims the value and cuts it to AMaxLength characters when that is greater than 0.
    void SetFieldValue(const QString &AFieldName, const QString &AFieldValue, int AMaxLength);
    // Replaces both lists at once (the login fills them so).
    void SetFields(const QStringList &AFieldNames, const QStringList &AFieldValues);

    QString PerNo() const { return GetFieldValue(QStringLiteral("KVPerNo")); }
    void SetPerNo(const QString &value) { SetFieldValue(QStringLiteral("KVPerNo"), value, 15); }
    QString UserName() const { return GetFieldValue(QStringLiteral("KVUserName")); }
    void SetUserName(const QString &value) { SetFieldValue(QStringLiteral("KVUserName"), value, 20); }
    QString FullName() const { return GetFieldValue(QStringLiteral("KVFullName")); }
    void SetFullName(const QString &value) { SetFieldValue(QStringLiteral("KVFullName"), value, 50); }
    QString AgencyName() const { return GetFieldValue(QStringLiteral("KVAgencyName")); }
    void SetAgencyName(const QString &value) { SetFieldValue(QStringLiteral("KVAgencyName"), value, 50); }
    QString AgencyAbbrev() const { return GetFieldValue(QStringLiteral("KVAgencyAbbrev")); }
    void SetAgencyAbbrev(const QString &value) { SetFieldValue(QStringLiteral("KVAgencyAbbrev"), value, 4); }
    QString State() const { return GetFieldValue(QStringLiteral("KVState")); }
    void SetState(const QString &value) { SetFieldValue(QStringLiteral("KVState"), value, 2); }

    // "name=value" lines of the fields that have a value, in list order.
    QStringList NameValuePairs() const;

private:
    bool FOwnFieldLists;
    QStringList *FFieldNames;
    QStringList *FFieldValues;
};

// The crash-report set-up: the program's layer over the crash reporter.
namespace TollvikEurekaProcs7 {

// The fixed password of the packed reports.
inline constexpr const char *ZipPassword = "{7D2A9F31-5C8E-4B06-A1E3-3F0C9B52D8A7}";
inline constexpr const char *ErrorReportingIniName = "ErrorReporting.ini";

// The support service's endpoints, used when "ErrorReporting.ini" names none.
inline constexpr const char *DefaultEmailDestAddress = "support@tamorix.example.com";
inline constexpr const char *DefaultSMTPFrom = "noreply@tamorix.example.com";
inline constexpr const char *DefaultSMTPHost = "mail.tamorix.example.com";
inline constexpr const char *DefaultURL = "http://reports.tamorix.example.com/upload";

// The file-system questions of the configuration-folder search; tests answer them from a
// temporary folder.
struct FolderProbes
{
    // The path of `relative` below `base` with every component matched without regard to case
    // (as the described file system does), or empty when there is none.
    std::function<QString(const QString &base, const QString &relative)> find;
    // Mount points of local-disk and network file systems, sorted; they stand for the drives.
    std::function<QStringList()> mountPoints;
    // The current folder, for the relative candidate.
    std::function<QString()> currentFolder;

    static FolderProbes system();
};

// The configuration folder, searched from the program's folder. Throws EIniFileException.
QString LocateConfigFolder(const QString &programFolder, const FolderProbes &probes);

// The sending options for an "ErrorReporting.ini" with the given text (none: no file).
SendOptions SendOptionsFromErrorReportingIni(const std::optional<QString> &iniText, const SendOptions &stored,
                                             const QString &programBaseName);

// What initialisation sets up; tests give their own reporter and switch capture off.
struct Setup
{
    std::unique_ptr<CrashReporter> reporter; // a real one when empty
    QString programFile; // the running program when empty
    FolderProbes probes; // the real file system when empty
    bool captureFatalSignals = true;
    // Freeze detection: the options' timeout when empty; zero switches it off.
    std::optional<std::chrono::milliseconds> freezeTimeout;
};

// Creates the field lists and the reporter, installs the reporter as the application's error
// handler and registers the handlers; skips EDBEditError and the expected conditions shown in the
// ordinary error box (EConnectionLost, EDatabaseBusy, EEnvironmentError).
void Initialize(Setup setup = Setup());
// Unregisters the handlers, restores the previous error handler, then frees the lists.
void Finalize();

// The installed reporter (null outside Initialize/Finalize).
CrashReporter *Reporter();
// The field lists' info object (null outside Initialize/Finalize).
TKvCustomErrorInfo *CustomErrorInfo();
QString ProgramBaseName();
// The agency name of the logged-in user (written and read back by the login).
QString AgencyName();
void SetAgencyName(const QString &name);

// The program's first call in main: when the program was started as a crash helper, shows and
// sends the report of the failed process and returns the exit code; otherwise returns -1.
// `adjust` lets a test answer the dialog.
int RunCrashHelperIfRequested(int &argc, char **argv, const std::function<void(CrashReporter &)> &adjust = {});

} // namespace TollvikEurekaProcs7

// Adds an exception class to the list of classes that make no report, unless it is there.
void SkipExceptionClass(std::type_index type);
template<typename ExceptionClass>
void SkipExceptionClass()
{
    SkipExceptionClass(std::type_index(typeid(ExceptionClass)));
}

// The notification handler: declines skipped classes, sets the report's options and the sending
// method from "ErrorReporting.ini" (read again for every report).
void ConfigureErrorReport(const std::exception *error, CrashReportOptions &options, bool &handled);
// The upload's extra fields: the user and agency fields, cut and trimmed.
void AddCustomErrorFields(QStringList &fields);
