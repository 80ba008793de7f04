/*
 * Checks the splash form: how its progress bar and captions move as steps advance, which version
 * text it shows, and InitializeObjects, which builds a list of objects in order with or without a
 * splash. Whether InitializeObjects finishes or throws, it must leave no splash window and no
 * override cursor behind. RecordingSplash logs every bar value into static vectors, and Created
 * logs the bar position current at its construction. Together they show that each step is
 * displayed before its object is made.
 */
#include "framework/app/fmSplash.h"
#include "framework/forms/KvApplicationInfo.h"
#include "platform/system/Exceptions.h"
#include "platform/system/VersionInfo.h"

#include <gtest/gtest.h>

#include "support/Components.h"
#include "support/QtPrinters.h"

#include <QApplication>

namespace {

// Counts the top-level widgets that are splashes; the tests expect zero once InitializeObjects
// returns or throws.
int liveSplashes()
{
    int count = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        count += qobject_cast<const TfrmSplash *>(window) ? 1 : 0;
    return count;
}

} // namespace

TEST(SplashTest, EightStepsFillTheBarInWholePercentsWithTrimmedCaptions)
{
    const auto splash = constructForm<TfrmSplash>();
    // Before any step the splash reports 10 steps, an empty bar, hidden labels and a "..."
    // caption.
    EXPECT_EQ(splash->MaxSteps(), 10);
    EXPECT_EQ(component<QProgressBar>(*splash, "pbarPrimary")->value(), 0);
    EXPECT_TRUE(component<QLabel>(*splash, "lblPROGRAM_GROUP")->isHidden());
    EXPECT_TRUE(component<QLabel>(*splash, "lblMODULE_NAME")->isHidden());
    EXPECT_TRUE(component<QLabel>(*splash, "lblVERSION_NO")->isHidden());
    EXPECT_TRUE(component<QLabel>(*splash, "lblPrimaryCaption")->isHidden());
    EXPECT_EQ(component<QLabel>(*splash, "lblPrimaryCaption")->text(), QStringLiteral("..."));

    const char *names[] = {"Server Access Tables", "Configuration Tables", "Employee Master Tables", "MNI Tables",
                           "  Tamor Tables  ",     "User Interface",       "User Interface",         "User Interface"};
    // Each value is the step times 100 over 8, truncated: step 1 gives 12 (from 12.5), step 3
    // gives 37 (from 37.5), and step 8 gives 100.
    const int expected[] = {12, 25, 37, 50, 62, 75, 87, 100};
    for (int i = 0; i < 8; ++i) {
        splash->PrimaryStepIt(8, QString::fromLatin1(names[i]));
        EXPECT_EQ(component<QProgressBar>(*splash, "pbarPrimary")->value(), expected[i]) << "step " << i + 1;
        // The first step is what makes the group, module and version labels visible.
        if (i == 0) {
            EXPECT_FALSE(component<QLabel>(*splash, "lblPROGRAM_GROUP")->isHidden());
            EXPECT_FALSE(component<QLabel>(*splash, "lblMODULE_NAME")->isHidden());
            EXPECT_FALSE(component<QLabel>(*splash, "lblVERSION_NO")->isHidden());
        }
        // The fifth name has spaces around it, and the caption shows it trimmed inside the
        // brackets.
        if (i == 4) {
            EXPECT_EQ(component<QLabel>(*splash, "lblPrimaryCaption")->text(),
                      QStringLiteral("Initializing [Tamor Tables]..."));
        }
    }
    EXPECT_EQ(splash->PrimaryStepCount(), 8);

    // Steps past the count keep the bar full.
    splash->PrimaryStepIt(8, QStringLiteral("User Interface"));
    EXPECT_EQ(component<QProgressBar>(*splash, "pbarPrimary")->value(), 100);
}

TEST(SplashTest, ShowsTheVersionRecordUnlessTheApplicationInformationNamesTheModule)
{
    KvApplicationInfoInitialization();
    const VersionInfo version = VersionInfo::program();
    {
        const auto splash = constructForm<TfrmSplash>();
        // With no long names set, the labels take their text from the program's version record.
        EXPECT_EQ(component<QLabel>(*splash, "lblPROGRAM_GROUP")->text(), version.fileDescription());
        EXPECT_EQ(component<QLabel>(*splash, "lblMODULE_NAME")->text(), version.productName());
        EXPECT_EQ(component<QLabel>(*splash, "lblVERSION_NO")->text(),
                  QStringLiteral("Version ") + version.fileVersion());
    }
    // Once names are set, LongName is what ProgramGroup reports and LongGroupName fills
    // lblMODULE_NAME.
    ApplicationInfo->setLongName(QStringLiteral("Civil Process"));
    ApplicationInfo->setLongGroupName(QStringLiteral("Sheriff Records"));
    {
        const auto splash = constructForm<TfrmSplash>();
        EXPECT_EQ(splash->ProgramGroup(), QStringLiteral("Civil Process"));
        EXPECT_EQ(component<QLabel>(*splash, "lblMODULE_NAME")->text(), QStringLiteral("Sheriff Records"));
    }
    // Finalization leaves ApplicationInfo null, so later tests start without it.
    KvApplicationInfoFinalization();
    EXPECT_EQ(ApplicationInfo, nullptr);
}

namespace {

// Remembers every bar position a splash of this class shows, and its step count.
class RecordingSplash : public TfrmSplash
{
public:
    // Clearing in the constructor makes the vectors describe only the most recently built splash;
    // maxSteps is refreshed on each bar change.
    RecordingSplash()
    {
        positions.clear();
        connect(pbarPrimary, &QProgressBar::valueChanged, this, [this](int value) {
            positions.push_back(value);
            maxSteps = MaxSteps();
        });
    }
    static inline std::vector<int> positions;
    static inline int maxSteps = 0;
};

class Created : public QObject
{
    Q_OBJECT

public:
    // Logs -1 when no bar position has been recorded yet.
    Created() { constructed.push_back(RecordingSplash::positions.empty() ? -1 : RecordingSplash::positions.back()); }
    void AfterConstruction() { }
    static inline std::vector<int> constructed;
};

class Refused : public QObject
{
    Q_OBJECT

public:
    // Throws from the constructor, so the step that would build it never gets an object.
    Refused() { throw EDatabaseError(QStringLiteral("Tollvik.ini not found.")); }
    void AfterConstruction() { }
};

} // namespace

TEST(SplashTest, InitializeObjectsRunsTheListUnderASplash)
{
    ApplicationForms forms;
    Created *first = nullptr, *second = nullptr, *third = nullptr;
    Created::constructed.clear();
    // Three entries give a four-step bar: the objects are built at 25, 50 and 75, and a last step
    // fills the bar to 100.
    TfrmSplash::InitializeObjects<RecordingSplash>({{first, QStringLiteral("One"), true},
                                                    {second, QStringLiteral("Two"), false},
                                                    {third, QStringLiteral("Three"), true}},
                                                   true, forms);
    EXPECT_TRUE(first && second && third);
    EXPECT_EQ(RecordingSplash::maxSteps, 4);
    EXPECT_EQ(Created::constructed, (std::vector<int>{25, 50, 75})); // each step shown before its object
    EXPECT_EQ(RecordingSplash::positions.back(), 100);
    EXPECT_EQ(liveSplashes(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    forms.destroyAll();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST(SplashTest, InitializeObjectsWithoutASplashOnlyCreatesAndAnEmptyListDoesNothing)
{
    ApplicationForms forms;
    Created *only = nullptr;
    // A RecordingSplash constructor would clear this -7, so its survival proves that no splash was
    // built by either call.
    RecordingSplash::positions.assign({-7});
    // An empty list adds nothing to forms.
    TfrmSplash::InitializeObjects<RecordingSplash>({}, true, forms);
    EXPECT_TRUE(forms.isEmpty());
    TfrmSplash::InitializeObjects<RecordingSplash>({{only, QStringLiteral("Only"), true}}, false, forms);
    EXPECT_NE(only, nullptr);
    EXPECT_EQ(RecordingSplash::positions, std::vector<int>{-7}); // no splash was ever built
}

TEST(SplashTest, InitializeObjectsFreesTheSplashWhenAStepFails)
{
    ApplicationForms forms;
    Created *before = nullptr, *after = nullptr;
    Refused *refused = nullptr;
    // The second entry's constructor throws, so the third is never built, and the exception leaves
    // InitializeObjects only after the splash and cursor are gone.
    EXPECT_THROW(TfrmSplash::InitializeObjects({{before, QStringLiteral("Before"), true},
                                                {refused, QStringLiteral("Server Access Tables"), true},
                                                {after, QStringLiteral("After"), true}},
                                               true, forms),
                 EDatabaseError);
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(liveSplashes(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

#include "SplashTest.moc"
