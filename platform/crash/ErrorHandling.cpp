#include "platform/crash/ErrorHandling.h"

#include "platform/crash/MinimalErrorHandler.h"
#include "platform/system/Exceptions.h"

#include <cstdio>

namespace {

std::unique_ptr<ErrorHandler> &installed()
{
    static std::unique_ptr<ErrorHandler> handler = std::make_unique<MinimalErrorHandler>();
    return handler;
}

} // namespace

ErrorHandler &errorHandler()
{
    return *installed();
}

std::unique_ptr<ErrorHandler> installErrorHandler(std::unique_ptr<ErrorHandler> handler)
{
    std::unique_ptr<ErrorHandler> previous = std::move(installed());
    installed() = handler ? std::move(handler) : std::make_unique<MinimalErrorHandler>();
    return previous;
}

void handleCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const EAbort &) {
            // silent by design
        } catch (const std::exception &error) {
            errorHandler().notify(error);
        } catch (...) {
            errorHandler().notifyUnknown();
        }
    } catch (...) {
        // A handler that breaks its promise not to throw must not take the program down here.
        std::fprintf(stderr, "Tamorix: the error handler failed\n");
    }
}
