#pragma once

#include "framework/forms/utThemeSupport.h"
#include "platform/capture/Scanner.h"
#include "ui_fmScanImage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRect>
#include <functional>
#include <memory>

class QMenu;
class QPrinter;

// Where an image of the size goes on a page: as large as fits with its aspect ratio kept,
// centred.
QRect fitImage(const QSize &imageSize, const QRect &pageRect);

// "Scan Image": one page from a scanner into the preview, copied to the clipboard, printed,
// cleared, and on Save handed back as a picture (JPEGImage at quality 90). The scanner is chosen
// in "Select Scanner" (the first one until then); each scan asks its options first. The chosen
// scanner is not remembered between uses.
class TfrmScanImage : public TNoxThemeForm, public Ui::TfrmScanImage
{
    Q_OBJECT

public:
    // The JPEG quality of the saved picture.
    static constexpr int JpegQuality = 90;

    // Shows the print dialog over the printer; false when the user cancels.
    using PrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;

    // On SANE's scanners.
    explicit TfrmScanImage(QWidget *AOwner = nullptr);
    explicit TfrmScanImage(std::unique_ptr<Scanner> AScanner, QWidget *AOwner = nullptr);
    ~TfrmScanImage() override;

    // Lists the scanners and names the first in the caption.
    void FormCreate() override;

    // The preview's picture; null when there is none.
    QImage Picture() const { return FPicture; }
    // The picture as JPEG at JpegQuality; empty when there is none.
    QByteArray JPEGImage() const;
    // The chosen scanner's index among the listed ones; -1 after a cancelled selection.
    int SelectedSource() const { return FSelectedSource; }

    QMenu *pmScanningOptions = nullptr;
    // Replaces the print dialog (tests answer it); an empty one restores QPrintDialog.
    void SetPrintDialog(PrintDialog ADialog) { FPrintDialog = std::move(ADialog); }
    QPrinter &Printer() { return *FPrinter; }

    // Handlers.
    void tbAddClick();
    void actSelectScannerExecute();
    void actScanImageExecute();
    void actPrintImagePortraitExecute();
    void actPrintImageLandscapeExecute();
    void actCenterExecute();
    void actBestFitExecute();
    void actCopyPictureToClipboardExecute();
    void actClearImageExecute();
    void actSaveImageExecute();
    void actCancelExecute();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    void ConnectHandlers();
    void SetCaption();
    void UpdateActions();
    void ShowPicture();
    void PrintImage(QPageLayout::Orientation AOrientation);
    void ShowError(const QString &AText);
    bool ScannerInstalled();

    std::unique_ptr<Scanner> FScanner;
    std::unique_ptr<QPrinter> FPrinter;
    PrintDialog FPrintDialog;
    QList<ScannerDevice> FSources;
    int FSelectedSource = 0;
    QImage FPicture;
};
