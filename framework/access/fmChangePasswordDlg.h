#pragma once

#include "framework/forms/utThemeSupport.h"

#include <functional>

#include "ui_fmChangePasswordDlg.h"

// Sets a new password for a user through dtmAccess: the old password (when required), the new
// one twice. The dialog stays open until the server takes the new password or the user cancels.
class TfrmChangePasswordDlg : public TNoxThemeForm, public Ui::TfrmChangePasswordDlg
{
    Q_OBJECT

public:
    explicit TfrmChangePasswordDlg(QWidget *parent = nullptr);

    void FormCreate() override;

    QString UserName() const { return FUserName; }
    // Raises Exception "User '<NAME>' does not exist." for a name without a Users row.
    void SetUserName(const QString &value);
    bool RequireOldPassword() const { return FRequireOldPassword; }
    void SetRequireOldPassword(bool value);
    QString PasswordMessage() const { return FPasswordMessage; }
    void SetPasswordMessage(const QString &value);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnOKClick();
    void ResetPasswordEdits();
    void ResetNewPasswordEdits();
    static void Warning(QWidget *parent, const QString &message);

    QString FUserName;
    bool FRequireOldPassword = true;
    QString FPasswordMessage;
};

// Shows the change-password dialog for a user (creating dtmAccess for the time of the dialog
// when there is none). True when the password was changed. Raises before showing anything when
// the user does not exist.
bool ShowChangePasswordDialog(const QString &userName, bool requireOldPassword, const QString &message);
