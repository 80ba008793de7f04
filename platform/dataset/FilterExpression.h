#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// A dataset's client-side filter text, parsed once and evaluated per row:
//
//   Status = 'P' AND NOT (Role <> 'D' OR PRIMARY = TRUE)
//
// Comparisons = <> < > <= >= between field names, quoted texts ('O''Brien'), numbers and
// TRUE/FALSE, joined by AND, OR, NOT and parentheses; keywords and field names ignore letter
// case. Values compare as the database does: texts without regard to letter case or trailing
// blanks, numbers by value (money exactly), yes/no columns as 0/1 against TRUE/FALSE, dates
// against texts in the program's short date format. A comparison with a NULL is unknown, as in
// SQL, so a row passes only when the whole expression is true.
class FilterExpression
{
public:
    // Returns the value of the named field of the current row; the name is as written in the
    // filter, to be matched without regard to letter case.
    using FieldValue = std::function<QVariant(const QString &fieldName)>;

    // An empty filter passes every row.
    FilterExpression();
    // Raises EDatabaseError naming the text when it is malformed.
    explicit FilterExpression(const QString &text);
    ~FilterExpression();
    FilterExpression(const FilterExpression &);
    FilterExpression &operator=(const FilterExpression &);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return !m_root; }
    // The distinct field names the filter reads, as first written.
    QStringList fieldNames() const;

    // Raises EDatabaseError when a value cannot be compared with the other side (a text that
    // is no number against a number, a text that is no date against a date).
    bool matches(const FieldValue &fieldValue) const;

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};
