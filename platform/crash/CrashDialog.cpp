/*
 * Builds the crash dialog from a CrashDialogRequest, runs it modally through run() and reads the
 * user's choices back with answer() once exec() returns. A per-second QTimer counts m_secondsLeft
 * down and accepts the dialog at zero. If the user has typed reproduction steps or opened the
 * details, the countdown stops for good. Terminate also accepts, but sets m_terminate.
 */
#include "platform/crash/CrashDialog.h"

CrashDialog::CrashDialog(const CrashDialogRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_secondsLeft(request.options.autoCloseDialogSecs)
{
    setupUi(this);
    setWindowTitle(request.title);
    if (request.options.topMost)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    lblMessage->setText(request.message);
    txtDetails->setPlainText(request.reportText);
    txtDetails->setVisible(false);
    btnDetails->setVisible(request.options.showDetailsButton);
    btnTerminate->setVisible(request.showTerminate);

    chkSendErrorReport->setVisible(request.options.showSendReportOption);
    // When the error cannot be sent, the box is both unchecked and disabled, whatever the options
    // say.
    chkSendErrorReport->setChecked(request.canSend && request.options.sendReportChecked);
    chkSendErrorReport->setEnabled(request.canSend);
    if (!request.canSend)
        chkSendErrorReport->setToolTip(tr("This error has already been reported in this session."));
    chkAttachScreenshot->setVisible(request.options.showAttachScreenshotOption && request.canAttachScreenshot);
    chkAttachScreenshot->setChecked(request.canAttachScreenshot && request.options.attachScreenshotChecked);
    chkAttachScreenshot->setEnabled(request.canAttachScreenshot);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnDetails, &QPushButton::toggled, this, &CrashDialog::btnDetailsToggled);
    connect(btnTerminate, &QPushButton::clicked, this, &CrashDialog::btnTerminateClicked);
    connect(&m_autoCloseTimer, &QTimer::timeout, this, &CrashDialog::autoCloseTick);
    // With a count of zero or below, the timer never starts and the dialog stays until the user
    // closes it.
    if (m_secondsLeft > 0) {
        m_autoCloseTimer.start(1000);
        showAutoCloseText();
    }
}

CrashDialog::~CrashDialog() = default;

CrashDialogAnswer CrashDialog::answer() const
{
    CrashDialogAnswer answer;
    // A disabled box counts as no, even if it were checked.
    answer.send = chkSendErrorReport->isEnabled() && chkSendErrorReport->isChecked();
    answer.attachScreenshot = chkAttachScreenshot->isEnabled() && chkAttachScreenshot->isChecked();
    answer.terminate = m_terminate;
    answer.reproduceText = edtReproduce->toPlainText();
    return answer;
}

CrashDialogAnswer CrashDialog::run(const CrashDialogRequest &request)
{
    CrashDialog dialog(request);
    // The answer is read after exec() returns, while the dialog and its widgets still exist.
    dialog.exec();
    return dialog.answer();
}

void CrashDialog::btnDetailsToggled(bool checked)
{
    txtDetails->setVisible(checked);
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
    if (edtReproduce->document()->isModified() || btnDetails->isChecked()) {
        m_autoCloseTimer.stop();
        lblAutoClose->clear();
        return;
    }
    // With 3 seconds the label shows 3, then 2 and 1 on the next ticks. The third tick reaches 0
    // and accepts, about 3 s after the dialog appeared.
    if (--m_secondsLeft <= 0) {
        m_autoCloseTimer.stop();
        accept();
        return;
    }
    showAutoCloseText();
}

void CrashDialog::showAutoCloseText()
{
    lblAutoClose->setText(tr("Closing in %1 s").arg(m_secondsLeft));
}
