/*
 * Drives a CrashReporter through a fixture that swaps its dialog, sender, termination and helper
 * launch for recorders, then raises errors and checks what was shown, sent or written. The sending
 * tests pair CurlReportSender with loopback HTTP, SMTP and FTP servers and open the uploaded zip
 * with the fixture's password. The other tests use RecordingSender to check dialog requests,
 * duplicate handling, the skip list, password masking, the freeze watchdog, crash files from
 * another process and errors raised on worker threads. ActiveWindow gives the reporter a focused
 * line edit to describe and to capture in the screenshot.
 */
#include "platform/crash/CrashReporter.h"
#include "platform/crash/ReportArchive.h"
#include "platform/system/Exceptions.h"

#include "support/MessageBoxRecorder.h"
#include "support/LoopbackServers.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The fixture sets this as the reporter's zip password, and reportIn and the tests unpack with it;
// unpacking with any other password is expected to throw.
const QString Password = QStringLiteral("{7D2A9F31-5C8E-4B06-A1E3-3F0C9B52D8A7}");

// Kept as a separate non-inlined throw site so the HTTP test can check that the reported address
// lies in the first 256 bytes after this function's entry, proving the address is the throw point.
[[noreturn]] void failWith(const QString &message)
{
    throw EConvertError(message);
}

// Inherits every constructor and adds nothing, so it differs from EDBEditError only in dynamic
// type; the skip-list test uses it to show that skipping matches the exact class, not subclasses.
class EDerivedEditError : public EDBEditError
{
public:
    using EDBEditError::EDBEditError;
};

// Records what a sender was asked to send.
class RecordingSender : public ReportSender
{
public:
    // The options and report are held by value, so a test can inspect them after the reporter's
    // own copies are gone.
    struct Sent
    {
        SendOptions options;
        OutgoingReport report;
    };
    QList<Sent> sent;
    // Appends and returns without touching the progress callback or raising, so the reporter
    // treats every send as successful.
    void send(const SendOptions &options, const OutgoingReport &report, const SendProgress &) override
    {
        sent.append({options, report});
    }
};

// A reporter whose dialog, boxes, termination and helper launches are recorded.
struct ReporterFixture
{
    // Each dialog request the reporter made, in order; every request gets the current answer,
    // which a test may change between reports.
    QList<CrashDialogRequest> dialogs;
    // The answer does not terminate until a test sets terminate; its comment text is checked for
    // in the HTTP report, and attachScreenshot is switched per pass there.
    CrashDialogAnswer answer{true, true, false, QStringLiteral("Clicked Save twice.")};
    ErrorBoxRecorder errorBoxes;
    int terminations = 0;
    // Files passed to launchHelper. Nothing is launched, so the destructor deletes them.
    QStringList helperFiles;
    // Declared last so it is destroyed first, before the recorders its environment lambdas write
    // into through this.
    std::unique_ptr<CrashReporter> reporter;

    // The environment lambdas capture this, so the fixture must stay where it was built while the
    // reporter lives. The custom fields handler replaces the list with two UNKNOWN fields, and the
    // HTTP test expects them as separate form parts.
    explicit ReporterFixture(std::shared_ptr<ReportSender> sender)
    {
        CrashReporter::Environment environment;
        environment.dialog = [this](const CrashDialogRequest &request) {
            dialogs.append(request);
            return answer;
        };
        environment.sender = std::move(sender);
        environment.terminate = [this] { ++terminations; };
        environment.launchHelper = [this](const QString &file) { helperFiles.append(file); };
        reporter = std::make_unique<CrashReporter>(std::move(environment));
        // The password goes into the stored options after construction, so it applies to every
        // report this fixture makes.
        reporter->storedOptions().zipPassword = Password;
        reporter->addCustomFieldsHandler([](QStringList &fields) {
            fields = QStringList{QStringLiteral("KVUserName=UNKNOWN"), QStringLiteral("KVAgencyName=UNKNOWN")};
        });
    }

    ~ReporterFixture()
    {
        for (const QString &file : std::as_const(helperFiles))
            QFile::remove(file);
    }

    void report(const QString &message)
    {
        // The error is really thrown and caught, not built in place. Without this, the address
        // check in the HTTP test would have no throw site to find.
        try {
            failWith(message);
        } catch (const std::exception &error) {
            reporter->notify(error);
        }
    }
};

// A shown, active window whose focused control is a line edit.
struct ActiveWindow
{
    QWidget window;
    // Owned by window through its parent, so the raw pointer is valid as long as the struct is.
    QLineEdit *edit;

    // The title, object name and text appear in the report. The constructor waits up to 2000 ms
    // for the edit to take focus, because the reporter describes and masks the focused control.
    explicit ActiveWindow(const QString &text, QLineEdit::EchoMode mode = QLineEdit::Normal)
    {
        window.setWindowTitle(QStringLiteral("Document record"));
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(text, &window);
        edit->setObjectName(QStringLiteral("edtValue"));
        edit->setEchoMode(mode);
        layout->addWidget(edit);
        window.resize(240, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        loopback::waitFor([&] { return QApplication::focusWidget() == edit; }, 2000);
    }
};

// Returns the report entry as text; if the archive has no such entry, value() yields an empty
// array and so an empty string.
QString reportIn(const QByteArray &zip)
{
    return QString::fromUtf8(
        ReportArchive::unpack(zip, Password).value(QString::fromLatin1(ReportArchive::ReportEntryName)));
}

} // namespace

// Runs twice, with and without the screenshot. Each pass builds its own server, fixture and
// window, so no request or recorded box carries over. For each pass it checks one multipart
// request, no error box, the form fields, the archive's encryption, the report's content, and
// whether the PNG entry is present.
TEST(CrashReporter, HttpUploadCarriesTheEncryptedReportTheFieldsAndThePngWhenChosen)
{
    for (const bool attach : {true, false}) {
        SCOPED_TRACE(attach ? "screenshot" : "no screenshot");
        loopback::HttpServer server;
        ReporterFixture fixture(std::make_shared<CurlReportSender>());
        fixture.answer.attachScreenshot = attach;
        SendOptions &send = fixture.reporter->storedOptions().send;
        send.webMode = WebSendMode::Http;
        send.url = QStringLiteral("http://127.0.0.1/upload");
        // The URL has no port; the port comes from this field.
        send.port = server.port();
        ActiveWindow active(QStringLiteral("12x"));

        fixture.report(QStringLiteral("'12x' is not a valid number"));

        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_TRUE(fixture.errorBoxes.messages.isEmpty());
        const loopback::HttpRequest &request = server.requests.constFirst();
        EXPECT_EQ(request.path, "/upload");
        QMap<QString, loopback::MultipartPart> parts;
        for (const loopback::MultipartPart &part : request.parts())
            parts.insert(part.name, part);
        ASSERT_TRUE(parts.contains(QStringLiteral("report")));
        EXPECT_TRUE(parts.value(QStringLiteral("report")).fileName.endsWith(QStringLiteral(".zip")));
        EXPECT_EQ(parts.value(QStringLiteral("KVUserName")).data, "UNKNOWN");
        EXPECT_EQ(parts.value(QStringLiteral("KVAgencyName")).data, "UNKNOWN");

        const QByteArray zip = parts.value(QStringLiteral("report")).data;
        // A wrong password must throw runtime_error instead of yielding entries, which shows the
        // zip is encrypted.
        EXPECT_THROW(ReportArchive::unpack(zip, QStringLiteral("wrong")), std::runtime_error);
        const QMap<QString, QByteArray> entries = ReportArchive::unpack(zip, Password);
        const QString report = QString::fromUtf8(entries.value(QStringLiteral("ErrorReport.txt")));
        EXPECT_TRUE(report.contains(QStringLiteral("EConvertError"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("'12x' is not a valid number")));
        EXPECT_TRUE(report.contains(QStringLiteral("Clicked Save twice.")));
        // The address is where the exception was thrown, not where it was caught.
        const QRegularExpressionMatch address =
            QRegularExpression(QStringLiteral("Address\\s*: 0x([0-9a-f]+)")).match(report);
        ASSERT_TRUE(address.hasMatch());
        // The capture is hex without the 0x prefix, so it is parsed in base 16. For example,
        // "Address : 0x401a2c" gives 0x401a2c.
        const quintptr thrownAt = address.captured(1).toULongLong(nullptr, 16);
        EXPECT_GT(thrownAt, quintptr(&failWith));
        EXPECT_LT(thrownAt, quintptr(&failWith) + 256);
        // The module name checked is the name of the test executable.
        EXPECT_TRUE(report.contains(QStringLiteral("test_platform_crash"))) << "the module is named";
        EXPECT_TRUE(report.contains(QStringLiteral("Document record")));
        // Both the control-text label and the edit's text, "12x", must appear in the report.
        EXPECT_TRUE(report.contains(QStringLiteral("Control text")) && report.contains(QStringLiteral("12x")));
        EXPECT_EQ(entries.contains(QStringLiteral("Screenshot.png")), attach);
        if (attach) {
            // A PNG file always starts with the byte 0x89 followed by "PNG".
            EXPECT_TRUE(entries.value(QStringLiteral("Screenshot.png")).startsWith("\x89PNG"));
        }
    }
}

// The server answers every request with 500. The reporter must report the failure in exactly one
// ordinary box whose message contains the target URL, so the user can see where the upload went.
TEST(CrashReporter, AFailedUploadIsShownNamingTheTarget)
{
    loopback::HttpServer server;
    server.status = "500 Internal Server Error";
    ReporterFixture fixture(std::make_shared<CurlReportSender>());
    SendOptions &send = fixture.reporter->storedOptions().send;
    send.url = QStringLiteral("http://127.0.0.1/upload");
    send.port = server.port();

    fixture.report(QStringLiteral("boom"));

    ASSERT_EQ(fixture.errorBoxes.messages.size(), 1);
    EXPECT_TRUE(fixture.errorBoxes.messages.constFirst().contains(QStringLiteral("http://127.0.0.1/upload")))
        << fixture.errorBoxes.messages.constFirst().toStdString();
}

// The SMTP client mode sends through the configured host and port and logs in. From and recipients
// reach the envelope in angle brackets, and the subject and body reach the message data.
TEST(CrashReporter, SmtpThroughTheConfiguredServerWithLogin)
{
    loopback::SmtpServer server;
    ReporterFixture fixture(std::make_shared<CurlReportSender>());
    SendOptions &send = fixture.reporter->storedOptions().send;
    send.webMode = WebSendMode::None;
    send.mailMode = MailSendMode::SmtpClient;
    send.smtpHost = QStringLiteral("127.0.0.1");
    send.smtpPort = server.port();
    send.smtpFrom = QStringLiteral("crash@agency.test");
    send.smtpUserId = QStringLiteral("clerk");
    send.smtpPassword = QStringLiteral("pw");
    send.emailAddresses = QStringLiteral("support@vendor.test");
    send.emailSubject = QStringLiteral("Technical support from: tamorix");
    send.emailMessage = QStringLiteral("An untrapped exception occured.");

    fixture.report(QStringLiteral("mail me"));

    ASSERT_EQ(server.messages.size(), 1) << fixture.errorBoxes.messages.value(0).toStdString();
    const loopback::SmtpServer::Message &message = server.messages.constFirst();
    EXPECT_EQ(message.from, "<crash@agency.test>");
    EXPECT_EQ(message.recipients, QList<QByteArray>{"<support@vendor.test>"});
    // AUTH PLAIN sends an empty authorization identity, the user and the password, with NUL bytes
    // between them. The explicit length of 9 keeps the embedded NULs, which the literal would
    // otherwise cut off at.
    EXPECT_EQ(message.authPlain, QByteArray("\0clerk\0pw", 9));
    EXPECT_TRUE(message.data.contains("Subject: Technical support from: tamorix"));
    EXPECT_TRUE(message.data.contains("An untrapped exception occured."));
    // Passes if either the attachment's filename prefix or a .zip name appears in the message.
    EXPECT_TRUE(message.data.contains("filename=\"tamorix_") || message.data.contains(".zip"));
}

// In direct mode, recipients separated by ';' or ',' are grouped by domain without regard to case.
// The resolver is asked once per domain, in order of first appearance, and one message goes per
// domain. Here vendor.test is asked once for a@ and b@VENDOR, while each address keeps its
// original case.
TEST(CrashReporter, SmtpDirectGoesToEachRecipientDomainsMailExchanger)
{
    loopback::SmtpServer server;
    auto sender = std::make_shared<CurlReportSender>();
    QStringList resolved;
    // The resolver replaces the mail-exchanger lookup: it records the domain asked for and points
    // every domain at the loopback server.
    sender->setMxResolver([&](const QString &domain) {
        resolved.append(domain);
        return CurlReportSender::MailExchanger{QStringLiteral("127.0.0.1"), server.port()};
    });
    ReporterFixture fixture(sender);
    SendOptions &send = fixture.reporter->storedOptions().send;
    send.webMode = WebSendMode::None;
    send.mailMode = MailSendMode::SmtpDirect;
    send.smtpFrom = QStringLiteral("noreply@agency.test");
    send.emailAddresses = QStringLiteral("a@vendor.test; b@VENDOR.test, c@other.test");
    send.emailSubject = QStringLiteral("Crash");

    fixture.report(QStringLiteral("direct"));

    EXPECT_EQ(resolved, (QStringList{QStringLiteral("vendor.test"), QStringLiteral("other.test")}));
    ASSERT_EQ(server.messages.size(), 2);
    EXPECT_EQ(server.messages.at(0).recipients, (QList<QByteArray>{"<a@vendor.test>", "<b@VENDOR.test>"}));
    EXPECT_EQ(server.messages.at(1).recipients, QList<QByteArray>{"<c@other.test>"});
    EXPECT_EQ(server.messages.at(0).from, "<noreply@agency.test>");
}

// The FTP URL has no scheme. The login comes from webUser and webPassword, and the file lands
// under /reports/ with a .zip name holding the encrypted report.
TEST(CrashReporter, FtpUploadStoresTheZip)
{
    loopback::FtpServer server;
    ReporterFixture fixture(std::make_shared<CurlReportSender>());
    SendOptions &send = fixture.reporter->storedOptions().send;
    send.webMode = WebSendMode::Ftp;
    send.url = QStringLiteral("127.0.0.1/reports/");
    send.port = server.port();
    send.webUser = QStringLiteral("uploader");
    send.webPassword = QStringLiteral("secret");

    fixture.report(QStringLiteral("ftp me"));

    ASSERT_EQ(server.uploads.size(), 1) << fixture.errorBoxes.messages.value(0).toStdString();
    const loopback::FtpServer::Upload &upload = server.uploads.constFirst();
    EXPECT_EQ(upload.user, "uploader");
    EXPECT_EQ(upload.password, "secret");
    EXPECT_TRUE(upload.path.startsWith("/reports/")) << upload.path.constData();
    EXPECT_TRUE(upload.path.endsWith(".zip"));
    EXPECT_TRUE(reportIn(upload.data).contains(QStringLiteral("ftp me")));
}

// The launcher records the program and arguments instead of starting anything. The attachment
// folder is a temporary folder, so the zip written for the mail client can be opened afterwards.
TEST(CrashReporter, DesktopMailClientGetsTheZipAsAttachment)
{
    QTemporaryDir folder;
    auto sender = std::make_shared<CurlReportSender>();
    QString program;
    QStringList arguments;
    sender->setLauncher([&](const QString &name, const QStringList &args) {
        program = name;
        arguments = args;
        return true;
    });
    sender->setAttachmentFolder(folder.path());
    ReporterFixture fixture(sender);
    SendOptions &send = fixture.reporter->storedOptions().send;
    send.webMode = WebSendMode::None;
    send.mailMode = MailSendMode::DesktopClient;
    send.emailAddresses = QStringLiteral("support@vendor.test");
    send.emailSubject = QStringLiteral("Technical support from: tamorix");
    send.emailMessage = QStringLiteral("See attached.");

    fixture.report(QStringLiteral("by mail client"));

    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    const qsizetype attach = arguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0);
    // If --attach is the last argument, value() gives an empty path, and the open fails with the
    // full argument list printed.
    QFile zip(arguments.value(attach + 1));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly)) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(reportIn(zip.readAll()).contains(QStringLiteral("by mail client")));
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("--subject")) + 1), send.emailSubject);
    // The recipient address is expected as the last argument.
    EXPECT_EQ(arguments.constLast(), QStringLiteral("support@vendor.test"));
}

// Both echo modes that hide text are covered. The report names the control's class and shows eight
// asterisks in place of its text. The secret must not appear in the dialog details, the sent
// report or the custom fields.
TEST(CrashReporter, PasswordEditTextIsNeverCaptured)
{
    for (const QLineEdit::EchoMode mode : {QLineEdit::Password, QLineEdit::PasswordEchoOnEdit}) {
        SCOPED_TRACE(int(mode));
        auto sender = std::make_shared<RecordingSender>();
        ReporterFixture fixture(sender);
        ActiveWindow active(QStringLiteral("SECRET1"), mode);
        ASSERT_EQ(QApplication::focusWidget(), active.edit);

        fixture.report(QStringLiteral("while typing a password"));

        ASSERT_EQ(fixture.dialogs.size(), 1);
        ASSERT_EQ(sender->sent.size(), 1);
        const QString details = fixture.dialogs.constFirst().reportText;
        const QString sent = reportIn(sender->sent.constFirst().report.zip);
        EXPECT_TRUE(sent.contains(QStringLiteral("QLineEdit"))) << "the focused control is named";
        EXPECT_TRUE(sent.contains(QStringLiteral("********")));
        for (const QString &text : {details, sent})
            EXPECT_FALSE(text.contains(QStringLiteral("SECRET1")));
        EXPECT_FALSE(sender->sent.constFirst().report.customFields.join(QString()).contains(QStringLiteral("SECRET1")));

        // The screenshot shows the edit painted over.
        const QImage screenshot = QImage::fromData(ReportArchive::unpack(sender->sent.constFirst().report.zip, Password)
                                                       .value(QStringLiteral("Screenshot.png")));
        ASSERT_FALSE(screenshot.isNull());
        // The screenshot is checked in the window's coordinates, so the edit's rectangle is mapped
        // to the window first. Both the centre and a point 4 pixels inside the top-left corner
        // must be painted dark grey.
        const QRect editArea(active.edit->mapTo(&active.window, QPoint(0, 0)), active.edit->size());
        for (const QPoint &point : {editArea.center(), editArea.topLeft() + QPoint(4, 4)})
            EXPECT_EQ(screenshot.pixelColor(point), QColor(Qt::darkGray));
    }
}

// Three reports give three dialogs but only two sends, because the second "same" is a duplicate
// and its dialog offers no sending. The terminate choice is shown from the second error onward,
// and termination happens only when the answer asks for it.
TEST(CrashReporter, DuplicatesAreNotSentTwiceAndTerminateAppearsFromTheSecondError)
{
    auto sender = std::make_shared<RecordingSender>();
    ReporterFixture fixture(sender);

    fixture.report(QStringLiteral("same"));
    fixture.report(QStringLiteral("same"));
    fixture.report(QStringLiteral("other"));

    ASSERT_EQ(fixture.dialogs.size(), 3);
    EXPECT_EQ(sender->sent.size(), 2);
    EXPECT_TRUE(fixture.dialogs.at(0).canSend);
    EXPECT_FALSE(fixture.dialogs.at(1).canSend);
    EXPECT_FALSE(fixture.dialogs.at(0).showTerminate);
    EXPECT_TRUE(fixture.dialogs.at(1).showTerminate);
    EXPECT_EQ(fixture.terminations, 0);

    // The recorder only counts, so the test keeps running after the fourth report requests
    // termination once.
    fixture.answer.terminate = true;
    fixture.report(QStringLiteral("last"));
    EXPECT_EQ(fixture.terminations, 1);
}

// Registering a class twice keeps one entry. An error of exactly that class skips the dialog and
// the sending and shows the ordinary box titled Tamorix with its message. A subclass of it still
// gets the dialog and a send, and adds no box.
TEST(CrashReporter, SkippedClassesShowTheOrdinaryBoxByExactType)
{
    auto sender = std::make_shared<RecordingSender>();
    ReporterFixture fixture(sender);
    fixture.reporter->skipExceptionClass(typeid(EDBEditError));
    fixture.reporter->skipExceptionClass(typeid(EDBEditError));
    EXPECT_EQ(fixture.reporter->skippedClasses().size(), 1);

    fixture.reporter->notify(EDBEditError(QStringLiteral("Field 'Amount' must have a value")));
    EXPECT_TRUE(fixture.dialogs.isEmpty());
    EXPECT_TRUE(sender->sent.isEmpty());
    EXPECT_EQ(fixture.errorBoxes.titles, QStringList{QStringLiteral("Tamorix")});
    EXPECT_EQ(fixture.errorBoxes.messages, QStringList{QStringLiteral("Field 'Amount' must have a value")});

    fixture.reporter->notify(EDerivedEditError(QStringLiteral("derived")));
    EXPECT_EQ(fixture.dialogs.size(), 1);
    EXPECT_EQ(sender->sent.size(), 1);
    EXPECT_EQ(fixture.errorBoxes.messages.size(), 1);
}

// When both web and mail modes are None, the dialog is still shown but the sender is never called.
TEST(CrashReporter, NoSendingMethodMeansNothingIsSent)
{
    auto sender = std::make_shared<RecordingSender>();
    ReporterFixture fixture(sender);
    fixture.reporter->storedOptions().send.webMode = WebSendMode::None;
    fixture.reporter->storedOptions().send.mailMode = MailSendMode::None;

    fixture.report(QStringLiteral("kept"));

    EXPECT_EQ(fixture.dialogs.size(), 1);
    EXPECT_TRUE(sender->sent.isEmpty());
}

// Freeze detection has a 1 s threshold, and the sleep blocks the user-interface thread for 2 s.
// The waits before and after give the watchdog time to start and then to react. One blocked period
// must yield exactly one helper file, marked Type=Freeze and holding a [Maps] section.
TEST(CrashReporter, AFrozenUserInterfaceThreadGivesExactlyOneFreezeReport)
{
    ReporterFixture fixture(std::make_shared<RecordingSender>());
    fixture.reporter->enableFreezeDetection(std::chrono::seconds(1));
    loopback::waitFor([] { return false; }, 300);

    QThread::msleep(2000); // the user-interface thread does not answer
    loopback::waitFor([] { return false; }, 1500);

    ASSERT_EQ(fixture.helperFiles.size(), 1);
    QFile file(fixture.helperFiles.constFirst());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Type=Freeze")));
    EXPECT_TRUE(text.contains(QStringLiteral("[Maps]")));
}

// The file imitates one written by another process when it crashed. reportFile must delete it and
// send one report. The report's custom fields come only from the file's Field= lines, replacing
// the fixture handler's UNKNOWN values. The message is combined with FaultAddress into "Access
// violation at address 0x0". No screenshot is offered, because the screen belongs to this process,
// not the crashed one.
TEST(CrashReporter, AReportFileFromAnotherProcessIsReportedAndRemoved)
{
    auto sender = std::make_shared<RecordingSender>();
    ReporterFixture fixture(sender);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("crash.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Application]\nName=tamorix\nPid=4242\n"
               "[Signal]\nSignal=11\nName=SIGSEGV\nMessage=Access violation\nAddress=0x401000\nFaultAddress=0x0\n"
               "[Registers]\nRIP: 0x401000\nCode bytes: c7 00 00 00 00 00\n"
               "[Stack]\n/opt/tamorix(main+0x10) [0x401000]\n"
               "[Context]\nFormClass=TfrmTamorMain\nControlText=********\nField=KVUserName=jdoe\n"
               "[Maps]\n00400000-00402000 r-xp 00000000 08:01 1 /opt/tamorix\n");
    file.close();

    fixture.reporter->reportFile(path);

    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(sender->sent.size(), 1);
    EXPECT_EQ(sender->sent.constFirst().report.customFields, QStringList{QStringLiteral("KVUserName=jdoe")});
    const QString report = reportIn(sender->sent.constFirst().report.zip);
    for (const char *expected : {"SIGSEGV", "Access violation at address 0x0", "/opt/tamorix", "RIP: 0x401000",
                                 "Code bytes: c7 00", "TfrmTamorMain", "main+0x10"})
        EXPECT_TRUE(report.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_FALSE(fixture.dialogs.constFirst().canAttachScreenshot);
}

// The error carries plain text for the user and the engine's text for the report. On a worker
// thread, notify writes a helper file instead of showing a dialog, and reportFile turns that file
// into the second dialog. Both dialogs must start with the plain text and a newline, must not
// contain the table name, and must carry the engine text in the report details.
TEST(CrashReporter, AnEngineErrorShowsItsPlainTextAndReportsTheEngineText)
{
    ReporterFixture fixture(std::make_shared<RecordingSender>());
    const QString engineText = QStringLiteral("UNIQUE constraint failed: ATTORNEYS.ATTORNEYID");
    const EDatabaseError error = EDatabaseError::fromEngine(engineText, QStringLiteral("Adding the agent failed."));

    // On the user-interface thread, and through the helper that reports a worker's error.
    fixture.reporter->notify(error);
    std::thread worker([&] { fixture.reporter->notify(error); });
    worker.join();
    ASSERT_EQ(fixture.helperFiles.size(), 1);
    fixture.reporter->reportFile(fixture.helperFiles.constFirst());
    ASSERT_EQ(fixture.dialogs.size(), 2);
    for (const CrashDialogRequest &dialog : std::as_const(fixture.dialogs)) {
        EXPECT_TRUE(dialog.message.startsWith(QStringLiteral("Adding the agent failed.\n")))
            << dialog.message.toStdString();
        EXPECT_FALSE(dialog.message.contains(QLatin1String("ATTORNEYS"))) << dialog.message.toStdString();
        EXPECT_TRUE(dialog.reportText.contains(engineText)) << dialog.reportText.toStdString();
    }

    // A class left to the ordinary box shows the same plain text.
    fixture.reporter->skipExceptionClass(typeid(EDatabaseError));
    // Once the class is skipped, the ordinary box shows only the plain text, without the engine
    // text.
    fixture.reporter->notify(error);
    EXPECT_EQ(fixture.errorBoxes.messages, QStringList{QStringLiteral("Adding the agent failed.")});
}

// On a worker thread no dialog is shown. A skipped class reaches the ordinary box, which is
// expected within 2000 ms since it is not shown on the worker itself. Any other error goes to
// exactly one helper file that records its type and message.
TEST(CrashReporter, ErrorsOfOtherThreadsGoToTheHelperOrTheBox)
{
    ReporterFixture fixture(std::make_shared<RecordingSender>());
    fixture.reporter->skipExceptionClass(typeid(EDBEditError));
    std::thread worker([&] {
        fixture.reporter->notify(EDBEditError(QStringLiteral("skipped on a worker")));
        try {
            failWith(QStringLiteral("raised on a worker"));
        } catch (const std::exception &error) {
            fixture.reporter->notify(error);
        }
    });
    worker.join();
    loopback::waitFor([&] { return !fixture.errorBoxes.messages.isEmpty(); }, 2000);

    EXPECT_TRUE(fixture.dialogs.isEmpty()) << "no dialog outside the user-interface thread";
    EXPECT_EQ(fixture.errorBoxes.messages, QStringList{QStringLiteral("skipped on a worker")});
    ASSERT_EQ(fixture.helperFiles.size(), 1);
    QFile file(fixture.helperFiles.constFirst());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Type=EConvertError")));
    EXPECT_TRUE(text.contains(QStringLiteral("Message=raised on a worker")));
}
