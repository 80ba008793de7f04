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
