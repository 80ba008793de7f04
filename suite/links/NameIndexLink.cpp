// NameIndexLink.so: the master name index's link library.

#include "platform/dataset/DataType.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/sql/SqlConnection.h"
#include "suite/links/IndexLinkAddress.h"
#include "suite/links/IndexLinkEntry.h"
#include "suite/links/IndexLinkSearch.h"

namespace {

// Persons of the name index with their current address.
class NameIndexSearch : public IndexLinkSearch
{
public:
    QString programId() const override { return QStringLiteral("MNI"); }
    QString title() const override { return QStringLiteral("Master Name Index"); }
    QStringList columnTitles() const override
    {
        return {QStringLiteral("Name"), QStringLiteral("Date of Birth"), QStringLiteral("Current Address"),
                QStringLiteral("MNI Number")};
    }

    // "LAST, FIRST": the last name and, after a comma, the first name begin so.
    QList<IndexLinkRow> find(SqlConnection &connection, const QString &text) const override
    {
        const SqlDialect &dialect = connection.dialect();
        // For "SMITH, JO" lastName is "SMITH" and firstName "JO"; without a comma firstName is
        // empty, so its pattern is "%" and any first name matches.
        const QString lastName = text.section(QLatin1Char(','), 0, 0).trimmed();
        const QString firstName = text.section(QLatin1Char(','), 1).trimmed();
        // COALESCE turns a missing first name into '', which '%' matches; a NULL fname would
        // otherwise make the condition unknown and drop the person.
        const QString where =
            QStringLiteral("(%1 AND %2) OR m.zksoid = ?")
                .arg(dialect.caseBlindLike(QStringLiteral("m.lname"), QStringLiteral("?")),
                     dialect.caseBlindLike(QStringLiteral("COALESCE(m.fname, '')"), QStringLiteral("?")));
        // The third value is the whole text compared with m.zksoid, so typing a person's number
        // finds that person directly.
        return rows(connection, select(where) + dialect.rowLimitClause(MaxRows),
                    {lastName + QLatin1Char('%'), firstName + QLatin1Char('%'), text}, format);
    }

    QList<IndexLinkRow> byNumber(SqlConnection &connection, const QString &number) const override
    {
        return rows(connection, select(QStringLiteral("m.zksoid = ?")), {number}, format);
    }

private:
    static QString select(const QString &where)
    {
        // The LEFT JOIN picks at most one current address per person, the one with the lowest
        // uniquekey, and keeps persons with none; their address columns are null and show as an
        // empty address.
        return QStringLiteral(
                   "SELECT m.zksoid, m.lname, m.fname, m.mname, m.dob, a.housenu, a.quad, a.street, a.city, a.state "
                   "FROM mni m "
                   "LEFT JOIN mni_add a ON a.uniquekey = (SELECT c.uniquekey FROM mni_add c "
                   "WHERE c.zksoid = m.zksoid AND c.currentadd = 1 ORDER BY c.uniquekey LIMIT 1) "
                   "WHERE %1 ORDER BY m.lname, m.fname, m.mname, m.zksoid")
            .arg(where);
    }

    static QStringList format(const QVariantList &c)
    {
        // c starts after m.zksoid: lname, fname, mname, dob, then the five address parts. LEE,
        // ANN, MARIE gives "LEE, ANN MARIE", and LEE with only a middle name M gives "LEE, M"
        // after the trim.
        QString name = c.at(0).toString().trimmed();
        const QString given =
            QStringList({c.at(1).toString().trimmed(), c.at(2).toString().trimmed()}).join(QLatin1Char(' ')).trimmed();
        if (!given.isEmpty())
            name += QStringLiteral(", ") + given;
        // The birth value is coerced to a date-time; one that does not make a valid date-time
        // leaves the column empty.
        const QDateTime born = DataValues::coerce(c.at(3), DataType::DateTime).toDateTime();
        return {name, born.isValid() ? DisplayFormat::formatDate(QStringLiteral("ddddd"), born.date()) : QString(),
                indexLinkAddress(c.at(4), c.at(5), c.at(6), c.at(7), c.at(8))};
    }
};

const NameIndexSearch nameIndex;

} // namespace

INDEX_LINK_EXPORT void SetAppHandle(std::uintptr_t handle)
{
    IndexLinkEntry::setAppHandle(handle);
}

INDEX_LINK_EXPORT void MasterNameIndex_Linked(const char *number, const char *userName, const char *caller,
                                              char *buffer)
{
    IndexLinkEntry::link(nameIndex, number, userName, caller, buffer);
}
