/*
 * Compiles a selection formula, comparisons joined by And, into an SQL condition and the values to
 * bind to it. The text is first cut into tokens that end with an End token; run() then reads them
 * from left to right, taking an operand, an operator and an operand for each comparison. Columns
 * come from ReportSource and are quoted, and literals become named parameters, so no literal from
 * the formula is written into the SQL text. The step that fails stores its error in m_error, and
 * the false or empty result it returns tells its callers to stop and pass that error on.
 */
#include "SelectionFormula.h"

#include "Clock.h"
#include "Database.h"
#include "ReportFileError.h"
#include "ReportSource.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace {

// `position` counts from 0 in the formula and exists for error messages, which add 1 to it. A
// default token is an End token.
struct Token
{
    enum Kind {
        End,
        Reference, // text without the braces
        Word,
        Number,
        Text,
        Operator,
        Open,
        Close,
        Comma,
    } kind = End;
    QString text;
    qsizetype position = 0;
};

// One side of a comparison: a column (SQL already quoted) or a value to bind.
struct Operand
{
    QString column;
    QVariant value;
    // Set for the literals only, never for a column; it changes how the column on the other side
    // is written.
    bool flag = false; // Yes or No
};

// Good for one run(): the tokens are appended to m_tokens and m_next is not set back. The formula
// and the source are held by reference and must outlive the object, which compile() ensures by
// using it within a single expression.
class Compiler
{
public:
    Compiler(const QString &formula, const ReportSource &source) : m_formula(formula), m_source(source) {}

    Result<SelectionFormula::Compiled> run()
    {
        if (!tokenize())
            return m_error;
        SelectionFormula::Compiled compiled;
        // An empty or blank formula is no error: it gives an empty condition and no parameters.
        if (peek().kind == Token::End)
            return compiled;
        QStringList terms;
        for (;;) {
            // All comparisons share one parameter map, so the numbering of names runs on from one
            // to the next.
            const std::optional<QString> term = comparison(&compiled.parameters);
            if (!term)
                return m_error;
            terms << *term;
            const Token next = take();
            if (next.kind == Token::End)
                break;
            // Only And joins comparisons, in upper or lower case. Or is refused, as is a
            // parenthesis around a comparison, and so the terms can be joined below without
            // brackets of their own.
            if (next.kind != Token::Word || next.text.compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
                return fail(next, QStringLiteral("And between two comparisons"));
        }
        compiled.where = terms.join(QStringLiteral(" AND "));
        return compiled;
    }

private:
    bool tokenize()
    {
        const QString &f = m_formula;
        qsizetype i = 0;
        while (i < f.size()) {
            const QChar c = f.at(i);
            Token token;
            token.position = i;
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('{')) {
                // Everything up to the next closing brace belongs to the reference. In
                // "{Asset.Name}" the brace is found at 11, mid(1, 10) gives "Asset.Name" and
                // reading goes on at 12.
                const qsizetype close = f.indexOf(QLatin1Char('}'), i);
                if (close < 0)
                    return failAt(i, QStringLiteral("a closing } after {"));
                token.kind = Token::Reference;
                token.text = f.mid(i + 1, close - i - 1).trimmed();
                i = close + 1;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                // A quote inside is written twice.
                qsizetype j = i + 1;
                QString text;
                for (;; ++j) {
                    if (j >= f.size())
                        return failAt(i, QStringLiteral("the end of the quoted text"));
                    // Only the quote that opened the text ends it or needs doubling: 'it''s' gives
                    // it's, and a double quote inside single quotes is an ordinary character. The
                    // extra ++j steps over the second of the pair.
                    if (f.at(j) == c) {
                        if (j + 1 < f.size() && f.at(j + 1) == c) {
                            text += c;
                            ++j;
                            continue;
                        }
                        break;
                    }
                    text += f.at(j);
                }
                token.kind = Token::Text;
                token.text = text;
                i = j + 1;
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < f.size() && (f.at(i + 1).isDigit() || f.at(i + 1) == QLatin1Char('.')))) {
                qsizetype j = i + 1;
                while (j < f.size() && (f.at(j).isDigit() || f.at(j) == QLatin1Char('.')))
                    ++j;
                token.kind = Token::Number;
                token.text = f.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                qsizetype j = i + 1;
                while (j < f.size() && (f.at(j).isLetterOrNumber() || f.at(j) == QLatin1Char('_')))
                    ++j;
                token.kind = Token::Word;
                token.text = f.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
                qsizetype j = i + 1;
                // Two characters are joined only for <=, >= and <>. That leaves six possible
                // operators, each valid in SQLite as it stands, which is why comparison() can copy
                // the text into the SQL.
                if (c != QLatin1Char('=') && j < f.size()
                    && (f.at(j) == QLatin1Char('=') || (c == QLatin1Char('<') && f.at(j) == QLatin1Char('>'))))
                    ++j;
                token.kind = Token::Operator;
                token.text = f.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
                token.kind = c == QLatin1Char('(') ? Token::Open : c == QLatin1Char(')') ? Token::Close
                                                                                         : Token::Comma;
                token.text = c;
                ++i;
            } else {
                return failAt(i, QStringLiteral("a field, a value or an operator"));
            }
            m_tokens << token;
        }
        Token end;
        // Lets an error at this token be reported as found at "the end".
        end.position = f.size();
        m_tokens << end;
        return true;
    }

    const Token &peek() const { return m_tokens.at(m_next); }
    Token take()
    {
        const Token token = m_tokens.at(m_next);
        // The End token is never passed, so m_next stays within the list even if a caller goes on
        // taking tokens after the last one.
        if (token.kind != Token::End)
            ++m_next;
        return token;
    }

    // Returns false so that tokenize() can hand the result straight back. At most 20 characters of
    // the formula are quoted as what was found.
    bool failAt(qsizetype position, const QString &expected)
    {
        const QString found = position >= m_formula.size() ? QStringLiteral("the end") : QStringLiteral("\"%1\"").arg(m_formula.mid(position, 20));
        m_error = Outcome::failed(QStringLiteral("The selection formula cannot be read: %1 expected at %2 (position %3) "
                                                 "in: %4")
                                      .arg(expected, found)
                                      .arg(position + 1)
                                      .arg(m_formula),
                                  ReportFileError::BadFormula);
        return false;
    }
    Outcome fail(const Token &token, const QString &expected)
    {
        failAt(token.position, expected);
        return m_error;
    }

    std::optional<QString> comparison(QVariantMap *parameters)
    {
        std::optional<Operand> left = operand();
        if (!left)
            return std::nullopt;
        const Token op = take();
        if (op.kind != Token::Operator) {
            fail(op, QStringLiteral("a comparison (=, <>, <, <=, >, >=)"));
            return std::nullopt;
        }
        std::optional<Operand> right = operand();
        if (!right)
            return std::nullopt;
        // Both operands must be known before either is written, because a Yes or No on one side
        // alters the column on the other. The two sql() calls may run in either order; each
        // parameter name still belongs to its own value.
        return sql(*left, right->flag, parameters) + QLatin1Char(' ') + op.text + QLatin1Char(' ')
               + sql(*right, left->flag, parameters);
    }

    QString sql(const Operand &operand, bool asFlag, QVariantMap *parameters)
    {
        // Beside Yes or No a column is reduced to 0 or 1 first, so any stored number other than 0
        // counts as Yes and NULL counts as No. For column c, c = Yes becomes (IFNULL(c, 0) <> 0) =
        // :sel1 with sel1 bound to 1.
        if (!operand.column.isEmpty())
            return asFlag ? QStringLiteral("(IFNULL(%1, 0) <> 0)").arg(operand.column) : operand.column;
        // The map only grows during a run, so its size plus one is a name not yet used.
        const QString name = QStringLiteral("sel%1").arg(parameters->size() + 1);
        parameters->insert(name, operand.value);
        return QLatin1Char(':') + name;
    }

    std::optional<Operand> operand()
    {
        const Token token = take();
        Operand result;
        switch (token.kind) {
        case Token::Reference: {
            const Result<QString> column = reference(token.text);
            if (!column) {
                // The source's own error is kept, with its UnknownField number, instead of a
                // BadFormula error with a position.
                m_error = column.outcome();
                return std::nullopt;
            }
            result.column = QuotedIdentifier(*column);
            return result;
        }
        case Token::Number: {
            bool ok = false;
            // Whole numbers are tried first so that 12 is bound as an integer; 12.5, or a number
            // too large for 64 bits, falls through to a double.
            const qint64 whole = token.text.toLongLong(&ok);
            if (ok) {
                result.value = whole;
                return result;
            }
            const double real = token.text.toDouble(&ok);
            if (!ok) {
                fail(token, QStringLiteral("a number"));
                return std::nullopt;
            }
            result.value = real;
            return result;
        }
        case Token::Text:
            result.value = token.text;
            return result;
        case Token::Word:
            return word(token);
        default:
            fail(token, QStringLiteral("a field or a value"));
            return std::nullopt;
        }
    }

    Result<QString> reference(const QString &text)
    {
        if (text.startsWith(QLatin1Char('@')))
            return m_source.resolveFormula(text.mid(1).trimmed());
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // Refuses {Start}, which has no dot, and {.Start}, which has no table. Unlike an
        // expression in a definition, a formula cannot name a bare column.
        if (dot <= 0)
            return Outcome::failed(QStringLiteral("The selection formula names {%1}, which is neither {Table.Field} "
                                                  "nor {@Formula}")
                                       .arg(text),
                                   ReportFileError::UnknownField);
        return m_source.resolveField(text.left(dot).trimmed(), text.mid(dot + 1).trimmed());
    }

    // Handles the words that can stand as a value: Yes, True, No and False, and the calls
    // Date(...) and DateTime(...). Another word, And included, is an error in this place.
    std::optional<Operand> word(const Token &token)
    {
        Operand result;
        const QString name = token.text.toLower();
        if (name == QLatin1String("yes") || name == QLatin1String("true")
            || name == QLatin1String("no") || name == QLatin1String("false")) {
            result.flag = true;
            result.value = (name == QLatin1String("yes") || name == QLatin1String("true")) ? 1 : 0;
            return result;
        }
        if (name != QLatin1String("datetime") && name != QLatin1String("date")) {
            fail(token, QStringLiteral("a field or a value"));
            return std::nullopt;
        }
        const bool withTime = name == QLatin1String("datetime");
        if (take().kind != Token::Open) {
            fail(token, QStringLiteral("%1( after %1").arg(token.text));
            return std::nullopt;
        }
        QList<int> numbers;
        // For Date(2024,5,6) the loop takes a number and then its separator in each round, leaving
        // 2024, 5, 6. Date() meets the closing parenthesis at once and leaves the list empty.
        Token next = take();
        while (next.kind != Token::Close) {
            bool ok = false;
            const int number = next.text.toInt(&ok);
            // A Number token may hold a fraction, so the conversion has to succeed as well: 1.5 is
            // refused.
            if (next.kind != Token::Number || !ok) {
                fail(next, QStringLiteral("a whole number"));
                return std::nullopt;
            }
            numbers << number;
            next = take();
            if (next.kind == Token::Comma)
                next = take();
            else if (next.kind != Token::Close) {
                fail(next, QStringLiteral(", or )"));
                return std::nullopt;
            }
        }
        QDateTime value;
        if (numbers.isEmpty()) {
            // Now, or today's midnight, from the program's clock.
            value = Clock::instance().now();
            if (!withTime)
                value = QDateTime(value.date(), QTime(0, 0));
        } else if (numbers.size() == 3 || (withTime && numbers.size() == 6)) {
            const QDate date(numbers.at(0), numbers.at(1), numbers.at(2));
            const QTime time = numbers.size() == 6 ? QTime(numbers.at(3), numbers.at(4), numbers.at(5)) : QTime(0, 0);
            value = QDateTime(date, time);
            // The parts are tested and not the combined value, because QDateTime replaces an
            // invalid time by midnight when the date is valid. DateTime(2024,2,28,25,0,0) would
            // otherwise pass as the start of that day.
            if (!date.isValid() || !time.isValid()) {
                fail(token, QStringLiteral("a valid date"));
                return std::nullopt;
            }
        } else {
            fail(token, withTime ? QStringLiteral("DateTime(), DateTime(y,m,d) or DateTime(y,m,d,h,n,s)")
                                 : QStringLiteral("Date() or Date(y,m,d)"));
            return std::nullopt;
        }
        // The date is bound in the form Database::toSql gives it, not as a QDateTime.
        result.value = Database::toSql(value);
        return result;
    }

    const QString &m_formula;
    const ReportSource &m_source;
    QList<Token> m_tokens;
    int m_next = 0;
    Outcome m_error;
};

} // namespace

Result<SelectionFormula::Compiled> SelectionFormula::compile(const QString &formula, const ReportSource &source)
{
    return Compiler(formula, source).run();
}
