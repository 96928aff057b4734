#pragma once

#include "Database.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// How the service center's reports read their rows: every value bound, the whole result
// read at once. A failure goes to the error box under the report's procedure caption
// (module "Service Administration"); Retry reads again, any other answer gives up with the
// last failure, and the caller goes on as its report says (a missing block, or the
// report's end).
class ReportRows
{
public:
    ReportRows(Database &db, QString procedure) : m_db(db), m_procedure(std::move(procedure)) {}

    // A statement of the report's own.
    Result<DbRows> select(const QString &sql, const QVariantMap &params);
    // A saved query of the database, its parameters bound by name.
    Result<DbRows> open(const QString &query, const QVariantMap &params);

    Database &database() { return m_db; }

private:
    // Reads until a try succeeds or the user gives up on a failure.
    Result<DbRows> readWithRetry(const std::function<Result<DbRows>()> &read);
    bool retry(const Outcome &failure);
    // One try at a saved query with its parameters.
    Result<DbRows> openOnce(const QString &query, const QVariantMap &params);

    Database &m_db;
    QString m_procedure;
};
