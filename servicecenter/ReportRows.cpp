/*
 * Reads report rows through one retry loop, whether they come from a statement or a saved query.
 * Each try runs the whole read again, and the loop ends with the first success or when the error
 * box gets another answer than Retry.
 */
#include "ReportRows.h"

#include "ErrorBox.h"

bool ReportRows::retry(const Outcome &failure)
{
    return HandleError(FromDatabaseFailure(failure), QStringLiteral("Service Administration"), m_procedure, QString())
           == Prompt::AnswerRetry;
}

Result<DbRows> ReportRows::openOnce(const QString &query, const QVariantMap &params)
{
    // The saved query is fetched and its parameters are set anew on each try, so a retry also
    // covers a failure in either of these steps.
    Result<std::unique_ptr<SavedQuery>> saved = m_db.savedQuery(query);
    if (!saved)
        return saved.outcome();
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (const Outcome set = (*saved)->setParameter(it.key(), it.value()); !set)
            return set;
    }
    return (*saved)->open();
}

Result<DbRows> ReportRows::readWithRetry(const std::function<Result<DbRows>()> &read)
{
    for (;;) {
        Result<DbRows> found = read();
        if (found || !retry(found.outcome()))
            return found;
    }
}

Result<DbRows> ReportRows::select(const QString &sql, const QVariantMap &params)
{
    return readWithRetry([&] { return m_db.query(sql, params); });
}

Result<DbRows> ReportRows::open(const QString &query, const QVariantMap &params)
{
    return readWithRetry([&] { return openOnce(query, params); });
}
