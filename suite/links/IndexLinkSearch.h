#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SqlConnection;

// One row of a link library's list: the index number and the texts of its columns.
struct IndexLinkRow
{
    QString number;
    QStringList columns;
};

// What a link library searches: the program name its index database is reached by, the titles
// of its window and list, and the rows for a typed text or a number.
class IndexLinkSearch
{
public:
    virtual ~IndexLinkSearch() = default;

    // The program whose ConnectLib row names the index database ("MNI", "MBI").
    virtual QString programId() const = 0;
    virtual QString title() const = 0;
    virtual QStringList columnTitles() const = 0;
    // The rows whose name begins with the text (typed "%" and "_" are wildcards) or whose index
    // number is the text; at most MaxRows, by name. Throws EDatabaseError.
    virtual QList<IndexLinkRow> find(SqlConnection &connection, const QString &text) const = 0;
    // The row of one index number (none when unknown). Throws EDatabaseError.
    virtual QList<IndexLinkRow> byNumber(SqlConnection &connection, const QString &number) const = 0;

    static constexpr int MaxRows = 200;

protected:
    // Runs a query with positional values (trimmed texts) and reads every row: the first column
    // is the number (shown last), the others go through format. Throws EDatabaseError with the server's text.
    static QList<IndexLinkRow> rows(SqlConnection &connection, const QString &sql, const QStringList &values,
                                    QStringList (*format)(const QVariantList &columns));
};
