/*
 * Tests the process-type choice made through SelectProcessType. Each test sets the categories the
 * user may create on a freshly created module and queues a handler in ModalDialogSteps that drives
 * TfrmTypeProcess once it opens modally. It then calls select(), which writes the result into the
 * fixture's key and category. pending() afterwards tells whether the dialog really showed: 0 means
 * the queued handler ran, and 1 means it never did.
 */
#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/records/fmTypeProcess.h"
#include "framework/data/KvMSAccess.h"
#include "platform/widgets/DbLookupCombo.h"
#include "tests/support/Components.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MnemonicKeys.h"
#include "tests/support/ModalDialogSteps.h"

#include <QTableView>
#include <QTest>

class TypeProcessDialog : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        // When the base setup skipped or failed fatally, the fixture returns without building a
        // module, so nothing is created against an unusable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        module = createModule();
    }
    void TearDown() override
    {
        // The module is destroyed before the base teardown runs, so it never outlives the fixture
        // it was built on.
        module.reset();
        TamorModuleTest::TearDown();
    }

    // key and category are passed by reference, so each call's result or clearing shows in the
    // fields the tests check.
    bool select() { return SelectProcessType(*module->qryTamorProcessTypes, key, category); }

    std::unique_ptr<TdtmTamor> module;
    // Both fields start as "stale", never empty, so a test that expects them empty proves that
    // select() cleared them rather than leaving them untouched.
    QString key = QStringLiteral("stale");
    QString category = QStringLiteral("stale");
};

// Every Alt key of the dialog reaches one control.
TEST_P(TypeProcessDialog, NoTwoControlsShareAnAltKey)
{
    module->SetAvailableCategories({"CLD", "CRI", "DVI", "ENF", "NON"});
    // The handler checks both the menu mnemonics and the Alt keys of every page, then rejects, so
    // select() returns false; pending() at 0 proves the dialog actually opened.
    ModalDialogSteps<TfrmTypeProcess> steps{[&](TfrmTypeProcess *dialog) {
        EXPECT_EQ(clashingMenuKeys(dialog), QStringList());
        EXPECT_EQ(clashingAltKeysOnEveryPage(dialog), QStringList());
        dialog->reject();
    }};
    EXPECT_FALSE(select());
    EXPECT_EQ(steps.pending(), 0);
}

TEST_P(TypeProcessDialog, SeveralTypesPreselectTheFirstNonTypeAndTheChoiceComesBack)
{
    module->SetAvailableCategories({"CLD", "CRI", "DVI", "ENF", "NON"});
    QString preselected;
    QString dropped;
    ModalDialogSteps<TfrmTypeProcess> steps{[&](TfrmTypeProcess *dialog) {
        DbLookupCombo *combo = component<DbLookupCombo>(*dialog, "wdlcProcessType");
        preselected = combo->currentText();
        // Down drops the list; Down and Enter there take the entry below.
        sendKey(combo, Qt::Key_Down);
        // Visibility is sampled right after the first Down, before the next keys move the
        // selection and Return closes the list.
        dropped = combo->listView()->isVisible() ? QStringLiteral("dropped") : QStringLiteral("closed");
        QTest::keyClick(combo->listView(), Qt::Key_Down);
        QTest::keyClick(combo->listView(), Qt::Key_Return);
        // OK accepts the entry below the preselected one, so select() returns true with that row's
        // key and category.
        QTest::mouseClick(component<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
    }};
    EXPECT_TRUE(select());
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(preselected, QStringLiteral("EVICTION SUMMONS")); // the first NON type by description
    EXPECT_EQ(dropped, QStringLiteral("dropped"));
    EXPECT_EQ(key, QStringLiteral("SEEDPROCTYPE0000000010"));
    EXPECT_EQ(category, QStringLiteral("DVI"));
    // After select() returns, the process-type query is no longer active.
    EXPECT_FALSE(module->qryTamorProcessTypes->isActive()); // closed with the dialog
}

TEST_P(TypeProcessDialog, WithoutANonTypeTheFirstTypeIsShownAndCancelGivesNothing)
{
    module->SetAvailableCategories({"CRI", "ENF"});
    QString preselected;
    ModalDialogSteps<TfrmTypeProcess> steps{[&](TfrmTypeProcess *dialog) {
        preselected = component<DbLookupCombo>(*dialog, "wdlcProcessType")->currentText();
        QTest::mouseClick(component<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
    }};
    EXPECT_FALSE(select());
    EXPECT_EQ(preselected, QStringLiteral("CRIMINAL SUMMONS"));
    EXPECT_TRUE(key.isEmpty());
    EXPECT_TRUE(category.isEmpty());

    // Esc cancels as well.
    ModalDialogSteps<TfrmTypeProcess> escape{
        [](TfrmTypeProcess *dialog) { sendKey(component<DbLookupCombo>(*dialog, "wdlcProcessType"), Qt::Key_Escape); }};
    // Escape sent to the combo ends the dialog like Cancel, so select() is false again and the
    // queued step is consumed.
    EXPECT_FALSE(select());
    EXPECT_EQ(escape.pending(), 0);
}

TEST_P(TypeProcessDialog, OneCreatableTypeIsTakenWithoutAskingAndNoneWarns)
{
    // Excludes every DVI type but one, so exactly one creatable type remains and no choice is
    // needed.
    run(*tamor,
        QStringLiteral(
            "UPDATE tamorprocesstypes SET include = 0 WHERE categorycode = 'DVI' AND uniquekey <> 'SEEDPROCTYPE0000000011'"));
    module->SetAvailableCategories({"DVI"});
    // If the dialog ever showed, this handler would reject it and make select() false; it stays
    // pending through both calls below.
    ModalDialogSteps<TfrmTypeProcess> unexpected{[](TfrmTypeProcess *dialog) { dialog->reject(); }};
    EXPECT_TRUE(select());
    EXPECT_EQ(key, QStringLiteral("SEEDPROCTYPE0000000011"));
    EXPECT_EQ(category, QStringLiteral("DVI"));

    // No category the user may create: the warning, and nothing.
    module->ClearAvailableCategories();
    // With no categories, select() warns and fails instead of opening the dialog, and it also
    // clears the "stale" fields.
    EXPECT_FALSE(select());
    EXPECT_TRUE(key.isEmpty());
    EXPECT_TRUE(category.isEmpty());
    EXPECT_EQ(unexpected.pending(), 1); // no dialog showed
    EXPECT_EQ(warnings.messages,
              QStringList{QStringLiteral("No process types are available for the categories you may create.")});
}

TAMORIX_BOTH_ENGINES(TypeProcessDialog);
