/*
 * Wraps QApplication::notify: an escaping exception goes to handleCurrentException, or, inside
 * runUnprotected, is parked in m_pending so that rethrowPending can rethrow it after the function
 * returns.
 */
#include "platform/crash/GuardedApplication.h"

#include "platform/crash/MinimalErrorHandler.h"
#include "platform/system/ErrorHandling.h"

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    MinimalErrorHandler::setAsStandard();
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Only the first exception is kept; later ones are handled at once.
        if (m_unprotectedDepth > 0 && !m_pending)
            m_pending = std::current_exception();
        else
            handleCurrentException();
    }
    return false;
}

void GuardedApplication::rethrowPending()
{
    if (!m_pending)
        return;
    std::exception_ptr error = m_pending;
    m_pending = nullptr;
    std::rethrow_exception(error);
}
