/*
 * Implements the suite login dialog and ShowLoginDialog, which runs it modally and copies the user
 * name, password and change request back. While shown it disables the main form; hiding re-enables
 * it. The result comes from xbModalResult, set only on the Login path.
 */
#include "framework/access/fmLoginDialog.h"

#include "framework/app/ApplicationForms.h"
#include "platform/system/ErrorHandling.h"

#include <QKeyEvent>
#include <QScreen>

static void initLoginDialogResources()
{
    Q_INIT_RESOURCE(fmLoginDialog);
}

TfrmLoginDialog::TfrmLoginDialog(QWidget *parent)
    : TNoxStartupForm(parent)
{
    initLoginDialogResources();
    setupUi(this);
    // A title bar without the system buttons, leaving Cancel and Esc as the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (QWidget *control : {static_cast<QWidget *>(edtUserName), static_cast<QWidget *>(edtPassword),
                             static_cast<QWidget *>(ckRequestChangePassword)})
        control->installEventFilter(this);
    connect(btnLogin, &QPushButton::clicked, this, [this] { guarded([this] { btnLoginClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { guarded([this] { btnCancelClick(); }); });
}

void TfrmLoginDialog::FormCreate()
{
    SetAllowChangePassword(false);
}

void TfrmLoginDialog::SetAllowChangePassword(bool value)
{
    FAllowChangePassword = value;
    // The auto-sized form grows or shrinks with the panel.
    pnlRequestChangePassword->setVisible(value);
}

void TfrmLoginDialog::showEvent(QShowEvent *event)
{
    guarded([this] {
        // Skipped when the dialog is itself the main form, i.e. the first form made through
        // CreateForm.
        if (QWidget *mainForm = applicationForms().MainForm(); mainForm && mainForm != this)
            mainForm->setEnabled(false);
        // Reset at each showing, so an earlier Login cannot make a later cancel look like a login.
        xbModalResult = false;
        if (const QScreen *shown = screen())
            move(shown->availableGeometry().center() - rect().center());
        edtUserName->setFocus();
    });
    TNoxStartupForm::showEvent(event);
}

void TfrmLoginDialog::hideEvent(QHideEvent *event)
{
    guarded([] {
        // Re-enables whatever main form exists now, whether or not showEvent disabled it.
        if (QWidget *mainForm = applicationForms().MainForm())
            mainForm->setEnabled(true);
    });
    TNoxStartupForm::hideEvent(event);
}

bool TfrmLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TNoxStartupForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && watched == edtUserName) {
        focusNextChild();
        return true;
    }
    if (enter && (watched == edtPassword || watched == ckRequestChangePassword)) {
        guarded([this] { btnLoginClick(); });
        return true;
    }
    if (key == Qt::Key_Escape) {
        btnCancel->click();
        return true;
    }
    return TNoxStartupForm::eventFilter(watched, event);
}

void TfrmLoginDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc anywhere presses Cancel; Enter elsewhere does nothing of its own.
    if (event->key() == Qt::Key_Escape) {
        btnCancel->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Not passing Enter to the base handler keeps QDialog's default-button handling from
        // acting on it.
        event->accept();
        return;
    }
    TNoxStartupForm::keyPressEvent(event);
}

void TfrmLoginDialog::btnLoginClick()
{
    // Set before accept(); cancel or closing the window leaves the false from showEvent.
    xbModalResult = true;
    accept();
}

void TfrmLoginDialog::btnCancelClick()
{
    reject();
}

bool ShowLoginDialog(const QString &caption, bool allowChangePassword, QString &userName, bool &requestChangePassword,
                     QString &password)
{
    const std::unique_ptr<TfrmLoginDialog> dialog = constructForm<TfrmLoginDialog>();
    dialog->setWindowTitle(QStringLiteral("Nox Systems Login: ") + caption);
    dialog->SetAllowChangePassword(allowChangePassword);
    // The return of exec is unused; the fields are copied even after a cancel.
    dialog->exec();
    userName = dialog->edtUserName->text();
    password = dialog->edtPassword->text();
    requestChangePassword = dialog->RequestChangePassword();
    return dialog->xbModalResult;
}
