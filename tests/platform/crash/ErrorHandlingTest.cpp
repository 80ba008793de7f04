/*
 * Tests the process-wide error handler that guarded reports to: guarded runs a callable and passes
 * whatever it throws to the handler in force. The minimal handler shows each message in the
 * ordinary box titled Tamorix and stays silent for EAbort. installErrorHandler puts a handler in
 * force and returns the previous one, and null goes back to the standard one.
 * setStandardErrorHandler builds and applies a new standard handler only while the standard one is
 * in force.
 */
#include "platform/crash/MinimalErrorHandler.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"

#include <gtest/gtest.h>

#include "support/MessageBoxRecorder.h"
#include "support/QtPrinters.h"

#include <stdexcept>

namespace {

// Counts both kinds of notification. Its skip list does nothing and it never reports a class as
// skipped, so every error that reaches it is counted.
class CountingHandler : public ErrorHandler
{
public:
    void notify(const std::exception &) override { ++notified; }
    void notifyUnknown() override { ++notified; }
    void skipExceptionClass(std::type_index) override { }
    bool isSkipped(const std::exception &) const override { return false; }
    int notified = 0;
};

} // namespace

// Of five errors, the two EAbort ones show nothing, whether they come through guarded or straight
// through notify. A thrown int is an unknown error, but its box still has a non-empty text.
TEST(ErrorHandlingTest, MinimalHandlerShowsTheMessageInTheOrdinaryBoxAndKeepsAbortSilent)
{
    ErrorBoxRecorder boxes;
    guarded([] { throw EDatabaseError(QStringLiteral("Table 'tmr_docs' is locked.")); });
    guarded([] { throw std::runtime_error("bad_alloc stand-in"); });
    guarded([] { throw EAbort(); });
    guarded([] { throw 42; });
    errorHandler().notify(EAbort());

    ASSERT_EQ(boxes.messages.size(), 3);
    EXPECT_EQ(boxes.messages.at(0), QStringLiteral("Table 'tmr_docs' is locked."));
    EXPECT_EQ(boxes.messages.at(1), QStringLiteral("bad_alloc stand-in"));
    EXPECT_FALSE(boxes.messages.at(2).isEmpty());
    EXPECT_EQ(boxes.titles, QStringList(3, QStringLiteral("Tamorix")));
}

// The skip list matches the exact dynamic type, and registering a class twice has the same effect
// as once. EDatabaseError, the base, stays unskipped.
TEST(ErrorHandlingTest, SkipListMatchesTheExactDynamicTypeOnce)
{
    MinimalErrorHandler handler;
    handler.skipExceptionClass(typeid(EDBEditError));
    handler.skipExceptionClass(typeid(EDBEditError));

    EXPECT_TRUE(handler.isSkipped(EDBEditError(QStringLiteral("Field 'Name' must have a value."))));
    EXPECT_FALSE(handler.isSkipped(EDatabaseError(QStringLiteral("x")))); // the base is not skipped
    EXPECT_FALSE(handler.isSkipped(EConvertError(QStringLiteral("x"))));

    // A skipped class still reaches the user through the ordinary box.
    ErrorBoxRecorder boxes;
    handler.notify(EDBEditError(QStringLiteral("Field 'Name' must have a value.")));
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("Field 'Name' must have a value.")});
}

// The EAbort does not raise the count, so it is dropped before the installed handler sees it. The
// earlier handler is put back at the end so the global state does not leak into other tests.
TEST(ErrorHandlingTest, InstalledHandlerReceivesErrorsUntilTheMinimalOneIsRestored)
{
    auto counting = std::make_unique<CountingHandler>();
    CountingHandler *installed = counting.get();
    std::unique_ptr<ErrorHandler> previous = installErrorHandler(std::move(counting));

    ErrorBoxRecorder boxes;
    guarded([] { throw Exception(QStringLiteral("first")); });
    guarded([] { throw EAbort(); }); // silent before any handler sees it
    EXPECT_EQ(installed->notified, 1);
    EXPECT_TRUE(boxes.messages.isEmpty());

    installErrorHandler(nullptr); // back to the minimal handler
    guarded([] { throw Exception(QStringLiteral("second")); });
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("second")});
    installErrorHandler(std::move(previous));
}

// The factory runs when the standard handler is set while the standard one is in force (made
// becomes 1). It does not run while another handler is installed, and only runs again once null
// brings the standard one back (made becomes 2). At that point standard points at the new handler,
// which has seen one error. No box appears until setAsStandard makes the minimal handler standard
// again, which also restores the box for later tests.
TEST(ErrorHandlingTest, TheStandardHandlerSetFromAboveNeverDisplacesAnInstalledOne)
{
    int made = 0;
    CountingHandler *standard = nullptr;
    const auto makeCounting = [&made, &standard] {
        ++made;
        auto handler = std::make_unique<CountingHandler>();
        standard = handler.get();
        return handler;
    };

    ErrorBoxRecorder boxes;
    installErrorHandler(nullptr);
    // While the standard handler is in force, setting another puts the new one in force.
    setStandardErrorHandler(makeCounting);
    EXPECT_EQ(made, 1);
    guarded([] { throw Exception(QStringLiteral("to the standard one")); });
    EXPECT_EQ(standard->notified, 1);

    // An installed handler (the crash reporter's) stays in force; null brings a new standard one.
    auto installed = std::make_unique<CountingHandler>();
    CountingHandler *reporter = installed.get();
    std::unique_ptr<ErrorHandler> previous = installErrorHandler(std::move(installed));
    setStandardErrorHandler(makeCounting);
    EXPECT_EQ(made, 1);
    guarded([] { throw Exception(QStringLiteral("to the reporter")); });
    EXPECT_EQ(reporter->notified, 1);
    previous = installErrorHandler(nullptr);
    EXPECT_EQ(made, 2);
    guarded([] { throw Exception(QStringLiteral("to the standard one again")); });
    EXPECT_EQ(standard->notified, 1);

    EXPECT_TRUE(boxes.messages.isEmpty());
    MinimalErrorHandler::setAsStandard();
    guarded([] { throw Exception(QStringLiteral("in the box")); });
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("in the box")});
}
