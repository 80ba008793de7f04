/*
 * Tests ApplicationForms, RunProgram and ProgramModules with small data modules and forms that log
 * what they do into one shared list. CreateForm constructs an object, stores it in the caller's
 * pointer and then runs its creation handler; destroyAll frees objects in reverse order and nulls
 * those pointers, while the destructor frees them without writing to the pointers. RunProgram runs
 * named startup steps: an error from a creation handler is shown in a box and startup goes on,
 * while an error from a constructor ends it with exit code 1. With a main window it runs the event
 * loop. ProgramModules initialises in order and finalises, in reverse, only what succeeded.
 */
#include "framework/app/ApplicationForms.h"
#include "framework/app/DataModule.h"
#include "framework/app/ProgramModules.h"
#include "framework/app/ProgramStartup.h"
#include "framework/app/fmSplash.h"
#include "platform/system/Exceptions.h"

#include <gtest/gtest.h>

#include "support/MessageBoxRecorder.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QTimer>
#include <cstring>
#include <new>

namespace {

// Cleared by SetUp before each StartupTest, so each test compares only its own entries.
QStringList events; // what the objects below did, in order

class dtmFirst : public DataModule
{
public:
    dtmFirst() { events << QStringLiteral("construct dtmFirst"); }
    ~dtmFirst() override { events << QStringLiteral("destroy dtmFirst"); }
    void DataModuleCreate() override { events << QStringLiteral("create dtmFirst"); }
};

// A data module whose creation handler fails, as when a server refuses a connection.
class dtmOffline : public DataModule
{
public:
    ~dtmOffline() override { events << QStringLiteral("destroy dtmOffline"); }
    // Fails after construction, so the object already exists and is stored in its global.
    void DataModuleCreate() override { throw EDatabaseError(QStringLiteral("could not connect to server")); }
};

// A data module whose stored definition cannot be read.
class dtmMissingIni : public DataModule
{
public:
    // Fails inside the constructor, so no object is created and its global stays null.
    dtmMissingIni() { throw Exception(QStringLiteral("Tollvik.ini not found.")); }
};

class frmMain : public TNoxThemeForm
{
public:
    frmMain() { events << QStringLiteral("construct frmMain"); }
    ~frmMain() override { events << QStringLiteral("destroy frmMain"); }
    void FormCreate() override { events << QStringLiteral("create frmMain"); }
};

class frmSecond : public TNoxThemeForm
{
public:
    ~frmSecond() override { events << QStringLiteral("destroy frmSecond"); }
};

// A main window that closes itself once it is shown, ending the event loop.
class frmClosing : public TNoxThemeForm
{
protected:
    void showEvent(QShowEvent *) override
    {
        events << QStringLiteral("shown");
        // A zero-delay timer closes the window after the show event returns, which ends the event
        // loop.
        QTimer::singleShot(0, this, &QWidget::close);
    }
};

// A main window whose first show fails (the login of its show handler cannot run).
class frmFailingShow : public TNoxThemeForm
{
protected:
    void showEvent(QShowEvent *) override { throw EDatabaseError(QStringLiteral("login failed")); }
};

// Each global is the variable that CreateForm fills and destroyAll sets back to null.
dtmFirst *dtmFirstGlobal = nullptr;
dtmOffline *dtmOfflineGlobal = nullptr;
dtmMissingIni *dtmMissingIniGlobal = nullptr;
frmMain *frmMainGlobal = nullptr;
frmSecond *frmSecondGlobal = nullptr;

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override { events.clear(); }
    static StartupOptions noHold() { return StartupOptions{std::chrono::milliseconds(0)}; }
    // Collects the error boxes' texts in messages in place of showing them.
    ErrorBoxRecorder boxes;
};

} // namespace

TEST_F(StartupTest, CreationCallAssignsTheGlobalBeforeTheHandlerAndDestroysInReverse)
{
    ApplicationForms forms;
    forms.CreateForm(dtmFirstGlobal);
    forms.CreateForm(frmMainGlobal);
    forms.CreateForm(frmSecondGlobal);
    // dtmFirst was created first, but only a form can become the main form.
    EXPECT_EQ(forms.MainForm(), frmMainGlobal) << "the first form, never a data module";
    // Each handler runs right after its own construction, before the next object is built;
    // frmSecond logs nothing while being created.
    EXPECT_EQ(events, (QStringList{"construct dtmFirst", "create dtmFirst", "construct frmMain", "create frmMain"}));

    events.clear();
    forms.destroyAll();
    // Destroyed in the reverse of creation order.
    EXPECT_EQ(events, (QStringList{"destroy frmSecond", "destroy frmMain", "destroy dtmFirst"}));
    EXPECT_EQ(dtmFirstGlobal, nullptr);
    EXPECT_EQ(frmMainGlobal, nullptr);
    EXPECT_EQ(frmSecondGlobal, nullptr);
    EXPECT_EQ(forms.MainForm(), nullptr);
}

// A caller's variable may end before the forms do (a test's local declared after them): the
// forms' destructor frees the object without writing to the variable.
TEST_F(StartupTest, TheDestructorNeverWritesToTheCallersVariables)
{
    // The variable's storage outlives the variable here, as a finished stack frame's does, so
    // a late write would show.
    alignas(frmSecond *) unsigned char storage[sizeof(frmSecond *)];
    // Placement new puts the pointer in raw bytes that stay readable after the forms are gone, so
    // a late write by the destructor would show in them.
    frmSecond *&variable = *new (storage) frmSecond *(nullptr);
    frmSecond *created = nullptr;
    {
        ApplicationForms forms;
        created = forms.CreateForm(variable);
        ASSERT_EQ(variable, created);
        events.clear();
    }
    EXPECT_EQ(events, QStringList{QStringLiteral("destroy frmSecond")});
    frmSecond *left = nullptr;
    // Reads the bytes directly, without going through the variable.
    std::memcpy(&left, storage, sizeof left);
    EXPECT_EQ(left, created) << "the destructor wrote to a variable that may be gone";
}

TEST_F(StartupTest, CreationHandlerErrorIsShownAndStartupGoesOn)
{
    ApplicationForms forms;
    // The last step has a name but no function to run.
    const std::vector<StartupStep> steps = {
        {QStringLiteral("Server Access Tables"), [](ApplicationForms &f) { f.CreateForm(dtmOfflineGlobal); }},
        {QStringLiteral("Configuration Tables"), [](ApplicationForms &f) { f.CreateForm(dtmFirstGlobal); }},
        {QStringLiteral("User Interface"), {}},
    };
    // Exit code 0 without a main window; the failed handler only adds a box.
    EXPECT_EQ(RunProgram(forms, steps, noHold()), 0); // no main window: ends after the splash
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("could not connect to server")});
    EXPECT_NE(dtmOfflineGlobal, nullptr) << "the object exists though its handler failed";
    EXPECT_NE(dtmFirstGlobal, nullptr);
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tamorix"));

    forms.destroyAll();
    // dtmOffline logs no construction and its handler throws before logging, so it shows up only
    // in its destruction, last because it was created first.
    EXPECT_EQ(events, (QStringList{"construct dtmFirst", "create dtmFirst", "destroy dtmFirst", "destroy dtmOffline"}));
}

TEST_F(StartupTest, DefinitionErrorEndsStartupThroughTheNotificationWithoutTheSplash)
{
    ApplicationForms forms;
    bool laterStepRan = false;
    const std::vector<StartupStep> steps = {
        {QStringLiteral("Server Access Tables"), [](ApplicationForms &f) { f.CreateForm(dtmMissingIniGlobal); }},
        {QStringLiteral("Configuration Tables"), [&](ApplicationForms &) { laterStepRan = true; }},
    };
    EXPECT_EQ(RunProgram(forms, steps, noHold()), 1);
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("Tollvik.ini not found.")});
    EXPECT_FALSE(laterStepRan);
    // A failed constructor leaves the global null, adds nothing to forms, and stops the later
    // steps.
    EXPECT_EQ(dtmMissingIniGlobal, nullptr);
    EXPECT_TRUE(forms.isEmpty());
    // No splash window remains after a failed startup.
    for (const QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<const TfrmSplash *>(window), nullptr);
}

TEST_F(StartupTest, MainWindowRunsTheLoopAndItsFailingFirstShowEndsTheProgram)
{
    {
        ApplicationForms forms;
        frmClosing *main = nullptr;
        const std::vector<StartupStep> steps = {
            {QStringLiteral("User Interface"), [&](ApplicationForms &f) { f.CreateForm(main); }},
        };
        EXPECT_EQ(RunProgram(forms, steps, noHold()), 0);
        // The window was shown once and then closed itself, ending the loop with code 0 and no
        // error box.
        EXPECT_EQ(events, QStringList{QStringLiteral("shown")});
        EXPECT_TRUE(boxes.messages.isEmpty());
    }
    {
        ApplicationForms forms;
        frmFailingShow *main = nullptr;
        const std::vector<StartupStep> steps = {
            {QStringLiteral("User Interface"), [&](ApplicationForms &f) { f.CreateForm(main); }},
        };
        // An exception from the first show is reported in a box and makes RunProgram return 1.
        EXPECT_EQ(RunProgram(forms, steps, noHold()), 1);
        EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("login failed")});
    }
}

TEST(ProgramModulesTest, InitialisedInOrderFinalisedInReverseOnlyWhenInitialised)
{
    QStringList log;
    // Builds a module that logs its initialisation and finalisation, or that throws from
    // initialisation when failing is set.
    auto module = [&log](const char *name, bool failing = false) {
        const QString text = QString::fromLatin1(name);
        return ProgramModule{text,
                             [&log, text, failing] {
                                 if (failing)
                                     throw Exception(text + QStringLiteral(" failed"));
                                 log << QStringLiteral("init ") + text;
                             },
                             [&log, text] { log << QStringLiteral("fin ") + text; }};
    };
    {
        ProgramModules modules({module("KvApplicationInfo"), module("KvHtmlHelp"), module("utRBStorageNone")});
        modules.initializeAll();
        modules.finalizeAll();
        // A second finalizeAll logs nothing.
        modules.finalizeAll(); // once only
    }
    EXPECT_EQ(log, (QStringList{"init KvApplicationInfo", "init KvHtmlHelp", "init utRBStorageNone",
                                "fin utRBStorageNone", "fin KvHtmlHelp", "fin KvApplicationInfo"}));

    log.clear();
    {
        ProgramModules modules({module("KvApplicationInfo"), module("KvHtmlHelp", true), module("utRBStorageNone")});
        // The failing KvHtmlHelp stops the sequence, so utRBStorageNone is never initialised.
        EXPECT_THROW(modules.initializeAll(), Exception);
    } // the destructor finalises what was initialised
    // Only KvApplicationInfo initialised, so it is the only one finalised.
    EXPECT_EQ(log, (QStringList{"init KvApplicationInfo", "fin KvApplicationInfo"}));
}
