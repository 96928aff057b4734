/*
 * Binds a report definition to a database: open() turns the source's name into text for a FROM
 * clause and records the columns the database reports for it, and the resolve functions then map a
 * definition's expressions onto those columns. resolve(), resolveField() and resolveFormula() call
 * one another, because a formula or an explicit field may itself be a reference, and they pass a
 * depth along that ends loops. Each chain that succeeds ends in column(), so the result is a
 * column name in the source's own spelling. It is not quoted yet; that is left to the code that
 * builds SQL from it.
 */
#include "ReportSource.h"

#include "Database.h"
#include "OutcomeContext.h"
#include "PreparedStatement.h"
#include "ReportFileError.h"
#include "SqlText.h"

namespace {

// Formula fields may name one another; a loop among them ends here.
constexpr int MaxDepth = 8;

// `why` completes the sentence after the report's name, so it has to start with a verb, as in "is
// not one statement".
Outcome badSource(const QString &fileName, const QString &source, const QString &why)
{
    return Outcome::failed(QStringLiteral("The source \"%1\" of the report %2 %3").arg(source, fileName, why),
                           ReportFileError::BadSource);
}

} // namespace

Result<ReportSource> ReportSource::open(Database &db, const ReportDefinition &definition, const QString &fileName)
{
    ReportSource source;
    // The definition is copied, so the finished ReportSource does not depend on how long the
    // caller keeps its own.
    source.m_definition = definition;
    source.m_fileName = fileName;
    // Tables and views are tried first, so one of them wins over a saved query of the same name.
    const Result<DbRows> objects = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = :Name "
                                                           "COLLATE NOCASE AND type IN ('table', 'view')"),
                                            {{QStringLiteral("Name"), definition.source}});
    if (!objects)
        return InContext(objects.outcome(), QStringLiteral("The source \"%1\" of the report %2 could not be looked up").arg(definition.source, fileName),
                         ReportFileError::DatabaseFailed);
    if (!objects->isEmpty()) {
        // The name is taken from the database's answer and not from the definition, which may
        // differ from it in case.
        source.m_from = QuotedIdentifier(objects->first().text(QStringLiteral("name")));
    } else {
        const Result<DbRows> saved = db.query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = :Name"),
                                              {{QStringLiteral("Name"), definition.source}});
        if (!saved || saved->isEmpty())
            return badSource(fileName, definition.source, QStringLiteral("is no table, view or saved query of the database"));
        QString sql = saved->first().text(QStringLiteral("SQL")).trimmed();
        // Both checks come before the text is built into a larger statement: a second statement
        // cannot stand inside a subquery, and a parameter would have no value bound to it.
        const QStringList statements = SqlText::splitScript(sql);
        if (statements.size() != 1)
            return badSource(fileName, definition.source, QStringLiteral("is not one statement"));
        if (!SqlText::parseParameters(sql).names.isEmpty())
            return badSource(fileName, definition.source, QStringLiteral("takes parameters, which a report cannot give"));
        sql = statements.first().trimmed();
        // The statement is about to stand inside parentheses, where a closing semicolon would be a
        // syntax error. "SELECT a FROM t;" becomes "(SELECT a FROM t) AS " and the quoted source
        // name.
        if (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        source.m_from = QStringLiteral("(") + sql + QStringLiteral(") AS ") + QuotedIdentifier(definition.source);
    }

    // The columns as the database reports them; no row is read.
    PreparedStatement query = db.prepared(QStringLiteral("SELECT * FROM ") + source.m_from + QStringLiteral(" LIMIT 0"));
    // SQLite compiles the whole statement even with LIMIT 0, so a missing table or column shows up
    // here and not halfway through a report.
    if (const Outcome read = query.exec(); !read) {
        // A source whose statement the database cannot run (a saved query naming a table that
        // is gone) is the report's fault; a database that cannot be read now is the database's.
        if (read.number() == ErrorNumber::Generic)
            return badSource(fileName, definition.source, QStringLiteral("cannot be read: ") + read.reason());
        return InContext(read, QStringLiteral("The source \"%1\" of the report %2 could not be read").arg(definition.source, fileName),
                         ReportFileError::DatabaseFailed);
    }
    for (int i = 0; i < query.columnCount(); ++i)
        source.m_columns << query.columnName(i);
    return source;
}

// Two columns that differ only in the case of ASCII letters cannot be told apart here; the first
// one is returned.
QString ReportSource::column(const QString &name) const
{
    for (const QString &column : m_columns) {
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return QString();
}

Outcome ReportSource::unknown(const QString &reference) const
{
    return Outcome::failed(QStringLiteral("The report %1 has no field %2: its source \"%3\" has no such column")
                               .arg(m_fileName, reference, m_definition.source),
                           ReportFileError::UnknownField);
}

// The public overloads start the count at 0. The private ones hand it on to each other, so a chain
// that mixes formulas and fields shares one limit.
Result<QString> ReportSource::resolve(const QString &expression) const
{
    return resolve(expression, 0);
}

Result<QString> ReportSource::resolveField(const QString &table, const QString &field) const
{
    return resolveField(table, field, 0);
}

Result<QString> ReportSource::resolveFormula(const QString &name) const
{
    return resolveFormula(name, 0);
}

// With Formula Start = {Reservation.Start}, the expression {@Start} goes to
// resolveFormula("Start", 0), then resolve("{Reservation.Start}", 1), then
// resolveField("Reservation", "Start", 1), and ends at the column Start if Reservation is one of
// the Tables.
Result<QString> ReportSource::resolve(const QString &expression, int depth) const
{
    const QString text = expression.trimmed();
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'))) {
        const QString inner = text.mid(1, text.size() - 2).trimmed();
        if (inner.startsWith(QLatin1Char('@')))
            return resolveFormula(inner.mid(1), depth);
        const qsizetype dot = inner.indexOf(QLatin1Char('.'));
        // The first dot splits the reference. Without a dot, or with nothing before it as in
        // {.Start}, there is no table name and the reference is unknown.
        if (dot > 0)
            return resolveField(inner.left(dot), inner.mid(dot + 1), depth);
        return unknown(text);
    }
    // Text without braces can only be a column of the source; it is not tried as a formula name.
    const QString found = column(text);
    if (found.isEmpty())
        return unknown(text);
    return found;
}

Result<QString> ReportSource::resolveField(const QString &table, const QString &field, int depth) const
{
    const QString reference = QStringLiteral("{%1.%2}").arg(table, field);
    // Depths 0 to 8 are followed and 9 is refused. An entry that leads back to itself, such as
    // Field A.B = {A.B}, therefore ends as an unknown field instead of endless recursion.
    if (depth > MaxDepth)
        return unknown(reference);
    const QString explicitField = m_definition.field(table + QLatin1Char('.') + field);
    // The entry's value may be a reference of its own, so it goes through resolve() one level
    // deeper and not straight to column().
    if (!explicitField.isEmpty())
        return resolve(explicitField, depth + 1);
    const QString dotted = column(table + QLatin1Char('.') + field);
    if (!dotted.isEmpty())
        return dotted;
    bool sameTable = table.compare(m_definition.source, Qt::CaseInsensitive) == 0;
    for (const QString &name : m_definition.tables)
        sameTable = sameTable || table.compare(name, Qt::CaseInsensitive) == 0;
    // A table name that is neither the source nor in Tables fails even when the source has a
    // column called `field`, so a mistyped table does not reach a column by chance.
    const QString plain = sameTable ? column(field) : QString();
    if (plain.isEmpty())
        return unknown(reference);
    return plain;
}

Result<QString> ReportSource::resolveFormula(const QString &name, int depth) const
{
    const QString reference = QStringLiteral("{@%1}").arg(name);
    const QString expression = m_definition.formula(name);
    if (expression.isEmpty() || depth > MaxDepth)
        return Outcome::failed(QStringLiteral("The report %1 has no formula field %2").arg(m_fileName, reference),
                               ReportFileError::UnknownField);
    const Result<QString> column = resolve(expression, depth + 1);
    // The inner reason is replaced at each level, so with nested formulas the message names the
    // outermost one and shows its expression.
    if (!column)
        return Outcome::failed(QStringLiteral("The formula field %1 of the report %2 names a field its source "
                                              "\"%3\" does not have: %4")
                                   .arg(reference, m_fileName, m_definition.source, expression),
                               ReportFileError::UnknownField);
    return column;
}
