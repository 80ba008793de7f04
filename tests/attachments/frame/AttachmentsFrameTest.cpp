/*
 * Drives the frame against a real attachment store through the steps a user takes: adding files,
 * captured images, recordings and addresses, editing comments, deleting, sorting, opening and
 * saving. Rows are seeded through storeRow and owner SQL, the user acts by mouse, key or action
 * trigger, and results are read back through listed, storedBytes, rowCount and the recorded
 * message boxes. A modal dialog is answered by queuing answerNextDialog or answerFileDialog before
 * the step that opens it, so that the timer fires inside the dialog's event loop while the action
 * waits on it.
 */
#include "AttachmentsFrameFixture.h"

#include "framework/data/KvMSAccess.h"
#include "support/CrashDialogRecorder.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

namespace {

// Picks an entry of a popped-up menu with the mouse.
void clickMenuItem(QMenu *menu, QAction *item)
{
    // The menu must already be popped up; the click lands at the centre of the item's rectangle,
    // so it goes through the menu the way a user's click would.
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace

TEST_P(AttachmentsFrameTest, AddsABatchOfFilesInOneTransactionSkippingTooLargeOnes)
{
    showDocument(QStringLiteral("D1"));
    // With a limit of 100 bytes, first.txt at exactly 100 and third.txt at 80 are added, while
    // large.bin at 200 is refused with a box and skipped; the rest of the batch stays in place.
    frame->SetMaxAttachmentSize(100);
    int popups = 0;
    // The hook runs once for each press of Add, with the frame as sender.
    frame->OnBeforeAddPopup = [&](QObject *sender) {
        EXPECT_EQ(sender, frame);
        ++popups;
    };
    const QByteArray first = randomBytes(100);
    const QByteArray third = randomBytes(80);
    writeFile(QStringLiteral("first.txt"), first);
    const QString large = writeFile(QStringLiteral("large.bin"), randomBytes(200));
    writeFile(QStringLiteral("third.txt"), third);
    // No transaction holds the database while the "too large" message waits for the user.
    QList<bool> checkedInTransaction;
    // One entry is recorded for each file checked; three falses show that the size check, and so
    // any box it shows, runs outside a transaction.
    frame->beforeSizeCheck = [&](const QString &) { checkedInTransaction << inTransaction(); };

    QTest::mouseClick(frame->tbAdd, Qt::LeftButton);
    EXPECT_EQ(popups, 1);
    // Queued before the menu item is clicked, because picking From File opens the file dialog
    // modally.
    answerFileDialog(dataFolder(),
                     {QStringLiteral("first.txt"), QStringLiteral("large.bin"), QStringLiteral("third.txt")});
    clickMenuItem(frame->pmAddSourceMenu, frame->actAddFromFile);

    // The box names the refused file by its absolute path.
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("information: [") + QFileInfo(large).absoluteFilePath()
                                       + QStringLiteral("] is too large to be added as an attachment.")});
    EXPECT_EQ(checkedInTransaction, QList<bool>(3, false));
    EXPECT_FALSE(inTransaction());
    // Only the two accepted files are listed, each with the bytes read from disk and with '1001',
    // the user from showDocument, as the adder.
    EXPECT_EQ(listed("FileName"), (QStringList{QStringLiteral("first.txt"), QStringLiteral("third.txt")}));
    const QStringList keys = listed("UniqueKey");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(storedBytes(keys.at(0)), first);
    EXPECT_EQ(storedBytes(keys.at(1)), third);
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 2);
    EXPECT_EQ(listed("AddedByFKey"), (QStringList{QStringLiteral("1001"), QStringLiteral("1001")}));
    EXPECT_EQ(frame->RecordCount(), 2);
    EXPECT_TRUE(frame->tbOpen->isEnabled());
}

TEST_P(AttachmentsFrameTest, AFileThatCannotBeReadDropsTheWholeBatch)
{
    showDocument(QStringLiteral("D1"));
    writeFile(QStringLiteral("first.txt"), randomBytes(10));
    writeFile(QStringLiteral("second.txt"), randomBytes(10));
    const QString third = writeFile(QStringLiteral("third.txt"), randomBytes(10));
    // The third file goes before it is read.
    frame->beforeSizeCheck = [&](const QString &file) {
        if (file == QFileInfo(third).absoluteFilePath())
            QFile::remove(third);
    };
    answerFileDialog(dataFolder(),
                     {QStringLiteral("first.txt"), QStringLiteral("second.txt"), QStringLiteral("third.txt")});
    // Records whether the failure reached the crash report instead of an ordinary error box.
    CrashDialogRecorder reporter;
    frame->actAddFromFile->trigger();

    EXPECT_FALSE(reporter.reported()) << "an unreadable file is no fault of the program";
    // One error box names the missing file, no transaction is open and neither table has a row, so
    // the batch is stored all or nothing.
    ASSERT_EQ(boxes.count(MessageBoxes::Kind::Error), 1) << boxes.shown.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.messages.first().startsWith(QStringLiteral("Cannot open '") + third))
        << boxes.messages.first().toStdString();
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachmentchunks")), 0);
    EXPECT_EQ(frame->RecordCount(), 0);
    EXPECT_FALSE(frame->tbOpen->isEnabled());

    // The connection goes on working.
    frame->beforeSizeCheck = {};
    answerFileDialog(dataFolder(), {QStringLiteral("first.txt")});
    frame->actAddFromFile->trigger();
    EXPECT_EQ(listed("FileName"), QStringList{QStringLiteral("first.txt")});
}

TEST_P(AttachmentsFrameTest, EditCommentsTakesTheRowsLockBeforeTheDialogOpens)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("a.pdf"), "pdf");
    showDocument(QStringLiteral("D1"));

    // Another program edits the row.
    TKvSQLDatabase otherDatabase;
    otherDatabase.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    {
        TdtmAttachments other(associations);
        other.SetConnection(&otherDatabase);
        other.SetTableName(QStringLiteral("TamorAttachments"));
        other.SetAttachedToFKeyFields(QStringLiteral("ReceiptNo"));
        other.SetAttachedToFKey(QStringLiteral("D1"));
        other.qryAttachmentList->edit();

        bool dialogOpened = false;
        // Runs on the next event pass. Had the frame opened its dialog first, this timer would
        // find the dialog active and close it, so dialogOpened tells whether the lock was asked
        // for before the dialog.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogOpened = true;
                dialog->reject();
            }
        });
        QTest::mouseClick(frame->tbEditComments, Qt::LeftButton);
        // Lets the queued timer run, since no modal loop ran it.
        QApplication::processEvents();
        EXPECT_FALSE(dialogOpened);
        // The lock failure gives a single error box, and the list falls back to Browse, so the row
        // is not left in edit.
        ASSERT_EQ(boxes.count(MessageBoxes::Kind::Error), 1);
        EXPECT_TRUE(boxes.messages.first().startsWith(QStringLiteral("The requested lock could not be granted.")))
            << boxes.messages.first().toStdString();
        EXPECT_EQ(frame->dtmAttachments()->qryAttachmentList->state(), Dataset::State::Browse);
        // Cancelling the other edit and disconnecting frees the row for the rest of the test.
        other.qryAttachmentList->cancel();
    }
    otherDatabase.Disconnect();

    // Free again: the dialog edits the comments; Cancel changes nothing.
    answerNextDialog([](QDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(frame->tbEditComments, Qt::LeftButton);
    EXPECT_TRUE(ownerValue(QStringLiteral("SELECT comments FROM tamorattachments")).isNull());
    // Checks the comments dialog's name, title and size, then types the text and presses OK.
    answerNextDialog([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("wwMemoDialogComments"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Comments"));
        EXPECT_EQ(dialog->size(), QSize(561, 396));
        auto *memo = dialog->findChild<QPlainTextEdit *>();
        QTest::keyClicks(memo, QStringLiteral("Served at the door"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(frame->tbEditComments, Qt::LeftButton);
    // OK writes the text to both the table and the listed row; the error count still holds only
    // the box from the locked attempt.
    EXPECT_EQ(ownerValue(QStringLiteral("SELECT comments FROM tamorattachments")).toString(),
              QStringLiteral("Served at the door"));
    EXPECT_EQ(listed("Comments"), QStringList{QStringLiteral("Served at the door")});
    EXPECT_EQ(frame->dtmAttachments()->qryAttachmentList->state(), Dataset::State::Browse);
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Error), 1);
}

TEST_P(AttachmentsFrameTest, LimitedDeleteRightFollowsTheRowsTheUserAdded)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("a.pdf"), "own");
    storeRow(QStringLiteral("K2"), QStringLiteral("D1"), QStringLiteral("b.pdf"), "case");
    storeRow(QStringLiteral("K3"), QStringLiteral("D1"), QStringLiteral("c.pdf"), "other");
    // AddedByFKey is set to 'E1001', 'e1001' and 'E2002', and the shown user is 'E1001'. Only K1
    // counts as the user's own row, so the match is case-sensitive.
    owner(QStringLiteral("UPDATE tamorattachments SET addedbyfkey = 'E1001' WHERE uniquekey = 'K1'"));
    owner(QStringLiteral("UPDATE tamorattachments SET addedbyfkey = 'e1001' WHERE uniquekey = 'K2'"));
    owner(QStringLiteral("UPDATE tamorattachments SET addedbyfkey = 'E2002' WHERE uniquekey = 'K3'"));
    frame->ShowRecord(QStringLiteral("E1001"), QStringLiteral("D1"),
                      AttachmentRights::FromCodes(QStringLiteral("FA"), QStringLiteral("LA"), true));
    EXPECT_EQ(frame->AccessDelete(), kalLimited);

    const bool expected[] = {true, false, false};
    // Visits the rows out of order and then back, so Delete must follow each change of the current
    // row both on and off; the button and the action must agree at each step.
    for (int row : {0, 1, 2, 1, 0}) {
        clickRow(row);
        EXPECT_EQ(frame->tbDelete->isEnabled(), expected[row]) << row;
        EXPECT_EQ(frame->actDelete->isEnabled(), expected[row]) << row;
    }
    // Del on another's row does nothing.
    clickRow(1);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_TRUE(boxes.messagesOf(MessageBoxes::Kind::Question).isEmpty());

    // Del on one's own asks first; No keeps it.
    clickRow(0);
    // With the answer false the question is asked and declined, so the row stays; with true, the
    // second Del deletes K1 and its chunks.
    boxes.answer = false;
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Question), QStringList{QStringLiteral("Delete attachment?")});
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 3);
    boxes.answer = true;
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Question).size(), 2);
    EXPECT_EQ(listed("UniqueKey"), (QStringList{QStringLiteral("K2"), QStringLiteral("K3")}));
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 2);
    EXPECT_TRUE(storedBytes(QStringLiteral("K1")).isEmpty());
    EXPECT_EQ(storedBytes(QStringLiteral("K2")), QByteArray("case"));
    // The row now current is another's.
    EXPECT_FALSE(frame->tbDelete->isEnabled());
    // The focus goes back to the grid after the delete.
    EXPECT_EQ(QApplication::focusWidget(), grid());

    // Without the delete right, Delete is never offered.
    frame->SetAccessDelete(kalNone);
    // With kalNone, neither remaining row enables Delete.
    for (int row : {0, 1}) {
        clickRow(row);
        EXPECT_FALSE(frame->tbDelete->isEnabled()) << row;
    }
}

TEST_P(AttachmentsFrameTest, RefreshListsWhatOthersAdded)
{
    showDocument(QStringLiteral("D1"));
    EXPECT_EQ(frame->RecordCount(), 0);
    // Rows stored after the list opened appear only on Refresh, and only those of D1; D2's row
    // stays out.
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("theirs.pdf"), "x");
    storeRow(QStringLiteral("K2"), QStringLiteral("D2"), QStringLiteral("elsewhere.pdf"), "x");
    QTest::mouseClick(frame->tbRefresh, Qt::LeftButton);
    EXPECT_EQ(listed("FileName"), QStringList{QStringLiteral("theirs.pdf")});
    EXPECT_TRUE(frame->tbOpen->isEnabled());
    // Refresh leaves the focus on the grid.
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

TEST_P(AttachmentsFrameTest, TitlesSortTheListOnTheServerAndTheGridMenuActsOnTheRow)
{
    // Sizes of 300, 2000 and 5 and comments of beta, Alpha and charlie give each sortable column
    // its own order.
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("b.pdf"), randomBytes(300));
    storeRow(QStringLiteral("K2"), QStringLiteral("D1"), QStringLiteral("A.doc"), randomBytes(2000));
    storeRow(QStringLiteral("K3"), QStringLiteral("D1"), QStringLiteral("c.txt"), randomBytes(5));
    owner(QStringLiteral("UPDATE tamorattachments SET comments = 'beta' WHERE uniquekey = 'K1'"));
    owner(QStringLiteral("UPDATE tamorattachments SET comments = 'Alpha' WHERE uniquekey = 'K2'"));
    owner(QStringLiteral("UPDATE tamorattachments SET comments = 'charlie' WHERE uniquekey = 'K3'"));
    showDocument(QStringLiteral("D1"));

    // Icon, file name, size, date, comments, in that order; further columns after them.
    QHeaderView *titles = grid()->horizontalHeader();
    // Walks the header in visual order and skips hidden sections, so it returns the titles as the
    // user sees them.
    const auto shownTitles = [&] {
        QStringList shown;
        for (int visual = 0; visual < titles->count(); ++visual) {
            const int column = titles->logicalIndex(visual);
            if (!titles->isSectionHidden(column))
                shown << grid()->model()->headerData(column, Qt::Horizontal).toString();
        }
        return shown;
    };
    const QStringList fiveTitles{QString(), "File Name", "Size", "Date Added", "Comments"};
    EXPECT_EQ(shownTitles(), fiveTitles);
    frame->SetAdditionalFieldsForDisplay(QStringLiteral("Description"));
    EXPECT_EQ(shownTitles(), fiveTitles + QStringList{"Description"});
    // An empty field list removes the extra column again.
    frame->SetAdditionalFieldsForDisplay(QString());
    EXPECT_EQ(shownTitles(), fiveTitles);

    // The list opens in file-name order: A.doc, b.pdf, c.txt.
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K2", "K1", "K3"}));
    // The list's current row is the grid's.
    EXPECT_EQ(grid()->verticalHeader()->count(), 3);
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_TRUE(grid()->selectionModel()->isRowSelected(0, QModelIndex()));
    // File Name is already the sort, so its click reverses the order. A new title sorts ascending
    // first (Size: 5, 300, 2000), and a second click on it sorts descending.
    clickTitle(QStringLiteral("File Name"));
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K3", "K1", "K2"}));
    clickTitle(QStringLiteral("Size"));
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K3", "K1", "K2"}));
    clickTitle(QStringLiteral("Size"));
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K2", "K1", "K3"}));
    // Comments ascending gives Alpha, beta, charlie.
    clickTitle(QStringLiteral("Comments"));
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K2", "K1", "K3"}));
    clickTitle(QString()); // the icons sort by file name
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K2", "K1", "K3"}));
    EXPECT_EQ(boxes.shown, QStringList());

    // The grid's menu on the second row: Open is its default entry; Delete asks and deletes.
    const QRect cell = grid()->visualRect(grid()->model()->index(1, titles->logicalIndex(1)));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QContextMenuEvent menuKey(QContextMenuEvent::Mouse, cell.center(), grid()->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid()->viewport(), &menuKey);
    ASSERT_TRUE(frame->pmGridMenu->isVisible());
    EXPECT_EQ(frame->pmGridMenu->defaultAction(), frame->actOpen);
    QStringList entries;
    for (const QAction *entry : frame->pmGridMenu->actions())
        entries << entry->text() + u' ' + entry->shortcut().toString();
    // Entries are shown with their keys: Return for Open and Del for Delete, while Save As and
    // Edit Comments have none.
    EXPECT_EQ(entries, (QStringList{"Open Return", "Save As... ", "Delete Del", "&Edit Comments... "}));
    // Delete asks its question, is answered yes by the fixture's default, and removes K1.
    clickMenuItem(frame->pmGridMenu, frame->actDelete);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Question), QStringList{QStringLiteral("Delete attachment?")});
    EXPECT_EQ(listed("UniqueKey"), (QStringList{"K2", "K3"}));
}

TEST_P(AttachmentsFrameTest, EnterAndDelOnTheGridReachOpenAndDeleteOnlyWhenEnabled)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("report.pdf"), "%PDF");
    // Viewing only: Open, Save As and Refresh stay.
    showDocument(QStringLiteral("D1"), QStringLiteral("LA"));
    EXPECT_FALSE(frame->EditingEnabled());
    for (QWidget *control : {static_cast<QWidget *>(frame->tbAdd), static_cast<QWidget *>(frame->tbDelete),
                             static_cast<QWidget *>(frame->tbEditComments)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget *control : {static_cast<QWidget *>(frame->tbOpen), static_cast<QWidget *>(frame->tbSaveAs),
                             static_cast<QWidget *>(frame->tbRefresh)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    grid()->setFocus();
    // On a view-only list, Del asks nothing; Return and keypad Enter each open the row through the
    // file associations under its stored name.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_TRUE(boxes.messagesOf(MessageBoxes::Kind::Question).isEmpty());
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_EQ(associations->opened.size(), 1);
    EXPECT_EQ(QFileInfo(associations->opened.first().toLocalFile()).fileName(), QStringLiteral("report.pdf"));
    QTest::keyClick(grid(), Qt::Key_Enter);
    EXPECT_EQ(associations->opened.size(), 2);

    // With full rights, Del asks and, answered yes, deletes the only row; Return on the now empty
    // list opens nothing.
    showDocument(QStringLiteral("D1"));
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Question).size(), 1);
    EXPECT_EQ(frame->RecordCount(), 0);
    // No rows: Enter opens nothing.
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(associations->opened.size(), 2);
}

TEST_P(AttachmentsFrameTest, InsAndCtrlVAddOnTheirReleaseWhileAddIsEnabled)
{
    // Cleared so that Ctrl+V ends in the empty-clipboard box.
    QApplication::clipboard()->clear();
    showDocument(QStringLiteral("D1"));
    int fileDialogs = 0;
    const auto cancelFileDialog = [&] {
        answerNextDialog([&](QDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("OpenDialog"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("File to attach"));
            ++fileDialogs;
            dialog->reject();
        });
    };
    grid()->setFocus();
    // Ins acts on its release: the press opens nothing, and the dialog answer is queued after the
    // press, just before the release opens the dialog.
    QTest::keyPress(grid(), Qt::Key_Insert);
    EXPECT_EQ(fileDialogs, 0);
    cancelFileDialog();
    QTest::keyRelease(grid(), Qt::Key_Insert);
    EXPECT_EQ(fileDialogs, 1);
    cancelFileDialog();
    // Shift+Ins also reaches Add From File while a toolbar button has the focus.
    QTest::keyClick(frame->tbOpen, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(fileDialogs, 2);
    // Ctrl+V on another button of the frame reaches the clipboard add, which here ends in the
    // no-image box; a plain V on the grid does not.
    QTest::keyClick(frame->tbRefresh, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Information),
              QStringList{QStringLiteral("No bitmap images are in the clipboard.")});
    QTest::keyClick(grid(), Qt::Key_V);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Information).size(), 1);

    // Ctrl+V elsewhere in the window pastes there.
    QApplication::clipboard()->setText(QStringLiteral("12 MAIN ST"));
    // The Attachments page is hidden while the street field takes the key, and no further
    // information box appears.
    host->pages->setCurrentIndex(0);
    host->street->setFocus();
    QTest::keyClick(host->street, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(host->street->text(), QStringLiteral("12 MAIN ST"));
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Information).size(), 1);
    host->pages->setCurrentIndex(1);

    // Without editing, the keys do nothing.
    showDocument(QStringLiteral("D1"), QStringLiteral("FA"), QStringLiteral("FA"), false);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Insert);
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fileDialogs, 2);
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Information).size(), 1);
}

TEST_P(AttachmentsFrameTest, ImagesAreStoredAsJpegOfTheirSourcesQuality)
{
    auto forms = std::make_shared<FakeCaptureForms>();
    frame->SetCaptureForms(forms);
    showDocument(QStringLiteral("D1"));
    const QImage picture = testPicture();

    // The clipboard's picture at quality 60, under the name asked for with a .jpg extension.
    QApplication::clipboard()->setImage(picture);
    // The extension of 'photo.png' is replaced, as are the names 'scan' and 'door.jpeg' below,
    // giving photo.jpg, scan.jpg and door.jpg.
    frame->answers = {QStringLiteral("photo.png")};
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    // The scanner's and the camera's at 90.
    forms->scanned = picture;
    frame->answers = {QStringLiteral("scan")};
    frame->actAddImageFromScanner->trigger();
    // Mirrored so that the camera's bytes differ from the scanner's and each row can be matched to
    // its source.
    forms->captured = picture.mirrored();
    frame->answers = {QStringLiteral("door.jpeg")};
    frame->actPicture->trigger();
    // The recorder's wave file with its comments.
    const QByteArray wave = randomBytes(700);
    forms->recordedFile = writeFile(QStringLiteral("Recording.wav"), wave);
    forms->recordedComments = QStringLiteral("Interview with the neighbour");
    frame->actSound->trigger();

    EXPECT_EQ(boxes.shown, QStringList());
    EXPECT_FALSE(inTransaction());
    // The list is not in character-code order: 'photo.jpg' comes before 'Recording.wav'.
    EXPECT_EQ(listed("FileName"), (QStringList{"door.jpg", "photo.jpg", "Recording.wav", "scan.jpg"}));
    const QStringList keys = listed("UniqueKey");
    ASSERT_EQ(keys.size(), 4);
    // Each stored image equals its source saved at the expected quality: 90 for the camera and the
    // scanner, 60 for the clipboard.
    EXPECT_EQ(storedBytes(keys.at(0)), jpegBytes(picture.mirrored(), 90));
    EXPECT_EQ(storedBytes(keys.at(1)), jpegBytes(picture, 60));
    // The two qualities produce different bytes, so the comparisons above tell them apart.
    EXPECT_NE(jpegBytes(picture, 60), jpegBytes(picture, 90));
    EXPECT_EQ(storedBytes(keys.at(2)), wave);
    EXPECT_EQ(storedBytes(keys.at(3)), jpegBytes(picture, 90));
    EXPECT_EQ(listed("Comments").at(2), QStringLiteral("Interview with the neighbour"));
    // The new row is current.
    EXPECT_EQ(frame->dtmAttachments()->CurrentAttachment().FileName(), QStringLiteral("Recording.wav"));
}

TEST_P(AttachmentsFrameTest, CancelledCaptureAddsNothing)
{
    auto forms = std::make_shared<FakeCaptureForms>();
    frame->SetCaptureForms(forms);
    showDocument(QStringLiteral("D1"));
    // The fake forms return nothing, so each source stops after its form runs, with no prompt and
    // no open transaction.
    for (QAction *item : {frame->actAddImageFromScanner, frame->actSound, frame->actPicture}) {
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_FALSE(inTransaction());
    }
    EXPECT_EQ(forms->runs, 3);
    EXPECT_TRUE(frame->asked.isEmpty());
    // A captured image whose name is not confirmed.
    forms->scanned = testPicture();
    frame->actAddImageFromScanner->trigger();
    EXPECT_EQ(frame->asked.size(), 1);
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 0);
    EXPECT_EQ(frame->RecordCount(), 0);
}

TEST_P(AttachmentsFrameTest, AddressesAreAddedAsShortcutsAndOpenedWithTheirErrorShown)
{
    showDocument(QStringLiteral("D1"));
    frame->answers = {QStringLiteral("https://h/docs/page.html")};
    frame->actAddURL->trigger();
    // The address prompt is recorded with caption URL, prompt 'Enter URL' and an empty starting
    // value.
    EXPECT_EQ(frame->asked, (QList<TestFrame::Input>{{"URL", "Enter URL", ""}}));
    // Kept as the store has it: an empty address is a row named ".url".
    frame->answers = {QString()};
    frame->actAddURL->trigger();
    // The address becomes the row's comments and 'hdocspage.url' its name; the empty address gives
    // '.url'.
    EXPECT_EQ(listed("FileName"), (QStringList{".url", "hdocspage.url"}));
    EXPECT_EQ(listed("Comments").at(1), QStringLiteral("https://h/docs/page.html"));

    // With the associations refusing, Open on the address row shows one error box that quotes the
    // address, and no other box.
    associations->refuse = true;
    clickRow(1);
    QTest::mouseClick(frame->tbOpen, Qt::LeftButton);
    const QStringList errors = boxes.messagesOf(MessageBoxes::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Error opening URL \"https://h/docs/page.html\": ")))
        << errors.first().toStdString();
    EXPECT_EQ(boxes.shown.size(), 1) << boxes.shown.join(u'\n').toStdString();
}

TEST_P(AttachmentsFrameTest, AFileNoProgramOpensIsAPlainErrorNotACrashReport)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("a.pdf"), "pdf");
    showDocument(QStringLiteral("D1"));
    // A refused file open must end in one error box that tells the user to ask an administrator,
    // and must not reach the crash report.
    associations->refuse = true;
    CrashDialogRecorder reporter;
    clickRow(0);
    QTest::mouseClick(frame->tbOpen, Qt::LeftButton);
    EXPECT_FALSE(reporter.reported());
    ASSERT_EQ(boxes.count(MessageBoxes::Kind::Error), 1) << boxes.shown.join(u'\n').toStdString();
    const QString message = boxes.messagesOf(MessageBoxes::Kind::Error).first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error opening file \""))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Ask your administrator to set up a program that opens it.")))
        << message.toStdString();
}

TEST_P(AttachmentsFrameTest, SaveAsWritesTheBytesUnderTheChosenName)
{
    // One byte over a chunk: chunk 1 holds ChunkSize bytes and chunk 2, inserted by hand, holds
    // the last byte, so Save As must join both in chunk order.
    const QByteArray bytes = randomBytes(BlobTransfer::ChunkSize + 1);
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("a.bin"), bytes.left(BlobTransfer::ChunkSize));
    owner(QStringLiteral("INSERT INTO tamorattachmentchunks (attachmentkey, chunkno, data) VALUES ('K1', 2, ?)"),
          {bytes.mid(BlobTransfer::ChunkSize)});
    storeRow(QStringLiteral("K2"), QStringLiteral("D1"), QStringLiteral("b.txt"));
    showDocument(QStringLiteral("D1"));

    QString proposed;
    // Checks the save dialog's name and title, that it starts outside the current folder and that
    // it proposes the row's file name, then saves as copy.bin in the data folder.
    answerNextDialog([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->objectName(), QStringLiteral("SaveDialog"));
        EXPECT_EQ(files->windowTitle(), QStringLiteral("Save file as"));
        EXPECT_NE(files->directory().absolutePath(), QDir::currentPath()) << "not the program's folder";
        proposed = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        files->setDirectory(dataFolder());
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("copy.bin"));
        QTest::keyClick(files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    QTest::mouseClick(frame->tbSaveAs, Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("a.bin"));
    EXPECT_EQ(readFile(QDir(dataFolder()).filePath(QStringLiteral("copy.bin"))), bytes);
    // The next Save As starts in the folder saved to.
    QString startedIn;
    answerNextDialog([&](QDialog *dialog) {
        startedIn = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
        dialog->reject();
    });
    QTest::mouseClick(frame->tbSaveAs, Qt::LeftButton);
    EXPECT_EQ(startedIn, QDir(dataFolder()).absolutePath());

    // An attachment without bytes writes nothing and says nothing.
    clickRow(1);
    answerFileDialog(dataFolder(), {QStringLiteral("empty.txt")});
    QTest::mouseClick(frame->tbSaveAs, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("empty.txt"))));
    EXPECT_EQ(boxes.shown, QStringList());
}

TEST_P(AttachmentsFrameTest, ProgressPanelAndWaitCursorWhileBytesMove)
{
    showDocument(QStringLiteral("D1"));
    // Twice the chunk size plus one byte makes three chunks, which is enough for several progress
    // steps.
    const QByteArray bytes = randomBytes(2 * BlobTransfer::ChunkSize + 1);
    writeFile(QStringLiteral("large.bin"), bytes);
    struct Seen
    {
        int value;
        bool panelShown;
        bool centred;
        bool waiting;
        QString label;
    };
    QList<Seen> seen;
    // Each progress change records whether the panel is shown, whether it is centred on the frame
    // within one pixel, whether the wait cursor is on, and the panel's label.
    QObject::connect(frame->ProgressBar, &QProgressBar::valueChanged, frame, [&](int value) {
        const QRect panel = frame->pnlProgress->geometry();
        const QCursor *cursor = QApplication::overrideCursor();
        seen.append({value, frame->pnlProgress->isVisible(),
                     panel.center() == frame->rect().center()
                         || (panel.center() - frame->rect().center()).manhattanLength() <= 1,
                     cursor && cursor->shape() == Qt::WaitCursor, frame->lblProgress->text()});
    });
    answerFileDialog(dataFolder(), {QStringLiteral("large.bin")});
    frame->actAddFromFile->trigger();

    ASSERT_GE(seen.size(), 2);
    for (const Seen &step : std::as_const(seen)) {
        EXPECT_TRUE(step.panelShown);
        EXPECT_TRUE(step.centred);
        EXPECT_TRUE(step.waiting);
        EXPECT_EQ(step.label, QStringLiteral("Processing attachment..."));
    }
    // Before each chunk, what the earlier chunks hold.
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen.at(i).value, seen.at(i - 1).value);
    // Before the third chunk, 2*ChunkSize of the 2*ChunkSize+1 bytes are written, which truncates
    // to 99, so the last value is 99 and not 100.
    EXPECT_EQ(seen.last().value, 99);
    // Once done, the panel is hidden and the override cursor is removed.
    EXPECT_FALSE(frame->pnlProgress->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(storedBytes(listed("UniqueKey").first()), bytes);

    // Also after a failure.
    frame->beforeSizeCheck = [](const QString &file) { QFile::remove(file); };
    answerFileDialog(dataFolder(), {QStringLiteral("large.bin")});
    frame->actAddFromFile->trigger();
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Error), 1);
    EXPECT_FALSE(frame->pnlProgress->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(AttachmentsFrameTest, AFrameOnAHiddenPageLeavesTheFormsKeysAlone)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("a.pdf"), "pdf");
    showDocument(QStringLiteral("D1"));
    ASSERT_EQ(frame->RecordCount(), 1);
    // Making the Subjects page current hides the frame's page.
    host->pages->setCurrentIndex(0);

    // Whatever reaches the frame's actions while its page is hidden does nothing.
    QApplication::clipboard()->clear();
    frame->answers = {QStringLiteral("https://h/a")};
    // Each action, even with an address answer queued, does nothing: no prompt, menu, box, open or
    // delete.
    for (QAction *action : {frame->actAddFromFile, frame->actAddImageFromClipboard, frame->actAddURL, frame->actOpen,
                            frame->actSaveAs, frame->actDelete, frame->actEditComments, frame->actRefresh}) {
        action->trigger();
    }
    frame->tbAddClick();
    EXPECT_FALSE(frame->pmAddSourceMenu->isVisible());
    EXPECT_TRUE(frame->asked.isEmpty());
    EXPECT_TRUE(boxes.messagesOf(MessageBoxes::Kind::Information).isEmpty());
    EXPECT_TRUE(boxes.messagesOf(MessageBoxes::Kind::Question).isEmpty());
    EXPECT_TRUE(associations->opened.isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 1);

    // Enter in the address fields is theirs.
    host->street->setFocus();
    // Return in each address field reaches that field's own handler, not the frame's Open.
    QTest::keyClick(host->street, Qt::Key_Return);
    EXPECT_EQ(host->streetValidations, 1);
    host->serviceLocation->setFocus();
    QTest::keyClick(host->serviceLocation, Qt::Key_Return);
    EXPECT_EQ(host->serviceLocation->text(), QStringLiteral("FRONT DOOR"));
    EXPECT_TRUE(associations->opened.isEmpty());
    EXPECT_EQ(boxes.shown, QStringList());
}

// Instantiates the parameterised fixture; gtest runs no TEST_P case of a fixture that is never
// instantiated.
TAMORIX_BOTH_ENGINES(AttachmentsFrameTest);
