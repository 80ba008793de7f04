/*
 * Checks the frame's rules and widgets that need no stored rows: the action-state table, how level
 * codes become rights, the buttons' captions, sizes, keys and menus, the size limit and the
 * prompting for image names. The table and rights tests call static functions directly; the rest
 * use FrameWithoutDatabase, which shows a host window holding a TestFrame and records each message
 * box. Answers reach the frame through TestFrame's queue, and each prompt it shows is kept in its
 * asked list, so a test sets answers before the call and reads asked after it.
 */
#include "AttachmentsFrameFixture.h"

#include "framework/util/_stdlib.h"
#include "platform/system/Exceptions.h"

#include <QClipboard>
#include <QMenu>

// Lets gtest print both sides of a failed EXPECT_EQ on action states as the six named flags, in
// the same order that states() takes them.
static std::ostream &operator<<(std::ostream &out, const TAttachmentActionStates &s)
{
    return out << "Add " << s.Add << " Open " << s.Open << " SaveAs " << s.SaveAs << " Delete " << s.Delete
               << " EditComments " << s.EditComments << " Refresh " << s.Refresh;
}

namespace {

// Builds an expected value from flags given in the printed order, so each table row reads left to
// right as Add, Open, SaveAs, Delete, EditComments, Refresh.
TAttachmentActionStates states(bool add, bool open, bool saveAs, bool del, bool editComments, bool refresh)
{
    TAttachmentActionStates s;
    s.Add = add;
    s.Open = open;
    s.SaveAs = saveAs;
    s.Delete = del;
    s.EditComments = editComments;
    s.Refresh = refresh;
    return s;
}

// A frame on a shown host, with no database.
class FrameWithoutDatabase : public ::testing::Test
{
protected:
    // Before each test the window is shown and waited on until it is active, because key clicks
    // and modal dialogs need an active window.
    void SetUp() override { host.show(); }

    MessageBoxRecorder boxes;
    // Declared before host so that it exists when host is built from it; members are initialised
    // in declaration order, and frame is read from host only after that.
    std::shared_ptr<FakeAssociations> associations = std::make_shared<FakeAssociations>();
    FrameHost host{associations};
    TestFrame *frame = host.frame;
};

} // namespace

// Each row gives Of its five inputs and the six states it must yield; for example, three rows with
// a limited delete right give Delete only when ownRow is true, while editing off drops Add, Delete
// and EditComments whatever the rights.
TEST(AttachmentActionStates, FollowEditingTheListRowsAndTheDeleteRight)
{
    const struct
    {
        bool editing;
        bool open;
        int rows;
        TKvAccessLevel deleting;
        bool ownRow;
        TAttachmentActionStates expected;
    } cases[] = {
        // A closed list: nothing but nothing.
        {true, false, 0, kalFull, true, states(false, false, false, false, false, false)},
        // Open and empty: add and refresh.
        {true, true, 0, kalFull, true, states(true, false, false, false, false, true)},
        // Rows, full rights.
        {true, true, 3, kalFull, false, states(true, true, true, true, true, true)},
        // Limited delete right: one's own rows only.
        {true, true, 3, kalLimited, true, states(true, true, true, true, true, true)},
        {true, true, 3, kalLimited, false, states(true, true, true, false, true, true)},
        // No delete right.
        {true, true, 3, kalNone, true, states(true, true, true, false, true, true)},
        // Viewing only: open, save and refresh.
        {false, true, 3, kalFull, true, states(false, true, true, false, false, true)},
        {false, true, 0, kalFull, true, states(false, false, false, false, false, true)},
    };
    // The inputs are streamed after a failure so that the failing row can be told apart.
    for (const auto &c : cases) {
        EXPECT_EQ(TAttachmentActionStates::Of(c.editing, c.open, c.rows, c.deleting, c.ownRow), c.expected)
            << c.editing << c.open << c.rows << c.deleting << c.ownRow;
    }
}

// The codes are read as follows: 'XX' hides the page, 'LA' shows it without editing, and 'FA'
// edits only while the record is editable. The delete code alone decides AccessDelete, lower case
// is accepted, and an unknown code such as 'ZZ' throws EConvertError.
TEST(AttachmentRightsTest, LevelsGivePageEditingAndDeleteRight)
{
    const struct
    {
        const char *attachments;
        const char *deleting;
        bool recordEditable;
        bool pageVisible;
        bool editingEnabled;
        TKvAccessLevel accessDelete;
    } cases[] = {
        {"XX", "FA", true, false, false, kalFull},    {"LA", "FA", true, true, false, kalFull},
        {"FA", "FA", true, true, true, kalFull},      {"FA", "LA", false, true, false, kalLimited},
        {"LA", "LA", false, true, false, kalLimited}, {"fa", "xx", true, true, true, kalNone},
        {"FA", "XX", true, true, true, kalNone},
    };
    for (const auto &c : cases) {
        const AttachmentRights rights = AttachmentRights::FromCodes(QString::fromLatin1(c.attachments),
                                                                    QString::fromLatin1(c.deleting), c.recordEditable);
        EXPECT_EQ(rights.PageVisible, c.pageVisible) << c.attachments << c.deleting << c.recordEditable;
        EXPECT_EQ(rights.EditingEnabled, c.editingEnabled) << c.attachments << c.deleting << c.recordEditable;
        EXPECT_EQ(rights.AccessDelete, c.accessDelete) << c.attachments << c.deleting << c.recordEditable;
    }
    // Read asks the two sections.
    QStringList asked;
    // Read takes a lookup from section name to code. Here ATTACHMENTS answers 'FA' and
    // ATTACHMENTS_DEL answers 'LA', which gives editing and a limited delete right, and the lookup
    // must be asked in exactly that order.
    const AttachmentRights read = AttachmentRights::Read(
        [&](const QString &section) {
            asked << section;
            return section == QLatin1String("ATTACHMENTS") ? QStringLiteral("FA") : QStringLiteral("LA");
        },
        true);
    EXPECT_EQ(asked, (QStringList{"ATTACHMENTS", "ATTACHMENTS_DEL"}));
    EXPECT_TRUE(read.EditingEnabled);
    EXPECT_EQ(read.AccessDelete, kalLimited);
    EXPECT_THROW(AttachmentRights::FromCodes(QStringLiteral("FA"), QStringLiteral("ZZ"), true), EConvertError);
}

TEST_F(FrameWithoutDatabase, ComponentsCaptionsHintsAndSizes)
{
    const struct
    {
        QToolButton *button;
        const char *text;
        const char *hint;
    } buttons[] = {
        {frame->tbAdd, "&Add...", "Add an attachment"},
        {frame->tbOpen, "&Open", "Open attachment"},
        {frame->tbSaveAs, "&Save As...", "Save attachment"},
        {frame->tbDelete, "&Delete", "Delete attachment"},
        {frame->tbEditComments, "&Edit Comments...", "Edit attachment comments"},
        {frame->tbRefresh, "&Refresh", "Refresh attachment list"},
    };
    // Starts below any position, so the first button passes; each later button must then lie to
    // the right of the one before it, which fixes the listed order on screen.
    int left = -1;
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(b.button->toolTip(), QString::fromLatin1(b.hint));
        // 105 wide, or as wide as the caption needs in a larger font.
        EXPECT_EQ(b.button->height(), 40) << b.text;
        EXPECT_EQ(b.button->width(), qMax(105, b.button->sizeHint().width())) << b.text;
        EXPECT_EQ(b.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_GT(b.button->x(), left) << b.text;
        left = b.button->x();
    }
    EXPECT_EQ(frame->FlowPanel->height(), 46);
    EXPECT_EQ(frame->pnlProgress->size(), QSize(300, 73));
    EXPECT_FALSE(frame->pnlProgress->isVisible());
    EXPECT_EQ(frame->lblProgress->text(), QStringLiteral("Processing attachment..."));
    EXPECT_EQ(frame->wdgrAttachments->rowHeightPercent(), 120);
    EXPECT_EQ(frame->OpenDialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(frame->SaveDialog->acceptMode(), QFileDialog::AcceptSave);

    // Each entry reads as caption|shortcut|status tip; the recorder and camera entries have
    // neither a key nor a hint.
    QStringList entries;
    for (const QAction *item : frame->pmAddSourceMenu->actions())
        entries << item->text() + u'|' + item->shortcut().toString() + u'|' + item->statusTip();
    EXPECT_EQ(entries, (QStringList{
                           "&Add From &File...|Ins|Add attachment",
                           "Add Image From &Scanner...||Add image attachment from scanner",
                           "Add Image From &Clipboard...|Ctrl+V|Add image attachment from clipboard",
                           "Add &URL...||Add URL as attachment",
                           "Add Audio File From Recorder...||",
                           "Add Image From Camera...||",
                       }));
    // The keys belong to the grid (Enter, Del) or are read on release (Ins, Ctrl+V): none is the window's.
    for (QAction *action : frame->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children that have a key are checked; WidgetShortcut makes each key fire
        // only while a widget the action is added to has focus.
        if (!action->shortcut().isEmpty()) {
            EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut) << action->objectName().toStdString();
        }
    }
    // Neither the window nor the frame carries any action, so no key of the frame is live across
    // the whole window.
    EXPECT_TRUE(host.window.actions().isEmpty());
    EXPECT_TRUE(frame->actions().isEmpty());

    // With the capture forms given, their items stay enabled with their hints.
    frame->SetCaptureForms(std::make_shared<FakeCaptureForms>());
    // Once capture forms are set, the scanner, recorder and camera entries are enabled.
    for (QAction *item : {frame->actAddImageFromScanner, frame->actSound, frame->actPicture})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_EQ(frame->actAddImageFromScanner->statusTip(), QStringLiteral("Add image attachment from scanner"));
}

// No ShowRecord has run, so the list is closed. As in the first row of the state table, editing
// reads false and every button is off, even after the setters ask for full rights.
TEST_F(FrameWithoutDatabase, AClosedListDisablesAddingCommentsDeleteAndRefresh)
{
    frame->SetEditingEnabled(true);
    frame->SetAccessDelete(kalFull);
    EXPECT_FALSE(frame->EditingEnabled());
    for (QToolButton *button :
         {frame->tbAdd, frame->tbOpen, frame->tbSaveAs, frame->tbDelete, frame->tbEditComments, frame->tbRefresh})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // Its keys do nothing.
    frame->wdgrAttachments->setFocus();
    QTest::keyClick(frame->wdgrAttachments, Qt::Key_Insert);
    QTest::keyClick(frame->wdgrAttachments, Qt::Key_V, Qt::ControlModifier);
    // No information box appears, so neither key reached an add action.
    EXPECT_TRUE(boxes.messagesOf(MessageBoxes::Kind::Information).isEmpty());
}

// The limit is inclusive: 2147483648 bytes passes, and one byte more fails with a box that names
// the file. A size of -1, as given for the missing file, also passes without a box.
TEST_F(FrameWithoutDatabase, CheckFileSizeAcceptsUpToTwoGibibytes)
{
    EXPECT_EQ(frame->MaxAttachmentSize(), Q_INT64_C(2147483648));
    EXPECT_TRUE(frame->CheckFileSize(QStringLiteral("/srv/scans/exact.tif"), Q_INT64_C(2147483648)));
    EXPECT_TRUE(frame->CheckFileSize(QStringLiteral("/srv/scans/missing.tif"), -1));
    EXPECT_EQ(boxes.shown, QStringList());
    EXPECT_FALSE(frame->CheckFileSize(QStringLiteral("/srv/scans/over.tif"), Q_INT64_C(2147483649)));
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral(
                               "information: [/srv/scans/over.tif] is too large to be added as an attachment.")});
}

// A typed name gets .jpg as its extension, so 'photo.png' and 'photo' both become 'photo.jpg', and
// '.JPG' becomes '.jpg'. A name with a quote or bar character shows FileNameCharsMessage and is
// asked for again: 'say "cheese".png' followed by 'cheese.png' makes two asks and one error, while
// 'a|b.png' with no second answer ends unconfirmed after two asks.
TEST_F(FrameWithoutDatabase, ImageNamesAreAskedUntilUsableAndGetTheJpegExtension)
{
    const struct
    {
        QStringList typed;
        bool confirmed;
        const char *stored;
        int asked;
        int errors;
    } cases[] = {
        {{"photo.png"}, true, "photo.jpg", 1, 0},
        {{"photo"}, true, "photo.jpg", 1, 0},
        {{"front door.JPG"}, true, "front door.jpg", 1, 0},
        {{"say \"cheese\".png", "cheese.png"}, true, "cheese.jpg", 2, 1},
        {{"a|b.png"}, false, "", 2, 1},
        {{}, false, "", 1, 0},
    };
    for (const auto &c : cases) {
        // Each case starts with no prompts, no boxes and no answers left over from the one before.
        frame->asked.clear();
        boxes.clear();
        frame->answers = c.typed;
        // This is the default name that each prompt is offered; the name is compared only in
        // confirmed cases.
        QString name = QStringLiteral("ClipboardImage.jpg");
        EXPECT_EQ(frame->PromptAttachmentFileName(QStringLiteral("Filename"), QStringLiteral("Prompt"), name,
                                                  QStringLiteral(".jpg")),
                  c.confirmed)
            << c.typed.join(u',').toStdString();
        if (c.confirmed) {
            EXPECT_EQ(name, QString::fromLatin1(c.stored));
        }
        EXPECT_EQ(frame->asked.size(), c.asked) << c.typed.join(u',').toStdString();
        EXPECT_EQ(boxes.count(MessageBoxes::Kind::Error), c.errors) << c.typed.join(u',').toStdString();
        if (c.errors > 0) {
            EXPECT_EQ(boxes.messages.first(), FileNameCharsMessage);
        }
    }
}

// Each source prompts with its own caption, text and default name, and an empty clipboard stops
// before any prompt.
TEST_F(FrameWithoutDatabase, EachImageSourceAsksItsOwnDefaultName)
{
    auto forms = std::make_shared<FakeCaptureForms>();
    forms->scanned = testPicture();
    forms->captured = testPicture();
    frame->SetCaptureForms(forms);

    // Nothing in the clipboard.
    QApplication::clipboard()->clear();
    frame->actAddImageFromClipboard->trigger();
    EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Information),
              QStringList{QStringLiteral("No bitmap images are in the clipboard.")});
    EXPECT_TRUE(frame->asked.isEmpty());

    // Names not confirmed: nothing is stored, so no database is needed.
    QApplication::clipboard()->setImage(testPicture());
    frame->actAddImageFromClipboard->trigger();
    frame->actAddImageFromScanner->trigger();
    frame->actPicture->trigger();
    EXPECT_EQ(frame->asked,
              (QList<TestFrame::Input>{
                  {"Filename", "Enter a filename for the clipboard image attachment.", "ClipboardImage.jpg"},
                  {"Filename", "Enter a filename for the scanned image attachment.", "ScannedImage.jpg"},
                  {"Filename", "Enter a filename for the captured image attachment.", "CameraImage.jpg"},
              }));
    // Over all four triggers, the only box shown was the one information box from the empty
    // clipboard.
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("information: No bitmap images are in the clipboard.")});
}
