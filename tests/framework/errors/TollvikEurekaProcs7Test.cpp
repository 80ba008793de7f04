/*
 * Tests the error-reporting module: how ErrorReporting.ini chooses mail or web sending, how custom
 * error fields are stored and cut, how the configuration folder is searched for, and how the
 * module, set up over a CrashReporter, routes raised exceptions. A fixture wires the reporter's
 * dialog and sender to recorders, so each raise can be checked against the dialogs shown, the
 * reports sent and the ordinary boxes. The last test runs a separate program that fails for real
 * and checks the report that a loopback HTTP server receives.
 */
#include "framework/errors/TollvikEurekaProcs7.h"

#include "platform/crash/CrashReporter.h"
#include "platform/crash/ReportArchive.h"
#include "platform/system/ErrorHandling.h"

#include "support/MessageBoxRecorder.h"
#include "support/LoopbackServers.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TollvikEurekaProcs7;

namespace {

// Expected in the dialog options as the archive password, and used here to unpack every sent
// archive.
const QString FixedPassword = QStringLiteral("{7D2A9F31-5C8E-4B06-A1E3-3F0C9B52D8A7}");

// Stands in for the record-lock error, which the user-access module adds to the skip list.
class ELockErrorStandIn : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// Derives from a skipped class. The skip list matches exact types, so this class is still
// reported.
class EDerivedEditError : public EDBEditError
{
public:
    using EDBEditError::EDBEditError;
};

// Creates missing parent folders first. The ASSERT returns only from this helper, so a failed open
// lets the calling test go on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The real case-blind search, with "/" standing for a folder of the test.
FolderProbes probesWithRoot(const QString &root, const QString &current = QString(),
                            const QStringList &mounts = QStringList())
{
    // Only a base of "/" is redirected to root; every other base goes to the real search unchanged
    // and still touches the disk.
    const FolderProbes system = FolderProbes::system();
    FolderProbes probes;
    probes.find = [root, system](const QString &base, const QString &relative) {
        return system.find(base == QLatin1String("/") ? root : base, relative);
    };
    // Mount points and the current folder are fixed values, empty by default, so the host's drives
    // never enter the search.
    probes.mountPoints = [mounts] { return mounts; };
    probes.currentFolder = [current] { return current; };
    return probes;
}

// Keeps each options and report pair in order; nothing leaves the process, and progress is
// ignored.
class RecordingSender : public ReportSender
{
public:
    QList<QPair<SendOptions, OutgoingReport>> sent;
    void send(const SendOptions &options, const OutgoingReport &report, const SendProgress &) override
    {
        sent.append({options, report});
    }
};

} // namespace

TEST(ErrorReportingIni, MethodsKeysAndDefaults)
{
    // Every field differs from the defaults, so each expectation shows which values an ini
    // overrides and which stay as stored.
    SendOptions stored;
    stored.mailMode = MailSendMode::SmtpClient;
    stored.webMode = WebSendMode::Ftp;
    stored.url = QStringLiteral("ftp://stored.test/");
    stored.port = 99;
    stored.smtpHost = QStringLiteral("stored-smtp.test");
    stored.smtpPort = 26;
    stored.emailSubject = QStringLiteral("stored subject");

    // Built from the application name that is passed as the last argument.
    const QString subject = QStringLiteral("Technical support from: tamorix");
    const QString message =
        QStringLiteral("An untrapped exception occured, see attached log and screenshot for more details.");
    // Mail methods turn web sending off and set the default address, subject and message; web
    // methods turn mail off, set the default URL and the given port, and clear the web user and
    // password.
    const auto mail = [&](MailSendMode mode, SendOptions send) {
        send.webMode = WebSendMode::None;
        send.mailMode = mode;
        send.emailAddresses = QString::fromLatin1(DefaultEmailDestAddress);
        send.emailSubject = subject;
        send.emailMessage = message;
        return send;
    };
    const auto web = [&](WebSendMode mode, int port, SendOptions send) {
        send.mailMode = MailSendMode::None;
        send.webMode = mode;
        send.url = QString::fromLatin1(DefaultURL);
        send.port = port;
        send.webUser.clear();
        send.webPassword.clear();
        return send;
    };

    struct Case
    {
        const char *name;
        std::optional<QString> ini;
        std::function<SendOptions()> expected;
    };
    // A missing file (nullopt) keeps the stored mail mode and only switches web to HTTP on the
    // default URL. An empty file is read as method 4, which also turns mail off.
    const QList<Case> cases = {
        {"no file", std::nullopt,
         [&] {
             SendOptions send = stored;
             send.webMode = WebSendMode::Http;
             send.url = QString::fromLatin1(DefaultURL);
             send.port = 80;
             return send;
         }},
        {"method 0", QStringLiteral("[ErrorReporting]\nMethod=0\n"),
         [&] {
             SendOptions send = stored;
             send.mailMode = MailSendMode::None;
             send.webMode = WebSendMode::None;
             return send;
         }},
        {"method 1", QStringLiteral("[ErrorReporting]\nMethod=1\n"),
         [&] { return mail(MailSendMode::DesktopClient, stored); }},
        {"method 2", QStringLiteral("[ErrorReporting]\nMethod=2\nEmailDestAddress=help@vendor.test\n"),
         [&] {
             // Method 2 keeps the address from the file and, with no SMTPFrom key, uses the
             // default sender.
             SendOptions send = mail(MailSendMode::SmtpDirect, stored);
             send.emailAddresses = QStringLiteral("help@vendor.test");
             send.smtpFrom = QString::fromLatin1(DefaultSMTPFrom);
             return send;
         }},
        {"method 3, port defaulted", QStringLiteral("[ErrorReporting]\nMethod=3\nSubject=Crash\n"),
         [&] {
             // A missing SMTPPort gives 25, and missing user and password clear the stored ones
             // instead of keeping them.
             SendOptions send = mail(MailSendMode::SmtpClient, stored);
             send.emailSubject = QStringLiteral("Crash");
             send.smtpFrom = QString::fromLatin1(DefaultSMTPFrom);
             send.smtpHost = QString::fromLatin1(DefaultSMTPHost);
             send.smtpPort = 25;
             send.smtpUserId.clear();
             send.smtpPassword.clear();
             return send;
         }},
        {"method 3, all given",
         QStringLiteral("[ErrorReporting]\nMethod=3\nSMTPFrom=me@agency.test\nSMTPHost=mail.agency.test\n"
                        "SMTPPort=2525\nSMTPUserID=clerk\nSMTPPassword=pw\nMessage=See attached.\n"),
         [&] {
             SendOptions send = mail(MailSendMode::SmtpClient, stored);
             send.emailMessage = QStringLiteral("See attached.");
             send.smtpFrom = QStringLiteral("me@agency.test");
             send.smtpHost = QStringLiteral("mail.agency.test");
             send.smtpPort = 2525;
             send.smtpUserId = QStringLiteral("clerk");
             send.smtpPassword = QStringLiteral("pw");
             return send;
         }},
        {"method 4",
         QStringLiteral("[ErrorReporting]\nMethod=4\nURL=http://reports.agency.test/up\nWebUser=u\nWebPassword=p\n"),
         [&] {
             SendOptions send = web(WebSendMode::Http, 80, stored);
             send.url = QStringLiteral("http://reports.agency.test/up");
             send.webUser = QStringLiteral("u");
             send.webPassword = QStringLiteral("p");
             return send;
         }},
        {"method 5, port defaulted", QStringLiteral("[ErrorReporting]\nMethod=5\n"),
         [&] {
             // Method 5 is HTTP with ssl set; without WebPort the port becomes 443 instead of 80.
             SendOptions send = web(WebSendMode::Http, 443, stored);
             send.ssl = true;
             return send;
         }},
        {"method 5, port given", QStringLiteral("[ErrorReporting]\nMethod=5\nWebPort=8443\n"),
         [&] {
             SendOptions send = web(WebSendMode::Http, 8443, stored);
             send.ssl = true;
             return send;
         }},
        {"method 6", QStringLiteral("[errorreporting]\nmethod=6\n"), [&] { return web(WebSendMode::Ftp, 21, stored); }},
        {"method 7", QStringLiteral("[ErrorReporting]\nMethod=7\nURL=http://ignored.test\n"), [&] { return stored; }},
        {"method -1", QStringLiteral("[ErrorReporting]\nMethod=-1\n"), [&] { return stored; }},
        {"method abc is the default 4", QStringLiteral("[ErrorReporting]\nMethod=abc\n"),
         [&] { return web(WebSendMode::Http, 80, stored); }},
        {"no method key is 4", QStringLiteral("[ErrorReporting]\nWebPort=8080\n"),
         [&] { return web(WebSendMode::Http, 8080, stored); }},
        {"empty file is 4", QString(), [&] { return web(WebSendMode::Http, 80, stored); }},
    };
    // Methods 7 and -1 return stored unchanged, even with a URL in the file. A non-numeric or
    // missing Method counts as 4, and the lower-case section and key of the method 6 case are
    // still found, giving FTP on port 21.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const SendOptions actual = SendOptionsFromErrorReportingIni(test.ini, stored, QStringLiteral("tamorix"));
        const SendOptions expected = test.expected();
        // Single fields are compared first, so a failure names the part that differs before the
        // whole-struct comparison.
        EXPECT_EQ(int(actual.mailMode), int(expected.mailMode));
        EXPECT_EQ(int(actual.webMode), int(expected.webMode));
        EXPECT_EQ(actual.port, expected.port);
        EXPECT_EQ(actual.smtpPort, expected.smtpPort);
        EXPECT_EQ(actual.url, expected.url);
        EXPECT_EQ(actual.emailSubject, expected.emailSubject);
        EXPECT_TRUE(actual == expected);
    }
}

TEST(TKvCustomErrorInfo, SetFieldValueTrimsCutsReplacesAndAppends)
{
    // Two names but only one value, to show what happens to a name that has no value at its index.
    QStringList names{QStringLiteral("KVState"), QStringLiteral("KVPerNo")};
    QStringList values{QStringLiteral("GA")}; // shorter than the names
    {
        // Works in place on the caller's lists.
        TKvCustomErrorInfo info(&names, &values);
        // The value is trimmed to FL, which fits the limit of 2, and written at KVState's index 0.
        info.SetFieldValue(QStringLiteral("KVState"), QStringLiteral("  FL  "), 2);
        EXPECT_EQ(values, QStringList{QStringLiteral("FL")}) << "an existing name is replaced";
        EXPECT_EQ(info.GetFieldValue(QStringLiteral("KVPerNo")), QString()) << "no value at its index";
        EXPECT_EQ(info.GetFieldValue(QStringLiteral("KVMissing")), QString());
        // KVPerNo has no value at index 1, so its name is appended again, making three names.
        info.SetFieldValue(QStringLiteral("KVPerNo"), QStringLiteral("12345"), 0);
        EXPECT_EQ(names.size(), 3) << "a name without a value is appended again";
    }
    EXPECT_EQ(names.size(), 3) << "the lists outlive an info object that does not own them";

    // When default-constructed, it keeps lists of its own.
    TKvCustomErrorInfo owned;
    owned.SetState(QStringLiteral(" NY "));
    EXPECT_EQ(owned.State(), QStringLiteral("NY")) << "a new name";
    // Full names are cut to 50 characters and agency abbreviations to 4, so SHERIFF becomes SHER.
    owned.SetFullName(QString(60, QLatin1Char('x')));
    EXPECT_EQ(owned.FullName().size(), 50);
    owned.SetAgencyAbbrev(QStringLiteral("SHERIFF"));
    EXPECT_EQ(owned.AgencyAbbrev(), QStringLiteral("SHER"));
}

TEST(ConfigFolder, SearchFromTheProgramFolder)
{
    // The layout: a suite holding the program under a lower-case app folder, a folder with its own
    // ini beside a nested configuration, two mount points of which only the second holds an
    // upper-case marker, and an empty root and current folder.
    QTemporaryDir temp;
    const QString root = temp.filePath(QStringLiteral("root"));
    const QString current = temp.filePath(QStringLiteral("current"));
    const QString suite = temp.filePath(QStringLiteral("Suite"));
    const QString program = suite + QStringLiteral("/tollvik.app/Bin");
    const QString mobile = temp.filePath(QStringLiteral("Mobile"));
    const QString mountA = temp.filePath(QStringLiteral("mntA"));
    const QString mountB = temp.filePath(QStringLiteral("mntB"));
    writeFile(suite + QStringLiteral("/Tollvik.Cfg/Tollvik.ini"), "[DataProvider]\n");
    writeFile(mobile + QStringLiteral("/Brenmoor.ini"), "[USER_DATA]\n");
    writeFile(mobile + QStringLiteral("/TOLLVIK.APP/Tollvik.Cfg/Tollvik.ini"), "");
    writeFile(mountB + QStringLiteral("/TOLLVIK.CFG/TOLLVIK.INI"), "");
    QDir().mkpath(program);
    QDir().mkpath(mountA);
    QDir().mkpath(root);
    QDir().mkpath(current);

    // The search from the program folder reaches the suite's configuration folder, although the
    // case of the app folder on disk differs.
    EXPECT_EQ(LocateConfigFolder(program, probesWithRoot(root, current)), suite + QStringLiteral("/Tollvik.Cfg"))
        << "the marker in any case";
    // The folder holding the other ini file is returned itself, ahead of the configuration folder
    // nested inside it.
    EXPECT_EQ(LocateConfigFolder(mobile, probesWithRoot(root, current)), mobile) << "mobile beside the program";
    // Neither the root nor the current folder has a marker, so the mounts are tried in order, and
    // the upper-case name is returned as it is on disk.
    EXPECT_EQ(LocateConfigFolder(temp.path(), probesWithRoot(root, current, {mountA, mountB})),
              mountB + QStringLiteral("/TOLLVIK.CFG"))
        << "mounts stand for the drives";

    // A marker in the root now wins over the mount.
    writeFile(root + QStringLiteral("/Tollvik.Cfg/Tollvik.ini"), "");
    EXPECT_EQ(LocateConfigFolder(temp.path(), probesWithRoot(root, current, {mountB})),
              root + QStringLiteral("/Tollvik.Cfg"))
        << "the root before the mounts";
    // A marker in the current folder wins over the root, so from a folder with no marker of its
    // own the current folder is tried first.
    writeFile(current + QStringLiteral("/Tollvik.Cfg/Tollvik.ini"), "");
    EXPECT_EQ(LocateConfigFolder(temp.path(), probesWithRoot(root, current, {mountB})),
              current + QStringLiteral("/Tollvik.Cfg"))
        << "without a marker, the current folder first";

    // With no folder anywhere, an EIniFileException names the missing file.
    try {
        LocateConfigFolder(temp.path(), probesWithRoot(temp.filePath(QStringLiteral("none")),
                                                       temp.filePath(QStringLiteral("none")), {mountA}));
        FAIL() << "no configuration folder";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("TOLLVIK.INI not found."));
    }
}

// The module set up over a reporter whose dialog, box and sending are recorded.
class CrashReportSetUp : public ::testing::Test
{
protected:
    // The program sits below the suite, so the search ends at the suite's configuration folder,
    // where m_iniFile belongs. That ini is not written here, so each test starts with no reporting
    // settings.
    void SetUp() override
    {
        m_suite = m_temp.filePath(QStringLiteral("Suite"));
        m_iniFile = m_suite + QStringLiteral("/Tollvik.Cfg/ErrorReporting.ini");
        writeFile(m_suite + QStringLiteral("/Tollvik.Cfg/Tollvik.ini"), "[DataProvider]\n");
        start(m_suite + QStringLiteral("/TOLLVIK.APP/tamorix"));
    }

    // Finalize puts the previous error handler back, so the next test starts without this one's
    // reporter.
    void TearDown() override { Finalize(); }

    void start(const QString &programFile)
    {
        // Finalize runs first, so a test may call start again with another program file.
        Finalize();
        CrashReporter::Environment environment;
        // Records each request and gives it the same answer, which the tests show leads to the
        // report being sent.
        environment.dialog = [this](const CrashDialogRequest &request) {
            dialogs.append(request);
            return CrashDialogAnswer{true, false, false, QString()};
        };
        // Shared with the fixture, which reads what was sent.
        environment.sender = sender;
        environment.showProgress = false;
        TollvikEurekaProcs7::Setup setup;
        setup.reporter = std::make_unique<CrashReporter>(std::move(environment));
        setup.programFile = programFile;
        setup.probes = probesWithRoot(m_temp.filePath(QStringLiteral("root")), m_temp.filePath(QStringLiteral("cwd")));
        setup.captureFatalSignals = false;
        setup.freezeTimeout = std::chrono::milliseconds(0);
        Initialize(std::move(setup));
    }

    // Throws and handles inside a catch block, as handleCurrentException needs, so the installed
    // reporter sees a real current exception.
    template<typename Error>
    void raise(const QString &message)
    {
        try {
            throw Error(message);
        } catch (...) {
            handleCurrentException();
        }
    }

    // Unpacks the zip of the report at index with the fixed password and reads its ErrorReport.txt
    // as UTF-8.
    QString sentReport(int index) const
    {
        return QString::fromUtf8(ReportArchive::unpack(sender->sent.at(index).second.zip, FixedPassword)
                                     .value(QStringLiteral("ErrorReport.txt")));
    }

    QTemporaryDir m_temp;
    QString m_suite;
    QString m_iniFile;
    // Created before SetUp runs, so start hands the same sender to every reporter.
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    QList<CrashDialogRequest> dialogs;
    // Records the title and message of each ordinary error box.
    ErrorBoxRecorder boxes;
};

TEST_F(CrashReportSetUp, SkipListByExactTypeWithTheOrdinaryBox)
{
    // Called twice to show that a class is listed only once.
    SkipExceptionClass<ELockErrorStandIn>();
    SkipExceptionClass<ELockErrorStandIn>();
    SkipExceptionClass<EDBEditError>();
    // Initialisation already lists four classes, so ELockErrorStandIn makes five, and the extra
    // EDBEditError call adds nothing.
    EXPECT_EQ(Reporter()->skippedClasses().size(), 5)
        << "EDBEditError, EConnectionLost, EDatabaseBusy and EEnvironmentError from initialisation and the stand-in, once each";

    raise<ELockErrorStandIn>(QStringLiteral("Record is locked by jdoe on WS-12"));
    raise<EDBEditError>(QStringLiteral("Field 'Amount' must have a value"));
    raise<EConnectionLost>(EConnectionLost::changeLostText());
    try {
        // EDatabaseBusy is thrown without a message, so its box shows the class's own text.
        throw EDatabaseBusy();
    } catch (...) {
        handleCurrentException();
    }
    raise<EEnvironmentError>(QStringLiteral("/srv/suite/lib/NameIndexLink.so not found"));
    // Skipped classes get only an ordinary box with their message: no dialog and no report.
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(sender->sent.isEmpty());
    EXPECT_EQ(boxes.titles, QStringList(5, QStringLiteral("Tamorix")));
    EXPECT_EQ(boxes.messages,
              (QStringList{QStringLiteral("Record is locked by jdoe on WS-12"),
                           QStringLiteral("Field 'Amount' must have a value"), EConnectionLost::changeLostText(),
                           QStringLiteral("Another user is saving; try again in a moment."),
                           QStringLiteral("/srv/suite/lib/NameIndexLink.so not found")}));

    // A subclass of a skipped class is not skipped: it gets the dialog and a report, and no box.
    raise<EDerivedEditError>(QStringLiteral("a derived class"));
    EXPECT_EQ(dialogs.size(), 1);
    ASSERT_EQ(sender->sent.size(), 1);
    EXPECT_TRUE(sentReport(0).contains(QStringLiteral("EDerivedEditError")));
    EXPECT_EQ(boxes.messages.size(), 5);

    // Starting at true shows that ConfigureErrorReport leaves handled alone when there is no
    // exception object.
    bool handled = true;
    CrashReportOptions options;
    ConfigureErrorReport(nullptr, options, handled);
    EXPECT_TRUE(handled) << "a signal or freeze has no class to skip";
}

TEST_F(CrashReportSetUp, OptionsAndTheIniReadAgainForEveryReport)
{
    // With no ErrorReporting.ini, the report goes by HTTP to the default URL.
    raise<EConvertError>(QStringLiteral("no file yet"));
    ASSERT_EQ(sender->sent.size(), 1);
    EXPECT_EQ(int(sender->sent.at(0).first.webMode), int(WebSendMode::Http));
    EXPECT_EQ(sender->sent.at(0).first.url, QString::fromLatin1(DefaultURL));
    ASSERT_EQ(dialogs.size(), 1);
    const CrashReportOptions &options = dialogs.at(0).options;
    // Dialog options set by the module: a 30 s auto close, errorsNumberToShowTerminateBtn of 2,
    // topmost with sending and screenshot checked, the fixed archive password and a 60 s freeze
    // timeout.
    EXPECT_EQ(options.autoCloseDialogSecs, 30);
    EXPECT_EQ(options.errorsNumberToShowTerminateBtn, 2);
    EXPECT_TRUE(options.topMost && options.sendReportChecked && options.attachScreenshotChecked);
    EXPECT_EQ(options.zipPassword, FixedPassword);
    EXPECT_EQ(options.freezeTimeoutSecs, 60);

    // The ini is read again for each report, so this FTP setting and its own port apply to the
    // very next report.
    writeFile(m_iniFile, "[ErrorReporting]\nMethod=6\nURL=ftp.agency.test/crash\nWebPort=2121\n");
    raise<EConvertError>(QStringLiteral("ftp now"));
    ASSERT_EQ(sender->sent.size(), 2);
    EXPECT_EQ(int(sender->sent.at(1).first.webMode), int(WebSendMode::Ftp));
    EXPECT_EQ(sender->sent.at(1).first.port, 2121);
    // The archive name is the application name followed by the report's date and time.
    const QRegularExpression fileName(QStringLiteral("^%1_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.zip$")
                                          .arg(QCoreApplication::applicationName()));
    EXPECT_TRUE(fileName.match(sender->sent.at(1).second.fileName).hasMatch())
        << sender->sent.at(1).second.fileName.toStdString();

    // Method 0 still shows the dialog, the third one, but sends nothing.
    writeFile(m_iniFile, "[ErrorReporting]\nMethod=0\n");
    raise<EConvertError>(QStringLiteral("nothing is sent"));
    EXPECT_EQ(dialogs.size(), 3);
    EXPECT_EQ(sender->sent.size(), 2);
}

TEST_F(CrashReportSetUp, UploadFieldsBeforeAndAfterLogin)
{
    // Before any fields are set, the list is replaced rather than added to: the stale entry goes,
    // and user and agency read UNKNOWN.
    QStringList fields{QStringLiteral("stale=1")};
    AddCustomErrorFields(fields);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("KVUserName=UNKNOWN"), QStringLiteral("KVAgencyName=UNKNOWN")}));

    // The input order differs from the output order, and the values include a trailing space, an
    // over-long name and an over-long abbreviation.
    CustomErrorInfo()->SetFields({QStringLiteral("KVState"), QStringLiteral("KVFullName"),
                                  QStringLiteral("KVAgencyAbbrev"), QStringLiteral("KVUserName"),
                                  QStringLiteral("KVPerNo"), QStringLiteral("KVAgencyName")},
                                 {QStringLiteral("FL"), QString(60, QLatin1Char('n')), QStringLiteral("CCSO1"),
                                  QStringLiteral("jdoe"), QStringLiteral("E123 "), QStringLiteral("County Sheriff")});
    AddCustomErrorFields(fields);
    // Fields come out in a fixed order, trimmed and cut: E123 without its space, 50 of the 60
    // characters, and CCSO from CCSO1.
    EXPECT_EQ(fields, (QStringList{QStringLiteral("KVPerNo=E123"), QStringLiteral("KVUserName=jdoe"),
                                   QStringLiteral("KVFullName=") + QString(50, QLatin1Char('n')),
                                   QStringLiteral("KVAgencyName=County Sheriff"), QStringLiteral("KVAgencyAbbrev=CCSO"),
                                   QStringLiteral("KVState=FL")}));

    raise<EConvertError>(QStringLiteral("with fields"));
    ASSERT_EQ(sender->sent.size(), 1);
    // The report carries the same fields that AddCustomErrorFields builds.
    EXPECT_EQ(sender->sent.at(0).second.customFields, fields);
}

TEST_F(CrashReportSetUp, NoConfigurationFolderFallsBackToTheDefaultAndSaysWhy)
{
    // A program outside any suite finds no configuration folder.
    start(m_temp.filePath(QStringLiteral("elsewhere/tamorix")));
    raise<EConvertError>(QStringLiteral("lost configuration"));
    ASSERT_EQ(sender->sent.size(), 1);
    // Sending falls back to HTTP on the default URL and port, the search failure goes into the
    // report text, and no box is shown.
    EXPECT_EQ(sender->sent.at(0).first.url, QString::fromLatin1(DefaultURL));
    EXPECT_EQ(sender->sent.at(0).first.port, 80);
    EXPECT_TRUE(sentReport(0).contains(QStringLiteral("TOLLVIK.INI not found.")));
    EXPECT_TRUE(boxes.messages.isEmpty());
}

TEST_F(CrashReportSetUp, FinalizeUnregistersAndRestoresThePreviousHandler)
{
    CrashReporter *reporter = Reporter();
    // The reporter is the installed handler while the module runs.
    EXPECT_EQ(&errorHandler(), reporter);
    // After Finalize, another handler is installed, the custom info object is gone, and
    // AddCustomErrorFields leaves an empty list.
    Finalize();
    EXPECT_NE(&errorHandler(), reporter);
    EXPECT_EQ(CustomErrorInfo(), nullptr);
    QStringList fields{QStringLiteral("x=1")};
    AddCustomErrorFields(fields);
    EXPECT_TRUE(fields.isEmpty());
}

// A child process that fails for real is reported by the program started again in helper mode,
// sending by the suite's ErrorReporting.ini to a server on loopback.
TEST(CrashHelper, AFatalFailureIsReportedThroughTheHelperProcess)
{
    struct Case
    {
        const char *how;
        const char *type;
        const char *message;
    };
    // A segmentation fault and a std::terminate from an uncaught std::runtime_error, each with the
    // type and message its report must show.
    for (const Case &test : {Case{"segv", "SIGSEGV", "Access violation"},
                             Case{"terminate", "std::terminate (std::runtime_error)", "unexpected end of levy data"}}) {
        SCOPED_TRACE(test.how);
        loopback::HttpServer server;
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("Tollvik.Cfg/Tollvik.ini")), "[DataProvider]\n");
        // Method 4 sends by HTTP to the loopback server on its listening port; the child's working
        // folder holds this configuration.
        writeFile(folder.filePath(QStringLiteral("Tollvik.Cfg/ErrorReporting.ini")),
                  "[ErrorReporting]\nMethod=4\nURL=http://127.0.0.1/crash\nWebPort=" + QByteArray::number(server.port())
                      + "\n");

        QProcess child;
        child.setWorkingDirectory(folder.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/test_framework_errors_helper"),
                    {QString::fromLatin1(test.how)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Read while the child runs, because QProcess gives no id once the process has finished;
        // the id names the crash file checked at the end.
        const qint64 pid = child.processId();
        // Allows up to 60 s for the failing child and its reporting helper to finish.
        loopback::waitFor([&] { return child.state() == QProcess::NotRunning; }, 60000);
        ASSERT_EQ(child.state(), QProcess::NotRunning);
        // The child is expected to end normally with code 0 once the failure has been reported.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << "the helper ends normally";

        // Exactly one upload arrives, a multipart request whose parts are then keyed by name.
        ASSERT_EQ(server.requests.size(), 1);
        QMap<QString, loopback::MultipartPart> parts;
        for (const loopback::MultipartPart &part : server.requests.at(0).parts())
            parts.insert(part.name, part);
        EXPECT_EQ(parts.value(QStringLiteral("KVUserName")).data, "jdoe") << "fields of the failed process";
        const QString report =
            QString::fromUtf8(ReportArchive::unpack(parts.value(QStringLiteral("report")).data, FixedPassword)
                                  .value(QStringLiteral("ErrorReport.txt")));
        // The report must name the failure and include the register and code-byte sections, the
        // custom fields and the masked text ********, and must not contain SECRET1.
        for (const char *expected :
             {test.type, test.message, "Registers and code bytes", "Code bytes:", "answered by the crash test",
              "KVUserName=jdoe", "Login", "********", "CrashChild"})
            EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected << "\n" << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("SECRET1")));
        // The temporary crash file named with the child's pid must be gone once the report is
        // sent.
        EXPECT_FALSE(QFile::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("CrashChild-crash-%1.txt").arg(pid))))
            << "the crash file is removed";
    }
}
