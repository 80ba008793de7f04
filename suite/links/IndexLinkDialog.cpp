/*
 * Runs a link library's search window: typed text goes to the search's find(), a given number goes
 * to byNumber() once at construction, and showRows() refills the list and selects the first row.
 * Each row keeps its index number in column 0's UserRole data. chosenNumber() reads that number,
 * and OK is enabled and activation accepts only when it is non-empty.
 */
#include "suite/links/IndexLinkDialog.h"

#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"
#include "suite/links/IndexLinkSearch.h"

#include <QPushButton>

IndexLinkDialog::IndexLinkDialog(const IndexLinkSearch &search, SqlConnection &connection, const QString &number,
                                 const QString &caller, QWidget *parent)
    : QDialog(parent)
    , m_search(search)
    , m_connection(connection)
{
    setupUi(this);
    setWindowTitle(caller.trimmed().isEmpty() ? search.title()
                                              : QStringLiteral("%1 - %2").arg(search.title(), caller.trimmed()));
    lstResults->setHeaderLabels(search.columnTitles());
    connect(edtSearch, &QLineEdit::textEdited, this, &IndexLinkDialog::search);
    connect(lstResults, &QTreeWidget::itemSelectionChanged, this, &IndexLinkDialog::updateButtons);
    connect(lstResults, &QTreeWidget::itemActivated, this, [this] {
        if (!chosenNumber().isEmpty())
            accept();
    });
    // This runs in the constructor with no try, so a database error here leaves the constructor
    // and reaches whoever builds the dialog.
    if (!number.trimmed().isEmpty()) {
        showRows(search.byNumber(connection, number));
    }
    updateButtons();
}

QString IndexLinkDialog::chosenNumber() const
{
    const QList<QTreeWidgetItem *> selected = lstResults->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

void IndexLinkDialog::search(const QString &text)
{
    // Blank text empties the list without a query; a failed query shows the error and leaves the
    // previous rows on show.
    if (text.trimmed().isEmpty()) {
        showRows({});
        return;
    }
    try {
        showRows(m_search.find(m_connection, text));
    } catch (const Exception &error) {
        MessageBoxes::error(this, windowTitle(), textToShow(error));
    }
}

void IndexLinkDialog::showRows(const QList<IndexLinkRow> &rows)
{
    lstResults->clear();
    for (const IndexLinkRow &row : rows) {
        auto *item = new QTreeWidgetItem(lstResults, row.columns);
        item->setData(0, Qt::UserRole, row.number);
    }
    // The best match is chosen at once, so Enter in the search box takes it.
    if (lstResults->topLevelItemCount() > 0)
        lstResults->setCurrentItem(lstResults->topLevelItem(0));
    for (int column = 0; column < lstResults->columnCount(); ++column)
        lstResults->resizeColumnToContents(column);
    // The query stops at MaxRows, so reaching it means more may match; with 200 rows the label
    // reads "First 200 matches".
    if (rows.size() >= IndexLinkSearch::MaxRows)
        lblCount->setText(QStringLiteral("First %1 matches").arg(rows.size()));
    else
        lblCount->setText(rows.size() == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(rows.size()));
    // Called again so the OK button follows the refilled list.
    updateButtons();
}

void IndexLinkDialog::updateButtons()
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!chosenNumber().isEmpty());
}
