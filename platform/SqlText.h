#pragma once

#include <QString>
#include <QStringList>

// Reading SQL text the way SQLite's tokenizer does, without running it: finding the
// `:Name` parameters of a statement and cutting a script into statements. Quoted text
// ('...'), quoted names ("...", [...], `...`) and comments are skipped.
namespace SqlText {

// A statement with its `:Name` parameters replaced by "?", ready to bind by position.
struct Parameters
{
    QString sql;       // the statement with "?" for each parameter
    QStringList names; // each distinct parameter as first written, without ':'
    QList<int> order;  // for each "?" in turn, its index in `names`
    QString error;     // set when the statement cannot be bound by name
    // The result has a "*" column ("SELECT *", "t.*"), so its columns follow the schema.
    bool allColumns = false;

    // The index of a parameter in `names`, matched without regard to case; -1 if absent.
    int indexOf(const QString &name) const;
};

Parameters parseParameters(const QString &sql);

// The statements of a script, each with its closing ';'. A ';' ends a statement unless it
// lies in quotes, in a comment or in a CREATE TRIGGER body (up to its END;), as
// sqlite3_complete() decides. Empty statements are dropped; a last statement may lack ';'.
QStringList splitScript(const QString &script);

// The start of a statement for error texts: white space folded, at most `length` characters.
QString excerpt(const QString &sql, int length = 200);

} // namespace SqlText
