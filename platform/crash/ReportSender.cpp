/*
 * Sends a packed report by mail, to a web server, or both, using libcurl. send() runs the chosen
 * mail mode first and the chosen web mode second, so an exception from the first stops the second.
 * Mail goes one of three ways: to the desktop client via xdg-email with the zip saved as a file;
 * straight to each recipient domain's mail exchanger, found by an MX lookup; or through a
 * configured SMTP server with login. Web uploads either post a multipart form over HTTP(S) or
 * upload the file over FTP. Every transfer shares newHandle's timeouts, its discarded response
 * body and its progress callback, and a failed transfer throws std::runtime_error naming the
 * target and libcurl's reason.
 */
#include "platform/crash/ReportSender.h"

#include <QDir>
#include <QDnsLookup>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    // curl_global_init must not run alongside other libcurl calls, so it runs once per process, on
    // the first handle any sender needs.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One deleter type for the three libcurl object kinds; overload resolution picks the matching free
// call.
struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using MimeHandle = std::unique_ptr<curl_mime, CurlDeleter>;
using ListHandle = std::unique_ptr<curl_slist, CurlDeleter>;

ListHandle appendList(ListHandle list, const QString &item)
{
    // curl_slist_append returns the new head, or null with the old list left intact; the old
    // handle is released only after success, so on a throw the parameter still frees the old list.
    curl_slist *appended = curl_slist_append(list.get(), item.toUtf8().constData());
    if (!appended)
        throw std::runtime_error("out of memory");
    list.release();
    return ListHandle(appended);
}

// Discards what a server answers; the status code is what counts.
size_t discardBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

int reportProgress(void *data, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    const auto *progress = static_cast<const SendProgress *>(data);
    // An empty SendProgress reports nothing, and neither does an upload of unknown size; e.g. 300
    // of 1200 bytes sent reports 25. Returning 0 lets the transfer go on.
    if (*progress && uploadTotal > 0)
        (*progress)(int(uploaded * 100 / uploadTotal));
    return 0;
}

// Reads an upload body from memory.
struct UploadBuffer
{
    const QByteArray *data;
    qsizetype position = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<UploadBuffer *>(userData);
    // Copies at most size*count bytes of what is left; returning 0 at the end tells curl the
    // upload is complete.
    const size_t left = size_t(upload->data->size() - upload->position);
    const size_t chunk = qMin(left, size * count);
    memcpy(buffer, upload->data->constData() + upload->position, chunk);
    upload->position += qsizetype(chunk);
    return chunk;
}

CurlHandle newHandle(const SendProgress &progress, char *errorBuffer)
{
    initialiseCurl();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("libcurl could not be initialised");
    // The handle keeps errorBuffer and progress by address, so both must outlive the transfer;
    // each send function holds them on its stack until perform returns.
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // 30 s to connect and 300 s for the whole transfer.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
    return curl;
}

void perform(CURL *curl, const QString &target, const char *errorBuffer)
{
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        // errorBuffer holds curl's detailed message when curl wrote one; otherwise the generic
        // text for the code is used.
        const QString reason = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        throw std::runtime_error(
            QStringLiteral("Sending the error report to %1 failed: %2").arg(target, reason).toStdString());
    }
}

void setLogin(CURL *curl, const QString &user, const QString &password)
{
    // An empty user means no login at all, and the password is then ignored.
    if (user.isEmpty())
        return;
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.toUtf8().constData());
}

QStringList recipients(const SendOptions &options)
{
    // Splits on semicolons, commas and whitespace and drops empty pieces, e.g. "a@x; b@y,," gives
    // two addresses.
    return options.emailAddresses.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
}

QString withScheme(const QString &url, const QString &scheme)
{
    return url.contains(QLatin1String("://")) ? url : scheme + QStringLiteral("://") + url;
}

} // namespace

CurlReportSender::CurlReportSender()
    : m_mxResolver(&CurlReportSender::lookUpMailExchanger)
    , m_launcher([](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    })
    , m_attachmentFolder(QDir::tempPath())
{
}

void CurlReportSender::send(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress)
{
    switch (options.mailMode) {
    case MailSendMode::None:
        break;
    case MailSendMode::DesktopClient:
        sendDesktopMail(options, report);
        break;
    case MailSendMode::SmtpDirect:
        sendSmtpDirect(options, report, progress);
        break;
    case MailSendMode::SmtpClient:
        // Only SmtpClient uses the configured host and port and logs in.
        sendSmtp(options, report, QStringLiteral("smtp://%1:%2").arg(options.smtpHost).arg(options.smtpPort), true,
                 progress);
        break;
    }
    switch (options.webMode) {
    case WebSendMode::None:
        break;
    case WebSendMode::Http:
        sendHttp(options, report, progress);
        break;
    case WebSendMode::Ftp:
        sendFtp(options, report, progress);
        break;
    }
}

QStringList CurlReportSender::desktopMailArguments(const SendOptions &options, const QString &attachment)
{
    QStringList arguments{QStringLiteral("--utf8"),
                          QStringLiteral("--subject"),
                          options.emailSubject,
                          QStringLiteral("--body"),
                          options.emailMessage,
                          QStringLiteral("--attach"),
                          attachment};
    // Each recipient follows as a separate argument after the attachment path.
    arguments += recipients(options);
    return arguments;
}

QString CurlReportSender::uploadUrl(const SendOptions &options, const QString &fileName)
{
    if (options.webMode == WebSendMode::Ftp) {
        const QString url = withScheme(options.url, QStringLiteral("ftp"));
        return url.endsWith(QLatin1Char('/')) ? url + fileName : url + QLatin1Char('/') + fileName;
    }
    return withScheme(options.url, options.ssl ? QStringLiteral("https") : QStringLiteral("http"));
}

CurlReportSender::MailExchanger CurlReportSender::lookUpMailExchanger(const QString &domain)
{
    QDnsLookup lookup(QDnsLookup::MX, domain);
    QEventLoop loop;
    QObject::connect(&lookup, &QDnsLookup::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    lookup.lookup();
    // A local event loop runs until the lookup finishes or 15 s pass; checking first covers a
    // lookup that was already finished.
    if (!lookup.isFinished())
        loop.exec();
    // A timeout, a DNS error or a domain without MX records all throw.
    if (!lookup.isFinished() || lookup.error() != QDnsLookup::NoError || lookup.mailExchangeRecords().isEmpty())
        throw std::runtime_error(QStringLiteral("No mail exchanger found for the domain %1: %2")
                                     .arg(domain, lookup.errorString())
                                     .toStdString());
    // Records come sorted by preference.
    return {lookup.mailExchangeRecords().constFirst().exchange(), 25};
}

void CurlReportSender::sendDesktopMail(const SendOptions &options, const OutgoingReport &report)
{
    QDir().mkpath(m_attachmentFolder);
    const QString path = QDir(m_attachmentFolder).filePath(report.fileName);
    QFile::remove(path); // never written through a link planted under the name
    QFile file(path);
    // NewOnly fails if the file reappears after the remove, and a short write counts as a failure
    // too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(report.zip) != report.zip.size())
        throw std::runtime_error(QStringLiteral("The error report could not be written to %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    file.close();
    // Only whether xdg-email started is checked; the zip file is not removed here.
    if (!m_launcher(QStringLiteral("xdg-email"), desktopMailArguments(options, path)))
        throw std::runtime_error("The desktop mail client could not be started (xdg-email).");
}

void CurlReportSender::sendSmtpDirect(const SendOptions &options, const OutgoingReport &report,
                                      const SendProgress &progress)
{
    // One delivery per recipient domain, to that domain's mail exchanger.
    QStringList domains;
    for (const QString &address : recipients(options)) {
        const QString domain = address.section(QLatin1Char('@'), 1).toLower();
        if (!domain.isEmpty() && !domains.contains(domain))
            domains.append(domain);
    }
    if (domains.isEmpty())
        throw std::runtime_error("The error report has no recipient address.");
    for (const QString &domain : domains) {
        // Each delivery gets a copy of the options that lists only that domain's addresses, e.g.
        // "a@x;b@y;c@x" gives "a@x;c@x" for x and "b@y" for y.
        SendOptions perDomain = options;
        QStringList addresses;
        for (const QString &address : recipients(options)) {
            if (address.section(QLatin1Char('@'), 1).toLower() == domain)
                addresses.append(address);
        }
        perDomain.emailAddresses = addresses.join(QLatin1Char(';'));
        // A domain without a usable exchanger throws and ends the loop, so later domains are not
        // sent.
        const MailExchanger exchanger = m_mxResolver(domain);
        // Direct delivery never logs in.
        sendSmtp(perDomain, report, QStringLiteral("smtp://%1:%2").arg(exchanger.host).arg(exchanger.port), false,
                 progress);
    }
}

void CurlReportSender::sendSmtp(const SendOptions &options, const OutgoingReport &report, const QString &serverUrl,
                                bool login, const SendProgress &progress)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = newHandle(progress, errorBuffer);
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, serverUrl.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_TRY)); // STARTTLS where offered
    if (login)
        setLogin(handle, options.smtpUserId, options.smtpPassword);
    // SMTP envelope addresses are given in angle brackets, for both sender and recipients.
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, QStringLiteral("<%1>").arg(options.smtpFrom).toUtf8().constData());

    ListHandle rcpt;
    for (const QString &address : recipients(options))
        rcpt = appendList(std::move(rcpt), QStringLiteral("<%1>").arg(address));
    // No recipients throws before any connection is made.
    if (!rcpt)
        throw std::runtime_error("The error report has no recipient address.");
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());

    ListHandle headers;
    headers = appendList(std::move(headers), QStringLiteral("From: <%1>").arg(options.smtpFrom));
    headers = appendList(std::move(headers), QStringLiteral("To: ") + recipients(options).join(QStringLiteral(", ")));
    headers = appendList(std::move(headers), QStringLiteral("Subject: ") + options.emailSubject);
    // With a MIME post, libcurl takes the mail's header lines from CURLOPT_HTTPHEADER for SMTP as
    // well.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    MimeHandle mime(curl_mime_init(handle));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray message = options.emailMessage.toUtf8();
    // curl_mime_data copies its data, so the local message buffer can be released before the
    // transfer runs.
    curl_mime_data(text, message.constData(), size_t(message.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mimepart *attachment = curl_mime_addpart(mime.get());
    curl_mime_data(attachment, report.zip.constData(), size_t(report.zip.size()));
    curl_mime_type(attachment, "application/zip");
    curl_mime_filename(attachment, report.fileName.toUtf8().constData());
    // Base64 lets the binary zip survive mail transport.
    curl_mime_encoder(attachment, "base64");
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());

    perform(handle, serverUrl, errorBuffer);
}

void CurlReportSender::sendHttp(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = newHandle(progress, errorBuffer);
    CURL *handle = curl.get();
    const QString url = uploadUrl(options, report.fileName);
    curl_easy_setopt(handle, CURLOPT_URL, url.toUtf8().constData());
    // A port of 0 leaves curl on the URL's or the scheme's default port.
    curl_easy_setopt(handle, CURLOPT_PORT, long(options.port));
    // Since the response body is discarded, an HTTP status of 400 or above is the only sign of
    // failure, and this option turns it into a failed transfer.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    setLogin(handle, options.webUser, options.webPassword);

    MimeHandle mime(curl_mime_init(handle));
    curl_mimepart *file = curl_mime_addpart(mime.get());
    curl_mime_name(file, ReportUploadField);
    curl_mime_data(file, report.zip.constData(), size_t(report.zip.size()));
    curl_mime_filename(file, report.fileName.toUtf8().constData());
    curl_mime_type(file, "application/zip");
    // Each custom field "name=value" becomes its own form part; "a=b=c" sends name a with value
    // "b=c", and a field without '=' sends an empty value.
    for (const QString &field : report.customFields) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        curl_mime_name(part, field.section(QLatin1Char('='), 0, 0).toUtf8().constData());
        const QByteArray value = field.section(QLatin1Char('='), 1).toUtf8();
        curl_mime_data(part, value.constData(), size_t(value.size()));
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    // No "Expect: 100-continue" round trip; many upload services never answer it.
    ListHandle headers = appendList(ListHandle(), QStringLiteral("Expect:"));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    perform(handle, url, errorBuffer);
}

void CurlReportSender::sendFtp(const SendOptions &options, const OutgoingReport &report, const SendProgress &progress)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = newHandle(progress, errorBuffer);
    CURL *handle = curl.get();
    const QString url = uploadUrl(options, report.fileName);
    curl_easy_setopt(handle, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_PORT, long(options.port));
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    setLogin(handle, options.webUser, options.webPassword);
    // The upload state lives in this stack frame until perform returns, because curl reads it
    // through readUpload.
    UploadBuffer upload{&report.zip};
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    // Giving the size up front tells the server the file's length and lets the progress callback
    // report percentages.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(report.zip.size()));

    perform(handle, url, errorBuffer);
}
