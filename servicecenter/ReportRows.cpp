#include "ReportRows.h"

#include "ErrorBox.h"

bool ReportRows::retry(const Outcome &failure)
{
    return HandleError(FromDbError(failure), QStringLiteral("Service Administration"), m_procedure, QString())
           == Prompt::AnswerRetry;
}

Result<DbRows> ReportRows::openOnce(const QString &query, const QVariantMap &params)
{
    Result<std::unique_ptr<SavedQuery>> saved = m_db.savedQuery(query);
    if (!saved)
        return saved.outcome();
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (const Outcome set = (*saved)->setParameter(it.key(), it.value()); !set)
            return set;
    }
    return (*saved)->open();
}

bool ReportRows::select(const QString &sql, const QVariantMap &params, DbRows *rows)
{
    for (;;) {
        rows->clear();
        Result<DbRows> found = m_db.query(sql, params);
        if (found) {
            *rows = found.take();
            return true;
        }
        if (!retry(found.outcome()))
            return false;
    }
}

bool ReportRows::open(const QString &query, const QVariantMap &params, DbRows *rows)
{
    for (;;) {
        rows->clear();
        Result<DbRows> found = openOnce(query, params);
        if (found) {
            *rows = found.take();
            return true;
        }
        if (!retry(found.outcome()))
            return false;
    }
}
