/*
 * Turns a Qt SQL error into a failed Outcome with a trimmed message, an optional prefix and a
 * result code.
 */
#include "SqlFailure.h"

#include "SqliteConnection.h"

#include <QSqlError>

Outcome SqlFailure(const QSqlError &error, const QString &what)
{
    const QString text = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
    return Outcome::failed(what.isEmpty() ? text : what + QStringLiteral(": ") + text,
                           SqliteConnection::resultCode(error));
}
