/*
 * Drives the document form's Sheriff's Fees and Child Support Fines panels with simulated keys and
 * clicks, then checks both the screen and the receipts, receiptfee and nextno tables. SetUp grants
 * the viewer full access in every category, seeds the fee types PURGE, ARREARS and FILING, and
 * sets the RECEIPT counter to 41. Each test adds receipt rows and options directly in SQL, opens a
 * paper with the fixture's show and pressEdit, and edits with typeOver, tab and passThrough. A
 * receipt number drawn when an amount is left reads counter-year-D for a deposit or counter-year-R
 * for a refund, and the counter moving from 41 to 42 shows that a number was consumed. Fine
 * dialogs are scripted with ModalDialogSteps before the click that opens them, and message boxes
 * are recorded and answered through boxes.
 */
#include "courtprocess/records/DocumentFormFixture.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/Currency.h"
#include "platform/widgets/DbCodeCombo.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/RecordViewDialog.h"
#include "support/GridTexts.h"
#include "support/KeyInput.h"
#include "support/ModalDialogSteps.h"
#include "support/RecordViewInput.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace {

// Leaves the focused control as a user does.
void tab()
{
    // Sends Tab to whatever has focus, so the control left is the one focus is actually on, not
    // one named by the caller.
    sendKey(QApplication::focusWidget(), Qt::Key_Tab);
}

// Types over the whole text of an edit, focused as Tab focuses it.
void typeOver(QWidget *edit, const QString &text)
{
    // TabFocusReason makes the edit react as on a real Tab entry; for instance, a money edit drops
    // its mask, as the first test checks. Ctrl+A then selects the whole text so the typed keys
    // replace it.
    edit->setFocus(Qt::TabFocusReason);
    sendKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
    typeKeys(edit, text);
}

} // namespace

// The Sheriff's Fees and Child Support Fines panels of the document form, over the module data
// module on the suite's schema; the viewer is a clerk with full access. The counters' year is
// 2015 (the fixture's Today).
class DocumentFeesTest : public DocumentFormFixture
{
protected:
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // "FA" is given for all five category rights, so no panel is locked for lack of access.
        viewer.rights.xsChildAccess = viewer.rights.xsEnfAccess = viewer.rights.xsNonAccess = QStringLiteral("FA");
        viewer.rights.xsCrimAccess = viewer.rights.xsDviAccess = QStringLiteral("FA");
        // Each fee type gets the code '1'. Its uniquekey is the type name with a prefix, which
        // keeps the three rows distinct.
        for (const char *feeType : {"PURGE", "ARREARS", "FILING"}) {
            run(*tamor, QStringLiteral("INSERT INTO tamorlookup (uniquekey, code, name) VALUES (?, '1', ?)"),
                {QStringLiteral("CLDFEE-") + QLatin1String(feeType), QLatin1String(feeType)});
        }
        // The fee lookup dataset is refreshed so the fine dialog's type list contains the rows
        // just inserted.
        dtmTamor->tblCLDFees->refresh();
        setCounter(41);
    }

    void addDocument(const QString &receiptNo, const QString &category, const QString &status = "NOT SERVED")
    {
        // Status defaults to NOT SERVED, which allows new fines. Payment type K is shown as CHECK.
        run(*tamor,
            QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, status, paymenttype)"
                           " VALUES (?, ?, ?, ?, 'K')"),
            {QStringLiteral("R-") + receiptNo, receiptNo, category, status});
    }
    void setColumn(const QString &receiptNo, const char *name, const QVariant &value)
    {
        // The column name is spliced into the SQL text; only the value and receipt number are
        // bound.
        run(*tamor, QStringLiteral("UPDATE receipts SET %1 = ? WHERE receiptno = ?").arg(QLatin1String(name)),
            {value, receiptNo});
    }
    void addFine(const QString &receiptNo, const QString &type, const QString &amount)
    {
        // The keys count up across one test: FINE001, FINE002 and so on, zero-padded to three
        // digits.
        run(*tamor, QStringLiteral("INSERT INTO receiptfee (uniquekey, receiptno, type, amount) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("FINE%1").arg(++fines, 3, 10, QLatin1Char('0')), receiptNo, type, amount});
    }
    int fineCount(const QString &receiptNo)
    {
        return scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM receiptfee WHERE receiptno = ?"), {receiptNo})
            .toInt();
    }
    // The module's options as the configuration form leaves them.
    void setOptions(bool autoReceipt, bool autoRefundReceipt)
    {
        // Booleans are stored as 0 or 1. The templates dataset is refreshed so the module reads
        // the new options before the form is shown.
        run(*tamor, QStringLiteral("UPDATE templates SET autoreceipt = ?, autorefundreceipt = ?"),
            {int(autoReceipt), int(autoRefundReceipt)});
        dtmTamor->tblTemplates->refresh();
    }
    // The RECEIPT counter's next value; none removes its row.
    void setCounter(std::optional<int> next)
    {
        // Deleting first keeps at most one RECEIPT row. With nullopt no row remains, counter()
        // returns a null QVariant, and toInt() reads it as 0.
        run(*tamor, QStringLiteral("DELETE FROM nextno WHERE type = 'RECEIPT'"));
        if (next)
            run(*tamor,
                QStringLiteral("INSERT INTO nextno (uniquekey, type, nextno) VALUES ('NEXTNORECEIPT', 'RECEIPT', ?)"),
                {*next});
    }
    QVariant counter() { return scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'")); }

    // Into the edit and out again with Tab, leaving its value as it is.
    void passThrough(QWidget *edit)
    {
        // Enters and leaves without typing, to trigger the leave rule on an unchanged value.
        edit->setFocus(Qt::TabFocusReason);
        tab();
    }

    int fines = 0;
};

TEST_P(DocumentFeesTest, TheFeesPanelShowsMoneyPaymentTypesAndReceiptEditsAsConfigured)
{
    const QString paper = QStringLiteral("15-000001ENF");
    addDocument(paper, QStringLiteral("ENF"));
    // 1234.5 stored should show as "$1,234.50": two decimals and thousands separators.
    setColumn(paper, "servicecost", QStringLiteral("1234.5"));
    // Deposit receipt editable, refund receipt kept read-only, both checked below.
    run(*tamor,
        QStringLiteral("UPDATE templates SET allowdepositreceiptnumberedit = 1, allowrefundreceiptnumberedit = 0"));
    dtmTamor->tblTemplates->refresh();
    show(paper);

    EXPECT_EQ(form->dbedServiceCost->text(), QStringLiteral("$1,234.50"));
    EXPECT_EQ(form->dbcbPaymentType->currentText(), QStringLiteral("CHECK"));
    QStringList paymentTypes;
    for (int i = 0; i < form->dbcbPaymentType->count(); ++i)
        paymentTypes << form->dbcbPaymentType->itemText(i);
    EXPECT_EQ(paymentTypes,
              (QStringList{"CHECK", "CASHIER'S CHECK", "CASH", "MONEY ORDER", "TRAVELER'S CHECK", "OTHER", "None"}));
    EXPECT_FALSE(form->dbedDepositReceipt->isReadOnly());
    EXPECT_TRUE(form->dbedRefundReceiptNumber->isReadOnly());
    // The colour behind the text at the box's right end, as painted.
    const auto background = [](QWidget *edit) {
        // Samples a pixel 5 px from the right edge, at mid-height, where no text is drawn, so the
        // pixel is the box's painted background.
        return edit->grab().toImage().pixelColor(edit->width() - 5, edit->height() / 2);
    };
    const QColor window = form->palette().color(QPalette::Window);
    EXPECT_EQ(background(form->dbedRefundReceiptNumber), window) << "read-only, the page locked";

    // Puts the form into Edit; only now does the deposit receipt take the editable Base colour.
    pressEdit();
    // In Edit the field the configuration keeps read-only still looks read-only; the other editable.
    EXPECT_EQ(background(form->dbedRefundReceiptNumber), window) << "read-only in Edit";
    EXPECT_EQ(background(form->dbedDepositReceipt), form->dbedDepositReceipt->palette().color(QPalette::Base));
    EXPECT_NE(background(form->dbedDepositReceipt), window);
    // The plain value while it is edited, typed over, the mask again when left.
    form->dbedServiceCost->setFocus(Qt::TabFocusReason);
    // While focused the edit shows the plain number without "$", so typing does not have to work
    // around the mask.
    EXPECT_FALSE(form->dbedServiceCost->text().contains(QLatin1Char('$')))
        << form->dbedServiceCost->text().toStdString();
    typeOver(form->dbedServiceCost, QStringLiteral("2500.5"));
    tab();
    EXPECT_EQ(form->dbedServiceCost->text(), QStringLiteral("$2,500.50"));
    typeOver(form->dbedOtherFees, QStringLiteral("1000000"));
    tab();
    EXPECT_EQ(form->dbedOtherFees->text(), QStringLiteral("$1,000,000.00"));

    // "None" stores the empty code and shows as "None".
    form->dbcbPaymentType->setFocus(Qt::TabFocusReason);
    // Down is pressed once for each entry after the first; from CHECK at index 0, six presses
    // reach "None", the last of the seven.
    for (int entry = 1; entry < paymentTypes.size(); ++entry)
        sendKey(form->dbcbPaymentType, Qt::Key_Down);
    EXPECT_EQ(form->dbcbPaymentType->currentText(), QStringLiteral("None"));
    typeOver(form->dbedDepositReceipt, QStringLiteral("a-17"));
    // Typed lower case, the deposit receipt shows upper case.
    EXPECT_EQ(form->dbedDepositReceipt->text(), QStringLiteral("A-17"));
    form->dbedRefundReceiptNumber->setFocus(Qt::TabFocusReason);
    // Keys typed into the read-only refund receipt are ignored, so the field stays empty.
    typeKeys(form->dbedRefundReceiptNumber, QStringLiteral("9"));
    EXPECT_TRUE(form->dbedRefundReceiptNumber->text().isEmpty());
    // Close posts the edits; true means the form accepted closing.
    EXPECT_TRUE(form->close());

    EXPECT_EQ(column(paper, "servicecost").toString().toDouble(), 2500.5);
    EXPECT_EQ(column(paper, "otherfees").toString().toDouble(), 1000000.0);
    // "None" is stored as an empty payment type, and the unreachable refund receipt remains NULL.
    EXPECT_TRUE(column(paper, "paymenttype").toString().isEmpty());
    EXPECT_EQ(column(paper, "depositreceipt").toString(), QStringLiteral("A-17"));
    EXPECT_TRUE(column(paper, "refundreceipt").isNull());
    // Reopening proves that the empty code maps back to "None" on display.
    show(paper);
    EXPECT_EQ(form->dbcbPaymentType->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentFeesTest, LeavingAnAmountGivesItsReceiptAsTheOptionsAsk)
{
    const QString calculate = QStringLiteral("question: Calculate Receipt #?");
    struct Case
    {
        const char *name;
        const char *category;
        // Chooses which amount and receipt pair the case types into.
        bool refund; // else the deposit
        const char *typed;
        const char *storedReceipt;
        bool autoReceipt;
        bool autoRefundReceipt;
        bool counterRow;
        // The first exit is always answered No, through boxes.answer = false before the typing;
        // these answers apply to each further passThrough.
        QList<bool> answers; // the answers of the exits after the first, which passes unchanged
        QString receipt; // after the exits
        // Example: starting at 41, a drawn number leaves 42; 41 means nothing was drawn.
        int counter; // the counter's next value afterwards (0: no row)
        // Whether leaving the amount already stored it, before Close does.
        bool posted; // the typed amount is stored
        QStringList boxes;
    };
    const Case cases[] = {
        {"ENF deposit, AutoReceipt on", "ENF", false, "25", nullptr, true, false, true, {}, "41-15-D", 42, true, {}},
        {"CLD deposit answered No, asked again, then Yes",
         "CLD",
         false,
         "25",
         nullptr,
         true,
         false,
         true,
         {true},
         "41-15-D",
         42,
         true,
         {calculate, calculate}},
        {"CLD deposit answered No: closed without a number",
         "CLD",
         false,
         "25",
         nullptr,
         true,
         false,
         true,
         {},
         "",
         41,
         false,
         {calculate}},
        {"deposit of 0", "ENF", false, "0", nullptr, true, true, true, {}, "", 41, false, {}},
        {"deposit receipt already filled", "ENF", false, "25", "7-14-D", true, true, true, {}, "7-14-D", 41, false, {}},
        {"AutoReceipt off", "ENF", false, "25", nullptr, false, true, true, {}, "", 41, false, {}},
        {"refund, AutoRefundReceipt on and AutoReceipt off: posted empty",
         "NON",
         true,
         "10",
         nullptr,
         false,
         true,
         true,
         {},
         "",
         41,
         true,
         {}},
        {"refund, both on", "CRI", true, "10", nullptr, true, true, true, {}, "41-15-R", 42, true, {}},
        {"CLD refund: no question", "CLD", true, "10", nullptr, true, true, true, {}, "41-15-R", 42, true, {}},
        {"refund, AutoRefundReceipt off", "DVI", true, "10", nullptr, true, false, true, {}, "", 41, false, {}},
        {"no RECEIPT counter",
         "ENF",
         false,
         "25",
         nullptr,
         true,
         false,
         false,
         {},
         "",
         0,
         true,
         {"warning: Error getting next receipt number."}},
    };
    int number = 0;
    for (const Case &c : cases) {
        const std::string name = c.name;
        // Each case gets its own paper, such as "15-000001ENF", so earlier cases' rows do not
        // interfere.
        const QString paper =
            QStringLiteral("15-%1").arg(++number, 6, 10, QLatin1Char('0')) + QLatin1String(c.category);
        addDocument(paper, QLatin1String(c.category));
        const char *amountColumn = c.refund ? "refund" : "depositamount";
        const char *receiptColumn = c.refund ? "refundreceipt" : "depositreceipt";
        if (c.storedReceipt)
            setColumn(paper, receiptColumn, QLatin1String(c.storedReceipt));
        setOptions(c.autoReceipt, c.autoRefundReceipt);
        // Every case except the last has the counter at 41; the last case has no counter row at
        // all.
        setCounter(c.counterRow ? std::optional<int>(41) : std::nullopt);
        boxes.clear();
        show(paper);
        pressEdit();
        DbEdit *amount = c.refund ? form->dbedRefund : form->dbedDepositAmount;
        DbEdit *receipt = c.refund ? form->dbedRefundReceiptNumber : form->dbedDepositReceipt;

        // The first leave follows the typing and answers No to any question it raises.
        boxes.answer = false;
        typeOver(amount, QLatin1String(c.typed));
        tab();
        for (const bool answer : c.answers) {
            boxes.answer = answer;
            passThrough(amount);
        }
        // Checks the database, the receipt edit and the counter after the leaves, before Close.
        EXPECT_EQ(column(paper, receiptColumn).toString(), c.receipt) << name;
        EXPECT_EQ(receipt->text(), c.receipt) << name;
        EXPECT_EQ(counter().toInt(), c.counter) << name;
        EXPECT_EQ(!column(paper, amountColumn).isNull(), c.posted) << name;
        EXPECT_EQ(boxes.shown, c.boxes) << name;
        // Any question Close raises is answered No, so Close itself draws no number.
        boxes.answer = false;
        EXPECT_TRUE(form->close()) << name;
        // After Close the typed amount is stored in every case, whatever happened to the receipt.
        EXPECT_EQ(column(paper, amountColumn).toString().toDouble(), QString::fromLatin1(c.typed).toDouble()) << name;
        EXPECT_EQ(column(paper, receiptColumn).toString(), c.receipt) << name;
        EXPECT_EQ(counter().toInt(), c.counter) << name;
    }
}

// QLineEdit's editingFinished comes only after a change: the rule runs on every leaving.
TEST_P(DocumentFeesTest, LeavingAnUnchangedDepositRunsTheRuleEachTime)
{
    // The deposit is already stored, so only the leave rule, never a typed change, can raise the
    // question.
    const QString paper = QStringLiteral("15-000020CLD");
    addDocument(paper, QStringLiteral("CLD"));
    setColumn(paper, "depositamount", 25);
    show(paper);
    pressEdit();
    boxes.answer = false;
    passThrough(form->dbedDepositAmount);
    passThrough(form->dbedDepositAmount);
    // Two unchanged leaves answered No ask twice and draw nothing.
    EXPECT_EQ(boxes.shown, QStringList(2, QStringLiteral("question: Calculate Receipt #?")));
    EXPECT_EQ(counter().toInt(), 41);
    boxes.answer = true;
    // The third leave, answered Yes, draws 41: "41-15-D", and the counter moves to 42.
    passThrough(form->dbedDepositAmount);
    EXPECT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(column(paper, "depositreceipt").toString(), QStringLiteral("41-15-D"));
    EXPECT_EQ(counter().toInt(), 42);
}

TEST_P(DocumentFeesTest, ADocumentLockedElsewhereGetsNoNumberUntilTheLockIsGone)
{
    const QString paper = QStringLiteral("15-000021ENF");
    addDocument(paper, QStringLiteral("ENF"));
    setColumn(paper, "depositamount", 25);
    // A second module holds the same paper in Edit, so the form's attempt to lock the row fails.
    other = createModule();
    other->OpenDocument(paper);
    other->tblDocView->edit();
    show(paper);
    pressEdit();
    passThrough(form->dbedDepositAmount);

    // Exactly one error, the database's lock refusal. No receipt is stored or shown, the counter
    // stays, and the form's dataset is back in Browse.
    ASSERT_EQ(errors().size(), 1) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("The requested lock could not be granted.")))
        << errors().first().toStdString();
    EXPECT_TRUE(column(paper, "depositreceipt").isNull());
    EXPECT_TRUE(form->dbedDepositReceipt->text().isEmpty());
    EXPECT_EQ(counter().toInt(), 41);
    EXPECT_EQ(dtmTamor->tblDocView->state(), Dataset::State::Browse);

    // Once the colleague is done, the next leaving takes the number.
    other->tblDocView->cancel();
    passThrough(form->dbedDepositAmount);
    EXPECT_EQ(column(paper, "depositreceipt").toString(), QStringLiteral("41-15-D"));
    EXPECT_EQ(counter().toInt(), 42);
}

// The form shows the row as it was read: the edit reads it again before a number is drawn.
TEST_P(DocumentFeesTest, AReceiptAColleagueGaveMeanwhileIsKept)
{
    const QString paper = QStringLiteral("15-000022ENF");
    addDocument(paper, QStringLiteral("ENF"));
    setColumn(paper, "depositamount", 25);
    show(paper);
    pressEdit();
    // Written in SQL after Edit was pressed, so the form's buffer still shows no receipt.
    setColumn(paper, "depositreceipt", QStringLiteral("40-15-D"));
    // The leave re-reads the row, finds 40-15-D already there, keeps it and draws nothing.
    passThrough(form->dbedDepositAmount);
    EXPECT_EQ(column(paper, "depositreceipt").toString(), QStringLiteral("40-15-D"));
    EXPECT_EQ(form->dbedDepositReceipt->text(), QStringLiteral("40-15-D"));
    EXPECT_EQ(counter().toInt(), 41);
    // The re-read ends without leaving the dataset in Edit, and no question is asked.
    EXPECT_FALSE(dtmTamor->tblDocView->isEditing());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

// Another program saving while the number is drawn: the document ends stored with its number, or
// with nothing stored, never without it.
TEST_P(DocumentFeesTest, ABusyDatabaseDuringTheDrawEndsWithTheNumberOrWithNothingStored)
{
    const QString busy = QStringLiteral("Another user is saving; try again in a moment.");
    struct Case
    {
        const char *name;
        const char *category;
        bool refund; // else the deposit
        const char *receipt;
    };
    const Case cases[] = {
        {"ENF deposit", "ENF", false, "41-15-D"},
        {"CLD deposit, Calculate Receipt # answered Yes", "CLD", false, "41-15-D"},
        {"NON refund", "NON", true, "41-15-R"},
    };
    // Both options on, so the deposit and the refund draw numbers alike.
    setOptions(true, true);
    // Papers are numbered from 31 so each case has its own receipt number.
    int number = 30;
    for (const Case &c : cases) {
        const std::string name = c.name;
        const QString paper =
            QStringLiteral("15-%1").arg(++number, 6, 10, QLatin1Char('0')) + QLatin1String(c.category);
        const char *amountColumn = c.refund ? "refund" : "depositamount";
        const char *receiptColumn = c.refund ? "refundreceipt" : "depositreceipt";
        addDocument(paper, QLatin1String(c.category));
        setCounter(41);
        boxes.clear();
        // Yes answers the CLD case's question, so all three cases draw.
        boxes.answer = true;
        show(paper);
        pressEdit();

        // Simulates another program saving; database writes fail with the busy message until
        // releaseSaving.
        holdSaving(*dtmTamor);
        typeOver(c.refund ? form->dbedRefund : form->dbedDepositAmount, QStringLiteral("25"));
        tab();
        // The leave fails once with the busy message and draws no number.
        EXPECT_EQ(errors(), QStringList{busy}) << name;
        // Closing while the other program still saves is refused: nothing is stored, the typed
        // amount is kept and the receipt stays empty.
        EXPECT_FALSE(form->close()) << name;
        EXPECT_EQ(errors(), QStringList(2, busy)) << name;
        EXPECT_TRUE(column(paper, amountColumn).isNull()) << name;
        EXPECT_TRUE(column(paper, receiptColumn).isNull()) << name;
        EXPECT_EQ(counter().toInt(), 41) << name;
        // The typed amount and the empty receipt stay in the form's buffer, ready for the next
        // try.
        const Dataset &document = *dtmTamor->tblDocView;
        EXPECT_EQ(document.fieldByName(QLatin1String(amountColumn)).asCurrency(), Currency::fromUnits(25)) << name;
        EXPECT_TRUE(document.fieldByName(QLatin1String(receiptColumn)).asString().isEmpty()) << name;

        // Once it is done, Close stores the document with the next number.
        releaseSaving();
        EXPECT_TRUE(form->close()) << name;
        EXPECT_EQ(column(paper, receiptColumn).toString(), QLatin1String(c.receipt)) << name;
        EXPECT_EQ(Currency::fromString(column(paper, amountColumn).toString()), Currency::fromUnits(25)) << name;
        EXPECT_EQ(counter().toInt(), 42) << name;
        // Still two errors: the successful Close adds none.
        EXPECT_EQ(errors().size(), 2) << name;
    }
}

TEST_P(DocumentFeesTest, TheTotalIsTheExactSumOfTheFines)
{
    struct Case
    {
        QStringList amounts;
        QString total;
    };
    // Cases: no fines give $0.00; 10.00 + 2500.50 = $2,510.50; 0.10 + 0.20 must give exactly
    // $0.30, which binary floating point cannot represent; 1000000.00 + 0.01 keeps the last cent.
    const Case cases[] = {{{}, "$0.00"},
                          {{"10.00", "2500.50"}, "$2,510.50"},
                          {{"0.10", "0.20"}, "$0.30"},
                          {{"1000000.00", "0.01"}, "$1,000,000.01"}};
    int number = 0;
    for (const Case &c : cases) {
        const QString paper = QStringLiteral("15-%1CLD").arg(++number, 6, 10, QLatin1Char('0'));
        addDocument(paper, QStringLiteral("CLD"));
        for (const QString &amount : c.amounts)
            addFine(paper, QStringLiteral("PURGE"), amount);
        show(paper);
        EXPECT_EQ(form->totalDueText(), c.total) << c.amounts.join(QLatin1Char('+')).toStdString();
        // Each paper is closed before the next one is shown.
        EXPECT_TRUE(form->close());
    }
    // Another category shows no fines and no total of an earlier paper.
    addDocument(QStringLiteral("15-000009ENF"), QStringLiteral("ENF"));
    show(QStringLiteral("15-000009ENF"));
    // A non-CLD paper shows an empty total, not the total left from the last CLD paper.
    EXPECT_TRUE(form->totalDueText().isEmpty());
}

TEST_P(DocumentFeesTest, AnAddedFineStoresItsTypesNameAndTheTotalFollows)
{
    const QString paper = QStringLiteral("15-000030CLD");
    addDocument(paper, QStringLiteral("CLD"));
    addFine(paper, QStringLiteral("PURGE"), QStringLiteral("10"));
    show(paper);
    pressEdit();
    QStringList seen;
    // Runs inside the Add dialog: it records the title, the captions and the listed types, then
    // picks a type and an amount and presses OK.
    ModalDialogSteps<RecordViewDialog> steps{[&](RecordViewDialog *dialog) {
        seen << dialog->windowTitle() << dialog->caption(QStringLiteral("TYPE"))
             << dialog->caption(QStringLiteral("AMOUNT"));
        auto *type = qobject_cast<DbLookupCombo *>(dialog->editor(QStringLiteral("TYPE")));
        ASSERT_NE(type, nullptr);
        QStringList listed;
        for (int i = 0; i < type->count(); ++i)
            listed << type->itemText(i);
        seen << listed.join(QLatin1Char(','));
        EXPECT_EQ(dialog->focusWidget(), type)
            << "the dialog opens in its first editor: "
            << (dialog->focusWidget() ? dialog->focusWidget()->metaObject()->className() : "none");
        // The type starts with no selection; the first Down selects ARREARS and the second FILING,
        // given the alphabetical list checked below.
        sendKey(type, Qt::Key_Down);
        sendKey(type, Qt::Key_Down);
        typeOver(dialog->editor(QStringLiteral("AMOUNT")), QStringLiteral("2500.5"));
        pressButton(dialog, QDialogButtonBox::Ok);
    }};
    QTest::mouseClick(form->btnAddFine, Qt::LeftButton);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(seen, (QStringList{"Add Child Support Fine", "Fee Type", "Amount", "ARREARS,FILING,PURGE"}));

    // Only the new fine exceeds 100 (2500.50); its stored type is the name FILING.
    EXPECT_EQ(
        scalar(*tamor, QStringLiteral("SELECT type FROM receiptfee WHERE receiptno = ? AND amount > 100"), {paper})
            .toString(),
        QStringLiteral("FILING"));
    EXPECT_EQ(fineCount(paper), 2);
    // 10.00 + 2500.50 = $2,510.50, recomputed without closing the form.
    EXPECT_EQ(form->totalDueText(), QStringLiteral("$2,510.50"));
    // The grid lists fines by type name: FILING above PURGE.
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Fee Name")), QStringList({"FILING", "PURGE"}));
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Amount")), QStringList({"$2,500.50", "$10.00"}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

// Amounts are stored to the cent as they are typed and shown, so the fines' total is the sum of
// the fines the grid shows.
TEST_P(DocumentFeesTest, TypedFinesAndFeesAreStoredToTheCentAndTheTotalAddsWhatShows)
{
    const QString paper = QStringLiteral("15-000031CLD");
    addDocument(paper, QStringLiteral("CLD"));
    addFine(paper, QStringLiteral("PURGE"), QStringLiteral("10.00"));
    show(paper);
    pressEdit();
    // Three decimals are rounded to cents on leaving: 12.345 shows as $12.35.
    typeOver(form->dbedOtherFees, QStringLiteral("12.345"));
    tab();
    EXPECT_EQ(form->dbedOtherFees->text(), QStringLiteral("$12.35"));
    // One Down picks ARREARS, two pick FILING; each added fine has the amount 10.005.
    for (const int downs : {1, 2}) { // ARREARS, FILING
        ModalDialogSteps<RecordViewDialog> steps{[downs](RecordViewDialog *dialog) {
            for (int down = 0; down < downs; ++down)
                sendKey(dialog->editor(QStringLiteral("TYPE")), Qt::Key_Down);
            typeOver(dialog->editor(QStringLiteral("AMOUNT")), QStringLiteral("10.005"));
            // Return in the amount editor accepts the dialog, as OK would.
            sendKey(dialog->editor(QStringLiteral("AMOUNT")), Qt::Key_Return);
        }};
        QTest::mouseClick(form->btnAddFine, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 0);
    }
    // Listed by type: ARREARS and FILING at 10.005, rounded to $10.01, and PURGE at $10.00.
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Amount")),
              QStringList({"$10.01", "$10.01", "$10.00"}));
    // 10.01 + 10.01 + 10.00 = $30.02, the sum of what the grid shows, not of the typed 10.005s.
    EXPECT_EQ(form->totalDueText(), QStringLiteral("$30.02"));
    EXPECT_TRUE(form->close());
    QStringList stored;
    QSqlQuery amounts = run(*tamor, QStringLiteral("SELECT amount FROM receiptfee ORDER BY type"));
    while (amounts.next())
        stored << Currency::fromString(amounts.value(0).toString()).toString();
    // Stored amounts print with four decimals, and each holds the rounded cent value.
    EXPECT_EQ(stored, QStringList({"10.0100", "10.0100", "10.0000"}));
    EXPECT_EQ(Currency::fromString(column(paper, "otherfees").toString()).toString(), QStringLiteral("12.3500"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentFeesTest, AnIncompleteFineIsRefusedAndACancelledAddLeavesNothing)
{
    const QString paper = QStringLiteral("15-000031CLD");
    addDocument(paper, QStringLiteral("CLD"));
    addFine(paper, QStringLiteral("PURGE"), QStringLiteral("10"));
    addFine(paper, QStringLiteral("ARREARS"), QStringLiteral("5"));
    addFine(paper, QStringLiteral("ARREARS"), QStringLiteral("2"));
    show(paper);
    pressEdit();
    bool stayedOnTheType = false;
    ModalDialogSteps<RecordViewDialog> steps{[&](RecordViewDialog *dialog) {
        // An amount without a type: OK is refused and the type's editor takes the focus.
        typeOver(dialog->editor(QStringLiteral("AMOUNT")), QStringLiteral("99"));
        pressButton(dialog, QDialogButtonBox::Ok);
        // Records whether OK left the dialog open with focus moved to the TYPE editor.
        stayedOnTheType = dialog->isVisible() && dialog->focusWidget() == dialog->editor(QStringLiteral("TYPE"));
        boxes.answer = true; // "Cancel changes to this record?"
        pressButton(dialog, QDialogButtonBox::Cancel);
    }};
    QTest::mouseClick(form->btnAddFine, Qt::LeftButton);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_TRUE(stayedOnTheType);
    EXPECT_EQ(boxes.shown,
              QStringList({"warning: Fee Type must have a value.", "question: Cancel changes to this record?"}));

    // The three fines from setup remain: 10 + 5 + 2 = $17.00, and the fine dataset holds three
    // rows.
    EXPECT_EQ(fineCount(paper), 3);
    EXPECT_EQ(form->totalDueText(), QStringLiteral("$17.00"));
    EXPECT_EQ(dtmTamor->qryReceiptFee->recordCount(), 3);
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Fee Name")),
              QStringList({"ARREARS", "ARREARS", "PURGE"}));
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Amount")), QStringList({"$2.00", "$5.00", "$10.00"}));
}

TEST_P(DocumentFeesTest, AServedPaperTakesNoNewFineButMayLoseOne)
{
    const QString paper = QStringLiteral("15-000032CLD");
    addDocument(paper, QStringLiteral("CLD"), QStringLiteral("SERVED"));
    addFine(paper, QStringLiteral("PURGE"), QStringLiteral("10"));
    addFine(paper, QStringLiteral("ARREARS"), QStringLiteral("5"));
    show(paper);
    pressEdit();
    {
        // The step would reject a dialog, but a served paper opens none, so it is left pending.
        ModalDialogSteps<RecordViewDialog> steps{[](RecordViewDialog *dialog) { dialog->reject(); }};
        QTest::mouseClick(form->btnAddFine, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 1) << "no dialog for a served paper";
    }
    EXPECT_EQ(boxes.shown, QStringList({"information: Cannot add fines to SERVED paper."}));
    EXPECT_EQ(fineCount(paper), 2);

    // The current fine is the first listed: ARREARS.
    boxes.clear();
    // The current fine is ARREARS. No keeps both fines and the $15.00 total.
    boxes.answer = false;
    QTest::mouseClick(form->btnDeleteFine, Qt::LeftButton);
    EXPECT_EQ(boxes.shown, QStringList({"question: Delete Fine?"}));
    EXPECT_EQ(fineCount(paper), 2);
    EXPECT_EQ(form->totalDueText(), QStringLiteral("$15.00"));
    boxes.answer = true;
    // Yes deletes the ARREARS fine, leaving PURGE alone and a $10.00 total.
    QTest::mouseClick(form->btnDeleteFine, Qt::LeftButton);
    EXPECT_EQ(fineCount(paper), 1);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT type FROM receiptfee WHERE receiptno = ?"), {paper}).toString(),
              QStringLiteral("PURGE"));
    EXPECT_EQ(form->totalDueText(), QStringLiteral("$10.00"));
}

TEST_P(DocumentFeesTest, LeavingTheGridPostsAPendingFineAndStaysOnItsRow)
{
    const QString paper = QStringLiteral("15-000033CLD");
    addDocument(paper, QStringLiteral("CLD"));
    addFine(paper, QStringLiteral("ARREARS"), QStringLiteral("10"));
    addFine(paper, QStringLiteral("FILING"), QStringLiteral("20"));
    addFine(paper, QStringLiteral("PURGE"), QStringLiteral("30"));
    show(paper);
    pressEdit();
    DbGrid *grid = form->dbgrReceiptFees;
    grid->setFocus(Qt::TabFocusReason);
    const QModelIndex filing = grid->model()->index(1, 0);
    // Clicks the second row, FILING in type order, making it the dataset's current record.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(filing).center());
    Dataset &fines = *dtmTamor->qryReceiptFee;
    ASSERT_EQ(fines.fieldByName(QStringLiteral("TYPE")).asString(), QStringLiteral("FILING"));
    // A fine left in edit (the grid itself edits nothing).
    fines.edit();
    fines.fieldByName(QStringLiteral("AMOUNT")).setAsCurrency(Currency::fromString(QStringLiteral("25")));

    // Tabbing out of the grid posts the pending change. FILING becomes 25 and the total 10 + 25 +
    // 30 = $65.00, while FILING stays the current row.
    tab();
    EXPECT_FALSE(grid->hasFocus());
    EXPECT_FALSE(fines.isEditing());
    EXPECT_EQ(
        scalar(*tamor, QStringLiteral("SELECT amount FROM receiptfee WHERE type = 'FILING'")).toString().toDouble(),
        25.0);
    EXPECT_EQ(form->totalDueText(), QStringLiteral("$65.00"));
    EXPECT_EQ(fines.fieldByName(QStringLiteral("TYPE")).asString(), QStringLiteral("FILING"));
}

// Instantiates the parameterized TEST_P tests above with the parameters the macro supplies.
TAMORIX_BOTH_ENGINES(DocumentFeesTest);
