/*
 * A modal scanning form that lists devices from a Scanner back end, lets the user pick one and
 * asks that device's options. It then scans one page in the background into FPicture and previews
 * it either fitted or at full size. FPicture drives the rest: UpdateActions enables copy, clear
 * and save only while it is non-null, and ShowPicture redraws from it. Save accepts the dialog
 * only when there is a picture, so the caller can then read Picture or JPEGImage. ConnectHandlers
 * runs every action through guarded. FormCreate fills the first device list and caption.
 */
#include "attachments/capture/fmScanImage.h"

#include "platform/capture/BackgroundScan.h"
#include "platform/capture/SaneScanner.h"
#include "platform/capture/ScanOptionsDialog.h"
#include "platform/capture/ScannerSelectDialog.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QStyle>

namespace {

const QString NotInstalled = QStringLiteral("SANE is not installed.");
// Shown as both vendor and model in the caption when no listed device is selected.
const QString NoScanner = QStringLiteral("NONE");

bool runPrintDialog(QPrinter &printer, QWidget *parent)
{
    // The dialog edits the form's long-lived printer, so the choices made in it carry over to the
    // next print.
    QPrintDialog PrintDialog1(&printer, parent);
    PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
    return PrintDialog1.exec() == QDialog::Accepted;
}

// The button triggers the action and is enabled with it; its caption is its own.
void bindButton(QToolButton *button, QAction *action)
{
    // The enabled state is copied now and then followed through QAction::changed, which fires on
    // any change to the action, its enabled state included.
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

} // namespace

// Example: a 2000×1000 image on page (0,0,800×600) scales to 800×400 and is placed at (0,100),
// leaving 100 pixels above and below. An empty image or page gives an empty rect, which
// ShowPicture treats as nothing to show.
QRect fitImage(const QSize &imageSize, const QRect &pageRect)
{
    if (imageSize.isEmpty() || pageRect.isEmpty())
        return {};
    const QSize fitted = imageSize.scaled(pageRect.size(), Qt::KeepAspectRatio);
    return {QPoint(pageRect.x() + (pageRect.width() - fitted.width()) / 2,
                   pageRect.y() + (pageRect.height() - fitted.height()) / 2),
            fitted};
}

TfrmScanImage::TfrmScanImage(QWidget *AOwner)
    : TfrmScanImage(std::make_unique<SaneScanner>(), AOwner)
{
}

TfrmScanImage::TfrmScanImage(std::unique_ptr<Scanner> AScanner, QWidget *AOwner)
    : TNoxThemeForm(AOwner)
    , FScanner(std::move(AScanner))
    , FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setupUi(this);
    CreateComponents();
    ConnectHandlers();
}

TfrmScanImage::~TfrmScanImage() = default;

void TfrmScanImage::CreateComponents()
{
    const QStyle *look = style();
    tbAdd->setIcon(look->standardIcon(QStyle::SP_ComputerIcon));
    actCopyPictureToClipboard->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
    actClearImage->setIcon(look->standardIcon(QStyle::SP_DialogResetButton));
    actSaveImage->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    actCancel->setIcon(look->standardIcon(QStyle::SP_DialogCancelButton));
    // These tool buttons mirror their actions instead of holding them, so the text each has from
    // the .ui form is kept while the icon and enabled state follow the action.
    const std::pair<QToolButton *, QAction *> buttons[] = {{tbOpen, actCopyPictureToClipboard},
                                                           {tbEditComments, actClearImage},
                                                           {tbRefresh, actSaveImage},
                                                           {ToolButton1, actCancel}};
    for (const auto &[button, action] : buttons) {
        button->setIcon(action->icon());
        bindButton(button, action);
    }

    // Parented to the form so Qt frees it; tbAddClick pops it up under tbAdd.
    pmScanningOptions = new QMenu(this);
    pmScanningOptions->setObjectName(QStringLiteral("pmScanningOptions"));
    pmScanningOptions->addAction(actSelectScanner);
    pmScanningOptions->addSeparator();
    pmScanningOptions->addAction(actScanImage);
    QMenu *printImage = pmScanningOptions->addMenu(QStringLiteral("Print Image"));
    printImage->setObjectName(QStringLiteral("miPrintImage"));
    printImage->addActions({actPrintImagePortrait, actPrintImageLandscape});
    pmScanningOptions->addSeparator();
    pmScanningOptions->addActions({actPanZoom, actZoomIn, actZoomOut, actCenter, actBestFit, actRestZoom, actCut,
                                   actPaste, actUndo, actRotate90, actRotate180});

    // The filter is on the viewport because its size, not the scroll area's, is what ShowPicture
    // fits the picture to.
    pnlImage->viewport()->installEventFilter(this);
}

void TfrmScanImage::ConnectHandlers()
{
    // Each triggered signal calls its handler inside guarded, so exceptions thrown by handlers,
    // such as PrintImage's, go to guarded instead of into the signal dispatch.
    const auto on = [this](QAction *action, void (TfrmScanImage::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(actSelectScanner, &TfrmScanImage::actSelectScannerExecute);
    on(actScanImage, &TfrmScanImage::actScanImageExecute);
    on(actPrintImagePortrait, &TfrmScanImage::actPrintImagePortraitExecute);
    on(actPrintImageLandscape, &TfrmScanImage::actPrintImageLandscapeExecute);
    on(actCenter, &TfrmScanImage::actCenterExecute);
    on(actBestFit, &TfrmScanImage::actBestFitExecute);
    on(actCopyPictureToClipboard, &TfrmScanImage::actCopyPictureToClipboardExecute);
    on(actClearImage, &TfrmScanImage::actClearImageExecute);
    on(actSaveImage, &TfrmScanImage::actSaveImageExecute);
    on(actCancel, &TfrmScanImage::actCancelExecute);
    connect(tbAdd, &QToolButton::clicked, this, [this] { guarded([this] { tbAddClick(); }); });
}

void TfrmScanImage::FormCreate()
{
    // Without SANE the list stays empty and UpdateActions keeps Scan disabled. A back-end error is
    // shown and likewise leaves the list as it was.
    if (FScanner->isInstalled()) {
        try {
            FSources = FScanner->devices();
        } catch (const ScannerError &error) {
            ShowError(error.message());
        }
    }
    SetCaption();
    UpdateActions();
    ShowPicture();
}

void TfrmScanImage::showEvent(QShowEvent *event)
{
    // Every show, re-shows included, resets the size to 800×600 before the base handler runs.
    resize(800, 600);
    TNoxThemeForm::showEvent(event);
}

bool TfrmScanImage::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize rescales only while Best Fit is checked; at full size nothing depends on
    // the viewport. The event is always passed on, never consumed.
    if (watched == pnlImage->viewport() && event->type() == QEvent::Resize && actBestFit->isChecked())
        guarded([this] { ShowPicture(); });
    return TNoxThemeForm::eventFilter(watched, event);
}

QByteArray TfrmScanImage::JPEGImage() const
{
    QByteArray jpeg;
    if (FPicture.isNull())
        return jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode throws instead of returning a partial array.
    if (!FPicture.save(&buffer, "JPEG", JpegQuality))
        throw Exception(QStringLiteral("The scanned image could not be written as JPEG."));
    return jpeg;
}

// "Scan Image - [ Selected Scanner: Noname - Model: frontend-tester ]".
void TfrmScanImage::SetCaption()
{
    // The range check covers -1 after a cancelled selection and an index past a shorter list. For
    // example, the default 0 with nothing listed shows "NONE".
    const bool listed = FSelectedSource >= 0 && FSelectedSource < FSources.size();
    const ScannerDevice device = listed ? FSources.at(FSelectedSource) : ScannerDevice{{}, NoScanner, NoScanner};
    setWindowTitle(
        QStringLiteral("Scan Image - [ Selected Scanner: %1 - Model: %2 ]").arg(device.vendor, device.model));
}

void TfrmScanImage::UpdateActions()
{
    // Scan is enabled only for an index inside the current list.
    actScanImage->setEnabled(FSelectedSource >= 0 && FSelectedSource < FSources.size());
    for (QAction *action : {actCopyPictureToClipboard, actClearImage, actSaveImage})
        action->setEnabled(!FPicture.isNull());
}

// The picture as large as the panel allows (Best Fit) or at its own size, centred or from the
// top left (Center).
void TfrmScanImage::ShowPicture()
{
    const bool bestFit = actBestFit->isChecked();
    imgScannedImage->setAlignment(actCenter->isChecked() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    // A fitted picture needs no scroll bars, and scroll bars that come and go would resize it again.
    const Qt::ScrollBarPolicy bars = bestFit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    pnlImage->setHorizontalScrollBarPolicy(bars);
    pnlImage->setVerticalScrollBarPolicy(bars);
    if (FPicture.isNull()) {
        imgScannedImage->clear();
        return;
    }
    if (!bestFit) {
        imgScannedImage->setPixmap(QPixmap::fromImage(FPicture));
        return;
    }
    // Fits into a rect at the origin the size of the viewport. Example: a 3000×2000 picture in a
    // 600×500 viewport gives 600×400. IgnoreAspectRatio is used because that size already keeps
    // the ratio.
    const QRect fitted = fitImage(FPicture.size(), QRect(QPoint(), pnlImage->viewport()->size()));
    // A zero-sized viewport gives an empty rect, and the label is cleared instead of scaling to
    // nothing.
    if (fitted.isEmpty())
        imgScannedImage->clear();
    else
        imgScannedImage->setPixmap(
            QPixmap::fromImage(FPicture.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TfrmScanImage::ShowError(const QString &AText)
{
    MessageBoxes::error(this, QApplication::applicationName(), AText);
}

bool TfrmScanImage::ScannerInstalled()
{
    if (!FScanner->isInstalled())
        ShowError(NotInstalled);
    return FScanner->isInstalled();
}

// ---------------------------------------------------------------- handlers

void TfrmScanImage::tbAddClick()
{
    // Opens just below the button's bottom-left corner, mapped to global coordinates.
    pmScanningOptions->popup(tbAdd->mapToGlobal(QPoint(0, tbAdd->height())));
}

// The back end's errors are shown; the chosen scanner stays as it was.
void TfrmScanImage::actSelectScannerExecute()
{
    if (!ScannerInstalled())
        return;
    try {
        // The list is re-read on each selection so newly attached devices appear, and the current
        // index is given to the chooser as its starting point.
        FSources = FScanner->devices();
        FSelectedSource = ScannerSelectDialog::choose(FSources, FSelectedSource, this);
    } catch (const ScannerError &error) {
        ShowError(error.message());
    }
    SetCaption();
    UpdateActions();
}

// The options, then one page into the preview; a cancelled scan keeps the preview as it was.
void TfrmScanImage::actScanImageExecute()
{
    if (!ScannerInstalled())
        return;
    // With no selection, the chooser is offered first; cancelling it again ends the scan here.
    if (FSelectedSource == -1) {
        actSelectScannerExecute();
        if (FSelectedSource == -1)
            return;
    }
    // An index past the list, for example the default 0 with no devices, ends quietly.
    if (FSelectedSource >= FSources.size())
        return;
    const ScannerDevice device = FSources.at(FSelectedSource);
    std::unique_ptr<ScannerSource> source;
    try {
        source = FScanner->open(device.name);
    } catch (const ScannerError &error) {
        // The box keeps to its own words; SANE's reason goes to the log.
        qWarning("%s", qPrintable(error.message()));
        ShowError(QStringLiteral("The source \"%1\" could not be loaded").arg(device.model));
        return;
    }
    // Nothing else starts while the page comes.
    ToolBar->setEnabled(false);
    // The guard re-enables the toolbar on every exit: the early returns for cancelled options or a
    // null page, and any exception not caught below.
    const auto enable = qScopeGuard([this] { ToolBar->setEnabled(true); });
    try {
        if (!ScanOptionsDialog::ask(*source, ScannerSelectDialog::deviceText(device), this))
            return;
        // A null page means the scan was cancelled, and FPicture keeps its old image.
        const QImage page = scanPageInBackground(*source, this);
        if (page.isNull())
            return;
        FPicture = page;
    } catch (const ScannerError &error) {
        ShowError(error.message());
    }
    // Reached after a caught scanner error too, so the preview and actions redraw from the
    // unchanged picture.
    ShowPicture();
    UpdateActions();
}

void TfrmScanImage::actPrintImagePortraitExecute()
{
    PrintImage(QPageLayout::Portrait);
}

void TfrmScanImage::actPrintImageLandscapeExecute()
{
    PrintImage(QPageLayout::Landscape);
}

// The orientation chosen here holds, whatever the print dialog was left at.
void TfrmScanImage::PrintImage(QPageLayout::Orientation AOrientation)
{
    if (FPicture.isNull()) {
        MessageBoxes::information(this, QApplication::applicationName(), QStringLiteral("No image to print"));
        return;
    }
    // The hook from SetPrintDialog, when set, replaces the real dialog; either way, false ends
    // printing before anything is drawn.
    if (!(FPrintDialog ? FPrintDialog(*FPrinter, this) : runPrintDialog(*FPrinter, this)))
        return;
    // Set after the dialog so this orientation overrides whatever the dialog left.
    FPrinter->setPageOrientation(AOrientation);
    FPrinter->setDocName(QStringLiteral("Scanned Image"));
    QPainter painter;
    if (!painter.begin(FPrinter.get()))
        throw EEnvironmentError(QStringLiteral("The printer \"%1\" could not start printing. Check that it is on and "
                                               "connected, or choose another printer.")
                                    .arg(FPrinter->printerName()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter's viewport is the printable page in device pixels, so the picture is drawn as
    // large as fits, centred on the page.
    painter.drawImage(fitImage(FPicture.size(), painter.viewport()), FPicture);
    if (!painter.end())
        throw Exception(QStringLiteral("The scanned image could not be printed."));
}

void TfrmScanImage::actCenterExecute()
{
    ShowPicture();
}

void TfrmScanImage::actBestFitExecute()
{
    ShowPicture();
}

void TfrmScanImage::actCopyPictureToClipboardExecute()
{
    QApplication::clipboard()->setImage(FPicture);
}

void TfrmScanImage::actClearImageExecute()
{
    FPicture = QImage();
    ShowPicture();
    UpdateActions();
}

void TfrmScanImage::actSaveImageExecute()
{
    // Without a picture, Save does nothing; UpdateActions also keeps it disabled then.
    if (!FPicture.isNull())
        accept();
}

void TfrmScanImage::actCancelExecute()
{
    reject();
}
