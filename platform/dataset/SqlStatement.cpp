/*
 * Holds SQL text as lines and tokenizes it to find ":name" parameters, "&name" macros, the
 * top-level ORDER BY and the FROM or JOIN tables, with literals, quoted names and comments kept
 * whole so nothing inside them counts. Each text change goes through setLines and reparse, which
 * rebuilds the parameter list and drops the cached template. Rendering substitutes macros,
 * tokenizes the result again, turns each parameter into "?" and each comment into a blank, caches
 * that as the template, then binds one value per placeholder.
 */
#include "platform/dataset/SqlStatement.h"

#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"

namespace {

// start and length index the scanned text; name holds a word or a parameter or macro name without
// its ":" or "&".
struct Token
{
    enum Kind { Other, Space, Word, Literal, Comment, Param, Macro };
    Kind kind = Other;
    qsizetype start = 0;
    qsizetype length = 0;
    // Parenthesis nesting; 0 is the top level, so keywords inside subqueries are skipped.
    int depth = 0;
    QString name; // word, parameter or macro name
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    // "$" and "#" continue a name, so ":A$1" is one parameter named "A$1".
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Starts on the opening quote and returns the offset after the closing one; a doubled quote stays
// inside, as in 'O''Brien'. An unclosed quote runs to the end of the text.
qsizetype skipQuoted(const QString &sql, qsizetype i, QChar quote)
{
    ++i;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// A PostgreSQL dollar quote ("$$" or "$tag$") starting at i: the offset after its closing
// quote, or -1 when there is none at i.
qsizetype skipDollarQuoted(const QString &sql, qsizetype i)
{
    // Example: "$tag$ x $tag$" at 0 gives the tag "$tag$" and returns 13. A tag that starts with a
    // digit, as in "$1$", is no dollar quote; an unclosed one runs to the end.
    qsizetype end = i + 1;
    while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
        ++end;
    if (end >= sql.size() || sql.at(end) != u'$' || (end > i + 1 && sql.at(i + 1).isDigit()))
        return -1;
    const QString tag = sql.mid(i, end - i + 1);
    const qsizetype close = sql.indexOf(tag, end + 1);
    return close < 0 ? sql.size() : close + tag.size();
}

// Splits SQL into tokens; literals, quoted names and comments are whole tokens, so nothing
// inside them is taken for a parameter, a macro or a keyword.
QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        Token token;
        token.start = i;
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            token.kind = Token::Literal;
            i = skipQuoted(sql, i, c);
        } else if (c == u'$' && skipDollarQuoted(sql, i) > 0) {
            token.kind = Token::Literal;
            i = skipDollarQuoted(sql, i);
        } else if (c == u'-' && next == u'-') {
            // Stops before the newline, which then forms a blank token.
            token.kind = Token::Comment;
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            token.kind = Token::Comment;
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && next == u':') {
            // "::" is consumed as one token so the second colon of "x::int" does not start a
            // parameter named "int".
            i += 2; // a cast
        } else if ((c == u':' || c == u'&') && isNameStart(next)) {
            token.kind = c == u':' ? Token::Param : Token::Macro;
            i += 2;
            while (i < n && isNameChar(sql.at(i)))
                ++i;
            token.name = sql.mid(token.start + 1, i - token.start - 1);
        } else if (c.isSpace()) {
            token.kind = Token::Space;
            while (i < n && sql.at(i).isSpace())
                ++i;
        } else if (isNameStart(c)) {
            token.kind = Token::Word;
            while (i < n && isNameChar(sql.at(i)))
                ++i;
            token.name = sql.mid(token.start, i - token.start);
        } else {
            if (c == u'(')
                ++depth;
            else if (c == u')' && depth > 0)
                --depth;
            ++i;
        }
        // A "(" carries the depth outside it and a ")" is counted down before this line, so both
        // brackets of "(a)" have depth 0 and "a" has 1. A stray ")" never makes the depth
        // negative.
        token.depth = c == u'(' ? depth - 1 : depth;
        token.length = i - token.start;
        tokens.append(token);
    }
    return tokens;
}

bool isKeyword(const Token &token, const char *word)
{
    // Only bare words count; a quoted "ORDER" is a literal and never a keyword.
    return token.kind == Token::Word && token.name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Index of the next token that is neither blank nor a comment, or -1.
qsizetype nextSignificant(const QList<Token> &tokens, qsizetype from)
{
    for (qsizetype i = from; i < tokens.size(); ++i) {
        if (tokens.at(i).kind != Token::Space && tokens.at(i).kind != Token::Comment)
            return i;
    }
    return -1;
}

// The table name ("cfg.ConnectLib") whose first part is the token at `at`: words (and quoted
// names withLiterals) joined by dots; `at` is left on its last part.
QString qualifiedNameAt(const QString &sql, const QList<Token> &tokens, qsizetype &at, bool withLiterals)
{
    QString name;
    // Joins parts only across a dot token that directly follows, so "cfg.ConnectLib" gives one
    // name; an `at` of -1 gives an empty name.
    while (at >= 0 && (tokens.at(at).kind == Token::Word || (withLiterals && tokens.at(at).kind == Token::Literal))) {
        name += sql.mid(tokens.at(at).start, tokens.at(at).length);
        if (at + 2 < tokens.size() && sql.mid(tokens.at(at + 1).start, tokens.at(at + 1).length) == u".") {
            name += u'.';
            at += 2;
        } else {
            break;
        }
    }
    return name;
}

// Start offset of the last top-level "ORDER BY" and the offset just after "BY"; -1 when none.
std::pair<qsizetype, qsizetype> findOrderBy(const QString &sql)
{
    const QList<Token> tokens = tokenize(sql);
    std::pair<qsizetype, qsizetype> found{-1, -1};
    // Later matches overwrite earlier ones, so the last top-level ORDER BY wins; blanks and
    // comments may stand between ORDER and BY.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).depth != 0 || !isKeyword(tokens.at(i), "ORDER"))
            continue;
        const qsizetype by = nextSignificant(tokens, i + 1);
        if (by >= 0 && isKeyword(tokens.at(by), "BY"))
            found = {tokens.at(i).start, tokens.at(by).start + tokens.at(by).length};
    }
    return found;
}

QString stripTrailingSemicolon(QString text)
{
    // Example: "SELECT 1 ; ;" becomes "SELECT 1".
    text = text.trimmed();
    while (text.endsWith(u';'))
        text = text.left(text.size() - 1).trimmed();
    return text;
}

const Parameter *findIn(const QList<Parameter> &parameters, const QString &name)
{
    for (const Parameter &parameter : parameters) {
        if (parameter.hasName(name))
            return &parameter;
    }
    return nullptr;
}

} // namespace

SqlStatement::SqlStatement(const QString &text)
{
    setText(text);
}

void SqlStatement::setLines(const QStringList &lines)
{
    m_lines = lines;
    reparse();
}

void SqlStatement::setText(const QString &text)
{
    // Windows line ends become "\n"; empty text gives no lines instead of one empty line.
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setLines(normalized.isEmpty() ? QStringList() : normalized.split(u'\n'));
}

void SqlStatement::reparse()
{
    m_template.reset();
    QList<Parameter> parameters;
    for (const Token &token : tokenize(text())) {
        if (token.kind == Token::Param && !findIn(parameters, token.name)) {
            const Parameter *old = findIn(m_parameters, token.name);
            // An existing parameter keeps its value, type and direction; parameters no longer in
            // the text are dropped, and each name appears once, in order of first use, without
            // regard to case.
            parameters.append(old ? *old : Parameter(token.name));
        } else if (token.kind == Token::Macro) {
            // Macros found in the text are only added, with an empty value; known ones keep their
            // value and none are removed.
            bool known = false;
            for (const Macro &macro : m_macros)
                known = known || macro.name.compare(token.name, Qt::CaseInsensitive) == 0;
            if (!known)
                m_macros.append(Macro{token.name, QString()});
        }
    }
    m_parameters = parameters;
}

QString SqlStatement::whereLine() const
{
    // Returns the line after the first line that reads exactly "WHERE", ignoring case but not
    // surrounding blanks.
    for (qsizetype i = 0; i + 1 < m_lines.size(); ++i) {
        if (m_lines.at(i).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0)
            return m_lines.at(i + 1);
    }
    return QString();
}

bool SqlStatement::replaceWhereLine(const QString &line)
{
    for (qsizetype i = 0; i + 1 < m_lines.size(); ++i) {
        if (m_lines.at(i).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) != 0)
            continue;
        // The same clause after trimming and ignoring case changes nothing and returns false, so
        // the text is not reparsed.
        if (QStringView(m_lines.at(i + 1)).trimmed().compare(QStringView(line).trimmed(), Qt::CaseInsensitive) == 0)
            return false;
        QStringList lines = m_lines;
        lines[i + 1] = line;
        setLines(lines);
        return true;
    }
    return false;
}

QString SqlStatement::orderBy() const
{
    const QString sql = text();
    const auto [start, after] = findOrderBy(sql);
    if (start < 0)
        return QString();
    // Everything after BY to the end, without semicolons and with blanks collapsed: "ORDER BY\n
    // Name,\n  Id;" gives "Name, Id".
    return stripTrailingSemicolon(sql.mid(after)).simplified();
}

void SqlStatement::setOrderBy(const QString &order)
{
    QString sql = text();
    const qsizetype start = findOrderBy(sql).first;
    // The text is cut from ORDER to the end, so anything after the clause goes too; an empty order
    // only removes it.
    if (start >= 0)
        sql = sql.left(start);
    QStringList lines = stripTrailingSemicolon(sql).split(u'\n');
    if (!order.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY") << QStringLiteral("  ") + order.trimmed();
    setLines(lines);
}

QString SqlStatement::firstFromTable() const
{
    const QString sql = text();
    const QList<Token> tokens = tokenize(sql);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).depth != 0 || !isKeyword(tokens.at(i), "FROM"))
            continue;
        qsizetype at = nextSignificant(tokens, i + 1);
        // Quoted parts are allowed here and their double quotes removed afterwards, so "cfg"."T"
        // gives cfg.T; only the first top-level FROM is read.
        QString name = qualifiedNameAt(sql, tokens, at, true);
        name.remove(u'"');
        return name;
    }
    return QString();
}

QString SqlStatement::tableOfAlias(const QString &alias) const
{
    const QString sql = text();
    const QList<Token> tokens = tokenize(sql);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).depth != 0 || !(isKeyword(tokens.at(i), "FROM") || isKeyword(tokens.at(i), "JOIN")))
            continue;
        qsizetype at = nextSignificant(tokens, i + 1);
        const QString name = qualifiedNameAt(sql, tokens, at, false);
        if (name.isEmpty() || at < 0)
            continue;
        qsizetype next = nextSignificant(tokens, at + 1);
        if (next >= 0 && isKeyword(tokens.at(next), "AS"))
            next = nextSignificant(tokens, next + 1);
        // A table matches when the word after its name, past an optional AS, is the alias, or when
        // its own name equals it: in "FROM Person p JOIN Role AS r", "r" gives "Role".
        const bool named =
            next >= 0 && tokens.at(next).kind == Token::Word
            && sql.mid(tokens.at(next).start, tokens.at(next).length).compare(alias, Qt::CaseInsensitive) == 0;
        if (named || name.compare(alias, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

Parameter *SqlStatement::findParameter(const QString &name)
{
    // Pointers into m_parameters hold only until the next text change, since reparse replaces the
    // list.
    return const_cast<Parameter *>(findIn(m_parameters, name));
}

const Parameter *SqlStatement::findParameter(const QString &name) const
{
    return findIn(m_parameters, name);
}

Parameter &SqlStatement::parameter(const QString &name)
{
    if (Parameter *found = findParameter(name))
        return *found;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

Parameter &SqlStatement::parameter(int index)
{
    if (index < 0 || index >= m_parameters.size())
        throw EDatabaseError(QStringLiteral("Parameter %1 not found").arg(index));
    return m_parameters[index];
}

void SqlStatement::setMacro(const QString &name, const QString &value)
{
    // The cached template is dropped because the substituted text changes; an unknown name is
    // added as a new macro.
    m_template.reset();
    for (Macro &macro : m_macros) {
        if (macro.name.compare(name, Qt::CaseInsensitive) == 0) {
            macro.value = value;
            return;
        }
    }
    m_macros.append(Macro{name, value});
}

QString SqlStatement::macro(const QString &name) const
{
    for (const Macro &macro : m_macros) {
        if (macro.name.compare(name, Qt::CaseInsensitive) == 0)
            return macro.value;
    }
    // An unknown macro gives an empty string, as does a macro found in the text but never set.
    return QString();
}

QString SqlStatement::substitutedText() const
{
    const QString sql = text();
    QString result;
    result.reserve(sql.size());
    for (const Token &token : tokenize(sql)) {
        // A macro value is inserted as written; renderTemplate tokenizes the result again, so
        // parameters inside a value become placeholders.
        if (token.kind == Token::Macro)
            result += macro(token.name);
        else
            result += QStringView(sql).mid(token.start, token.length);
    }
    return result;
}

const SqlStatement::Template &SqlStatement::renderTemplate() const
{
    // Cached until reparse or setMacro clears it.
    if (m_template)
        return *m_template;
    const QString sql = substitutedText();
    Template made;
    made.sql.reserve(sql.size());
    for (const Token &token : tokenize(sql)) {
        if (token.kind == Token::Comment) {
            // A comment becomes one blank so the tokens on either side cannot join into one word.
            made.sql += u' ';
        } else if (token.kind == Token::Param) {
            made.sql += u'?';
            // Each use becomes its own placeholder, so ":A = :A" gives two "?" and two names.
            made.parameterNames.append(token.name);
        } else {
            made.sql += QStringView(sql).mid(token.start, token.length);
        }
    }
    made.sql = stripTrailingSemicolon(made.sql);
    m_template = std::move(made);
    return *m_template;
}

SqlStatement::Rendered SqlStatement::renderText(const QList<Parameter> &extra) const
{
    const Template &made = renderTemplate();
    Rendered rendered;
    rendered.sql = made.sql;
    rendered.values.reserve(made.parameterNames.size());
    for (const QString &name : made.parameterNames) {
        // The statement's own parameters win over extra ones of the same name; a name found in
        // neither raises.
        const Parameter *parameter = findIn(m_parameters, name);
        if (!parameter)
            parameter = findIn(extra, name);
        if (!parameter)
            throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
        rendered.values.append(parameter->sqlValue());
    }
    return rendered;
}

SqlStatement::Rendered SqlStatement::render(const SqlDialect &dialect, const QList<Parameter> &extra) const
{
    Rendered rendered = renderText(extra);
    // The limit is added only when positive, after the template has lost its trailing semicolons.
    if (m_rowLimit > 0)
        rendered.sql += dialect.rowLimitClause(m_rowLimit);
    return rendered;
}

SqlStatement::Rendered SqlStatement::renderWithoutLimit(const QList<Parameter> &extra) const
{
    return renderText(extra);
}
