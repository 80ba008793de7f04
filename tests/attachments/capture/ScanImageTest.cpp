/*
 * Tests the scanning form TfrmScanImage over SANE's test back end, plus fitImage as a function on
 * its own. A test first sets the back end up with useSaneTestBackend, then show() builds the form
 * on a Scanner, SaneScanner unless another is passed, and waits until it is on screen. pick and
 * pickPrint drive the form's menu with the mouse, scan answers the options dialog queued through
 * ModalDialogSteps, and boxes records every message box as "kind: text". The cases cover scanner
 * selection and the caption, scans in several modes and depths, cancel and failure paths, copy,
 * clear and JPEG save, preview placement and printing orientation.
 */
#include "attachments/capture/fmScanImage.h"
#include "attachments/frame/AttachmentsFrameFixture.h"
#include "platform/capture/SaneScanner.h"
#include "platform/capture/ScanOptionsDialog.h"
#include "platform/capture/ScannerSelectDialog.h"
#include "support/KeyInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/MnemonicKeys.h"
#include "support/ModalDialogSteps.h"
#include "support/QtPrinters.h"
#include "support/SaneTestBackend.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The caption while a test device is selected; vendor and model are the same for both test
// devices.
const QString Noname = QStringLiteral("Scan Image - [ Selected Scanner: Noname - Model: frontend-tester ]");
// The caption when no scanner is selected or none can be found.
const QString NoScanner = QStringLiteral("Scan Image - [ Selected Scanner: NONE - Model: NONE ]");

// SANE's scanners, with a device that cannot be opened listed first.
class BogusFirstScanner : public SaneScanner
{
public:
    // The fake "test:9" comes first, so the form picks it at start; its caption then shows the
    // model "ghost" and a scan with it fails.
    QList<ScannerDevice> devices() override
    {
        return QList<ScannerDevice>{{QStringLiteral("test:9"), QStringLiteral("Noname"), QStringLiteral("ghost")}}
               + SaneScanner::devices();
    }
};

// SANE's scanners, whose listing fails once told to.
class FailingListScanner : public SaneScanner
{
public:
    // Lists normally until failing is set, so show() can pick its first scanner before the listing
    // starts to throw.
    QList<ScannerDevice> devices() override
    {
        if (failing)
            throw ScannerError(QStringLiteral("SANE could not list the scanners: Device busy."));
        return SaneScanner::devices();
    }
    bool failing = false;
};

// Whether every pixel of the image is the colour.
bool allPixels(const QImage &image, QRgb color)
{
    // Converting lets grayscale and 16-bit pictures be compared against a QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != color)
                return false;
    // A null image has no pixels for the loop to reject, so it is answered false here.
    return !rgb.isNull();
}

// The first page's size in a PDF file Qt wrote ("842 x 595").
QString pdfPageSize(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no file");
    // Qt writes the page as a MediaBox in points; rounding turns A4 landscape into "842 x 595".
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])"));
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(file.readAll()));
    // "no file" and "no page" tell a missing PDF apart from one without a MediaBox.
    return match.hasMatch() ? QStringLiteral("%1 x %2")
                                  .arg(qRound(match.captured(1).toDouble()))
                                  .arg(qRound(match.captured(2).toDouble()))
                            : QStringLiteral("no page");
}

// The scanning form over SANE's test back end, shown; the test sets the back end up first.
class ScanImageTest : public ::testing::Test
{
protected:
    // Waiting for exposure makes the mouse clicks that follow land on a mapped window.
    void show(std::unique_ptr<Scanner> scanner = std::make_unique<SaneScanner>())
    {
        form = constructForm<TfrmScanImage>(std::move(scanner));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        // Safe to call twice: ScansShowThePageTheScannerDelivers calls it after each case, and the
        // framework calls it again at the end.
        if (form)
            form->close();
        form.reset(); // SANE ends before the next test starts it
    }

    // Picks the item from "Scanning Options..." with the mouse.
    void pick(QAction *item)
    {
        QTest::mouseClick(form->tbAdd, Qt::LeftButton);
        QMenu *menu = form->pmScanningOptions;
        // Fails at once if the click did not open the menu, since the next click aims at an action
        // inside it.
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // Picks "Print Image" and the orientation in its submenu with the mouse.
    void pickPrint(QAction *orientation)
    {
        QTest::mouseClick(form->tbAdd, Qt::LeftButton);
        QMenu *menu = form->pmScanningOptions;
        // The submenu is found by its object name and opens only after its entry is clicked, so
        // the test waits until it is visible.
        QMenu *print = menu->findChild<QMenu *>(QStringLiteral("miPrintImage"));
        ASSERT_TRUE(print);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(print->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([print] { return print->isVisible(); }));
        QTest::mouseClick(print, Qt::LeftButton, {}, print->actionGeometry(orientation).center());
    }

    // "Scan Image" with the options dialog answered by typing into its lists: the first letters
    // of a mode and of a source (nothing keeps the scanner's).
    void scan(const QString &mode = {}, const QString &source = {})
    {
        // mode and source are copied into the lambda, which runs later when the dialog opens.
        ModalDialogSteps<ScanOptionsDialog> options{[mode, source](ScanOptionsDialog *dialog) {
            if (!mode.isEmpty())
                typeKeys(dialog->cbMode, mode);
            if (!source.isEmpty())
                typeKeys(dialog->cbSource, source);
            sendKey(dialog->btnsDialog->button(QDialogButtonBox::Ok), Qt::Key_Return);
        }};
        pick(form->actScanImage);
        // Zero pending means the options dialog did open and the steps ran.
        EXPECT_EQ(options.pending(), 0);
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmScanImage> form;
};

} // namespace

// Example: 1000x500 on 600x800 scales by min(0.6, 1.6) = 0.6 to 600x300, centred at y = (800 -
// 300) / 2 = 250; 500x1000 scales by 0.8 to 400x800 at x = 100. Smaller images are enlarged, the
// page's offset is added (40 + 250 = 290), and an empty image gives an empty rectangle.
TEST(ScanImage, FitImageKeepsTheAspectRatioAndCentres)
{
    const struct
    {
        QSize image;
        QRect page;
        QRect placed;
    } cases[] = {
        {{1000, 500}, {0, 0, 600, 800}, {0, 250, 600, 300}},
        {{500, 1000}, {0, 0, 600, 800}, {100, 0, 400, 800}},
        {{100, 50}, {0, 0, 600, 800}, {0, 250, 600, 300}}, // enlarged
        {{157, 196}, {20, 30, 1570, 1960}, {20, 30, 1570, 1960}},
        {{1000, 500}, {50, 40, 600, 800}, {50, 290, 600, 300}},
        {{0, 0}, {0, 0, 600, 800}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitImage(c.image, c.page), c.placed) << c.image.width() << "x" << c.image.height();
}

// Every Alt key of the form, its menus included, and of its two scanner dialogs reaches one control.
TEST_F(ScanImageTest, NoTwoControlsShareAnAltKey)
{
    // The default configuration lists two devices, test:0 and test:1.
    useSaneTestBackend();
    show();
    // Alt keys are resolved in the active window, so the form is made active before they are
    // checked.
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(clashingMenuKeys(form.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList());
    ModalDialogSteps<ScanOptionsDialog> options{[](ScanOptionsDialog *dialog) {
        EXPECT_EQ(clashingAltKeysOnEveryPage(dialog), QStringList());
        // Rejecting closes the options dialog without scanning, so the selection dialog is checked
        // next.
        dialog->reject();
    }};
    pick(form->actScanImage);
    EXPECT_EQ(options.pending(), 0);
    ModalDialogSteps<ScannerSelectDialog> select{[](ScannerSelectDialog *dialog) {
        EXPECT_EQ(clashingAltKeysOnEveryPage(dialog), QStringList());
        sendKey(dialog->lstScanners, Qt::Key_Escape);
    }};
    pick(form->actSelectScanner);
    EXPECT_EQ(select.pending(), 0);
}

TEST_F(ScanImageTest, TheCaptionNamesTheFirstScannerUntilAnotherIsChosen)
{
    useSaneTestBackend();
    show();
    EXPECT_EQ(form->windowTitle(), Noname);
    // 0 is the first listed device, chosen when the form opens.
    EXPECT_EQ(form->SelectedSource(), 0);
    EXPECT_TRUE(form->actScanImage->isEnabled());
    EXPECT_FALSE(form->actSaveImage->isEnabled());
    EXPECT_FALSE(form->tbRefresh->isEnabled());
    // The form opens at 800x600.
    EXPECT_EQ(form->size(), QSize(800, 600));

    // The second, by the keyboard.
    QStringList listed;
    ModalDialogSteps<ScannerSelectDialog> second{[&](ScannerSelectDialog *dialog) {
        for (int row = 0; row < dialog->lstScanners->count(); ++row)
            listed << dialog->lstScanners->item(row)->text();
        // Down then Return chooses the second row, test:1.
        sendKey(dialog->lstScanners, Qt::Key_Down);
        sendKey(dialog->lstScanners, Qt::Key_Return);
    }};
    pick(form->actSelectScanner);
    EXPECT_EQ(second.pending(), 0);
    EXPECT_EQ(listed, (QStringList{"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_EQ(form->SelectedSource(), 1);
    // Unchanged, because both test devices have the same vendor and model.
    EXPECT_EQ(form->windowTitle(), Noname);

    // Cancelled: none, and nothing to scan with.
    ModalDialogSteps<ScannerSelectDialog> cancelled{
        [](ScannerSelectDialog *dialog) { sendKey(dialog->lstScanners, Qt::Key_Escape); }};
    pick(form->actSelectScanner);
    EXPECT_EQ(cancelled.pending(), 0);
    // Cancelling clears the selection to -1 and disables Scan Image, unlike a failed listing,
    // which keeps the scanner.
    EXPECT_EQ(form->SelectedSource(), -1);
    EXPECT_EQ(form->windowTitle(), NoScanner);
    EXPECT_FALSE(form->actScanImage->isEnabled());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_F(ScanImageTest, WithoutScannersNothingIsNamedOrScanned)
{
    // An empty configuration lists no devices.
    useSaneTestBackend("");
    show();
    EXPECT_EQ(form->windowTitle(), NoScanner);
    EXPECT_FALSE(form->actScanImage->isEnabled());
    // The selection lists nothing and offers no OK.
    ModalDialogSteps<ScannerSelectDialog> empty{[](ScannerSelectDialog *dialog) {
        EXPECT_EQ(dialog->lstScanners->count(), 0);
        EXPECT_FALSE(dialog->btnsDialog->button(QDialogButtonBox::Ok)->isEnabled());
        // With no OK enabled, Return may leave the dialog open; Escape then closes it so the steps
        // finish.
        sendKey(dialog->lstScanners, Qt::Key_Return);
        if (dialog->isVisible())
            sendKey(dialog->lstScanners, Qt::Key_Escape);
    }};
    pick(form->actSelectScanner);
    EXPECT_EQ(empty.pending(), 0);
    EXPECT_EQ(form->SelectedSource(), -1);
    EXPECT_EQ(form->windowTitle(), NoScanner);
}

TEST_F(ScanImageTest, WithoutSaneSelectAndScanSaySoAndCancelCloses)
{
    // A library name that cannot be loaded, so SANE counts as missing.
    show(std::make_unique<SaneScanner>(QStringLiteral("no-such-sane-library")));
    EXPECT_EQ(form->windowTitle(), NoScanner);
    EXPECT_FALSE(form->actScanImage->isEnabled());
    // The selection shows the first error box and the direct handler call below shows the second.
    pick(form->actSelectScanner);
    // Scan Image is disabled here; its handler says the same.
    form->actScanImageExecute();
    EXPECT_EQ(boxes.shown, (QStringList{"error: SANE is not installed.", "error: SANE is not installed."}));
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    // ToolButton1 rejects the form and closes it.
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ScanImageTest, AListingThatFailsIsShownAndKeepsTheChosenScanner)
{
    useSaneTestBackend();
    auto scanner = std::make_unique<FailingListScanner>();
    FailingListScanner *listing = scanner.get();
    show(std::move(scanner));
    // Set after show(), so the form already holds its first scanner when the listing fails.
    listing->failing = true;
    pick(form->actSelectScanner);
    EXPECT_EQ(boxes.shown, QStringList{"error: SANE could not list the scanners: Device busy."});
    EXPECT_EQ(form->SelectedSource(), 0);
    EXPECT_EQ(form->windowTitle(), Noname);
    EXPECT_TRUE(form->actScanImage->isEnabled());
}

// Each scan through the options dialog: the test back end set up by its configuration, the
// mode and source typed into the dialog.
TEST_F(ScanImageTest, ScansShowThePageTheScannerDelivers)
{
    // Each case's conf lines configure the back end; a depth of 1 still arrives as Grayscale8 and
    // a depth of 16 as RGBX64; the hand scanner case expects 216x334.
    const struct
    {
        const char *name;
        QByteArray conf;
        QString mode;
        QSize size;
        QImage::Format format;
        std::optional<QRgb> all;
    } cases[] = {
        {"gray 8 black", "test-picture \"Solid black\"\n", {}, {157, 196}, QImage::Format_Grayscale8, qRgb(0, 0, 0)},
        {"gray 8 white",
         "test-picture \"Solid white\"\n",
         {},
         {157, 196},
         QImage::Format_Grayscale8,
         qRgb(255, 255, 255)},
        {"gray 1 black",
         "depth 1\ntest-picture \"Solid black\"\n",
         {},
         {157, 196},
         QImage::Format_Grayscale8,
         qRgb(0, 0, 0)},
        {"colour 8", "test-picture \"Color pattern\"\n", "C", {157, 196}, QImage::Format_RGB32, {}},
        {"colour 16", "depth 16\ntest-picture \"Color pattern\"\n", "C", {157, 196}, QImage::Format_RGBX64, {}},
        {"three-pass", "three-pass true\ntest-picture \"Color pattern\"\n", "C", {157, 196}, QImage::Format_RGB32, {}},
        // 11 cm wide, lines unknown until the end.
        {"hand scanner", "hand-scanner true\ntest-picture \"Grid\"\n", {}, {216, 334}, QImage::Format_Grayscale8, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useSaneTestBackend("test\n", c.conf);
        show();
        scan(c.mode);
        const QImage picture = form->Picture();
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.format(), c.format);
        // Solid pictures must be one colour throughout; patterned ones must not all match their
        // first pixel.
        if (c.all)
            EXPECT_TRUE(allPixels(picture, *c.all));
        else
            EXPECT_FALSE(allPixels(picture, picture.convertToFormat(QImage::Format_RGB32).pixel(0, 0)));
        EXPECT_TRUE(form->actSaveImage->isEnabled());
        EXPECT_TRUE(form->tbRefresh->isEnabled());
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
        // Closes the form and ends SANE so the next case starts a fresh back end with its own
        // configuration.
        TearDown();
    }
}

TEST_F(ScanImageTest, AFeederGivesOnePagePerScanAndTheLatestReplacesThePreview)
{
    useSaneTestBackend("test\n", "test-picture \"Color pattern\"\n");
    show();
    // "A" picks the source starting with that letter, the document feeder.
    scan(QStringLiteral("C"), QStringLiteral("A"));
    ASSERT_FALSE(form->Picture().isNull());
    EXPECT_EQ(form->Picture().format(), QImage::Format_RGB32);
    // The device keeps its options while SANE runs; each scan takes one page of the feeder.
    QString offered;
    ModalDialogSteps<ScanOptionsDialog> again{[&](ScanOptionsDialog *dialog) {
        offered = dialog->cbMode->currentText() + u'/' + dialog->cbSource->currentText();
        sendKey(dialog->btnsDialog->button(QDialogButtonBox::Ok), Qt::Key_Return);
    }};
    // Clears the preview first, so the size checked below comes from the second scan.
    QTest::mouseClick(form->tbEditComments, Qt::LeftButton);
    pick(form->actScanImage);
    EXPECT_EQ(again.pending(), 0);
    // The dialog offers the mode and source chosen for the first scan.
    EXPECT_EQ(offered, QStringLiteral("Color/Automatic Document Feeder"));
    EXPECT_EQ(form->Picture().size(), QSize(157, 196));

    // Cancelled options scan nothing and keep the preview.
    const QImage before = form->Picture();
    ModalDialogSteps<ScanOptionsDialog> cancelled{
        [](ScanOptionsDialog *dialog) { sendKey(dialog->cbMode, Qt::Key_Escape); }};
    pick(form->actScanImage);
    EXPECT_EQ(cancelled.pending(), 0);
    // Cancelled options leave the earlier picture in place.
    EXPECT_TRUE(form->Picture() == before);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

// The page comes on a worker thread behind a progress box; its Cancel ends the scan.
TEST_F(ScanImageTest, CancelWhileScanningEndsTheScanWithoutAPicture)
{
    // Some minutes a page unless cancelled, so that an end well within a minute, even on a
    // loaded machine, can only come from the cancel.
    useSaneTestBackend("test\n", "resolution 600\nread-delay true\nread-delay-duration 1000000\n");
    show();
    QElapsedTimer elapsed;
    ModalDialogSteps<QProgressDialog> progress{[&](QProgressDialog *box) {
        EXPECT_EQ(box->labelText(), QStringLiteral("Scanning..."));
        QPushButton *cancel = box->findChild<QPushButton *>();
        ASSERT_TRUE(cancel);
        // The form takes no clicks meanwhile.
        EXPECT_FALSE(form->tbAdd->isEnabled());
        EXPECT_FALSE(form->ToolButton1->isEnabled());
        elapsed.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
    }};
    scan();
    EXPECT_EQ(progress.pending(), 0);
    // Far below the minutes a page would take, so the scan ended through the cancel.
    EXPECT_LT(elapsed.elapsed(), 60000);
    // A cancelled scan leaves no picture and nothing to save, and the form comes back usable.
    EXPECT_TRUE(form->Picture().isNull());
    EXPECT_FALSE(form->actSaveImage->isEnabled());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->tbAdd->isEnabled());
    EXPECT_TRUE(form->ToolButton1->isEnabled());
}

TEST_F(ScanImageTest, AFailingScanShowsSANEsTextAndLeavesNothingToSave)
{
    useSaneTestBackend("test\n", "read-status-code \"SANE_STATUS_JAMMED\"\n");
    show();
    scan();
    // The box gives the device name and SANE's own status text.
    EXPECT_EQ(boxes.shown, QStringList{"error: The scanner \"test:0\" failed: Document feeder jammed."});
    EXPECT_TRUE(form->Picture().isNull());
    // The preview is emptied as well as the picture.
    EXPECT_TRUE(form->imgScannedImage->pixmap().isNull());
    EXPECT_FALSE(form->actSaveImage->isEnabled());
    EXPECT_FALSE(form->tbRefresh->isEnabled());
    EXPECT_TRUE(form->JPEGImage().isEmpty());
}

TEST_F(ScanImageTest, AScannerThatCannotBeOpenedIsNamedByItsModel)
{
    useSaneTestBackend();
    show(std::make_unique<BogusFirstScanner>());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Scan Image - [ Selected Scanner: Noname - Model: ghost ]"));
    pick(form->actScanImage);
    // The error names the source by its model.
    EXPECT_EQ(boxes.shown, QStringList{"error: The source \"ghost\" could not be loaded"});
    EXPECT_TRUE(form->Picture().isNull());
}

TEST_F(ScanImageTest, ThePictureIsCopiedClearedAndSavedAsJpegOfQualityNinety)
{
    useSaneTestBackend("test\n", "test-picture \"Color pattern\"\n");
    show();
    scan(QStringLiteral("C"));
    const QImage picture = form->Picture();
    ASSERT_FALSE(picture.isNull());
    // Equal to the quality-90 encoding and unequal to quality 75, which pins the quality used.
    EXPECT_EQ(form->JPEGImage(), jpegBytes(picture, 90));
    EXPECT_NE(form->JPEGImage(), jpegBytes(picture, 75));

    // tbOpen copies the picture to the clipboard; both sides are converted to RGB32 before
    // comparing.
    QTest::mouseClick(form->tbOpen, Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32)
                == picture.convertToFormat(QImage::Format_RGB32));

    // tbEditComments clears the picture and disables copy, clear and accept until the next scan.
    QTest::mouseClick(form->tbEditComments, Qt::LeftButton);
    EXPECT_TRUE(form->Picture().isNull());
    for (QToolButton *button : {form->tbOpen, form->tbEditComments, form->tbRefresh})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    scan(QStringLiteral("C"));
    // tbRefresh accepts the form; the rescanned pattern encodes to the same JPEG as the first
    // picture.
    QTest::mouseClick(form->tbRefresh, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->JPEGImage(), jpegBytes(picture, 90));
}

TEST_F(ScanImageTest, CenterAndBestFitPlaceThePreview)
{
    useSaneTestBackend("test\n", "test-picture \"Grid\"\n");
    show();
    scan();
    const QSize viewport = form->pnlImage->viewport()->size();
    // The preview starts scaled into the viewport with its aspect ratio kept.
    const QSize fitted = QSize(157, 196).scaled(viewport, Qt::KeepAspectRatio);
    EXPECT_EQ(form->imgScannedImage->pixmap().size(), fitted);
    EXPECT_EQ(form->imgScannedImage->alignment(), Qt::AlignCenter);

    // Best Fit and Center start checked; picking each one unchecks it, showing the picture at
    // 157x196 at the top left.
    pick(form->actBestFit);
    EXPECT_FALSE(form->actBestFit->isChecked());
    EXPECT_EQ(form->imgScannedImage->pixmap().size(), QSize(157, 196));
    pick(form->actCenter);
    EXPECT_FALSE(form->actCenter->isChecked());
    EXPECT_EQ(form->imgScannedImage->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // The menu: the invisible items stay hidden.
    QStringList shown;
    for (const QAction *item : form->pmScanningOptions->actions())
        if (item->isVisible() && !item->isSeparator())
            shown << item->text();
    // Only these five items are visible, in this order.
    EXPECT_EQ(shown, (QStringList{"Select Scanner", "Scan Image", "Print Image", "Center", "Best Fit"}));
}

TEST_F(ScanImageTest, PrintingForcesTheOrientationChosenInTheMenu)
{
    useSaneTestBackend("test\n", "test-picture \"Color pattern\"\n");
    show();
    pickPrint(form->actPrintImagePortrait);
    // Printing with no picture shows an information box and opens no dialog.
    EXPECT_EQ(boxes.shown, QStringList{"information: No image to print"});
    boxes.clear();

    scan(QStringLiteral("C"));
    QTemporaryDir folder;
    QString pdf;
    bool answer = true;
    QPageLayout::Orientation left = QPageLayout::Portrait;
    // The print dialog is replaced: it writes A4 PDF to pdf with the orientation in left and
    // returns answer.
    form->SetPrintDialog([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(left);
        return answer;
    });
    const struct
    {
        const char *name;
        QAction *item;
        QPageLayout::Orientation dialog;
        const char *page;
    } cases[] = {
        {"landscape", form->actPrintImageLandscape, QPageLayout::Portrait, "842 x 595"},
        {"portrait", form->actPrintImagePortrait, QPageLayout::Landscape, "595 x 842"},
    };
    for (const auto &c : cases) {
        pdf = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        left = c.dialog;
        pickPrint(c.item);
        EXPECT_EQ(pdfPageSize(pdf), QString::fromLatin1(c.page)) << c.name;
        EXPECT_EQ(form->Printer().docName(), QStringLiteral("Scanned Image"));
    }
    // A declined dialog prints nothing, so no PDF is written.
    answer = false;
    pdf = folder.filePath(QStringLiteral("cancelled.pdf"));
    pickPrint(form->actPrintImageLandscape);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}
