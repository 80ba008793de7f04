/*
 * Implements the change-password dialog and ShowChangePasswordDialog, which makes sure dtmAccess
 * exists, sets the message and old-password mode, then sets the user name (a Users lookup that can
 * raise) and runs the dialog modally. Each OK press validates the entries and asks dtmAccess to
 * store the new password, accepting only when it succeeds and otherwise warning and clearing edits
 * for another try.
 */
#include "framework/access/fmChangePasswordDlg.h"

#include "framework/access/dmAccess.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

TfrmChangePasswordDlg::TfrmChangePasswordDlg(QWidget *parent)
    : TNoxThemeForm(parent)
{
    setupUi(this);
    for (QWidget *edit : {static_cast<QWidget *>(edtOldPassword), static_cast<QWidget *>(edtNewPassword),
                          static_cast<QWidget *>(edtConfirmNewPassword)})
        edit->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangePasswordDlg::FormCreate()
{
    FUserName.clear();
    edtUserName->clear();
    SetPasswordMessage(QString());
    SetRequireOldPassword(true);
}

void TfrmChangePasswordDlg::SetPasswordMessage(const QString &value)
{
    FPasswordMessage = value;
    lblMessage->setText(value);
    pnlMessage->setVisible(!value.isEmpty());
}

void TfrmChangePasswordDlg::SetRequireOldPassword(bool value)
{
    FRequireOldPassword = value;
    pnlOldPassword->setVisible(value);
}

void TfrmChangePasswordDlg::SetUserName(const QString &value)
{
    if (!dtmAccess->CheckUserExists(value))
        throw Exception(QStringLiteral("User '") + value.toUpper() + QStringLiteral("' does not exist."));
    // Stored upper-cased, so "jsmith" becomes "JSMITH", and that form is what the later password
    // check and update receive.
    FUserName = value.toUpper();
    edtUserName->setText(FUserName);
}

void TfrmChangePasswordDlg::showEvent(QShowEvent *event)
{
    TNoxThemeForm::showEvent(event);
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    ResetPasswordEdits();
}

void TfrmChangePasswordDlg::ResetPasswordEdits()
{
    edtOldPassword->clear();
    edtNewPassword->clear();
    edtConfirmNewPassword->clear();
    if (FRequireOldPassword)
        edtOldPassword->setFocus();
    else
        edtNewPassword->setFocus();
}

void TfrmChangePasswordDlg::ResetNewPasswordEdits()
{
    edtNewPassword->clear();
    edtConfirmNewPassword->clear();
    edtNewPassword->setFocus();
}

bool TfrmChangePasswordDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter steps old, then new, then confirm; on the confirm edit it presses OK. Returning
        // true keeps the key from the edit and from any default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtOldPassword)
                edtNewPassword->setFocus();
            else if (watched == edtNewPassword)
                edtConfirmNewPassword->setFocus();
            else
                btnOK->click();
            return true;
        }
    }
    return TNoxThemeForm::eventFilter(watched, event);
}

void TfrmChangePasswordDlg::btnOKClick()
{
    // When FRequireOldPassword is off, a wrong old password does not stop the change.
    if (!dtmAccess->CheckUserPassWord(FUserName, edtOldPassword->text()) && FRequireOldPassword) {
        Warning(this, QStringLiteral("The old password is incorrect."));
        ResetPasswordEdits();
        return;
    }
    // A mismatch clears only the new-password edits, keeping the old password already typed.
    if (edtNewPassword->text() != edtConfirmNewPassword->text()) {
        Warning(this,
                QStringLiteral("The passwords you typed do not match. Type the same \r\npassword in both text boxes."));
        ResetNewPasswordEdits();
        return;
    }
    QString errorMessage;
    // On refusal UpdateUserPassword fills errorMessage, which is shown while the dialog stays
    // open.
    if (dtmAccess->UpdateUserPassword(FUserName, edtNewPassword->text(), errorMessage)) {
        accept();
        return;
    }
    Warning(this, errorMessage);
    ResetNewPasswordEdits();
}

void TfrmChangePasswordDlg::Warning(QWidget *parent, const QString &message)
{
    MessageBoxes::warning(parent, QApplication::applicationName(), message);
}

bool ShowChangePasswordDialog(const QString &userName, bool requireOldPassword, const QString &message)
{
    // A data module made here lives for the time of the dialog only.
    std::unique_ptr<TdtmAccess> temporary;
    // With no global data module, a temporary one is built, completed with AfterConstruction and
    // published in dtmAccess so the dialog's calls find it.
    if (!dtmAccess) {
        temporary = std::make_unique<TdtmAccess>();
        temporary->AfterConstruction();
        dtmAccess = temporary.get();
    }
    // Declared after temporary, so its destructor runs first on every exit, raising ones included,
    // resetting dtmAccess only while it still points at the temporary, before the unique_ptr frees
    // it.
    struct ClearTemporary
    {
        std::unique_ptr<TdtmAccess> &module;
        ~ClearTemporary()
        {
            if (module && dtmAccess == module.get())
                dtmAccess = nullptr;
        }
    } clearTemporary{temporary};

    // Declared after the guard, so the dialog is destroyed while dtmAccess is still valid.
    const std::unique_ptr<TfrmChangePasswordDlg> dialog = constructForm<TfrmChangePasswordDlg>();
    dialog->SetPasswordMessage(message);
    dialog->SetRequireOldPassword(requireOldPassword);
    // Set last: a missing user raises here, before exec, so nothing is shown.
    dialog->SetUserName(userName);
    return dialog->exec() == QDialog::Accepted;
}
