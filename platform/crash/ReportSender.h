#pragma once

#include "platform/crash/CrashReportOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// One packed report on its way out.
struct OutgoingReport
{
    QString fileName;
    QByteArray zip;
    QStringList customFields; // "name=value", sent as form fields of an HTTP upload
};

using SendProgress = std::function<void(int percent)>;

// Sends a packed report as the options say. Runs on any thread.
class ReportSender
{
public:
    virtual ~ReportSender() = default;
    // Throws std::runtime_error naming the target and the reason when sending fails.
    virtual void send(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress) = 0;
};

// The form field of an HTTP upload that carries the zip; the custom fields travel beside it.
inline constexpr const char *ReportUploadField = "report";

// Network sending by libcurl (SMTP, HTTP, HTTPS, FTP) and the desktop's mail client (xdg-email).
class CurlReportSender : public ReportSender
{
public:
    struct MailExchanger
    {
        QString host;
        int port = 25;
    };
    // The mail exchanger of a domain; QDnsLookup by default.
    using MxResolver = std::function<MailExchanger(const QString &domain)>;
    // Starts a program without waiting; QProcess::startDetached by default.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    CurlReportSender();
    void setMxResolver(MxResolver resolver) { m_mxResolver = std::move(resolver); }
    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    // Where the desktop mail client finds the attachment; the system's temporary folder by default.
    void setAttachmentFolder(const QString &folder) { m_attachmentFolder = folder; }

    void send(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress) override;

    static QStringList desktopMailArguments(const SendOptions &options, const QString &attachment);
    static QString uploadUrl(const SendOptions &options, const QString &fileName);
    static MailExchanger lookUpMailExchanger(const QString &domain);

private:
    void sendDesktopMail(const SendOptions &options, const OutgoingReport &report);
    void sendSmtp(const SendOptions &options, const OutgoingReport &report, const QString &serverUrl, bool login,
                  const SendProgress &progress);
    void sendSmtpDirect(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress);
    void sendHttp(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress);
    void sendFtp(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress);

    MxResolver m_mxResolver;
    Launcher m_launcher;
    QString m_attachmentFolder;
};
