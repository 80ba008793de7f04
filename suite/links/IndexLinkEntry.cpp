/*
 * Carries a link call from the C entry points to the search dialog. link() finds the parent window
 * from the handle stored by setAppHandle(), opens the program's index connection, runs the dialog
 * modally and copies the chosen number into the caller's buffer. Errors of Exception or
 * std::exception type are caught and shown in a box.
 */
#include "suite/links/IndexLinkEntry.h"

#include "framework/config/KvConfigInfo.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"
#include "suite/links/IndexLinkDialog.h"
#include "suite/links/IndexLinkSearch.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <cstring>

namespace {

std::uintptr_t appHandle = 0;

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// The program's connection to the index database, looked up by program name as the program
// looks up its own: the suite INI file, then its ConnectLib row.
std::unique_ptr<SqlConnection> indexConnection(const QString &programId)
{
    TKvConfigInfo config;
    const QString connectionString = config.GetConnectString(programId);
    if (connectionString.isEmpty())
        throw EDatabaseError(QStringLiteral("No connection for program %1 in %2.").arg(programId, config.TollvikIni()));
    return SqlConnection::open(connectionString);
}

QString chooseNumber(const IndexLinkSearch &search, const QString &number, const QString &caller, QWidget *parent)
{
    const std::unique_ptr<SqlConnection> connection = indexConnection(search.programId());
    // Declared after the connection so it is destroyed first, since the dialog holds a reference
    // to *connection.
    IndexLinkDialog dialog(search, *connection, number, caller, parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenNumber();
}

} // namespace

void IndexLinkEntry::setAppHandle(std::uintptr_t handle)
{
    appHandle = handle;
}

void IndexLinkEntry::link(const IndexLinkSearch &search, const char *number, const char *userName, const char *caller,
                          char *buffer)
{
    // Without a buffer or a QApplication no result can be written or no widget shown, so the call
    // returns leaving the buffer untouched.
    Q_UNUSED(userName)
    if (!buffer || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // A handle that names no widget of this process gives a null parent and an unparented dialog.
    QWidget *parent = appHandle ? QWidget::find(WId(appHandle)) : nullptr;
    try {
        const QByteArray chosen = chooseNumber(search, text(number).trimmed(), text(caller), parent).toUtf8();
        if (chosen.isEmpty())
            return;
        // The buffer must hold MaxNumberLength + 1 bytes: a 30-byte number is cut to 24 bytes and
        // the zero goes at index 24.
        const std::size_t length = std::min<std::size_t>(std::size_t(chosen.size()), MaxNumberLength);
        std::memcpy(buffer, chosen.constData(), length);
        buffer[length] = '\0';
    } catch (const Exception &error) {
        MessageBoxes::error(parent, search.title(), textToShow(error));
    } catch (const std::exception &error) {
        MessageBoxes::error(parent, search.title(), QString::fromLocal8Bit(error.what()));
    }
}
