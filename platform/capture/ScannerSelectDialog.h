#pragma once

#include "platform/capture/Scanner.h"
#include "ui_ScannerSelectDialog.h"

#include <QDialog>
#include <QList>

// "Select Scanner": the scanners listed as "vendor model (name)", the current one chosen; OK (or
// a double click) gives the chosen one. SANE has no selection dialog of its own.
class ScannerSelectDialog : public QDialog, public Ui::ScannerSelectDialog
{
    Q_OBJECT

public:
    ScannerSelectDialog(const QList<ScannerDevice> &devices, int current, QWidget *parent = nullptr);

    // The chosen scanner's index in the list; -1 when none is chosen.
    int selectedIndex() const;

    // Shows the dialog: the chosen index, or -1 on Cancel or when the list is empty.
    static int choose(const QList<ScannerDevice> &devices, int current, QWidget *parent);

    // "Noname frontend-tester (test:0)".
    static QString deviceText(const ScannerDevice &device);
};
