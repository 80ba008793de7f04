#include "platform/crash/CrashDialog.h"

#include "ui_CrashDialog.h"

CrashDialog::CrashDialog(const CrashDialogRequest &request, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CrashDialog>())
    , m_secondsLeft(request.options.autoCloseDialogSecs)
{
    ui->setupUi(this);
    setWindowTitle(request.title);
    if (request.options.topMost)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    ui->lblMessage->setText(request.message);
    ui->txtDetails->setPlainText(request.reportText);
    ui->txtDetails->setVisible(false);
    ui->btnDetails->setVisible(request.options.showDetailsButton);
    ui->btnTerminate->setVisible(request.showTerminate);

    ui->chkSendErrorReport->setVisible(request.options.showSendReportOption);
    ui->chkSendErrorReport->setChecked(request.canSend && request.options.sendReportChecked);
    ui->chkSendErrorReport->setEnabled(request.canSend);
    if (!request.canSend)
        ui->chkSendErrorReport->setToolTip(tr("This error has already been reported in this session."));
    ui->chkAttachScreenshot->setVisible(request.options.showAttachScreenshotOption && request.canAttachScreenshot);
    ui->chkAttachScreenshot->setChecked(request.canAttachScreenshot && request.options.attachScreenshotChecked);
    ui->chkAttachScreenshot->setEnabled(request.canAttachScreenshot);

    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnDetails, &QPushButton::toggled, this, &CrashDialog::btnDetailsToggled);
    connect(ui->btnTerminate, &QPushButton::clicked, this, &CrashDialog::btnTerminateClicked);
    connect(&m_autoCloseTimer, &QTimer::timeout, this, &CrashDialog::autoCloseTick);
    if (m_secondsLeft > 0) {
        m_autoCloseTimer.start(1000);
        showAutoCloseText();
    }
}

CrashDialog::~CrashDialog() = default;

CrashDialogAnswer CrashDialog::answer() const
{
    CrashDialogAnswer answer;
    answer.send = ui->chkSendErrorReport->isEnabled() && ui->chkSendErrorReport->isChecked();
    answer.attachScreenshot = ui->chkAttachScreenshot->isEnabled() && ui->chkAttachScreenshot->isChecked();
    answer.terminate = m_terminate;
    answer.reproduceText = ui->edtReproduce->toPlainText();
    return answer;
}

CrashDialogAnswer CrashDialog::run(const CrashDialogRequest &request)
{
    CrashDialog dialog(request);
    dialog.exec();
    return dialog.answer();
}

void CrashDialog::btnDetailsToggled(bool checked)
{
    ui->txtDetails->setVisible(checked);
    adjustSize();
}

void CrashDialog::btnTerminateClicked()
{
    m_terminate = true;
    accept();
}

void CrashDialog::autoCloseTick()
{
    // Any sign of the user at work stops the countdown.
    if (ui->edtReproduce->document()->isModified() || ui->btnDetails->isChecked()) {
        m_autoCloseTimer.stop();
        ui->lblAutoClose->clear();
        return;
    }
    if (--m_secondsLeft <= 0) {
        m_autoCloseTimer.stop();
        accept();
        return;
    }
    showAutoCloseText();
}

void CrashDialog::showAutoCloseText()
{
    ui->lblAutoClose->setText(tr("Closing in %1 s").arg(m_secondsLeft));
}
