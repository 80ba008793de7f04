#pragma once

#include "framework/forms/utThemeSupport.h"

#include "ui_fmLoginDialog.h"

// The suite login: user name and password in upper case and, where allowed, a request to
// change the password after login. Enter in the user name moves on, Enter in the password or
// on the check box logs in, Esc cancels.
class TfrmLoginDialog : public TNoxStartupForm, public Ui::TfrmLoginDialog
{
    Q_OBJECT

public:
    explicit TfrmLoginDialog(QWidget *parent = nullptr);

    void FormCreate() override;

    bool AllowChangePassword() const { return FAllowChangePassword; }
    void SetAllowChangePassword(bool value);
    bool RequestChangePassword() const { return ckRequestChangePassword->isChecked(); }

    // The dialog ended with Login.
    bool xbModalResult = false;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnLoginClick();
    void btnCancelClick();

    bool FAllowChangePassword = false;
};

// Shows the login dialog with the caption "Nox Systems Login: " + caption; copies out the two
// edits and the check box. True when the user chose Login.
bool ShowLoginDialog(const QString &caption, bool allowChangePassword, QString &userName, bool &requestChangePassword,
                     QString &password);
