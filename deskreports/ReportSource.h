#pragma once

#include "Outcome.h"
#include "ReportDefinition.h"

#include <QString>
#include <QStringList>

class Database;

// The rows a report definition reads: its source (a table, a view or a saved query of the
// database, found by name without regard to case) with the columns it has, and the names
// that reach them. A {Table.Field} reference is the column an explicit Field entry gives
// it, else a column named "Table.Field", else column Field when Table is the source or one
// of the definition's Tables; a {@Formula} reference is the formula field's expression.
// Every name is checked against the columns the database reports, so only real column
// names ever reach the SQL text, and then quoted.
class ReportSource
{
public:
    // Looks the source up in `db`. A saved query must be one statement without parameters:
    // it is read as a subquery, so an action query cannot run through a report.
    static Result<ReportSource> open(Database &db, const ReportDefinition &definition, const QString &fileName);

    // What follows FROM in a statement over the source.
    const QString &fromClause() const { return m_from; }
    const QStringList &columns() const { return m_columns; }

    // The column a definition's expression names: a column of the source, {Table.Field} or
    // {@Formula}. Fails with ReportFileError::UnknownField, naming the reference.
    Result<QString> resolve(const QString &expression) const;
    Result<QString> resolveField(const QString &table, const QString &field) const;
    Result<QString> resolveFormula(const QString &name) const;

private:
    ReportSource() = default;
    Result<QString> resolve(const QString &expression, int depth) const;
    Result<QString> resolveField(const QString &table, const QString &field, int depth) const;
    Result<QString> resolveFormula(const QString &name, int depth) const;
    // The source's column `name` as the source spells it; empty when there is none.
    QString column(const QString &name) const;
    Outcome unknown(const QString &reference) const;

    ReportDefinition m_definition;
    QString m_fileName;
    QString m_from;
    QStringList m_columns;
};
