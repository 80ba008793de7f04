#pragma once

#include "ui_IndexLinkDialog.h"

#include <QDialog>
#include <QList>

class IndexLinkSearch;
class SqlConnection;
struct IndexLinkRow;

// A link library's window: a search box over a list of the index's persons or businesses,
// opened on the given number when there is one; OK (Enter, a double click) takes the chosen
// row's number.
class IndexLinkDialog : public QDialog, public Ui::IndexLinkDialog
{
    Q_OBJECT

public:
    IndexLinkDialog(const IndexLinkSearch &search, SqlConnection &connection, const QString &number,
                    const QString &caller, QWidget *parent = nullptr);

    // The chosen row's number; "" before a choice.
    QString chosenNumber() const;

private:
    void search(const QString &text);
    void showRows(const QList<IndexLinkRow> &rows);
    void updateButtons();

    const IndexLinkSearch &m_search;
    SqlConnection &m_connection;
};
