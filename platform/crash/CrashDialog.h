#pragma once

#include "platform/crash/CrashReportOptions.h"
#include "ui_CrashDialog.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

// What the crash dialog is shown with.
struct CrashDialogRequest
{
    QString title;
    QString message;
    QString reportText;
    CrashReportOptions options;
    bool showTerminate = false;
    bool canSend = true; // false for an error already reported in this session
    bool canAttachScreenshot = true;
};

// What the user chose.
struct CrashDialogAnswer
{
    bool send = false;
    bool attachScreenshot = false;
    bool terminate = false;
    QString reproduceText;
};

// Shows the dialog and returns the answer. Tests install one that answers at once.
using CrashDialogRunner = std::function<CrashDialogAnswer(const CrashDialogRequest &)>;

// The crash dialog: always on top, closes itself (as OK) after the configured seconds.
class CrashDialog : public QDialog, public Ui::CrashDialog
{
    Q_OBJECT

public:
    explicit CrashDialog(const CrashDialogRequest &request, QWidget *parent = nullptr);
    ~CrashDialog() override;

    CrashDialogAnswer answer() const;

    // Runs the dialog modally.
    static CrashDialogAnswer run(const CrashDialogRequest &request);

private:
    void btnDetailsToggled(bool checked);
    void btnTerminateClicked();
    void autoCloseTick();
    void showAutoCloseText();

    QTimer m_autoCloseTimer;
    int m_secondsLeft = 0;
    bool m_terminate = false;
};
