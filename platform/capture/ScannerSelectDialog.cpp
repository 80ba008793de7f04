/*
 * Lists scanners by deviceText and returns the index the user accepts. choose() builds the dialog,
 * runs it modally and turns Cancel into -1. Rows follow the order of the device list, so the index
 * applies to that list directly.
 */
#include "platform/capture/ScannerSelectDialog.h"

#include "platform/widgets/DialogButtons.h"

#include <QPushButton>

ScannerSelectDialog::ScannerSelectDialog(const QList<ScannerDevice> &devices, int current, QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    for (const ScannerDevice &device : devices)
        lstScanners->addItem(deviceText(device));
    // An out-of-range current falls back to the first row. With no devices there is no row to
    // select.
    lstScanners->setCurrentRow(current >= 0 && current < devices.size() ? current : 0);
    giveStandardButtonsMnemonics(btnsDialog);
    QPushButton *ok = btnsDialog->button(QDialogButtonBox::Ok);
    // With an empty list OK stays disabled and no item can be double-clicked, so choose() can only
    // return -1.
    ok->setEnabled(!devices.isEmpty());
    connect(btnsDialog, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(btnsDialog, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lstScanners, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int ScannerSelectDialog::selectedIndex() const
{
    return lstScanners->currentRow();
}

int ScannerSelectDialog::choose(const QList<ScannerDevice> &devices, int current, QWidget *parent)
{
    ScannerSelectDialog dialog(devices, current, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedIndex() : -1;
}

QString ScannerSelectDialog::deviceText(const ScannerDevice &device)
{
    return QStringLiteral("%1 %2 (%3)").arg(device.vendor, device.model, device.name);
}
