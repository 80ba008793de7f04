/*
 * Drives the login and change-password dialogs with simulated keys, clicks and visibility checks.
 * The login tests build a shown dialog through shownLoginDialog and need no data module. The
 * change-password tests are a parameterized fixture: each calls createModule first, builds a
 * dialog with shownDialog, types into it with fill, and reads back the warnings the fixture
 * records. The tests of ShowLoginDialog and ShowChangePasswordDialog queue a zero-delay timer
 * before the blocking call, so its lambda runs inside the modal dialog's event loop and accepts or
 * cancels it there.
 */
#include "AccessSuiteTest.h"

#include "framework/access/fmChangePasswordDlg.h"
#include "framework/access/fmLoginDialog.h"
#include "platform/system/Exceptions.h"
#include "support/KeyInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/MnemonicKeys.h"
#include "support/Components.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Sets whether the change request is offered before showing the dialog, then makes it the active
// window so the key and focus checks of each test act on it.
std::unique_ptr<TfrmLoginDialog> shownLoginDialog(bool allowChange)
{
    auto dialog = constructForm<TfrmLoginDialog>();
    dialog->SetAllowChangePassword(allowChange);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    return dialog;
}

} // namespace

// Every Alt key of the login dialog reaches one control, with and without the change request.
TEST(LoginDialogTest, NoTwoControlsShareAnAltKey)
{
    // Both settings are checked because hiding the check box changes which controls carry Alt
    // keys.
    for (bool allowChange : {true, false}) {
        auto dialog = shownLoginDialog(allowChange);
        // An empty list means no clash; the streamed flag names the failing case.
        EXPECT_EQ(clashingAltKeysOnEveryPage(dialog.get()), QStringList()) << allowChange;
    }
}

TEST(LoginDialogTest, TypingIsUpperCaseAndEnterMovesOnThenLogsIn)
{
    auto dialog = shownLoginDialog(true);
    EXPECT_EQ(dialog->focusWidget(), component<QLineEdit>(*dialog, "edtUserName"));
    EXPECT_EQ(component<DbEdit>(*dialog, "edtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(component<DbEdit>(*dialog, "edtPassword")->maxLength(), 15);
    // Lower-case typing comes out upper case, as the next check shows.
    typeKeys(component<QLineEdit>(*dialog, "edtUserName"), QStringLiteral("clerk"));
    EXPECT_EQ(component<QLineEdit>(*dialog, "edtUserName")->text(), QStringLiteral("CLERK"));
    // Return in the user name only moves focus to the password; the dialog stays open.
    sendKey(component<QLineEdit>(*dialog, "edtUserName"), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), component<DbEdit>(*dialog, "edtPassword"));
    typeKeys(component<DbEdit>(*dialog, "edtPassword"), QStringLiteral("Tamor2024"));
    EXPECT_EQ(component<DbEdit>(*dialog, "edtPassword")->text(), QStringLiteral("TAMOR2024"));
    // Key_Enter in the password logs in: the dialog hides, xbModalResult is set and the result is
    // Accepted.
    sendKey(component<DbEdit>(*dialog, "edtPassword"), Qt::Key_Enter);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->xbModalResult);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST(LoginDialogTest, EnterOnTheCheckBoxLogsInAndEscCancelsEverywhere)
{
    {
        auto dialog = shownLoginDialog(true);
        // Return on the checked check box logs in and keeps the change request.
        component<QCheckBox>(*dialog, "ckRequestChangePassword")->setChecked(true);
        sendKey(component<QCheckBox>(*dialog, "ckRequestChangePassword"), Qt::Key_Return);
        EXPECT_TRUE(dialog->xbModalResult);
        EXPECT_TRUE(dialog->RequestChangePassword());
    }
    // Each control gets a fresh dialog, because Escape hides the one it cancels.
    for (const char *editName : {"edtUserName", "edtPassword", "ckRequestChangePassword"}) {
        auto dialog = shownLoginDialog(true);
        auto *control = component<QWidget>(*dialog, QString::fromLatin1(editName));
        ASSERT_NE(control, nullptr);
        sendKey(control, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible()) << editName;
        EXPECT_FALSE(dialog->xbModalResult) << editName;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << editName;
    }
    auto dialog = shownLoginDialog(true);
    // The Cancel button rejects the same way Escape does.
    component<QPushButton>(*dialog, "btnCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->xbModalResult);
}

TEST(LoginDialogTest, WithoutChangeTheCheckBoxIsHiddenAndTheFormShorter)
{
    auto allowed = shownLoginDialog(true);
    auto plain = shownLoginDialog(false);
    QApplication::processEvents(); // the layouts fit the forms to their panels
    EXPECT_TRUE(allowed->pnlRequestChangePassword->isVisible());
    EXPECT_FALSE(plain->pnlRequestChangePassword->isVisible());
    EXPECT_FALSE(plain->AllowChangePassword());
    // Hiding the panel shortens the form by exactly the panel's height and leaves its width alone.
    EXPECT_EQ(allowed->height() - plain->height(), allowed->pnlRequestChangePassword->height());
    EXPECT_EQ(allowed->width(), plain->width());
    // The components and captions of the stored form.
    EXPECT_EQ(allowed->btnLogin->text(), QStringLiteral("&Login"));
    EXPECT_EQ(allowed->btnCancel->text(), QStringLiteral("Ca&ncel"));
    EXPECT_EQ(allowed->ckRequestChangePassword->text(), QStringLiteral("&Change password after login"));
}

TEST(LoginDialogTest, ShowLoginDialogCopiesTheAnswersOut)
{
    QString caption;
    // The zero-delay timer fires once ShowLoginDialog's modal loop is running, so
    // activeModalWidget returns the login dialog.
    QTimer::singleShot(0, [&caption] {
        auto *dialog = qobject_cast<TfrmLoginDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        typeKeys(component<QLineEdit>(*dialog, "edtUserName"), QStringLiteral("deputy"));
        typeKeys(component<DbEdit>(*dialog, "edtPassword"), QStringLiteral("pw1"));
        component<QCheckBox>(*dialog, "ckRequestChangePassword")->setChecked(true);
        component<QPushButton>(*dialog, "btnLogin")->click();
    });
    QString user;
    QString password;
    bool change = false;
    // ShowLoginDialog returns true on login and writes the user name, change flag and password
    // into the references, upper-cased as typed; the caption is a fixed prefix followed by the
    // given name.
    EXPECT_TRUE(ShowLoginDialog(QStringLiteral("Tamor Process"), true, user, change, password));
    EXPECT_EQ(caption, QStringLiteral("Nox Systems Login: Tamor Process"));
    EXPECT_EQ(user, QStringLiteral("DEPUTY"));
    EXPECT_EQ(password, QStringLiteral("PW1"));
    EXPECT_TRUE(change);

    // Escape from the password cancels the second call.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<TfrmLoginDialog *>(QApplication::activeModalWidget()))
            sendKey(component<DbEdit>(*dialog, "edtPassword"), Qt::Key_Escape);
    });
    // change was true from the first call and ends false, so the cancelled call with the request
    // not allowed still writes the flag.
    EXPECT_FALSE(ShowLoginDialog(QStringLiteral("Tamor Process"), false, user, change, password));
    EXPECT_FALSE(change);
}

// Parameterized fixture; the macro at the end instantiates its tests.
class ChangePasswordDialogTest : public AccessSuiteTest
{
protected:
    // Message and old-password setting are applied before the user name and show; the lower-case
    // name appears upper-cased in the dialog.
    std::unique_ptr<TfrmChangePasswordDlg> shownDialog(bool requireOld, const QString &message = QString())
    {
        auto dialog = constructForm<TfrmChangePasswordDlg>();
        dialog->SetPasswordMessage(message);
        dialog->SetRequireOldPassword(requireOld);
        dialog->SetUserName(QStringLiteral("clerk"));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }

    // The old password is typed only when the dialog requires it, so callers may pass nullptr
    // there.
    void fill(TfrmChangePasswordDlg &dialog, const char *oldPassword, const char *newPassword, const char *confirmation)
    {
        if (dialog.RequireOldPassword())
            typeKeys(component<DbEdit>(dialog, "edtOldPassword"), QString::fromLatin1(oldPassword));
        typeKeys(component<DbEdit>(dialog, "edtNewPassword"), QString::fromLatin1(newPassword));
        typeKeys(component<DbEdit>(dialog, "edtConfirmNewPassword"), QString::fromLatin1(confirmation));
    }

    // Records, in order, the text of each warning message box that the code under test raises.
    MessageBoxRecorder warnings{MessageBoxes::Kind::Warning};
};

// Every Alt key of the change-password dialog reaches one control, with and without the old password.
TEST_P(ChangePasswordDialogTest, NoTwoControlsShareAnAltKey)
{
    // The dialog checks and stores passwords through the data module, so it is created before any
    // dialog.
    createModule();
    for (bool requireOld : {true, false}) {
        auto dialog = shownDialog(requireOld, QStringLiteral("Your password has expired."));
        EXPECT_EQ(clashingAltKeysOnEveryPage(dialog.get()), QStringList()) << requireOld;
    }
}

// A wrong old password gives one warning, clears all three edits, returns focus to the old
// password and leaves the stored password unchanged.
TEST_P(ChangePasswordDialogTest, WrongOldPasswordEmptiesTheThreeEdits)
{
    createModule();
    auto dialog = shownDialog(true);
    EXPECT_EQ(component<QLineEdit>(*dialog, "edtUserName")->text(), QStringLiteral("CLERK"));
    // With an empty message the message panel stays hidden.
    EXPECT_FALSE(component<QFrame>(*dialog, "pnlMessage")->isVisible());
    for (const QLineEdit *edit :
         {component<DbEdit>(*dialog, "edtOldPassword"), component<DbEdit>(*dialog, "edtNewPassword"),
          component<DbEdit>(*dialog, "edtConfirmNewPassword")}) {
        // Each of the three password edits takes at most 15 characters and masks them.
        EXPECT_EQ(edit->maxLength(), 15);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
    EXPECT_EQ(dialog->focusWidget(), component<DbEdit>(*dialog, "edtOldPassword"));
    fill(*dialog, "wrong2024", "goodpass1", "goodpass1");
    EXPECT_EQ(component<DbEdit>(*dialog, "edtNewPassword")->text(), QStringLiteral("GOODPASS1"));
    component<QPushButton>(*dialog, "btnOK")->click();
    EXPECT_EQ(warnings.messages, QStringList{QStringLiteral("The old password is incorrect.")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(component<DbEdit>(*dialog, "edtOldPassword")->text().isEmpty());
    EXPECT_TRUE(component<DbEdit>(*dialog, "edtNewPassword")->text().isEmpty());
    EXPECT_TRUE(component<DbEdit>(*dialog, "edtConfirmNewPassword")->text().isEmpty());
    EXPECT_EQ(dialog->focusWidget(), component<DbEdit>(*dialog, "edtOldPassword"));
    EXPECT_TRUE(module->CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")));
}

// A mismatch clears only the new and confirmation edits, keeps the old one and puts focus on the
// new password.
TEST_P(ChangePasswordDialogTest, MismatchThenServerRulesThenSuccess)
{
    createModule();
    auto dialog = shownDialog(true);
    fill(*dialog, "tamor2024", "goodpass1", "goodpass2");
    component<QPushButton>(*dialog, "btnOK")->click();
    ASSERT_EQ(warnings.messages.size(), 1);
    EXPECT_EQ(warnings.messages[0],
              QStringLiteral("The passwords you typed do not match. Type the same \r\npassword in both text boxes."));
    EXPECT_EQ(component<DbEdit>(*dialog, "edtOldPassword")->text(), QStringLiteral("TAMOR2024"));
    EXPECT_TRUE(component<DbEdit>(*dialog, "edtNewPassword")->text().isEmpty());
    EXPECT_TRUE(component<DbEdit>(*dialog, "edtConfirmNewPassword")->text().isEmpty());
    EXPECT_EQ(dialog->focusWidget(), component<DbEdit>(*dialog, "edtNewPassword"));

    // The server's password rules speak through the box.
    typeKeys(component<DbEdit>(*dialog, "edtNewPassword"), QStringLiteral("short1"));
    // A matching but too-short password passes the dialog's own check and is refused by the
    // server's rule, giving the second warning while the dialog stays open.
    typeKeys(component<DbEdit>(*dialog, "edtConfirmNewPassword"), QStringLiteral("short1"));
    component<QPushButton>(*dialog, "btnOK")->click();
    ASSERT_EQ(warnings.messages.size(), 2);
    EXPECT_EQ(warnings.messages[1], QStringLiteral("The password must be at least 8 characters long."));
    EXPECT_TRUE(dialog->isVisible());

    // Enter moves from the new password to the confirmation and presses OK there.
    component<DbEdit>(*dialog, "edtNewPassword")->setFocus();
    typeKeys(component<DbEdit>(*dialog, "edtNewPassword"), QStringLiteral("goodpass1"));
    // Return in the new password only moves focus to the confirmation.
    sendKey(component<DbEdit>(*dialog, "edtNewPassword"), Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), component<DbEdit>(*dialog, "edtConfirmNewPassword"));
    typeKeys(component<DbEdit>(*dialog, "edtConfirmNewPassword"), QStringLiteral("goodpass1"));
    // Return in the confirmation presses OK; the warning count staying at 2 shows the change went
    // through without a box.
    sendKey(component<DbEdit>(*dialog, "edtConfirmNewPassword"), Qt::Key_Return);
    EXPECT_EQ(warnings.messages.size(), 2);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(module->CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("GOODPASS1")));
}

TEST_P(ChangePasswordDialogTest, WithoutTheOldPasswordItsPanelIsHidden)
{
    createModule();
    // With the old password not required its panel is hidden, the given message is shown and focus
    // starts at the new password.
    auto dialog = shownDialog(false, QStringLiteral("Your password has expired and must be changed."));
    EXPECT_FALSE(component<QFrame>(*dialog, "pnlOldPassword")->isVisible());
    EXPECT_TRUE(component<QFrame>(*dialog, "pnlMessage")->isVisible());
    EXPECT_EQ(component<QLabel>(*dialog, "lblMessage")->text(),
              QStringLiteral("Your password has expired and must be changed."));
    EXPECT_EQ(dialog->focusWidget(), component<DbEdit>(*dialog, "edtNewPassword"));
    fill(*dialog, nullptr, "goodpass1", "goodpass1");
    component<QPushButton>(*dialog, "btnOK")->click();
    EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Escape on the old password edit rejects and hides the dialog.
    auto cancelled = shownDialog(true);
    sendKey(cancelled->edtOldPassword, Qt::Key_Escape);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled->isVisible());
}

TEST_P(ChangePasswordDialogTest, UnknownUserRaisesBeforeAnyWindow)
{
    createModule();
    // Watches every window shown while the call runs.
    struct ShowWatcher : QObject
    {
        int shown = 0;
        // Counts Show events of top-level widgets and returns false so every event still reaches
        // its target.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                ++shown;
            return false;
        }
    } watcher;
    // Installed on the application object, the filter sees events of all objects.
    qApp->installEventFilter(&watcher);
    try {
        // An unknown user raises an Exception naming the upper-cased user, and the count of shown
        // windows stays 0, so the check happens before any dialog opens.
        ShowChangePasswordDialog(QStringLiteral("nobody"), true, QString());
        ADD_FAILURE() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.message(), QStringLiteral("User 'NOBODY' does not exist."));
    }
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.shown, 0);

    // Without a data module one is made for the time of the call and removed again.
    dtmAccess = nullptr;
    // With dtmAccess null the call still throws and leaves dtmAccess null afterwards.
    EXPECT_THROW(ShowChangePasswordDialog(QStringLiteral("nobody"), false, QString()), Exception);
    EXPECT_EQ(dtmAccess, nullptr);
}

TEST_P(ChangePasswordDialogTest, ShowChangePasswordDialogReturnsOk)
{
    createModule();
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmChangePasswordDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        typeKeys(component<DbEdit>(*dialog, "edtNewPassword"), QStringLiteral("goodpass2"));
        typeKeys(component<DbEdit>(*dialog, "edtConfirmNewPassword"), QStringLiteral("goodpass2"));
        component<QPushButton>(*dialog, "btnOK")->click();
    });
    // OK without the old password returns true and stores the new password for the user.
    EXPECT_TRUE(ShowChangePasswordDialog(QStringLiteral("deputy"), false, QString()));
    EXPECT_TRUE(module->CheckUserPassWord(QStringLiteral("DEPUTY"), QStringLiteral("GOODPASS2")));
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<TfrmChangePasswordDlg *>(QApplication::activeModalWidget()))
            component<QPushButton>(*dialog, "btnCancel")->click();
    });
    // Cancel makes ShowChangePasswordDialog return false.
    EXPECT_FALSE(ShowChangePasswordDialog(QStringLiteral("deputy"), true, QString()));
}

TAMORIX_BOTH_ENGINES(ChangePasswordDialogTest);
