/*
 * Builds the options dialog from a scanner's "mode", "resolution" and "source" options and writes
 * the choices back. Lists become combo boxes, and a resolution range becomes a spin box. Options
 * the scanner lacks or cannot list stay hidden. chosen() treats a hidden box as no choice, so
 * ask() sets only the options that were shown.
 */
#include "platform/capture/ScanOptionsDialog.h"

#include "platform/widgets/DialogButtons.h"

#include <QPushButton>
#include <QtMath>

namespace {

QString valueText(const QVariant &value)
{
    // Fixed-point resolutions read as 300, not 300.0.
    return value.typeId() == QMetaType::Double && value.toDouble() == qRound(value.toDouble())
               ? QString::number(qRound(value.toDouble()))
               : value.toString();
}

} // namespace

ScanOptionsDialog::ScanOptionsDialog(ScannerSource &source, const QString &scannerText, QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    lblScanner->setText(scannerText);
    ShowChoices(cbMode, lblMode, source.option(QStringLiteral("mode")));
    ShowResolution(source.option(QStringLiteral("resolution")));
    ShowChoices(cbSource, lblSource, source.option(QStringLiteral("source")));
    btnsDialog->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Scan"));
    giveStandardButtonsMnemonics(btnsDialog);
    connect(btnsDialog, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(btnsDialog, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ScanOptionsDialog::ShowChoices(QComboBox *box, QLabel *label, const std::optional<ScannerOption> &option)
{
    // A missing option and one given only as a range or a flag both leave the box and label
    // hidden.
    const bool shown = option && !option->choices.isEmpty();
    box->setVisible(shown);
    label->setVisible(shown);
    if (!shown)
        return;
    for (const QVariant &choice : option->choices)
        box->addItem(valueText(choice), choice);
    // A current value that is not among the choices gives indexOf -1, so the first choice is
    // selected.
    box->setCurrentIndex(qMax(0, int(option->choices.indexOf(option->value))));
}

void ScanOptionsDialog::ShowResolution(const std::optional<ScannerOption> &option)
{
    // A list of resolutions takes precedence; only a listless option with a real span becomes a
    // spin box.
    FResolutionRange = option && option->choices.isEmpty() && option->maximum > option->minimum;
    ShowChoices(cbResolution, lblResolution, option);
    edResolution->setVisible(FResolutionRange);
    if (!FResolutionRange)
        return;
    // ShowChoices hid the label with the empty combo box, so it is shown again and tied to the
    // spin box.
    lblResolution->setVisible(true);
    lblResolution->setBuddy(edResolution);
    // Rounding inward keeps the integers in the range: 50.5 to 1200.7 gives 51 to 1200.
    edResolution->setRange(qCeil(option->minimum), qFloor(option->maximum));
    edResolution->setValue(qRound(option->value.toDouble()));
}

std::optional<QVariant> ScanOptionsDialog::chosen(const QComboBox *box)
{
    // A box hidden because its option is missing yields no value, so ask() never sets that option.
    if (box->isHidden() || box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData();
}

std::optional<QVariant> ScanOptionsDialog::mode() const
{
    return chosen(cbMode);
}

std::optional<QVariant> ScanOptionsDialog::resolution() const
{
    if (FResolutionRange)
        return QVariant(edResolution->value());
    return chosen(cbResolution);
}

std::optional<QVariant> ScanOptionsDialog::source() const
{
    return chosen(cbSource);
}

bool ScanOptionsDialog::ask(ScannerSource &source, const QString &scannerText, QWidget *parent)
{
    ScanOptionsDialog dialog(source, scannerText, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The mode first: it may change what the others take, or leave them inactive.
    const std::pair<const char *, std::optional<QVariant>> values[] = {
        {"mode", dialog.mode()}, {"source", dialog.source()}, {"resolution", dialog.resolution()}};
    for (const auto &[name, value] : values) {
        // Each option is looked up again after the previous one is set, so one the new mode has
        // made inactive is skipped instead of being set.
        if (value && source.option(QString::fromLatin1(name)))
            source.setOption(QString::fromLatin1(name), *value);
    }
    return true;
}
