/*
 * Parses a filter text such as Qty > 5 AND NOT (Name = 'x') into an immutable tree and evaluates
 * it against one row at a time. Field values come from a callback that looks each field up by
 * name. A lexer turns the text into tokens ending in an End token, and a recursive-descent parser
 * builds Or, And, Not and Compare nodes. An evaluator walks the tree with three-valued logic, so a
 * null operand makes its comparison unknown. Malformed text throws when the expression is
 * constructed; values that cannot be compared throw while matching.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/Currency.h"
#include "platform/system/DateText.h"
#include "platform/system/Exceptions.h"

#include <QDateTime>
#include <QSet>

namespace {

enum class TokenType { End, Field, Text, Number, True, False, And, Or, Not, Minus, Open, Close, Compare };
enum class CompareOp { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

struct Token
{
    TokenType type = TokenType::End;
    QString text;
    int position = 0; // 1-based
    // Only meaningful for Compare tokens.
    CompareOp op = CompareOp::Equal;
};

// One side of a comparison: either a field name resolved for each row, or a literal fixed at parse
// time.
struct Operand
{
    bool isField = false;
    QString fieldName;
    QVariant value;
};

[[noreturn]] void raiseMalformed(const QString &text, const QString &reason, int position)
{
    throw EDatabaseError(QStringLiteral("Invalid filter \"%1\": %2 at position %3.").arg(text, reason).arg(position));
}

QString describe(const Token &token)
{
    return token.type == TokenType::End ? QStringLiteral("end of text") : QStringLiteral("'%1'").arg(token.text);
}

} // namespace

// Or and And use left and right. Not uses only left. Compare has no children and uses op, first
// and second. Children are shared const pointers, so copies of an expression share one tree.
struct FilterExpression::Node
{
    enum class Kind { Or, And, Not, Compare };
    Kind kind = Kind::Compare;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
    CompareOp op = CompareOp::Equal;
    Operand first;
    Operand second;
};

namespace {

using Node = FilterExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

class Lexer
{
public:
    explicit Lexer(const QString &text)
        : m_text(text)
    {
    }

    // The final End token sits one past the last character, so errors at the end of the text
    // report position size + 1. For example, "A =" reports position 4.
    QList<Token> tokens()
    {
        QList<Token> result;
        for (;;) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                ++m_pos;
            if (m_pos >= m_text.size())
                break;
            result.append(next());
        }
        result.append(Token{TokenType::End, QString(), int(m_text.size()) + 1});
        return result;
    }

private:
    Token next()
    {
        const qsizetype start = m_pos;
        const QChar c = m_text.at(m_pos);
        Token token;
        token.position = int(start) + 1;
        if (c == u'\'') {
            token.type = TokenType::Text;
            token.text = quotedText();
            return token;
        }
        // ".5" starts a number, but a lone "." falls to the default case and is rejected.
        if (c.isDigit() || (c == u'.' && peekIsDigit(1))) {
            token.type = TokenType::Number;
            token.text = number();
            return token;
        }
        // A word is a keyword when it matches one case-insensitively, otherwise a field name. Only
        // letters, digits and underscores can form a name; there is no quoted form for other
        // names.
        if (c.isLetter() || c == u'_') {
            while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'))
                ++m_pos;
            token.text = m_text.mid(start, m_pos - start);
            token.type = keyword(token.text);
            return token;
        }
        // Single-character tokens. For two-character operators the position stays at the first
        // character.
        ++m_pos;
        token.text = c;
        switch (c.unicode()) {
        case u'(':
            token.type = TokenType::Open;
            return token;
        case u')':
            token.type = TokenType::Close;
            return token;
        case u'-':
            token.type = TokenType::Minus;
            return token;
        case u'=':
            return compare(token, CompareOp::Equal);
        case u'<':
            if (take(u'>'))
                return compare(token, CompareOp::NotEqual, QStringLiteral("<>"));
            if (take(u'='))
                return compare(token, CompareOp::LessOrEqual, QStringLiteral("<="));
            return compare(token, CompareOp::Less);
        case u'>':
            if (take(u'='))
                return compare(token, CompareOp::GreaterOrEqual, QStringLiteral(">="));
            return compare(token, CompareOp::Greater);
        default:
            raiseMalformed(m_text, QStringLiteral("unexpected character '%1'").arg(c), token.position);
        }
    }

    static Token compare(Token token, CompareOp op, const QString &text = QString())
    {
        token.type = TokenType::Compare;
        token.op = op;
        if (!text.isEmpty())
            token.text = text;
        return token;
    }

    static TokenType keyword(const QString &word)
    {
        const QString upper = word.toUpper();
        if (upper == u"AND")
            return TokenType::And;
        if (upper == u"OR")
            return TokenType::Or;
        if (upper == u"NOT")
            return TokenType::Not;
        if (upper == u"TRUE")
            return TokenType::True;
        if (upper == u"FALSE")
            return TokenType::False;
        return TokenType::Field;
    }

    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool peekIsDigit(qsizetype offset) const
    {
        return m_pos + offset < m_text.size() && m_text.at(m_pos + offset).isDigit();
    }

    // A doubled quote stands for one quote, so 'it''s' yields it's. An unclosed quote reports the
    // position of the opening quote.
    QString quotedText()
    {
        const int position = int(m_pos) + 1;
        QString value;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                raiseMalformed(m_text, QStringLiteral("quoted text not closed"), position);
            const QChar c = m_text.at(m_pos++);
            if (c != u'\'') {
                value.append(c);
            } else if (take(u'\'')) {
                value.append(c);
            } else {
                return value;
            }
        }
    }

    // Reads digits with an optional fraction. There is no sign (minus is its own token) and no
    // exponent. A letter, a second dot or an underscore right after the digits rejects the token,
    // so 12abc or 1.2.3 fails instead of splitting into several tokens.
    QString number()
    {
        const qsizetype start = m_pos;
        while (peekIsDigit(0))
            ++m_pos;
        if (take(u'.')) {
            while (peekIsDigit(0))
                ++m_pos;
        }
        if (m_pos < m_text.size()
            && (m_text.at(m_pos).isLetter() || m_text.at(m_pos) == u'.' || m_text.at(m_pos) == u'_'))
            raiseMalformed(m_text, QStringLiteral("invalid number"), int(start) + 1);
        return m_text.mid(start, m_pos - start);
    }

    // Only a reference is kept; the Parser constructor uses the lexer while its text is alive.
    const QString &m_text;
    qsizetype m_pos = 0;
};

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
        , m_tokens(Lexer(text).tokens())
    {
    }

    // Empty or all-blank text gives a null root, which matches every row. Otherwise all the input
    // must be consumed: "A = 1 B" fails at B.
    NodePtr parse()
    {
        if (current().type == TokenType::End)
            return nullptr;
        NodePtr root = parseOr();
        if (current().type != TokenType::End)
            fail(QStringLiteral("unexpected %1").arg(describe(current())));
        return root;
    }

private:
    const Token &current() const { return m_tokens.at(m_index); }
    // Only ever called on a token already checked not to be End, so m_index never moves past the
    // End token.
    Token advance() { return m_tokens.at(m_index++); }
    [[noreturn]] void fail(const QString &reason) const { raiseMalformed(m_text, reason, current().position); }

    static NodePtr combine(Node::Kind kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Precedence from loosest: OR, AND, NOT, then a group or a comparison. Chains fold to the
    // left, so A=1 OR B=2 OR C=3 becomes ((A=1 OR B=2) OR C=3).
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (current().type == TokenType::Or) {
            advance();
            left = combine(Node::Kind::Or, left, parseAnd());
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (current().type == TokenType::And) {
            advance();
            left = combine(Node::Kind::And, left, parseNot());
        }
        return left;
    }

    // Every nesting level, whether a parenthesis or a NOT, passes through here, so this one
    // counter bounds both. The 201st level throws.
    NodePtr parseNot()
    {
        // Bounds the recursion on pathological input.
        constexpr int maximumDepth = 200;
        if (++m_depth > maximumDepth)
            fail(QStringLiteral("expression nested too deeply"));
        NodePtr node = parseNegationOrGroup();
        --m_depth;
        return node;
    }

    NodePtr parseNegationOrGroup()
    {
        if (current().type == TokenType::Not) {
            advance();
            // NOT binds tighter than AND, so NOT A=1 AND B=2 means (NOT A=1) AND B=2.
            return combine(Node::Kind::Not, parseNot(), nullptr);
        }
        if (current().type == TokenType::Open) {
            advance();
            NodePtr inner = parseOr();
            if (current().type != TokenType::Close)
                fail(QStringLiteral("')' expected instead of %1").arg(describe(current())));
            advance();
            return inner;
        }
        return parseComparison();
    }

    // Every comparison needs exactly two operands and one operator. A bare field or TRUE on its
    // own is rejected, so a flag must be written as Flag = TRUE.
    NodePtr parseComparison()
    {
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Compare;
        node->first = parseOperand();
        if (current().type != TokenType::Compare)
            fail(QStringLiteral("comparison operator expected instead of %1").arg(describe(current())));
        node->op = advance().op;
        node->second = parseOperand();
        return node;
    }

    Operand parseOperand()
    {
        Operand operand;
        const Token token = current();
        switch (token.type) {
        case TokenType::Field:
            operand.isField = true;
            operand.fieldName = token.text;
            break;
        case TokenType::Text:
            operand.value = token.text;
            break;
        case TokenType::True:
        case TokenType::False:
            operand.value = token.type == TokenType::True;
            break;
        // Minus only negates a numeric literal and is folded into it: "- 5" and "-5" both give -5.
        // A field cannot be negated.
        case TokenType::Minus:
            advance();
            if (current().type != TokenType::Number)
                fail(QStringLiteral("number expected after '-'"));
            operand.value = numberValue(QLatin1Char('-') + current().text);
            break;
        case TokenType::Number:
            operand.value = numberValue(token.text);
            break;
        default:
            fail(QStringLiteral("field name or value expected instead of %1").arg(describe(token)));
        }
        // Consumes the operand's token, or the number after a minus.
        advance();
        return operand;
    }

    // Text without a dot becomes a qint64. A whole number too large for qint64 falls back to
    // double. Text with a dot is always a double.
    QVariant numberValue(const QString &text) const
    {
        bool ok = false;
        if (!text.contains(u'.')) {
            const qint64 whole = text.toLongLong(&ok);
            if (ok)
                return whole;
        }
        const double value = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("invalid number"));
        return value;
    }

    QString m_text;
    QList<Token> m_tokens;
    qsizetype m_index = 0;
    int m_depth = 0;
};

// SQL-style logic: Unknown arises from null operands and is never treated as True.
enum class Truth { False, True, Unknown };

Truth truthOf(bool value)
{
    return value ? Truth::True : Truth::False;
}

bool isCurrency(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<Currency>();
}

bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    return isIntegral(value) || isCurrency(value) || value.typeId() == QMetaType::Double
           || value.typeId() == QMetaType::Float;
}

bool isDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

template<typename T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

QString rightTrimmed(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

class Evaluator
{
public:
    Evaluator(const QString &filterText, const FilterExpression::FieldValue &fieldValue)
        : m_filterText(filterText)
        , m_fieldValue(fieldValue)
    {
    }

    Truth evaluate(const Node &node) const
    {
        switch (node.kind) {
        case Node::Kind::Not: {
            const Truth inner = evaluate(*node.left);
            // NOT of Unknown stays Unknown.
            return inner == Truth::Unknown ? inner : truthOf(inner == Truth::False);
        }
        // False short-circuits and skips the right side. Otherwise the right side decides unless
        // it is True, so True AND Unknown gives Unknown.
        case Node::Kind::And: {
            const Truth left = evaluate(*node.left);
            if (left == Truth::False)
                return left;
            const Truth right = evaluate(*node.right);
            return right == Truth::True ? left : right;
        }
        // True short-circuits. Otherwise the right side decides unless it is False, so False OR
        // Unknown gives Unknown.
        case Node::Kind::Or: {
            const Truth left = evaluate(*node.left);
            if (left == Truth::True)
                return left;
            const Truth right = evaluate(*node.right);
            return right == Truth::False ? left : right;
        }
        case Node::Kind::Compare:
            break;
        }
        const QVariant first = valueOf(node.first);
        const QVariant second = valueOf(node.second);
        // A null on either side gives Unknown, even when both sides are null, so a comparison with
        // a null never matches.
        if (first.isNull() || second.isNull())
            return Truth::Unknown;
        const int relation = compare(first, second);
        switch (node.op) {
        case CompareOp::Equal:
            return truthOf(relation == 0);
        case CompareOp::NotEqual:
            return truthOf(relation != 0);
        case CompareOp::Less:
            return truthOf(relation < 0);
        case CompareOp::Greater:
            return truthOf(relation > 0);
        case CompareOp::LessOrEqual:
            return truthOf(relation <= 0);
        case CompareOp::GreaterOrEqual:
            return truthOf(relation >= 0);
        }
        return Truth::Unknown;
    }

private:
    QVariant valueOf(const Operand &operand) const
    {
        return operand.isField ? m_fieldValue(operand.fieldName) : operand.value;
    }

    [[noreturn]] void mismatch(const QVariant &a, const QVariant &b) const
    {
        const auto show = [](const QVariant &v) {
            if (v.typeId() == QMetaType::Bool)
                return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            if (isCurrency(v))
                return v.value<Currency>().toString();
            return QStringLiteral("'%1'").arg(v.toString());
        };
        throw EDatabaseError(
            QStringLiteral("Filter \"%1\": %2 cannot be compared with %3.").arg(m_filterText, show(a), show(b)));
    }

    // The comparison kind is chosen by priority, whichever side carries the type. A boolean on
    // either side makes both booleans; otherwise a number makes it numeric; otherwise a date makes
    // it a date comparison; otherwise it is text. Text compares case-insensitively with trailing
    // blanks ignored, so 'abc  ' equals 'ABC'.
    int compare(const QVariant &a, const QVariant &b) const
    {
        if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
            return order(toBool(a, b), toBool(b, a));
        if (isNumber(a) || isNumber(b))
            return compareNumbers(a, b);
        if (isDate(a) || isDate(b))
            return order(toDateTime(a, b), toDateTime(b, a));
        return QString::compare(rightTrimmed(a.toString()), rightTrimmed(b.toString()), Qt::CaseInsensitive);
    }

    // "other" only names the far side in the error message.
    bool toBool(const QVariant &value, const QVariant &other) const
    {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (isCurrency(value))
            return value.value<Currency>().raw() != 0;
        if (isNumber(value))
            return value.toDouble() != 0;
        // Only these spellings count, after trimming and upper-casing. Text such as 'maybe' throws
        // a mismatch naming both sides.
        const QString text = value.toString().trimmed().toUpper();
        if (text == u"TRUE" || text == u"T" || text == u"Y" || text == u"YES" || text == u"1")
            return true;
        if (text == u"FALSE" || text == u"F" || text == u"N" || text == u"NO" || text == u"0")
            return false;
        mismatch(value, other);
    }

    // Two whole values, integral or text like '42', compare exactly as 64-bit integers. Otherwise,
    // if either side is Currency, both sides become Currency, so money compares against text like
    // '1.10' without going through double. Anything else compares as doubles.
    int compareNumbers(const QVariant &a, const QVariant &b) const
    {
        qint64 wholeA = 0;
        qint64 wholeB = 0;
        if (toWhole(a, wholeA) && toWhole(b, wholeB))
            return order(wholeA, wholeB);
        if (isCurrency(a) || isCurrency(b))
            return order(toCurrency(a, b), toCurrency(b, a));
        return order(toDouble(a, b), toDouble(b, a));
    }

    // Text such as '3.5' or 'abc' fails here and so goes on to the Currency or double path.
    static bool toWhole(const QVariant &value, qint64 &whole)
    {
        bool ok = isIntegral(value);
        if (ok)
            whole = value.toLongLong();
        else if (isText(value))
            whole = value.toString().trimmed().toLongLong(&ok);
        return ok;
    }

    Currency toCurrency(const QVariant &value, const QVariant &other) const
    {
        if (isCurrency(value))
            return value.value<Currency>();
        if (isIntegral(value))
            return Currency::fromUnits(value.toLongLong());
        // Reached for floating-point values.
        if (!isText(value))
            return Currency::fromDouble(value.toDouble());
        // A parse failure is reported as a mismatch of the two sides rather than as the conversion
        // error.
        try {
            return Currency::fromString(value.toString());
        } catch (const EConvertError &) {
            mismatch(value, other);
        }
    }

    double toDouble(const QVariant &value, const QVariant &other) const
    {
        bool ok = false;
        // Text is trimmed first, so ' 2.5 ' parses.
        const double result = isText(value) ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            mismatch(value, other);
        return result;
    }

    QDateTime toDateTime(const QVariant &value, const QVariant &other) const
    {
        // A bare date is taken at midnight, so it equals a date-time only at 00:00.
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime();
        QDateTime result;
        if (isText(value)) {
            const QString text = value.toString().trimmed();
            // Text tries the DateText parser first, then ISO 8601. Any other type ends up as a
            // mismatch.
            result = DateText::parseDateTime(text);
            if (!result.isValid())
                result = QDateTime::fromString(text, Qt::ISODate);
        }
        if (!result.isValid())
            mismatch(value, other);
        return result;
    }

    // References are enough because each Evaluator is a temporary that lives only within
    // matches().
    const QString &m_filterText;
    const FilterExpression::FieldValue &m_fieldValue;
};

// Pre-order walk that keeps the order of first appearance and the first spelling of each name.
// Duplicates are matched by upper-case form. Non-Compare nodes carry default operands, which are
// not fields, so they add nothing.
void collectFieldNames(const Node *node, QStringList &names, QSet<QString> &seen)
{
    if (!node)
        return;
    for (const Operand *operand : {&node->first, &node->second}) {
        if (operand->isField && !seen.contains(operand->fieldName.toUpper())) {
            seen.insert(operand->fieldName.toUpper());
            names.append(operand->fieldName);
        }
    }
    collectFieldNames(node->left.get(), names, seen);
    collectFieldNames(node->right.get(), names, seen);
}

} // namespace

FilterExpression::FilterExpression() = default;

// Parses eagerly, so malformed text throws here and not on the first match.
FilterExpression::FilterExpression(const QString &text)
    : m_text(text)
    , m_root(Parser(text).parse())
{
}

FilterExpression::~FilterExpression() = default;
// Copies share the same immutable tree.
FilterExpression::FilterExpression(const FilterExpression &) = default;
FilterExpression &FilterExpression::operator=(const FilterExpression &) = default;

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    QSet<QString> seen;
    collectFieldNames(m_root.get(), names, seen);
    return names;
}

// Only a definite True matches; False and Unknown both reject the row. The callback is called once
// for each field operand of each comparison that is evaluated.
bool FilterExpression::matches(const FieldValue &fieldValue) const
{
    if (!m_root)
        return true;
    return Evaluator(m_text, fieldValue).evaluate(*m_root) == Truth::True;
}
