#include "ReportRows.h"

#include "ErrorBox.h"

bool ReportRows::retry(const DbError &error)
{
    return HandleError(FromDbError(error), QStringLiteral("Service Administration"), m_procedure, QString())
           == Prompt::AnswerRetry;
}

bool ReportRows::select(const QString &sql, const QVariantMap &params, DbRows *rows)
{
    for (;;) {
        rows->clear();
        if (m_db.select(sql, params, rows))
            return true;
        if (!retry(m_db.lastError()))
            return false;
    }
}

bool ReportRows::open(const QString &query, const QVariantMap &params, DbRows *rows)
{
    for (;;) {
        rows->clear();
        DbError error;
        std::unique_ptr<SavedQuery> saved = m_db.savedQuery(query, &error);
        bool ok = saved != nullptr;
        for (auto it = params.begin(); ok && it != params.end(); ++it)
            ok = saved->setParameter(it.key(), it.value(), &error);
        if (ok) {
            ok = saved->open(rows);
            if (!ok)
                error = saved->lastError();
        }
        if (ok)
            return true;
        if (!retry(error))
            return false;
    }
}
