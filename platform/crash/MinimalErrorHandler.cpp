/*
 * Implements the fallback handler. notify and notifyUnknown both go through report, which logs the
 * full text and shows the display text in the error box. Skipped classes are kept in a vector and
 * compared by exact dynamic type, so classes derived from a skipped type are not skipped; notify
 * itself never consults the list.
 */
#include "platform/crash/MinimalErrorHandler.h"

#include "platform/crash/ErrorBox.h"
#include "platform/system/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

void MinimalErrorHandler::setAsStandard()
{
    setStandardErrorHandler([] { return std::make_unique<MinimalErrorHandler>(); });
}

void MinimalErrorHandler::notify(const std::exception &error)
{
    // dynamic_cast also matches classes derived from EAbort, which stay silent too.
    if (dynamic_cast<const EAbort *>(&error))
        return;
    report(errorLogText(error), textToShow(error));
}

void MinimalErrorHandler::notifyUnknown()
{
    const QString message = QStringLiteral("An error of an unknown kind was raised.");
    report(message, message);
}

void MinimalErrorHandler::skipExceptionClass(std::type_index type)
{
    if (std::find(m_skipped.begin(), m_skipped.end(), type) == m_skipped.end())
        m_skipped.push_back(type);
}

bool MinimalErrorHandler::isSkipped(const std::exception &error) const
{
    return std::find(m_skipped.begin(), m_skipped.end(), std::type_index(typeid(error))) != m_skipped.end();
}

void MinimalErrorHandler::report(const QString &message, const QString &shown)
{
    logError(message);
    // A failure to show the box must not escape notify, which promises never to throw.
    try {
        showErrorBox(shown);
    } catch (...) {
        std::fprintf(stderr, "Tamorix: the error box could not be shown\n");
    }
}
