/*
 * Drives the index link libraries end to end. Each test seeds person, address and business rows
 * into the MNI and MBI databases, calls TMasterIndexLibraries to open the person or business
 * search window, and scripts that modal window through ModalDialogSteps, one step per window in
 * order. recorded() wraps each step so the test can check the window's parent and title
 * afterwards, and rows() reads the result list as "|"-joined text. SetUp switches the current
 * folder to the suite folder so the libraries find the suite INI file, and TearDown switches it
 * back. The tests cover keyboard and mouse picks, cancelling, a number cut to 24 characters, and
 * the program's own SQL connections staying untouched.
 */
#include "ReferenceTest.h"

#include "framework/reference/utMNILink.h"
#include "platform/sql/SqlConnection.h"
#include "support/KeyInput.h"
#include "support/ModalDialogSteps.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <functional>

// The suite's own link libraries (build/lib) loaded by the program's loader, over a demo suite:
// they find the suite INI file as the program does, reach MNI and MBI by program name and show
// their window over the window they are handed.
class IndexLinkLibrariesTest : public ReferenceTest
{
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // Stops after the base SetUp when the engine is skipped or setup failed; m_previousFolder
        // then stays empty, and TearDown leaves the folder alone.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Three people: M-100 with a middle name and a birth date, M-200 with neither, M-300 with
        // a birth date only. The list rows then show how each missing value is rendered.
        exec(QStringLiteral("MNI"),
             QStringLiteral("INSERT INTO mni (uniquekey, zksoid, lname, fname, mname, dob) VALUES "
                            "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)"),
             {"k1", "M-100", "SMITH", "JOHN", "Q", date(QDate(1980, 4, 5)), "k2", "M-200", "Smithers", "Ann",
              QVariant(), QVariant(), "k3", "M-300", "JONES", "MARY", QVariant(), date(QDate(1975, 12, 1))});
        // M-100 has two addresses, and only a1 is current; the list shows only that one.
        exec(QStringLiteral("MNI"),
             QStringLiteral(
                 "INSERT INTO mni_add (uniquekey, zksoid, housenu, quad, street, city, state, currentadd) VALUES "
                 "(?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?)"),
             {"a1", "M-100", "12", "N", "MAIN ST", "MILLBROOK", "FL", 1, "a2", "M-100", "9", QVariant(), "OLD RD",
              "ABELTOWN", "GA", 0});
        // b2 has a 30-character number and no address, for the cut number and the empty address
        // column.
        exec(QStringLiteral("MBI"),
             QStringLiteral("INSERT INTO mbi (uniquekey, zksobid, business, housenu, street, city, state) VALUES "
                            "(?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?)"),
             {"b1", "B-1", "ACME AUTO REPAIR", "400", "OAK ST", "MILLBROOK", "FL", "b2",
              "B-2345678901234567890123456789", "Acme Grocery", QVariant(), QVariant(), QVariant(), QVariant()});
        // The libraries look for the suite INI file from the current folder, as a program
        // outside the suite's program folder does.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(suite->folder());
        // The titled, shown m_window is the owner whose native id the libraries receive.
        m_window.setWindowTitle(QStringLiteral("main window"));
        m_window.show();
    }
    void TearDown() override
    {
        // The folder is restored only if SetUp got as far as saving it.
        if (!m_previousFolder.isEmpty())
            QDir::setCurrent(m_previousFolder);
        ReferenceTest::TearDown();
    }

    // A step on the library's window that records its parent and title first.
    ModalDialogSteps<QDialog>::Step recorded(std::function<void(QDialog &)> actions)
    {
        // The parent and title are read before the actions run, since the actions close the
        // window.
        return [this, actions](QDialog *dialog) {
            m_shownParent = dialog->parentWidget();
            m_shownTitle = dialog->windowTitle();
            actions(*dialog);
        };
    }

    static QStringList rows(QDialog &dialog)
    {
        QStringList texts;
        // A missing list gives no rows, because the loop condition checks the pointer first.
        auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults"));
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            QStringList columns;
            for (int c = 0; c < list->columnCount(); ++c)
                columns << list->topLevelItem(i)->text(c);
            texts << columns.join(QLatin1Char('|'));
        }
        return texts;
    }

    QWidget m_window;
    // The first callback gives the folder the libraries are loaded from, beside the test binary's
    // folder. The second hands over m_window's native id, and the library window is parented to
    // m_window, as m_shownParent checks.
    TMasterIndexLibraries libraries{[] { return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/"); },
                                    [this] { return std::uintptr_t(m_window.winId()); }};
    QWidget *m_shownParent = nullptr;
    QString m_shownTitle;

private:
    QString m_previousFolder;
};

TEST_P(IndexLinkLibrariesTest, PersonsFoundByNameWithTheirCurrentAddressGiveTheChosenNumber)
{
    QStringList byName;
    QStringList byNameAndNumber;
    ModalDialogSteps<QDialog> steps{
        recorded([&](QDialog &dialog) {
            auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
            ASSERT_NE(search, nullptr);
            // "smi" finds the two people whose last names start with it, in either case: M-100 and
            // M-200.
            typeKeys(search, QStringLiteral("smi"));
            byName = rows(dialog);
            auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults"));
            // Down then Return on the list takes the second person, M-200.
            sendKey(list, Qt::Key_Down);
            sendKey(list, Qt::Key_Return);
        }),
        // "LAST, FIRST" and the index number itself find a person too; Enter in the search box
        // takes the first.
        recorded([&](QDialog &dialog) {
            auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
            typeKeys(search, QStringLiteral("JONES, M"));
            byNameAndNumber = rows(dialog);
            // selectAll makes the next typing replace the search text instead of adding to it.
            search->selectAll();
            typeKeys(search, QStringLiteral("m-100"));
            byNameAndNumber += rows(dialog);
            sendKey(search, Qt::Key_Return);
        }),
    };
    // Each call opens one window, handled by the next step in order, and returns the number picked
    // there.
    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QStringLiteral("M-200"));
    EXPECT_EQ(byName,
              QStringList({"SMITH, JOHN Q|4/5/1980|12 N MAIN ST, MILLBROOK FL|M-100", "Smithers, Ann|||M-200"}));
    EXPECT_EQ(m_shownParent, &m_window);
    EXPECT_EQ(m_shownTitle, QStringLiteral("Master Name Index - Tamor Process"));

    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QStringLiteral("M-100"));
    // "JONES, M" finds M-300, and "m-100" finds M-100 regardless of case.
    EXPECT_EQ(byNameAndNumber,
              QStringList({"JONES, MARY|12/1/1975||M-300", "SMITH, JOHN Q|4/5/1980|12 N MAIN ST, MILLBROOK FL|M-100"}));
    // Both steps were used, one for each call.
    EXPECT_EQ(steps.pending(), 0);
}

// A clerk types a last name and presses Enter to take the first person; a name the index does not
// hold lists no one, and Enter then leaves the window open with OK off. With the mouse: a click
// on a person and OK.
TEST_P(IndexLinkLibrariesTest, ANameAndEnterTakesTheFirstPersonOrNoOneWhenTheIndexHasNone)
{
    QStringList unknownName;
    bool openAfterEnter = false;
    bool okAfterEnter = true;
    ModalDialogSteps<QDialog> steps{
        recorded([&](QDialog &dialog) {
            auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
            ASSERT_NE(search, nullptr);
            // No one has this last name, so the list is empty and only the count label text "0
            // matches" is collected.
            typeKeys(search, QStringLiteral("ADAMS"));
            unknownName << rows(dialog) << dialog.findChild<QLabel *>(QStringLiteral("lblCount"))->text();
            sendKey(search, Qt::Key_Return);
            // Return with no one listed neither accepts nor closes the window, and OK stays
            // disabled.
            openAfterEnter = dialog.isVisible() && dialog.result() == QDialog::Rejected;
            okAfterEnter = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
            search->selectAll();
            typeKeys(search, QStringLiteral("JONES"));
            // After the empty search, the same window still returns the first person a new search
            // finds, M-300.
            sendKey(search, Qt::Key_Return);
        }),
        recorded([&](QDialog &dialog) {
            auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
            typeKeys(search, QStringLiteral("SMITH"));
            auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults"));
            // Clicks the second person listed for SMITH, then OK, which returns M-200 on the
            // second call.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(1)).center());
            QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }),
    };
    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QStringLiteral("M-300"));
    EXPECT_EQ(unknownName, QStringList{QStringLiteral("0 matches")});
    EXPECT_TRUE(openAfterEnter);
    EXPECT_FALSE(okAfterEnter);
    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QStringLiteral("M-200"));
    EXPECT_EQ(steps.pending(), 0);
}

TEST_P(IndexLinkLibrariesTest, OpenedOnTheGivenNumberAndCancelledGivesNothing)
{
    QStringList shown;
    ModalDialogSteps<QDialog> steps{
        recorded([&](QDialog &dialog) {
            shown = rows(dialog);
            sendKey(dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults")), Qt::Key_Escape);
        }),
        recorded([&](QDialog &dialog) {
            sendKey(dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults")), Qt::Key_Return);
        }),
    };
    // Given a number, the window opens on that person only; Escape cancels, and the call returns
    // an empty string.
    EXPECT_EQ(libraries.LinkMasterNameIndex(QStringLiteral("M-300"), QStringLiteral("CLERK"), QString()), QString());
    EXPECT_EQ(shown, QStringList({"JONES, MARY|12/1/1975||M-300"}));
    // With an empty third argument the title has no " - " suffix.
    EXPECT_EQ(m_shownTitle, QStringLiteral("Master Name Index"));

    EXPECT_EQ(libraries.LinkMasterNameIndex(QStringLiteral("M-300"), QStringLiteral("CLERK"), QString()),
              QStringLiteral("M-300"));
    EXPECT_EQ(steps.pending(), 0);
}

TEST_P(IndexLinkLibrariesTest, BusinessesByNameAndALongNumberCutToTwentyFourCharacters)
{
    QStringList shown;
    ModalDialogSteps<QDialog> steps{recorded([&](QDialog &dialog) {
        auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
        typeKeys(search, QStringLiteral("ACME"));
        shown = rows(dialog);
        sendKey(dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults")), Qt::Key_Down);
        // After Down on the list, Return in the search box takes the selected second business, not
        // the first.
        sendKey(search, Qt::Key_Return);
    })};
    // The 30-character number comes back cut to 24 characters: "B-" and 22 digits. The list still
    // shows it in full.
    EXPECT_EQ(libraries.LinkMasterBusinessIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QStringLiteral("B-2345678901234567890123"));
    EXPECT_EQ(shown, QStringList({"ACME AUTO REPAIR|400 OAK ST, MILLBROOK FL|B-1",
                                  "Acme Grocery||B-2345678901234567890123456789"}));
    EXPECT_EQ(m_shownTitle, QStringLiteral("Master Business Index - Tamor Process"));
    EXPECT_EQ(steps.pending(), 0);
}

// The library runs its own copy of the connection code: the program's open connections stay as
// they are, whatever they are named, also when named as that copy names its first ones.
TEST_P(IndexLinkLibrariesTest, TheProgramsConnectionsSurviveTheLibrarysOwn)
{
    QStringList names;
    for (int i = 1; i <= 3; ++i)
        names << QStringLiteral("tamorix_sql_%1").arg(i);
    for (const QString &name : std::as_const(names)) {
        // Each connection opens its own SQLite file in the data folder.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataFolder() + QLatin1Char('/') + name + QStringLiteral(".db"));
        ASSERT_TRUE(db.open());
    }
    ModalDialogSteps<QDialog> steps{recorded([&](QDialog &dialog) {
        sendKey(dialog.findChild<QTreeWidget *>(QStringLiteral("lstResults")), Qt::Key_Return);
    })};
    EXPECT_EQ(libraries.LinkMasterNameIndex(QStringLiteral("M-100"), QStringLiteral("CLERK"), QString()),
              QStringLiteral("M-100"));
    for (const QString &name : std::as_const(names)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            // Each connection must still be open, on the same file, and able to run a query.
            EXPECT_TRUE(db.isOpen()) << name.toStdString();
            EXPECT_EQ(db.databaseName(), dataFolder() + QLatin1Char('/') + name + QStringLiteral(".db"));
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT 1"))) << name.toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

TAMORIX_BOTH_ENGINES(IndexLinkLibrariesTest);
