#pragma once

#include "platform/capture/Scanner.h"
#include "ui_ScanOptionsDialog.h"

#include <QDialog>
#include <optional>

// What a scan starts with, in place of a scanner's own dialog (SANE devices have none): the
// scanner's "mode", "resolution" and "source" as far as it has them, each shown with its current
// value; an option the scanner lacks is hidden. OK scans, Cancel does not.
class ScanOptionsDialog : public QDialog, public Ui::ScanOptionsDialog
{
    Q_OBJECT

public:
    ScanOptionsDialog(ScannerSource &source, const QString &scannerText, QWidget *parent = nullptr);

    // The values chosen, for the options the scanner has.
    std::optional<QVariant> mode() const;
    std::optional<QVariant> resolution() const;
    std::optional<QVariant> source() const;

    // Shows the dialog over the opened scanner and, on OK, sets its options (a value the scanner
    // refuses raises ScannerError). False on Cancel.
    static bool ask(ScannerSource &source, const QString &scannerText, QWidget *parent);

private:
    void ShowChoices(QComboBox *box, QLabel *label, const std::optional<ScannerOption> &option);
    void ShowResolution(const std::optional<ScannerOption> &option);
    static std::optional<QVariant> chosen(const QComboBox *box);

    bool FResolutionRange = false;
};
