/*
 * Builds the exception hierarchy's messages. Exception keeps its message both as a QString and as
 * UTF-8 bytes, so what() can return a pointer that lives as long as the exception. EDatabaseError
 * adds a plain text that replaces an engine's message when shown. textToShow picks the text to
 * show and logs whatever it hides.
 */
#include "platform/system/Exceptions.h"

#include <QtGlobal>

Exception::Exception(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::setMessage(const QString &message)
{
    m_message = message;
    // Both forms change together, so what() and message() never disagree.
    m_what = message.toUtf8();
}

EDatabaseError EDatabaseError::fromEngine(const QString &engineText, const QString &plainText)
{
    EDatabaseError error(engineText);
    error.m_plainText = plainText;
    return error;
}

QString EDatabaseError::engineFailureText()
{
    return QStringLiteral("The database could not carry out this step. The details were written to the error log; "
                          "if it happens again, tell your administrator.");
}

QString EDatabaseError::userText() const
{
    // An empty plain text passed to fromEngine leaves the engine's text as the one shown.
    return hasEngineText() ? m_plainText : message();
}

QString textToShow(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    if (!own)
        return QString::fromUtf8(error.what());
    const QString shown = own->userText();
    // Logged as a warning only when the shown text differs from the message, so the engine's
    // details stay in the log.
    if (shown != own->message())
        qWarning("Tamorix: %s [%s]", qPrintable(own->message()), qPrintable(shown));
    return shown;
}

EAbort::EAbort()
    : Exception(QStringLiteral("Operation aborted"))
{
}

QString EConnectionLost::retryText()
{
    return QStringLiteral("The connection to the database was lost; please try again.");
}

QString EConnectionLost::changeLostText()
{
    return QStringLiteral("The connection to the database was lost; your last change was not saved.");
}

EConnectionLost::EConnectionLost(const QString &message)
    : EDatabaseError(message)
{
}

EDatabaseBusy::EDatabaseBusy()
    : EDatabaseError(QStringLiteral("Another user is saving; try again in a moment."))
{
}
