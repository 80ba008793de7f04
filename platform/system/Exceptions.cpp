#include "platform/system/Exceptions.h"

Exception::Exception(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::setMessage(const QString &message)
{
    m_message = message;
    m_what = message.toUtf8();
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
