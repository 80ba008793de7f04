/*
 * Exercises the subjects-to-serve part of the document form. It covers adding subjects from the
 * person and business indexes or by hand, and viewing, editing and deleting them. It also covers
 * normalising fields on leaving, the service type, date and location rules, checking a typed
 * street against dispatch geography, which controls show for an assignment or geography, the agent
 * panel, and how long values scroll. SetUp opens the MNI, MBI and CAD databases from the suite,
 * builds the name-index and master-configuration data modules, and hands the form a fake index
 * link plus a geography callback that counts each pick. Each test fills rows with SQL, calls
 * showForEdit, then drives the widgets with keys and clicks. It reads results from the table
 * through subjectValue, from the current dataset row through stored, and from the message boxes
 * through boxes.
 */
#include "courtprocess/records/DocumentFormFixture.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/reference/utMNILink.h"
#include "platform/sql/SqlDialect.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/RecordViewDialog.h"
#include "support/FakeIndexLink.h"
#include "support/KeyInput.h"
#include "support/ModalDialogSteps.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

// The document form with its subjects page over the module data module, the name index and the
// dispatch geography of a suite each test fills; a clerk with full access looks at it.
class DocumentSubjectsTest : public DocumentFormFixture
{
protected:
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Three more connections, for the person index, business index and dispatch geography
        // tables the tests fill.
        mniDb = suite->open(QStringLiteral("MNI"));
        mbiDb = suite->open(QStringLiteral("MBI"));
        cadDb = suite->open(QStringLiteral("CAD"));
        // Each data module is constructed and then sent AfterConstruction before the form receives
        // it.
        nameIndex = std::make_unique<TdtmMNI>();
        nameIndex->AfterConstruction();
        mastCfg = std::make_unique<TdtmMastCfg>();
        mastCfg->AfterConstruction();
        viewer.rights.xsEnfAccess = viewer.rights.xsNonAccess = viewer.rights.xsChildAccess = QStringLiteral("FA");
        // One caption per geography level, in the order GeoArea, GeoSub1, GeoSub2, GeoSub3; an
        // empty caption hides its field and label, as GeographyFieldsWithoutACaptionAreHidden
        // shows.
        viewer.geographyCaptions = {"Zone", "District", "Grid", "Beat"};
        // The validation callback stands in for the clerk: it shows the dialog, counts the pick
        // and presses Return on the street grid, taking the row the grid starts on. Tests compare
        // picks to tell whether Enter in Street opened the dialog at all.
        form->setSubjectServices({&link, nameIndex.get(), mastCfg.get(), [this](TfrmGeoValidation &dialog) {
                                      dialog.show();
                                      ++picks;
                                      sendKey(dialog.DBGridSTREET, Qt::Key_Return);
                                  }});
    }

    void TearDown() override
    {
        // The form is closed first, then the name index and the connections are released, so no
        // open form or module still uses a released connection.
        closeForm();
        nameIndex.reset();
        mniDb.reset();
        mbiDb.reset();
        cadDb.reset();
        DocumentFormFixture::TearDown();
    }

    // Dates go through the MNI dialect as midnight date-times, so the same insert text works on
    // either engine.
    QVariant date(const QDate &value) const
    {
        return mniDb->dialect().dateTimeParameter(QDateTime(value, QTime(0, 0)));
    }

    void addDocument(const QString &category)
    {
        // The receipt number is the fixed prefix plus the category, e.g. "NON" gives
        // HCSO15TMR000001NON. It is kept in paper, which the other helpers use, so a test calls
        // this first. Its key "R-" plus the category allows one document per category per test.
        paper = QStringLiteral("HCSO15TMR000001") + category;
        run(*tamor,
            QStringLiteral(
                "INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, ?, 'NOT SERVED')"),
            {QStringLiteral("R-") + category, paper, category});
    }
    void addSubject(const QString &name, const QVariant &mniNo = {}, const QString &type = QStringLiteral("P"))
    {
        // Keys run SUBJECT1, SUBJECT2, … and the entered minute follows the same count, so
        // insertion order is entry order. Every subject gets role R, assignment type P and service
        // county I, whatever its type; mniNo may be left null.
        run(*tamor,
            QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, role, subjecttype, name, mnino, assigntype,"
                           " svccounty, entered) VALUES (?, ?, 'R', ?, ?, ?, 'P', 'I', ?)"),
            {QStringLiteral("SUBJECT%1").arg(++subjectCount), paper, type, name, mniNo,
             QStringLiteral("2015-03-05 10:%1:00").arg(subjectCount, 2, 10, QLatin1Char('0'))});
    }
    void addPerson(const QString &number, const QDate &dob, const QVariant &race = QStringLiteral("W"))
    {
        // The number is both mnino and zksoid. Every person is JOHN Q DOE JR with the same height,
        // weight, SSN, hair and eyes; only the birth date and race vary.
        run(*mniDb,
            QStringLiteral("INSERT INTO mni (uniquekey, mnino, zksoid, lname, fname, mname, title, dob, race, sex,"
                           " height, weight, ssn, hair, eyes) VALUES (?, ?, ?, 'DOE', 'JOHN', 'Q', 'JR', ?, ?, 'M',"
                           " '5''10\"', '180', '123-45-6789', 'BRO', 'BLU')"),
            {QStringLiteral("P-") + number, number, number, date(dob), race});
    }
    void addAddress(const QString &number, const char *street, int current, const QDate &added)
    {
        // An address belongs to a person through zksoid; current is 1 for the current address and
        // 0 otherwise. Zone and grid are stored space-padded to four characters ("   7", "  12"),
        // and the key comes from the street, so each street is used once per test.
        run(*mniDb,
            QStringLiteral("INSERT INTO mni_add (uniquekey, zksoid, housenu, quad, street, housesu, city, state, zip,"
                           " zone, distgrid, currentadd, \"date\") VALUES (?, ?, '12', 'N', ?, '4', 'TAMPA', 'FL',"
                           " '33601', '   7', '  12', ?, ?)"),
            {QStringLiteral("A-") + QLatin1String(street), number, QLatin1String(street), current, date(added)});
    }
    QVariant subjectValue(const QString &name, const char *column)
    {
        // The column is spliced into the SQL text, so it must be a literal column name. Rows are
        // found by receipt and name, which the tests keep unique.
        return scalar(
            *tamor,
            QStringLiteral("SELECT %1 FROM subjects WHERE receiptno = ? AND name = ?").arg(QLatin1String(column)),
            {paper, name});
    }
    // Counts the rows of every receipt, not only those of paper.
    int subjectRows() { return scalar(*tamor, QStringLiteral("SELECT count(*) FROM subjects")).toInt(); }

    // Opens the document as the main window does, shows the form and presses Edit.
    void showForEdit()
    {
        // The document is opened before the form shows and the form is made the active window, so
        // key clicks reach it; only then is Edit pressed.
        dtmTamor->OpenDocument(paper);
        form->show();
        QApplication::setActiveWindow(form.get());
        QTest::mouseClick(form->bbEdit, Qt::LeftButton);
    }
    void showSubjectPage(QWidget *page)
    {
        // The subjects tab must be current before one of its inner pages can be shown.
        form->PageControlMainForm->setCurrentWidget(form->tbsSubjectsToServe);
        form->PageControlSTS->setCurrentWidget(page);
    }
    // Types over the editor's text and leaves it with Tab.
    void typeInto(QWidget *editor, const QString &text)
    {
        // TabFocusReason gives the focus the way a clerk's Tab does. A line edit's text is
        // selected so typing replaces it, and an empty text becomes Delete on that selection. The
        // closing Tab makes the field run what it does on leaving.
        editor->setFocus(Qt::TabFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->selectAll();
        if (text.isEmpty())
            sendKey(editor, Qt::Key_Delete);
        else
            typeKeys(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    // Chooses the key in the combo's drop-down list with the arrow keys and Enter, then leaves with Tab.
    // Chooses the key's row of the list as a clerk does; the combo then shows the key unless
    // a rule of the row refused it (refused).
    void chooseInList(DbLookupCombo *combo, const QString &key, bool refused = false)
    {
        // rowOfKey must find the key. The loop moves one row per arrow key toward it and stops the
        // test if a key leaves the row unchanged, which would otherwise loop forever. After Return
        // the combo shows the key, or an empty key when refused is set.
        combo->setFocus(Qt::TabFocusReason);
        const int row = combo->rowOfKey(key);
        ASSERT_GE(row, 0) << key.toStdString();
        combo->showPopup();
        QTableView *list = combo->listView();
        ASSERT_TRUE(list->isVisible());
        while (list->currentIndex().row() != row) {
            const int before = list->currentIndex().row();
            QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(list->currentIndex().row(), before);
        }
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(combo->key().toString(), refused ? QString() : key);
        QTest::keyClick(combo, Qt::Key_Tab);
    }
    // A row counts as italic only if its style sets a font and that font is italic; a style
    // without a font counts as upright.
    static bool italic(const DbGrid *grid, int row)
    {
        const DbGrid::RowStyle style = grid->rowStyle(row);
        return style.font && style.font->italic();
    }
    // Reads the current row of the subjects dataset, so it sees values not yet posted to the
    // table.
    QString stored(const char *column) { return dtmTamor->tblSTS->fieldByName(QLatin1String(column)).asString(); }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<SqlConnection> mniDb;
    std::unique_ptr<SqlConnection> mbiDb;
    std::unique_ptr<SqlConnection> cadDb;
    std::unique_ptr<TdtmMNI> nameIndex;
    // Records each index call as a string and returns the preset personAnswer or businessAnswer.
    FakeIndexLink link;
    QString paper;
    int subjectCount = 0;
    // Counts the geography dialogs the callback has answered.
    int picks = 0;
};

TEST_P(DocumentSubjectsTest, APersonFromTheNameIndexIsAddedWithNameAliasProfileAndCurrentAddress)
{
    addDocument(QStringLiteral("CLD"));
    // The CLD instructions in the templates table become a new CLD subject's comments.
    run(*tamor, QStringLiteral("UPDATE templates SET cldinstructions = 'PAY AT THE CLERK''S WINDOW'"));
    addPerson(QStringLiteral("M000007"), QDate(1980, 3, 7));
    // The newer address is not the current one: the current one is taken.
    addAddress(QStringLiteral("M000007"), "OLD RD", 1, QDate(2010, 1, 1));
    addAddress(QStringLiteral("M000007"), "NEW RD", 0, QDate(2014, 1, 1));
    // Of the two aliases, the one dated 2013 ("SMITH SR, J Q") is stored; ROE from 2012 is not.
    run(*mniDb,
        QStringLiteral("INSERT INTO mni_aka (uniquekey, zksoid, lname, fname, mname, title, \"date\") VALUES"
                       " ('K1', 'M000007', 'ROE', 'JON', '', '', ?), ('K2', 'M000007', 'SMITH', 'J', 'Q', 'SR', ?)"),
        {date(QDate(2012, 1, 1)), date(QDate(2013, 1, 1))});
    showForEdit();
    // The answer padded with blanks is stored as M000007, without them.
    link.personAnswer = QStringLiteral(" M000007 ");
    click(form->btnAddPersonMNI);

    EXPECT_EQ(link.calls, QStringList{QStringLiteral("MNI  CLERK Tamor Process")});
    // The name is built as last name, title, comma, first and middle name: DOE JR, JOHN Q.
    const QString name = QStringLiteral("DOE JR, JOHN Q");
    const struct
    {
        const char *column;
        const char *value;
    } expected[] = {
        {"mnino", "M000007"},
        {"subjecttype", "P"},
        {"role", "R"},
        {"alias", "SMITH SR, J Q"},
        {"profile", "Race: W, Sex: M, SSN: 123-45-6789, DOB: 3/7/1980, 5'10\", 180 lbs. , Hair: BRO, Eyes: BLU"},
        {"streetnu", "12"},
        {"dir", "N"},
        {"street", "OLD RD"},
        {"appt", "4"},
        {"city", "TAMPA"},
        {"state", "FL"},
        {"zip", "33601"},
        {"geoarea", "   7"},
        {"geosub1", "  12"},
        {"assigntype", "P"},
        {"svccounty", "I"},
        {"comments", "PAY AT THE CLERK'S WINDOW"},
        {"receiptno", "HCSO15TMR000001CLD"},
    };
    for (const auto &c : expected)
        EXPECT_EQ(subjectValue(name, c.column).toString(), QString::fromUtf8(c.value)) << c.column;
    // The three print flags are set, the witness fee is clear, the entered time is stamped and a
    // 22-character unique key is generated.
    for (const char *flag : {"printcomments", "printsvclocation", "printsuppinfo"})
        EXPECT_EQ(subjectValue(name, flag).toInt(), 1) << flag;
    EXPECT_EQ(subjectValue(name, "witnessfee").toInt(), 0);
    EXPECT_FALSE(subjectValue(name, "entered").isNull());
    EXPECT_EQ(subjectValue(name, "uniquekey").toString().size(), 22);

    // The grid lists it in italics, the subject pages open, the index tables are closed again.
    ASSERT_EQ(form->dbgrSTS->model()->rowCount(), 1);
    // A subject linked to the index is drawn in italics. The person tab and View button come on,
    // and the index tables are closed again after the add.
    EXPECT_TRUE(italic(form->dbgrSTS, 0));
    EXPECT_TRUE(form->tbsPersonalInfo->isEnabled());
    EXPECT_TRUE(form->btnViewSubject->isEnabled());
    EXPECT_FALSE(nameIndex->tblMNI->isActive());
    EXPECT_FALSE(nameIndex->tblMNI_ADD->isActive());

    // A person without an alias and without a race.
    run(*mniDb, QStringLiteral("UPDATE mni SET zksoid = 'M000008', race = NULL WHERE zksoid = 'M000007'"));
    run(*tamor, QStringLiteral("DELETE FROM subjects"));
    link.personAnswer = QStringLiteral("M000008");
    click(form->btnAddPersonMNI);
    EXPECT_EQ(subjectValue(name, "alias").toString(), QString());
    // With a null race the profile starts with the separator before "Sex: M".
    EXPECT_TRUE(subjectValue(name, "profile").toString().startsWith(QLatin1String(", Sex: M, SSN: ")));
    EXPECT_EQ(subjectValue(name, "street").toString(), QString()); // the addresses are M000007's

    // No choice in the index adds nothing; a number the index lacks is refused.
    link.personAnswer = QStringLiteral("  ");
    click(form->btnAddPersonMNI);
    EXPECT_EQ(subjectRows(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    // An unknown number shows one error, adds no row and returns the dataset to Browse.
    link.personAnswer = QStringLiteral("M999999");
    click(form->btnAddPersonMNI);
    EXPECT_EQ(subjectRows(), 1);
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Error), 1);
    EXPECT_EQ(dtmTamor->tblSTS->state(), Dataset::State::Browse);
}

TEST_P(DocumentSubjectsTest, ABusinessFromTheBusinessIndexIsCutToItsColumns)
{
    addDocument(QStringLiteral("NON"));
    // An 80-character name, a 35-character street and a seven-digit house number are each longer
    // than their subjects column. The name keeps its first 70 characters, the street 30 and the
    // house number 6 (1234567 gives 123456); the ten-character ZIP+4 fits.
    const QString business = QStringLiteral("THE ") + QString(76, u'B');
    run(*mbiDb,
        QStringLiteral("INSERT INTO mbi (uniquekey, zksobid, business, phone1, housenu, quad, street, housesu, city,"
                       " state, zip) VALUES ('B1', 'B000001', ?, '(813)555-1212', '1234567', 'N', ?, 'STE 4', 'TAMPA',"
                       " 'FL', '33601-1234')"),
        {business, QString(35, u'S')});
    showForEdit();
    link.businessAnswer = QStringLiteral("B000001");
    click(form->btnAddBusinessMBI);
    ASSERT_EQ(subjectRows(), 1);
    const QString name = business.left(70);
    EXPECT_EQ(subjectValue(name, "subjecttype").toString(), QStringLiteral("B"));
    EXPECT_EQ(subjectValue(name, "mnino").toString(), QStringLiteral("B000001"));
    EXPECT_EQ(subjectValue(name, "street").toString(), QString(30, u'S'));
    EXPECT_EQ(subjectValue(name, "streetnu").toString(), QStringLiteral("123456"));
    EXPECT_EQ(subjectValue(name, "zip").toString(), QStringLiteral("33601-1234"));
    EXPECT_EQ(subjectValue(name, "phone").toString(), QStringLiteral("(813)555-1212"));
    // A business takes no assignment defaults.
    EXPECT_TRUE(subjectValue(name, "assigntype").isNull());
    EXPECT_TRUE(subjectValue(name, "svccounty").isNull());
    EXPECT_EQ(link.calls, QStringList{QStringLiteral("MBI  CLERK Tamor Process")});
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentSubjectsTest, SubjectsAddedByHandNeedAName)
{
    addDocument(QStringLiteral("NON"));
    showForEdit();
    // A blank name: the row is not kept.
    ModalDialogSteps<RecordViewDialog> blank{[](RecordViewDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Subject to Serve"));
        EXPECT_EQ(dialog->editor(QStringLiteral("SUBJECTTYPE"))->property("currentText").toString(),
                  QStringLiteral("PERSON"));
        sendKey(dialog, Qt::Key_Return);
    }};
    click(form->btnAddSubject);
    EXPECT_EQ(blank.pending(), 0);
    // The blank row is refused with an information box, the person tab stays off and the dataset
    // is back in Browse.
    EXPECT_EQ(boxes.shown,
              QStringList{QStringLiteral("information: Cannot add subject with no name.  Record will not be added.")});
    EXPECT_EQ(subjectRows(), 0);
    EXPECT_FALSE(form->tbsPersonalInfo->isEnabled());
    EXPECT_EQ(dtmTamor->tblSTS->state(), Dataset::State::Browse);

    // A name typed in lower case is stored in capitals, with the person defaults.
    boxes.clear();
    // Focus opens on SUBJECTTYPE and one Tab reaches NAME. Lower-case "roe, jane" is stored as
    // ROE, JANE with type P, assignment P and no index number, so its grid row is upright.
    ModalDialogSteps<RecordViewDialog> named{[](RecordViewDialog *dialog) {
        // The cursor starts in the first field; Tab leads to the name.
        ASSERT_EQ(dialog->focusWidget(), dialog->editor(QStringLiteral("SUBJECTTYPE")));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QWidget *name = dialog->editor(QStringLiteral("NAME"));
        ASSERT_EQ(dialog->focusWidget(), name);
        typeKeys(name, QStringLiteral("roe, jane"));
        sendKey(dialog, Qt::Key_Return);
    }};
    click(form->btnAddSubject);
    EXPECT_EQ(named.pending(), 0);
    EXPECT_EQ(subjectRows(), 1);
    const QString name = QStringLiteral("ROE, JANE");
    EXPECT_EQ(subjectValue(name, "subjecttype").toString(), QStringLiteral("P"));
    EXPECT_EQ(subjectValue(name, "assigntype").toString(), QStringLiteral("P"));
    EXPECT_TRUE(subjectValue(name, "mnino").isNull());
    EXPECT_FALSE(italic(form->dbgrSTS, 0));
    EXPECT_TRUE(form->tbsPersonalInfo->isEnabled());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

// The database goes away between typing a subject and OK (the server ends the session; on
// SQLite another user holds the write lock): the OK is refused, the dialog keeps the typed name on
// its own row, and the next OK writes that row alone. No other subject changes, in any column.
TEST_P(DocumentSubjectsTest, ASubjectDialogWritesOnlyItsOwnRowAfterTheDatabaseWentAway)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ABLE, ANN"));
    addSubject(QStringLiteral("SMITH, ASHLEY X"));
    run(*tamor, QStringLiteral("UPDATE subjects SET streetnu = '12', street = 'MAIN ST', city = 'MILLBROOK'"));
    showForEdit();
    // Ctrl+A then typing replaces the name. The outage lasts only across the Return, so the first
    // OK fails and the dialog reopens for the second step.
    const auto typeName = [this](RecordViewDialog *dialog, const QString &name) {
        QWidget *edit = dialog->editor(QStringLiteral("NAME"));
        edit->setFocus(Qt::TabFocusReason);
        sendKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
        typeKeys(edit, name);
        startOutage(*dtmTamor);
        sendKey(dialog, Qt::Key_Return);
        endOutage();
    };
    // The reopened dialog must carry the given title and the upper-cased typed name; Return then
    // writes it.
    const auto keptName = [](RecordViewDialog *dialog, const char *title, const char *name) {
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(title));
        EXPECT_EQ(dialog->editor(QStringLiteral("NAME"))->property("text").toString(), QLatin1String(name));
        sendKey(dialog, Qt::Key_Return);
    };

    // A snapshot of every subjects row; changedRows then lists only the rows that differ from it.
    QStringList before = tableRows("subjects");
    ModalDialogSteps<RecordViewDialog> add{
        [&](RecordViewDialog *dialog) { typeName(dialog, QStringLiteral("doe, jane")); },
        [&](RecordViewDialog *dialog) { keptName(dialog, "Add Subject to Serve", "DOE, JANE"); }};
    click(form->btnAddSubject);
    EXPECT_EQ(add.pending(), 0);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(errors().size(), 1) << errors().join(QLatin1Char('\n')).toStdString();
    const RowChanges added = changedRows("subjects", before);
    // No existing row changed and one appeared. The new one has role R and no street, so it took
    // nothing from the two addressed subjects.
    EXPECT_EQ(added.before, QStringList());
    EXPECT_EQ(added.after.size(), 1);
    EXPECT_EQ(subjectValue(QStringLiteral("DOE, JANE"), "role").toString(), QStringLiteral("R"));
    EXPECT_TRUE(subjectValue(QStringLiteral("DOE, JANE"), "street").isNull());

    // An edit renames the subject it opened on, which keeps its address.
    boxes.clear();
    before = tableRows("subjects");
    // SMITH, ASHLEY X was added second, so its key is SUBJECT2.
    ASSERT_TRUE(dtmTamor->tblSTS->locate(QStringLiteral("NAME"), QStringLiteral("SMITH, ASHLEY X")));
    ModalDialogSteps<RecordViewDialog> edit{
        [&](RecordViewDialog *dialog) { typeName(dialog, QStringLiteral("smith, ashley y")); },
        [&](RecordViewDialog *dialog) { keptName(dialog, "View/Edit Subject to Serve", "SMITH, ASHLEY Y"); }};
    click(form->btnViewSubject);
    EXPECT_EQ(edit.pending(), 0);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(errors().size(), 1) << errors().join(QLatin1Char('\n')).toStdString();
    // Only SUBJECT2 changed, before and after. It kept MAIN ST, and there are three subjects in
    // all.
    const RowChanges edited = changedRows("subjects", before);
    ASSERT_EQ(edited.before.size(), 1);
    ASSERT_EQ(edited.after.size(), 1);
    EXPECT_TRUE(edited.before.first().startsWith(QStringLiteral("SUBJECT2|"))) << edited.before.first().toStdString();
    EXPECT_TRUE(edited.after.first().startsWith(QStringLiteral("SUBJECT2|"))) << edited.after.first().toStdString();
    EXPECT_EQ(subjectValue(QStringLiteral("SMITH, ASHLEY Y"), "street").toString(), QStringLiteral("MAIN ST"));
    EXPECT_EQ(subjectRows(), 3);
}

// Alt+U, the mnemonic "Add S&ubject" shows, presses it wherever the focus stands on the page.
TEST_P(DocumentSubjectsTest, TheAddSubjectMnemonicWorksFromAnyControlOfThePage)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ABLE, ANN"));
    showForEdit();
    // F3 moves the focus to Add Subject, which the next line checks.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    ASSERT_TRUE(form->btnAddSubject->hasFocus());
    // Yes to the cancel question drops the new row, so no subject is added by the loop.
    boxes.answer = true; // the new row is dropped on Esc
    for (QWidget *control : QList<QWidget *>{form->btnAddSubject, form->dbgrSTS, form->dbedStreet, form->dbmSTSComments,
                                             form->dbcbWitnessFee}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // As the window manager does when the dialog before has closed.
        QApplication::setActiveWindow(form.get());
        control->setFocus(Qt::TabFocusReason);
        ModalDialogSteps<RecordViewDialog> cancelled{[](RecordViewDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Subject to Serve"));
            sendKey(dialog, Qt::Key_Escape);
        }};
        // Alt+U from each control must open the add dialog; Escape in it asks the cancel question.
        QTest::keyClick(control, Qt::Key_U, Qt::AltModifier);
        // The button animates its press before it clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled.pending() == 0; }, 2000));
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
    EXPECT_EQ(subjectRows(), 1);
    // Five controls give five questions and still one subject.
    EXPECT_EQ(boxes.shown, QStringList(5, QStringLiteral("question: Cancel changes to this record?")));
}

TEST_P(DocumentSubjectsTest, ViewAndDelete)
{
    addDocument(QStringLiteral("NON"));
    showForEdit();
    // With no subjects, Delete only informs and View is disabled.
    click(form->btnDeleteSubject);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("information: There are no subjects to delete.")});
    EXPECT_FALSE(form->btnViewSubject->isEnabled());

    addSubject(QStringLiteral("DOE JR, JOHN Q"), QStringLiteral("M000007"));
    // A hand-typed subject with no name; closing and reopening loads both rows.
    addSubject(QString(), QVariant(), QStringLiteral("P"));
    form->close();
    showForEdit();
    ASSERT_TRUE(form->btnViewSubject->isEnabled());

    // An indexed subject opens in its index.
    click(form->btnViewSubject);
    // The call names the index, the subject's number and the user.
    EXPECT_EQ(link.calls, QStringList{QStringLiteral("MNI M000007 CLERK Tamor Process")});

    // One typed by hand opens in the dialog until it has a name.
    boxes.clear();
    // last is the unnamed subject, entered after the indexed one.
    dtmTamor->tblSTS->last();
    // The first Return, with the name blank, is refused with a warning and the dialog opens again;
    // the second step types a name and confirms.
    ModalDialogSteps<RecordViewDialog> steps{[](RecordViewDialog *dialog) {
                                                 EXPECT_EQ(dialog->windowTitle(),
                                                           QStringLiteral("View/Edit Subject to Serve"));
                                                 sendKey(dialog, Qt::Key_Return);
                                             },
                                             [](RecordViewDialog *dialog) {
                                                 QWidget *name = dialog->editor(QStringLiteral("NAME"));
                                                 name->setFocus(Qt::TabFocusReason);
                                                 typeKeys(name, QStringLiteral("SMITH, ANN"));
                                                 sendKey(dialog, Qt::Key_Return);
                                             }};
    click(form->btnViewSubject);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("warning: Subject name cannot be blank.  Please add a name.")});
    EXPECT_EQ(subjectValue(QStringLiteral("SMITH, ANN"), "role").toString(), QStringLiteral("R"));

    // Delete asks; No keeps the subject, Yes deletes it.
    boxes.clear();
    // No to the question keeps both subjects. Yes twice deletes both, after which the person tab
    // and View go off.
    boxes.answer = false;
    click(form->btnDeleteSubject);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("question: Delete this subject?")});
    EXPECT_EQ(subjectRows(), 2);
    boxes.answer = true;
    click(form->btnDeleteSubject);
    EXPECT_EQ(subjectRows(), 1);
    click(form->btnDeleteSubject);
    EXPECT_EQ(subjectRows(), 0);
    EXPECT_FALSE(form->tbsPersonalInfo->isEnabled());
    EXPECT_FALSE(form->btnViewSubject->isEnabled());

    // Without the edit right, a subject typed by hand has nothing more to show.
    addSubject(QStringLiteral("ROE, JANE"));
    form->close();
    // With LA instead of FA on NON, and the form opened without Edit, View on a hand-typed subject
    // only shows an information box.
    viewer.rights.xsNonAccess = QStringLiteral("LA");
    dtmTamor->OpenDocument(paper);
    form->show();
    boxes.clear();
    click(form->btnViewSubject);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("information: There is no additional information to view.")});
}

TEST_P(DocumentSubjectsTest, AddressFieldsAreNormalisedOnLeavingThem)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ROE, JANE"));
    showForEdit();
    showSubjectPage(form->tbsPersonalInfo);
    // Each case gives the typed text, its column and what is stored after leaving. The street
    // number is right-aligned to six ("12" gives "    12"), the direction is upper-cased and
    // right-aligned to two ("n" gives " N"), and geography is right-aligned to four. An empty
    // value stays empty.
    const struct
    {
        DbEdit *edit;
        const char *typed;
        const char *column;
        const char *stored;
    } cases[] = {
        {form->dbedStreetNu, "12", "streetnu", "    12"}, {form->dbedDir, "n", "dir", " N"},
        {form->dbedGeoArea, "7", "geoarea", "   7"},      {form->dbedGeoSub1, "", "geosub1", ""},
        {form->dbedGeoSub3, "12", "geosub3", "  12"},
    };
    for (const auto &c : cases) {
        typeInto(c.edit, QLatin1String(c.typed));
        // Posted at once.
        EXPECT_EQ(dtmTamor->tblSTS->state(), Dataset::State::Browse) << c.column;
        EXPECT_EQ(subjectValue(QStringLiteral("ROE, JANE"), c.column).toString(), QLatin1String(c.stored)) << c.column;
    }
    // The phone is formatted only while the subject is being edited.
    form->dbedPhone->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->dbedPhone, Qt::Key_Tab);
    run(*tamor, QStringLiteral("UPDATE subjects SET phone = '8135551212'"));
    dtmTamor->tblSTS->refresh();
    form->dbedPhone->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->dbedPhone, Qt::Key_Tab);
    EXPECT_EQ(stored("PHONE"), QStringLiteral("8135551212"));
    typeInto(form->dbedPhone, QStringLiteral("8135550000"));
    EXPECT_EQ(stored("PHONE"), QStringLiteral("(813)555-0000"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentSubjectsTest, ServiceLocationFromTheAddressOrTheAlternateAddress)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ROE, JANE"));
    run(*tamor,
        QStringLiteral("UPDATE subjects SET streetnu = '   100', dir = 'N', street = 'MAIN ST', appt = '4',"
                       " city = 'TAMPA', state = 'FL', altstreet = '200 OAK AVE', altcity = 'OCALA', altstate = 'FL'"));
    showForEdit();
    showSubjectPage(form->tbsServiceInfo);
    form->dbedSvcLocation->setFocus(Qt::TabFocusReason);
    // Return in an empty location builds it from the address. The padded "   100" loses its
    // blanks, and the parts join as "100 N MAIN ST 4, TAMPA, FL".
    sendKey(form->dbedSvcLocation, Qt::Key_Return);
    EXPECT_EQ(form->dbedSvcLocation->text(), QStringLiteral("100 N MAIN ST 4, TAMPA, FL"));
    QTest::keyClick(form->dbedSvcLocation, Qt::Key_Tab);
    // Changing the inner page posts the row.
    form->PageControlSTS->setCurrentWidget(form->tbsPersonalInfo); // posts
    EXPECT_EQ(subjectValue(QStringLiteral("ROE, JANE"), "svclocation").toString(),
              QStringLiteral("100 N MAIN ST 4, TAMPA, FL"));

    // Space in the emptied field: the alternate address, no leading blank once left.
    form->PageControlSTS->setCurrentWidget(form->tbsServiceInfo);
    form->dbedSvcLocation->setFocus(Qt::TabFocusReason);
    form->dbedSvcLocation->selectAll();
    sendKey(form->dbedSvcLocation, Qt::Key_Delete);
    // A space in the emptied field takes the alternate street, city and state; leaving drops the
    // space.
    sendKey(form->dbedSvcLocation, Qt::Key_Space, QStringLiteral(" "));
    QTest::keyClick(form->dbedSvcLocation, Qt::Key_Tab);
    form->PageControlSTS->setCurrentWidget(form->tbsPersonalInfo);
    EXPECT_EQ(subjectValue(QStringLiteral("ROE, JANE"), "svclocation").toString(),
              QStringLiteral("200 OAK AVE, OCALA, FL"));

    // Typed text beginning with a blank loses it on leaving.
    form->PageControlSTS->setCurrentWidget(form->tbsServiceInfo);
    form->dbedSvcLocation->setFocus(Qt::TabFocusReason);
    form->dbedSvcLocation->home(false);
    // " AT " is typed before the text, and its leading blank is trimmed on leaving.
    typeKeys(form->dbedSvcLocation, QStringLiteral(" AT "));
    QTest::keyClick(form->dbedSvcLocation, Qt::Key_Tab);
    form->PageControlSTS->setCurrentWidget(form->tbsPersonalInfo);
    EXPECT_EQ(subjectValue(QStringLiteral("ROE, JANE"), "svclocation").toString(),
              QStringLiteral("AT 200 OAK AVE, OCALA, FL"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentSubjectsTest, IndividualServiceOnAJuvenileIsRefused)
{
    addDocument(QStringLiteral("NON"));
    // M1 is fifteen years old and M2 forty, counted from today.
    addPerson(QStringLiteral("M1"), QDate::currentDate().addYears(-15));
    addPerson(QStringLiteral("M2"), QDate::currentDate().addYears(-40));
    addSubject(QStringLiteral("A JUVENILE"), QStringLiteral("M1"));
    // The business is linked to the juvenile's number but has type B, so IN is allowed for it.
    addSubject(QStringLiteral("B BUSINESS"), QStringLiteral("M1"), QStringLiteral("B"));
    addSubject(QStringLiteral("C ADULT"), QStringLiteral("M2"));
    // IN and IE are both individual types, and PO is posted.
    run(*tamor, QStringLiteral("INSERT INTO svctypes (uniquekey, code, category, type) VALUES"
                               " ('T1', 'IN', 'NON', 'INDIVIDUAL'), ('T2', 'IE', 'NON', 'INDIVIDUAL EXTRA'),"
                               " ('T3', 'PO', 'NON', 'POSTED')"));
    showForEdit();
    showSubjectPage(form->tbsServiceInfo);
    const struct
    {
        const char *name;
        const char *typed;
        const char *stored;
        bool warned;
    } cases[] = {
        {"A JUVENILE", "IN", "", true},
        {"A JUVENILE", "PO", "PO", false},
        {"B BUSINESS", "IN", "IN", false},
        {"C ADULT", "IE", "IE", false},
    };
    // Only IN on the juvenile person is refused: its key is cleared, nothing is stored and the
    // warning shows. PO on the juvenile and IE on the adult pass.
    for (const auto &c : cases) {
        boxes.clear();
        ASSERT_TRUE(dtmTamor->tblSTS->locate(QStringLiteral("NAME"), QLatin1String(c.name)));
        // The list shows what the row holds, also after the refusal cleared it.
        chooseInList(form->dblcSvcType, QLatin1String(c.typed), c.warned);
        if (c.warned) {
            EXPECT_EQ(form->dblcSvcType->currentText(), QString()) << c.name;
        }
        // The page switch posts the row, and showing the service page again readies the next case.
        form->PageControlSTS->setCurrentWidget(form->tbsPersonalInfo); // posts
        form->PageControlSTS->setCurrentWidget(form->tbsServiceInfo);
        EXPECT_EQ(subjectValue(QLatin1String(c.name), "svctype").toString(), QLatin1String(c.stored)) << c.name;
        EXPECT_EQ(boxes.shown.contains(QStringLiteral("warning: You have chosen individual service on a juvenile!  "
                                                      "Please choose another service type.")),
                  c.warned)
            << c.name << " " << boxes.shown.join(QLatin1Char('\n')).toStdString();
    }
}

// An impossible service date stops at its field: named by its caption, the focus kept, and the
// subject's pages do not change while it stands; nothing is stored.
TEST_P(DocumentSubjectsTest, AnImpossibleServiceDateKeepsItsPage)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("A PERSON"));
    showForEdit();
    showSubjectPage(form->tbsServiceInfo);
    // February has no 30th, so leaving keeps the focus in the field.
    typeInto(form->dbdtSvcDate, QStringLiteral("2/30/2026"));
    EXPECT_TRUE(form->dbdtSvcDate->hasFocus());
    // processEvents lets the queued message finish, so F4 arrives as a new action.
    QApplication::processEvents(); // the user reads the message: a new action follows
    // F4 otherwise moves to Personal Info, as the valid date below shows; here the page must stay.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(form->PageControlSTS->currentWidget(), form->tbsServiceInfo);
    EXPECT_TRUE(form->dbdtSvcDate->hasFocus());
    // Shown on leaving and again for the page change (the address edit the focus passes through
    // on the way may report it once more).
    const QString refused = QStringLiteral("Service Date: '2/30/2026' is not a valid date.");
    const QStringList shown = boxes.messagesOf(MessageBoxes::Kind::Error);
    // At least two error boxes, all with the same text.
    EXPECT_GE(shown.size(), 2);
    EXPECT_EQ(shown.count(refused), shown.size()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(subjectValue(QStringLiteral("A PERSON"), "svcdate").isNull());

    // A valid date lets F4 move the page and is stored.
    typeInto(form->dbdtSvcDate, QStringLiteral("3/1/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(form->PageControlSTS->currentWidget(), form->tbsPersonalInfo);
    EXPECT_EQ(subjectValue(QStringLiteral("A PERSON"), "svcdate").toDateTime().date(), QDate(2026, 3, 1));
}

TEST_P(DocumentSubjectsTest, ServicePageShowsTheControlsOfTheAssignmentAndThePlaceOfService)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("A PERSON"));
    addSubject(QStringLiteral("B OTHER"));
    run(*tamor, QStringLiteral("UPDATE subjects SET assigntype = 'O', svccounty = 'O', assignedto = 'COURIER'"
                               " WHERE name = 'B OTHER'"));
    showForEdit();
    showSubjectPage(form->tbsServiceInfo);
    // Visibility of the assigned-to list, assigned-to text, served-by list, title and
    // out-of-county panel, in that order.
    const auto shown = [this] {
        return QList<bool>{form->dblcAssignedTo->isVisible(), form->dbedAssignedToOther->isVisible(),
                           form->dblcServedBy->isVisible(), form->dbedTitle->isVisible(),
                           form->pnlServedByOutOfCounty->isVisible()};
    };
    const QList<bool> inCountyPerson{true, false, true, true, false};
    const QList<bool> outOfCountyOther{false, true, false, false, true};
    EXPECT_EQ(shown(), inCountyPerson);
    dtmTamor->tblSTS->last();
    EXPECT_EQ(shown(), outOfCountyOther);
    EXPECT_EQ(form->dbedAssignedToOther->text(), QStringLiteral("COURIER"));

    // Choosing "Other" for the first subject empties its assigned-to person.
    dtmTamor->tblSTS->first();
    run(*tamor, QStringLiteral("UPDATE subjects SET assignedto = '1001' WHERE name = 'A PERSON'"));
    dtmTamor->tblSTS->refresh();
    form->dbcbAssignType->setFocus(Qt::TabFocusReason);
    // Down on the assignment combo moves P to O, clears the stored assigned-to value and shows the
    // text field. Down on the county combo then gives the out-of-county layout.
    sendKey(form->dbcbAssignType, Qt::Key_Down);
    EXPECT_EQ(stored("ASSIGNTYPE"), QStringLiteral("O"));
    EXPECT_EQ(stored("ASSIGNEDTO"), QString());
    EXPECT_TRUE(form->dbedAssignedToOther->isVisible());
    form->dbcbSvcCounty->setFocus(Qt::TabFocusReason);
    sendKey(form->dbcbSvcCounty, Qt::Key_Down);
    EXPECT_EQ(shown(), outOfCountyOther);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentSubjectsTest, EnterInStreetValidatesTheAddressTyped)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ROE, JANE"));
    // G1 covers MAIN ST N, numbers 1 to 199 on both sides, with ZIP 33602 and geography 7/12/3.
    run(*cadDb,
        QStringLiteral("INSERT INTO cadgeo (uniquekey, street, direction, range_from, range_to, odd_even, city, state,"
                       " zip, geo_primary_area, geo_law_sub1, geo_law_sub2, geo_law_sub3) VALUES"
                       " ('G1', 'MAIN ST', 'N', 1, 199, 'A', 'TAMPA', 'FL', '33602', '7', '12', '3', '')"));
    // G2 is a place name on RIVER RD whose house number has eight digits.
    run(*cadDb,
        QStringLiteral(
            "INSERT INTO cadgeo (uniquekey, street, range_from, range_to, odd_even, city, state, zip, placename,"
            " geo_primary_area) VALUES ('G2', 'RIVER RD', 12345678, 12345678, 'A', 'TAMPA', 'FL', '33603',"
            " 'RIVERSIDE STADIUM', '9')"));
    showForEdit();
    showSubjectPage(form->tbsPersonalInfo);
    typeInto(form->dbedStreetNu, QStringLiteral("100"));
    typeInto(form->dbedAppt, QStringLiteral("BLDG 12A-3"));
    typeInto(form->dbedZip, QStringLiteral("33601-1234"));
    form->dbedStreet->setFocus(Qt::TabFocusReason);
    typeKeys(form->dbedStreet, QStringLiteral("MAIN"));
    // Return in Street opens the geography dialog once; after the pick the focus moves to the
    // apartment field.
    sendKey(form->dbedStreet, Qt::Key_Return);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(form->dbedAppt->hasFocus());
    // The pick supplies the direction, full street, city, ZIP and three geography levels padded to
    // four. The typed number and apartment stay, and the typed ZIP+4 gives way to the row's ZIP.
    const QList<std::pair<const char *, const char *>> picked{
        {"STREETNU", "100"}, {"DIR", "N"},        {"STREET", "MAIN ST"}, {"APPT", "BLDG 12A-3"}, {"CITY", "TAMPA"},
        {"ZIP", "33602"},    {"GEOAREA", "   7"}, {"GEOSUB1", "  12"},   {"GEOSUB2", "   3"}};
    for (const auto &[column, value] : picked)
        EXPECT_EQ(stored(column), QLatin1String(value)) << column;

    // A street taken as typed keeps the typed ZIP+4 as well.
    typeInto(form->dbedZip, QStringLiteral("33601-1234"));
    form->dbedStreet->setFocus(Qt::TabFocusReason);
    form->dbedStreet->selectAll();
    // A street ending in "=" is kept as typed without the dialog (picks stays 1), and the typed
    // ZIP+4 stays too.
    typeKeys(form->dbedStreet, QStringLiteral("ELM ST="));
    sendKey(form->dbedStreet, Qt::Key_Return);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(stored("STREET"), QStringLiteral("ELM ST="));
    EXPECT_EQ(stored("ZIP"), QStringLiteral("33601-1234"));
    EXPECT_EQ(stored("APPT"), QStringLiteral("BLDG 12A-3"));

    // No match keeps the address as typed and the focus in Street.
    form->dbedStreet->selectAll();
    typeKeys(form->dbedStreet, QStringLiteral("NOWHERE"));
    // With no match there is one warning, the focus stays in Street and the typed apartment is
    // still stored after posting.
    sendKey(form->dbedStreet, Qt::Key_Return);
    EXPECT_TRUE(form->dbedStreet->hasFocus());
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Warning), 1);
    form->PageControlSTS->setCurrentWidget(form->tbsServiceInfo); // posts
    EXPECT_EQ(subjectValue(QStringLiteral("ROE, JANE"), "appt").toString(), QStringLiteral("BLDG 12A-3"));

    // A place picked by name: its eight-digit house number is cut to Street #'s six.
    showSubjectPage(form->tbsPersonalInfo);
    // With the street number emptied, the place name is picked through the dialog, and its eight
    // digits are stored as six: 12345678 gives 123456.
    typeInto(form->dbedStreetNu, QString());
    form->dbedStreet->setFocus(Qt::TabFocusReason);
    form->dbedStreet->selectAll();
    typeKeys(form->dbedStreet, QStringLiteral("RIVERSIDE STADIUM"));
    sendKey(form->dbedStreet, Qt::Key_Return);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(stored("STREETNU"), QStringLiteral("123456"));
    EXPECT_EQ(stored("STREET"), QStringLiteral("RIVER RD"));
    EXPECT_EQ(stored("GEOAREA"), QStringLiteral("   9"));
    form->PageControlSTS->setCurrentWidget(form->tbsServiceInfo); // posts
    EXPECT_EQ(subjectValue(QStringLiteral("ROE, JANE"), "streetnu").toString(), QStringLiteral("123456"));
}

TEST_P(DocumentSubjectsTest, GeographyFieldsWithoutACaptionAreHidden)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ROE, JANE"));
    // Empty second and fourth captions hide GeoSub1 and GeoSub3, and the GeoSub1 label; the first
    // caption labels GeoArea.
    viewer.geographyCaptions = {"Zone", "", "Grid", ""};
    showForEdit();
    showSubjectPage(form->tbsPersonalInfo);
    EXPECT_EQ(form->lblGeoArea->text(), QStringLiteral("Zone"));
    EXPECT_EQ(
        (QList<bool>{form->dbedGeoArea->isVisible(), form->dbedGeoSub1->isVisible(), form->dbedGeoSub2->isVisible(),
                     form->dbedGeoSub3->isVisible(), form->lblGeoSub1->isVisible()}),
        (QList<bool>{true, false, true, false, false}));
}

TEST_P(DocumentSubjectsTest, TheAgentPanelOfCaseStyleShowsTheDocumentsAgent)
{
    addDocument(QStringLiteral("NON"));
    // Attorney 7-15 is linked to the receipt, so the agent panel shows ADAMS.
    run(*tamor,
        QStringLiteral(
            "INSERT INTO attorneys (uniquekey, attorneyid, lname, status) VALUES ('A1', '7-15', 'ADAMS', 'P')"));
    run(*tamor, QStringLiteral("UPDATE receipts SET attorneyid = '7-15'"));
    showForEdit();
    form->PageControlMainForm->setCurrentWidget(form->tbsCaseStyle);
    EXPECT_TRUE(form->fraAssignedAgent->pnlAgentDisplay->isVisible());
    EXPECT_EQ(form->fraAssignedAgent->dbedAgentLName->text(), QStringLiteral("ADAMS"));
    EXPECT_TRUE(form->fraAssignedAgent->btnAgentClear->isEnabled());
    // Yes to the question clears the agent; COALESCE reads empty and null alike, and the assign
    // button shows instead.
    boxes.answer = true;
    click(form->fraAssignedAgent->btnAgentClear);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COALESCE(attorneyid, '') FROM receipts")).toString(), QString());
    EXPECT_TRUE(form->fraAssignedAgent->btnAgentAssign->isVisible());
}

namespace {

// Whether the box shows the text from its first character, as the clerk sees it painted.
bool showsItsStart(QLineEdit *edit)
{
    // grab paints the edit, which scrolls its text to the cursor. Position 0 at x=1 means the
    // first character sits at the left edge.
    edit->grab(); // paints, which scrolls the text to the cursor
    return edit->cursorPositionAt(QPoint(1, edit->height() / 2)) == 0;
}

// The line edits of the page, in combos too, whose text is wider than their box.
QList<QLineEdit *> overflowingEdits(const QWidget *page)
{
    QList<QLineEdit *> edits;
    // findChildren also finds the line edits inside combos. An edit counts when it is visible and
    // its text, measured in its font, is wider than its box.
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->isVisible() && edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width())
            edits << edit;
    }
    return edits;
}

} // namespace

// A value longer than its box shows its start, not its end: as the form shows the row, read-only
// or in Edit, and after the clerk has been at its end and left the field.
TEST_P(DocumentSubjectsTest, ALongValueShowsItsStart)
{
    addDocument(QStringLiteral("NON"));
    addSubject(QStringLiteral("ROE, JANE"));
    // Service county O gives the out-of-county layout, and the four long texts overflow their
    // boxes.
    run(*tamor,
        QStringLiteral("UPDATE subjects SET svccounty = 'O', servedby = ?, svclocation = ?, svcinfo1 = ?,"
                       " svcinfo2 = ? WHERE receiptno = ?"),
        {QStringLiteral("DEPUTY W. HARGREAVES-PEMBERTON"),
         QStringLiteral("5932 HILLCREST DR, OAK HAVEN, FL 33601, THE REAR BUILDING BEHIND THE GARAGE"),
         QStringLiteral("JANE ROE, IN PERSON, AT THE FRONT DOOR OF HER HOME"),
         QStringLiteral("JOHN ROE, HUSBAND, A PERSON OVER FIFTEEN YEARS OF AGE"), paper});
    // Opened without Edit, so the read-only form is checked first.
    dtmTamor->OpenDocument(paper);
    form->show();
    QApplication::setActiveWindow(form.get());
    showSubjectPage(form->tbsServiceInfo);
    QList<QLineEdit *> edits = overflowingEdits(form->tbsServiceInfo);
    ASSERT_TRUE(edits.contains(form->dbedSvcLocation));
    ASSERT_TRUE(edits.contains(form->dbedServedBy));
    // At least three edits overflow, including the location and served-by edits.
    ASSERT_GE(edits.size(), 3);
    for (QLineEdit *edit : std::as_const(edits))
        EXPECT_TRUE(showsItsStart(edit)) << "read-only: " << edit->objectName().toStdString();

    QTest::mouseClick(form->bbEdit, Qt::LeftButton);
    showSubjectPage(form->tbsServiceInfo);
    edits = overflowingEdits(form->tbsServiceInfo);
    ASSERT_GE(edits.size(), 3);
    for (QLineEdit *edit : std::as_const(edits))
        EXPECT_TRUE(showsItsStart(edit)) << "in Edit: " << edit->objectName().toStdString();
    // End scrolls each edit to its end, and Tab must bring its start back into view.
    for (QLineEdit *edit : std::as_const(edits)) {
        const std::string name = edit->objectName().toStdString();
        edit->setFocus(Qt::TabFocusReason);
        sendKey(edit, Qt::Key_End);
        EXPECT_FALSE(showsItsStart(edit)) << "at its end: " << name;
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(showsItsStart(edit)) << "left: " << name;
    }
    // No error was logged during the whole run.
    EXPECT_EQ(errors(), QStringList());
}

// Instantiates every test above for both database engines.
TAMORIX_BOTH_ENGINES(DocumentSubjectsTest);
