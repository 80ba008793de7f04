/*
 * Tests the crash dialog built from a CrashDialogRequest and the upload address built by
 * CurlReportSender. Each dialog test starts from the request() defaults, changes a few fields and
 * builds the dialog. It then either inspects child widgets found by object name through
 * component<>() or reads the CrashDialogAnswer, which reflects both the request and what was
 * clicked or typed.
 */
#include "platform/crash/CrashDialog.h"
#include "platform/crash/ReportSender.h"
#include "support/Components.h"
#include "support/MnemonicKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

CrashDialogRequest request()
{
    // Only title, message and report text are set, and the tests rely on the other defaults, such
    // as both check boxes being checked and Terminate hidden.
    CrashDialogRequest request;
    request.title = QStringLiteral("Tamorix");
    request.message = QStringLiteral("'12x' is not a valid number\n\nEConvertError");
    request.reportText = QStringLiteral("Error report of Tamorix\n...");
    return request;
}

} // namespace

// Every Alt key of the dialog reaches one control, with Terminate and with its details shown.
TEST(CrashDialog, NoTwoControlsShareAnAltKey)
{
    CrashDialogRequest second = request();
    // Terminate is shown so that its Alt key also enters the clash check.
    second.showTerminate = true;
    CrashDialog dialog(second);
    dialog.show();
    // The dialog is shown and activated before the check, so its widgets are visible.
    QApplication::setActiveWindow(&dialog);
    // An empty list means no two controls share an Alt key.
    EXPECT_EQ(clashingAltKeysOnEveryPage(&dialog), QStringList());
    // Clicking Details shows the text box, so the check runs again with it visible.
    component<QPushButton>(dialog, "btnDetails")->click();
    EXPECT_EQ(clashingAltKeysOnEveryPage(&dialog), QStringList()) << "details";
}

TEST(CrashDialog, ShowsTheOptionsAsConfigured)
{
    CrashDialog dialog(request());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tamorix"));
    EXPECT_TRUE(component<QCheckBox>(dialog, "chkSendErrorReport")->isChecked());
    EXPECT_TRUE(component<QCheckBox>(dialog, "chkAttachScreenshot")->isChecked());
    EXPECT_TRUE(component<QPushButton>(dialog, "btnTerminate")->isHidden()) << "first error of the session";
    EXPECT_TRUE(component<QPlainTextEdit>(dialog, "txtDetails")->isHidden());

    component<QPushButton>(dialog, "btnDetails")->click();
    EXPECT_FALSE(component<QPlainTextEdit>(dialog, "txtDetails")->isHidden());
    EXPECT_EQ(component<QPlainTextEdit>(dialog, "txtDetails")->toPlainText(), request().reportText);

    // With both options off in the request, the answer says so without any click.
    CrashDialogRequest unchecked = request();
    unchecked.options.sendReportChecked = false;
    unchecked.options.attachScreenshotChecked = false;
    CrashDialog quiet(unchecked);
    EXPECT_FALSE(quiet.answer().send);
    EXPECT_FALSE(quiet.answer().attachScreenshot);
}

TEST(CrashDialog, AnAlreadyReportedErrorCannotBeSentAgain)
{
    CrashDialogRequest duplicate = request();
    duplicate.canSend = false;
    duplicate.canAttachScreenshot = false;
    CrashDialog dialog(duplicate);
    EXPECT_FALSE(component<QCheckBox>(dialog, "chkSendErrorReport")->isEnabled());
    // The box is disabled but can still be checked from code; the answer must stay false, so it
    // follows canSend and not only the box.
    component<QCheckBox>(dialog, "chkSendErrorReport")->setChecked(true);
    EXPECT_FALSE(dialog.answer().send);
    EXPECT_FALSE(dialog.answer().attachScreenshot);
}

TEST(CrashDialog, TerminateAndTheStepsToReproduce)
{
    CrashDialogRequest second = request();
    second.showTerminate = true;
    CrashDialog dialog(second);
    EXPECT_FALSE(component<QPushButton>(dialog, "btnTerminate")->isHidden());
    component<QPlainTextEdit>(dialog, "edtReproduce")->setPlainText(QStringLiteral("Typed 12x in Amount."));
    component<QPushButton>(dialog, "btnTerminate")->click();
    const CrashDialogAnswer answer = dialog.answer();
    EXPECT_TRUE(answer.terminate);
    // send stays true from the default check box; Terminate does not clear it.
    EXPECT_TRUE(answer.send);
    EXPECT_EQ(answer.reproduceText, QStringLiteral("Typed 12x in Amount."));
}

TEST(CrashDialog, ClosesItselfAsOkWhenNobodyAnswers)
{
    CrashDialogRequest timed = request();
    // After one second with no answer the dialog closes as if OK were pressed.
    timed.options.autoCloseDialogSecs = 1;
    CrashDialog dialog(timed);
    QTimer::singleShot(10000, &dialog, &QDialog::reject); // bounds the test if it never closes
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    // Less than 5 s shows that the auto-close, not the 10 s reject, ended exec().
    EXPECT_LT(clock.elapsed(), 5000);
    // The timed close keeps the default send choice and does not terminate.
    EXPECT_TRUE(dialog.answer().send);
    EXPECT_FALSE(dialog.answer().terminate);
}

TEST(CurlReportSender, UploadAddresses)
{
    struct Case
    {
        WebSendMode mode;
        bool ssl;
        const char *url;
        const char *expected;
    };
    const Case cases[] = {
        {WebSendMode::Http, false, "reports.agency.test/upload", "http://reports.agency.test/upload"},
        {WebSendMode::Http, true, "reports.agency.test/upload", "https://reports.agency.test/upload"},
        {WebSendMode::Http, true, "http://reports.agency.test/upload", "http://reports.agency.test/upload"},
        {WebSendMode::Ftp, false, "ftp.agency.test/crash", "ftp://ftp.agency.test/crash/Tamorix.zip"},
        {WebSendMode::Ftp, false, "ftp://ftp.agency.test/crash/", "ftp://ftp.agency.test/crash/Tamorix.zip"},
    };
    for (const Case &test : cases) {
        SendOptions options;
        options.webMode = test.mode;
        options.ssl = test.ssl;
        options.url = QString::fromLatin1(test.url);
        EXPECT_EQ(CurlReportSender::uploadUrl(options, QStringLiteral("Tamorix.zip")).toStdString(), test.expected);
    }
}
