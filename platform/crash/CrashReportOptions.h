#pragma once

#include <QString>

// How a crash report leaves the machine by mail.
enum class MailSendMode {
    None,
    DesktopClient, // the desktop's mail client, through xdg-email
    SmtpDirect, // SMTP straight to the recipient domain's mail exchanger
    SmtpClient, // SMTP through a configured server
};

// How a crash report is uploaded.
enum class WebSendMode {
    None,
    Http, // HTTP, or HTTPS with ssl set
    Ftp,
};

// Where and how a report is sent.
struct SendOptions
{
    MailSendMode mailMode = MailSendMode::None;
    WebSendMode webMode = WebSendMode::Http;

    QString emailAddresses;
    QString emailSubject;
    QString emailMessage;
    QString smtpFrom;
    QString smtpHost;
    int smtpPort = 25;
    QString smtpUserId;
    QString smtpPassword;

    QString url;
    bool ssl = false;
    int port = 80;
    QString webUser;
    QString webPassword;

    bool operator==(const SendOptions &) const = default;
};

// The parts of a report; all on by default.
enum ReportSection : unsigned {
    ApplicationSection = 1u << 0,
    ExceptionSection = 1u << 1,
    ActiveControlsSection = 1u << 2,
    ComputerSection = 1u << 3,
    OperatingSystemSection = 1u << 4,
    NetworkSection = 1u << 5,
    ModulesAndProcessesSection = 1u << 6,
    AssemblerAndCpuSection = 1u << 7,
    CustomFieldsSection = 1u << 8,
    AllSections = (1u << 9) - 1,
};

// The options of one report. The reporter holds stored defaults; its notification handlers
// adjust a copy for each exception they are asked about.
struct CrashReportOptions
{
    // Dialog.
    bool showSendDialog = true;
    bool sendReportChecked = true;
    bool attachScreenshotChecked = true;
    bool showDetailsButton = true;
    bool topMost = true;
    bool showSendReportOption = true;
    bool showAttachScreenshotOption = true;
    int autoCloseDialogSecs = 30;
    int errorsNumberToShowTerminateBtn = 2; // the Terminate button from this reported error on

    // Sending and packing.
    bool addDateInFileName = true;
    bool sendScreenshot = true;
    bool useOnlyActiveWindow = true;
    bool noDuplicateErrors = true;
    bool appendReproduceText = true;
    QString zipPassword;
    SendOptions send;

    // Contents.
    unsigned sections = AllSections;

    // Freeze detection.
    bool freezeActivate = true;
    int freezeTimeoutSecs = 60;

    // An error met while the options were prepared, written into the report.
    QString configurationError;
};
