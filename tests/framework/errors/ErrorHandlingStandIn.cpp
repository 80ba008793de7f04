// Stand-in for the application's error-handling registry until the program shell provides it.
#include "platform/crash/ErrorHandling.h"

#include "platform/system/Exceptions.h"

namespace {

// Ignores every notification and skips no class; errorHandler() returns it until another handler
// is installed, and again after null is installed.
class NullHandler : public ErrorHandler
{
public:
    void notify(const std::exception &) override {}
    void notifyUnknown() override {}
    void skipExceptionClass(std::type_index) override {}
    bool isSkipped(const std::exception &) const override { return false; }
};

// A function-local static, so a handler exists on first use and errorHandler() never dereferences
// null.
std::unique_ptr<ErrorHandler> &installed()
{
    static std::unique_ptr<ErrorHandler> handler = std::make_unique<NullHandler>();
    return handler;
}

} // namespace

ErrorHandler &errorHandler()
{
    return *installed();
}

// Returns the previous handler so that a caller can put it back later.
std::unique_ptr<ErrorHandler> installErrorHandler(std::unique_ptr<ErrorHandler> handler)
{
    std::unique_ptr<ErrorHandler> previous = std::move(installed());
    installed() = handler ? std::move(handler) : std::make_unique<NullHandler>();
    return previous;
}

// Must run inside a catch block, because the bare throw rethrows the active exception. EAbort is
// dropped silently.
void handleCurrentException() noexcept
{
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        errorHandler().notify(error);
    } catch (...) {
        errorHandler().notifyUnknown();
    }
}
