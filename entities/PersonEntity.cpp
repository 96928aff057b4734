#include "PersonEntity.h"

#include "Clock.h"
#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "Language.h"
#include "PersonInfo.h"
#include "Prompt.h"
#include "WholeWrite.h"

namespace {

const QString kPersonWhere = QStringLiteral(" WHERE LastName = :last AND FirstName = :first");

QVariantMap names(const QString &last, const QString &first)
{
    return {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}};
}

} // namespace

bool PersonEntity::Rename(PersonInfo &person, const QString &newLastName, const QString &newFirstName)
{
    QString last = newLastName;
    QString first = newFirstName;
    if (last.isEmpty() || first.isEmpty()) {
        if (last.isEmpty())
            last = person.LastName();
        if (first.isEmpty())
            first = person.FirstName();
        EntityWindows::instance().askRenamePerson(&last, &first);
    }
    // Blanks around a name would make a second spelling of the same person.
    last = last.trimmed();
    first = first.trimmed();
    if (last.isEmpty() || first.isEmpty())
        return false;

    Prompt &prompt = Prompt::instance();
    if (const QString refusal = PersonInfo::lastNameRefusal(last); !refusal.isEmpty()) {
        prompt.message(refusal, Prompt::Ok, Prompt::Exclamation);
        return false;
    }
    const QString oldLast = person.LastName();
    const QString oldFirst = person.FirstName();
    bool ok = false;
    // The database compares without regard to case: the person's own name in other
    // letters is a duplicate too.
    if (EntitySql::hasRow(m_db, QStringLiteral("SELECT 1 FROM Person") + kPersonWhere, names(last, first), &ok)) {
        prompt.message(QStringLiteral("There is already a person with that name in the database."), Prompt::Ok,
                       Prompt::Exclamation);
        return false;
    }
    if (!ok) {
        ReportDbFailure(m_db, QStringLiteral("Rename Person"));
        return false;
    }

    const QVariantMap params{{QStringLiteral("newLast"), last}, {QStringLiteral("newFirst"), first},
                             {QStringLiteral("last"), oldLast}, {QStringLiteral("first"), oldFirst}};
    const WriteResult result = WriteWhole(m_db, QStringLiteral("Rename Person"), [&](QString *task) {
        int changed = 0;
        *task = QStringLiteral("Person");
        if (!m_db.exec(QStringLiteral("UPDATE Person SET LastName = :newLast, FirstName = :newFirst") + kPersonWhere,
                       params, &changed)) {
            return WriteResult::Failed;
        }
        if (changed == 0)
            return WriteResult::Refused;
        // [Asset/Person] too: a location restricted to the person must stay open to them.
        static const char *const tables[] = {"Reservation", "ProfileNote", "Phones", "ExWaitList", "Asset/Person"};
        for (const char *table : tables) {
            *task = QString::fromLatin1(table);
            if (!m_db.exec(QStringLiteral("UPDATE %1 SET LastName = :newLast, FirstName = :newFirst")
                               .arg(EntitySql::quoted(*task)) + kPersonWhere,
                           params)) {
                return WriteResult::Failed;
            }
        }
        return WriteResult::Done;
    });
    if (result == WriteResult::Refused) {
        prompt.message(QStringLiteral("The person record could not be found, possibly renamed or deleted by another user."),
                       Prompt::Ok, Prompt::Exclamation);
    }
    if (result != WriteResult::Done)
        return false;
    person.setNames(last, first);
    return true;
}

bool PersonEntity::Delete(const PersonInfo &person)
{
    Prompt &prompt = Prompt::instance();
    const QString last = person.LastName();
    const QString first = person.FirstName();
    if (prompt.message(Translate(QStringLiteral("Delete")) + QLatin1Char(' ') + last + QStringLiteral(", ") + first,
                       Prompt::YesNo, Prompt::Question) != Prompt::AnswerYes) {
        return false;
    }

    // Reservations that end after the start of today.
    const QDateTime today(Clock::instance().now().date(), QTime(0, 0), Qt::UTC);
    QVariantMap params = names(last, first);
    params.insert(QStringLiteral("today"), Database::toSql(today));
    bool ok = false;
    const qint64 current = EntitySql::number(
        m_db, QStringLiteral("SELECT COUNT(*) FROM Reservation") + kPersonWhere + QStringLiteral(" AND \"End\" > :today"),
        params, &ok);
    if (!ok) {
        ReportDbFailure(m_db, QStringLiteral("Delete Person"));
        return false;
    }
    if (current > 0
        && prompt.message(Translate(QStringLiteral("There are")) + QLatin1Char(' ') + QString::number(current) +
                              QLatin1Char(' ') + Translate(QStringLiteral("present and future reservations for this person.")) +
                              QStringLiteral("\r\n") + Translate(QStringLiteral("Do you wish to continue?")),
                          Prompt::YesNo, Prompt::Question) != Prompt::AnswerYes) {
        return false;
    }

    // The reservations stay: they go on naming the person.
    const WriteResult result = WriteWhole(m_db, QStringLiteral("Delete Person"), [&](QString *task) {
        static const char *const tables[] = {"Person", "Phones", "ProfileNote", "ExWaitList"};
        for (const char *table : tables) {
            *task = QString::fromLatin1(table);
            if (!m_db.exec(QStringLiteral("DELETE FROM %1").arg(EntitySql::quoted(*task)) + kPersonWhere, names(last, first)))
                return WriteResult::Failed;
        }
        return WriteResult::Done;
    });
    if (result != WriteResult::Done)
        return false;
    EntityWindows::instance().recordDeleted(last, first, EntityWindows::SelectPerson, 0);
    return true;
}

void PersonEntity::OpenForm(const PersonInfo &person)
{
    EntityWindows::instance().openSelectForm(person.LastName(), person.FirstName(), EntityWindows::SelectPerson, 0);
}
