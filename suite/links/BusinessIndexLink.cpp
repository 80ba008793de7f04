// BusinessIndexLink.so: the master business index's link library.

#include "platform/sql/SqlConnection.h"
#include "suite/links/IndexLinkAddress.h"
#include "suite/links/IndexLinkEntry.h"
#include "suite/links/IndexLinkSearch.h"

namespace {

// Businesses of the business index with their address.
class BusinessIndexSearch : public IndexLinkSearch
{
public:
    QString programId() const override { return QStringLiteral("MBI"); }
    QString title() const override { return QStringLiteral("Master Business Index"); }
    QStringList columnTitles() const override
    {
        return {QStringLiteral("Business"), QStringLiteral("Address"), QStringLiteral("MBI Number")};
    }

    QList<IndexLinkRow> find(SqlConnection &connection, const QString &text) const override
    {
        const SqlDialect &dialect = connection.dialect();
        // Matches businesses whose name begins with the typed text, through the dialect's
        // case-blind LIKE, or whose zksobid equals the whole text; for "ACME" the two values bound
        // are "ACME%" and "ACME".
        const QString where = QStringLiteral("%1 OR zksobid = ?")
                                  .arg(dialect.caseBlindLike(QStringLiteral("business"), QStringLiteral("?")));
        // The row limit clause follows the ORDER BY, so the first MaxRows businesses by name come
        // back; byNumber below adds no limit.
        return rows(connection, select(where) + dialect.rowLimitClause(MaxRows),
                    {text.trimmed() + QLatin1Char('%'), text}, format);
    }

    QList<IndexLinkRow> byNumber(SqlConnection &connection, const QString &number) const override
    {
        return rows(connection, select(QStringLiteral("zksobid = ?")), {number}, format);
    }

private:
    static QString select(const QString &where)
    {
        return QStringLiteral("SELECT zksobid, business, housenu, quad, street, city, state FROM mbi WHERE %1 "
                              "ORDER BY business, zksobid")
            .arg(where);
    }

    // c holds the columns after zksobid, so c.at(0) is business and c.at(1) to c.at(5) are the
    // address parts; rows() then appends the number, giving the three columns of columnTitles().
    static QStringList format(const QVariantList &c)
    {
        return {c.at(0).toString().trimmed(), indexLinkAddress(c.at(1), c.at(2), c.at(3), c.at(4), c.at(5))};
    }
};

// Lives as long as the library, so the reference that link() and the dialog hold stays valid for
// the whole call.
const BusinessIndexSearch businessIndex;

} // namespace

INDEX_LINK_EXPORT void SetAppHandle(std::uintptr_t handle)
{
    IndexLinkEntry::setAppHandle(handle);
}

INDEX_LINK_EXPORT void MasterBusinessIndex_Linked(const char *number, const char *userName, const char *caller,
                                                  char *buffer)
{
    IndexLinkEntry::link(businessIndex, number, userName, caller, buffer);
}
