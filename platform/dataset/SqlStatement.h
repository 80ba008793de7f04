#pragma once

#include "platform/dataset/Parameter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class SqlDialect;

// A dataset's SQL, held as a list of lines as the forms edit it: the line after "WHERE", the
// ORDER BY clause, ":Name" parameters (case-blind, by name and by position) and "&Name" macros
// substituted as raw text. Our own scanner reads it, skipping string literals, quoted names,
// comments and "::" casts. render() gives the text the driver sees: macros substituted,
// parameters as positional "?" with their values in order, comments dropped and the row limit
// appended after ORDER BY in the dialect's form.
class SqlStatement
{
public:
    struct Macro
    {
        QString name;
        QString value;
    };
    struct Rendered
    {
        QString sql;
        QVariantList values;
    };

    SqlStatement() = default;
    explicit SqlStatement(const QString &text);

    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines);
    QString text() const { return m_lines.join(u'\n'); }
    void setText(const QString &text);
    bool isEmpty() const { return text().trimmed().isEmpty(); }

    // The line after the first line that is exactly "WHERE" (letter case aside, no blanks);
    // empty when there is none.
    QString whereLine() const;
    // Puts the line in place of the one after "WHERE". False, and nothing changed, when there
    // is no such line or it equals the new one with blanks at the ends and letter case aside.
    bool replaceWhereLine(const QString &line);

    // The top-level ORDER BY clause without the keywords, blanks collapsed; empty when none.
    QString orderBy() const;
    // Replaces, adds (as the last lines) or, with empty text, removes the ORDER BY clause.
    void setOrderBy(const QString &order);

    // The first table after a top-level FROM, as written ("RECEIPTS", "cfg.ConnectLib").
    QString firstFromTable() const;
    // The table a top-level FROM or JOIN names by the alias (or by that name itself), as written;
    // empty when none does.
    QString tableOfAlias(const QString &alias) const;

    // 0 means no limit.
    int rowLimit() const { return m_rowLimit; }
    void setRowLimit(int rows) { m_rowLimit = rows > 0 ? rows : 0; }

    QList<Parameter> &parameters() { return m_parameters; }
    const QList<Parameter> &parameters() const { return m_parameters; }
    // Raises EDatabaseError "Parameter 'X' not found" for an unknown name or position.
    Parameter &parameter(const QString &name);
    Parameter &parameter(int index);
    Parameter *findParameter(const QString &name);
    const Parameter *findParameter(const QString &name) const;

    const QList<Macro> &macros() const { return m_macros; }
    // Sets a macro's text; a name the statement does not use is kept for when it does.
    void setMacro(const QString &name, const QString &value);
    QString macro(const QString &name) const;

    // The text for the driver. Extra parameters (by name, looked up after the statement's own)
    // serve statements built around rows, such as ":OLD_UniqueKey".
    Rendered render(const SqlDialect &dialect, const QList<Parameter> &extra = {}) const;
    // The same without the row limit.
    Rendered renderWithoutLimit(const QList<Parameter> &extra = {}) const;

private:
    // The driver's text with "?" in place of each parameter, and the parameters' names in order.
    struct Template
    {
        QString sql;
        QStringList parameterNames;
    };

    void reparse();
    QString substitutedText() const;
    const Template &renderTemplate() const;
    Rendered renderText(const QList<Parameter> &extra) const;

    QStringList m_lines;
    QList<Parameter> m_parameters;
    QList<Macro> m_macros;
    int m_rowLimit = 0;
    // Depends only on the lines and the macros: made again after either changes.
    mutable std::optional<Template> m_template;
};
