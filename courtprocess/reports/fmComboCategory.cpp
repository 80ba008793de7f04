/*
 * Each time the dialog is shown, it fills a checkable list with "ALL" followed by the upper-cased
 * Category of every row of the categories dataset. Cell sizes are set so the entries run in two
 * columns. OK accepts only when at least one entry is checked, and GetCategories then turns the
 * checks into category names. The dataset is only read here; opening and filling it is left to the
 * caller.
 */
#include "courtprocess/reports/fmComboCategory.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/data/KvMSAccess.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>

namespace {

// Always row 0. GetCategories reads it as a select-all flag and never returns it.
const QString All = QStringLiteral("ALL");

} // namespace

TfrmComboCategory::TfrmComboCategory(QWidget *parent)
    : TfrmComboCategory(*dtmTamor->qryTamor2, parent)
{
}

TfrmComboCategory::TfrmComboCategory(Dataset &categories, QWidget *parent)
    : TNoxThemeForm(parent)
    , m_categories(categories)
{
    setupUi(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmComboCategory::showEvent(QShowEvent *event)
{
    guarded([this] { FormShow(); });
    TNoxThemeForm::showEvent(event);
}

void TfrmComboCategory::FormShow()
{
    // The list is rebuilt on every show, so checks from an earlier showing are lost.
    cklbCategories->clear();
    QStringList texts{All};
    // This walks the whole dataset from its first row and leaves its cursor at eof.
    for (m_categories.first(); !m_categories.eof(); m_categories.next())
        texts.append(m_categories.fieldByName(QStringLiteral("Category")).asString().toUpper());
    for (const QString &text : std::as_const(texts)) {
        auto *item = new QListWidgetItem(text, cklbCategories);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    cklbCategories->setCurrentRow(0);
    fitTwoColumns();
}

void TfrmComboCategory::resizeEvent(QResizeEvent *event)
{
    TNoxThemeForm::resizeEvent(event);
    fitTwoColumns();
}

// The entries run down the first column, then the second.
void TfrmComboCategory::fitTwoColumns()
{
    // Half the viewport width per cell puts two entries side by side. qMax keeps the width at
    // least 1 pixel while the viewport still has no width before layout.
    const int width = cklbCategories->viewport()->width() / 2;
    // Text height plus 6 pixels of padding per row.
    const int height = cklbCategories->fontMetrics().height() + 6;
    cklbCategories->setGridSize(QSize(qMax(width, 1), height));
}

void TfrmComboCategory::btnOKClick()
{
    // Any checked entry is enough, "ALL" included.
    for (int row = 0; row < cklbCategories->count(); ++row) {
        if (cklbCategories->item(row)->checkState() == Qt::Checked) {
            accept();
            return;
        }
    }
    MessageBoxes::warning(this, QApplication::applicationName(), QStringLiteral("Please choose a category to print!"));
}

QStringList TfrmComboCategory::GetCategories() const
{
    QStringList categories;
    if (cklbCategories->count() == 0)
        return categories;
    // With "ALL" checked, every category row is returned whatever its own check. For example, if
    // "ALL" is checked and row 2 is not, row 2 is still returned.
    const bool all = cklbCategories->item(0)->checkState() == Qt::Checked;
    for (int row = 1; row < cklbCategories->count(); ++row) {
        const QListWidgetItem *item = cklbCategories->item(row);
        if (all || item->checkState() == Qt::Checked)
            categories.append(item->text());
    }
    return categories;
}
