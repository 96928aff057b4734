/*
 * Renames and deletes a person across the tables that refer to people by last and first name. Both
 * operations ask and check first and then run their statements through WriteWhole, which gets a
 * function that works table by table and stops at the first failure. The PersonInfo element and
 * the windows are told of the change only once the write has succeeded. Since the name pair is the
 * key, the old names must stay at hand until each table is updated.
 */
#include "PersonEntity.h"

#include "Clock.h"
#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "Translate.h"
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

Outcome PersonEntity::Rename(PersonInfo &person, const QString &newLastName, const QString &newFirstName)
{
    QString last = newLastName;
    QString first = newFirstName;
    // The dialog opens only when a name is missing, with the missing half taken from the person's
    // current name. Given both names, the rename goes on without asking.
    if (last.isEmpty() || first.isEmpty()) {
        if (last.isEmpty())
            last = person.LastName();
        if (first.isEmpty())
            first = person.FirstName();
        const EntityWindows::PersonName asked = EntityWindows::instance().askRenamePerson({last, first});
        last = asked.lastName;
        first = asked.firstName;
    }
    // Blanks around a name would make a second spelling of the same person.
    last = last.trimmed();
    first = first.trimmed();
    // A box cleared in the dialog ends here, and so does a name of nothing but blanks, which
    // passes the first test but is empty after trimming.
    if (last.isEmpty() || first.isEmpty())
        return Declined();

    // A last name holding ", " could not be told from the first name in "Last, First" texts:
    // PersonRecord::splitAssistant() cuts at the first ", ".
    if (const Outcome allowed = PersonInfo::checkLastName(last); !allowed)
        return RefuseWithMessage(allowed.reason(), Prompt::Exclamation);
    // The old names are copied now because the conditions below search by them, while the element
    // takes the new ones at the end.
    const QString oldLast = person.LastName();
    const QString oldFirst = person.FirstName();
    // The database compares without regard to case: the person's own name in other
    // letters is a duplicate too.
    const Result<bool> taken =
        EntitySql::hasRow(m_db, QStringLiteral("SELECT 1 FROM Person") + kPersonWhere, names(last, first));
    if (!taken)
        return ReportDbFailure(taken.outcome(), QStringLiteral("Rename Person"));
    if (*taken)
        return RefuseWithMessage(QStringLiteral("There is already a person with that name in the database."),
                                 Prompt::Exclamation);

    // One map serves all the updates: :newLast and :newFirst are the values to set, :last and
    // :first find the rows by the old names.
    const QVariantMap params{{QStringLiteral("newLast"), last}, {QStringLiteral("newFirst"), first}, {QStringLiteral("last"), oldLast}, {QStringLiteral("first"), oldFirst}};
    // `*task` is set to the table's name before its statement, so after a failure it names the
    // table where the work stopped.
    const Outcome result = WriteWhole(m_db, QStringLiteral("Rename Person"), [&](QString *task) {
        *task = QStringLiteral("Person");
        const Result<DbChange> renamed =
            m_db.execute(QStringLiteral("UPDATE Person SET LastName = :newLast, FirstName = :newFirst") + kPersonWhere, params);
        if (!renamed)
            return renamed.outcome();
        // Person goes first, so when its row is gone the refusal comes before another table is
        // touched.
        if (renamed->affected == 0) {
            return Outcome::refused(
                QStringLiteral("The person record could not be found, possibly renamed or deleted by another user."));
        }
        // [Asset/Person] too: a location restricted to the person must stay open to them.
        static const char *const tables[] = {"Reservation", "ProfileNote", "Phones", "ExWaitList", "Asset/Person"};
        // The affected count is not looked at here, as it is for Person: somebody without phones
        // or notes has no rows in those tables, and that is no error.
        for (const char *table : tables) {
            *task = QString::fromLatin1(table);
            const Outcome done = m_db.execute(QStringLiteral("UPDATE %1 SET LastName = :newLast, FirstName = :newFirst")
                                                      .arg(EntitySql::quoted(*task))
                                                  + kPersonWhere,
                                              params)
                                     .outcome();
            if (!done)
                return done;
        }
        return Outcome::done();
    });
    // A refusal carries its text for the user, such as the one for the missing person record
    // above, so it is shown here.
    if (result.isRefused())
        Prompt::instance().message(result.reason(), Prompt::Ok, Prompt::Exclamation);
    // Changed only after a successful write; otherwise the element would carry a name that the
    // database does not know.
    if (result)
        person.setNames(last, first);
    return result;
}

// Asks up to two questions, then deletes. Both answers are in before the write starts, so no
// transaction waits for the user.
Outcome PersonEntity::Delete(const PersonInfo &person)
{
    Prompt &prompt = Prompt::instance();
    const QString last = person.LastName();
    const QString first = person.FirstName();
    if (prompt.message(Translate(QStringLiteral("Delete")) + QLatin1Char(' ') + last + QStringLiteral(", ") + first,
                       Prompt::YesNo, Prompt::Question)
        != Prompt::AnswerYes) {
        return Declined();
    }

    // Reservations that end after the start of today.
    const QDateTime today(Clock::instance().now().date(), QTime(0, 0), Qt::UTC);
    QVariantMap params = names(last, first);
    // Midnight at the start of today is the limit, and the comparison is strict. A reservation
    // that ended at 09:00 this morning still counts; one that ended yesterday at 17:00, or exactly
    // at midnight, does not.
    params.insert(QStringLiteral("today"), Database::toSql(today));
    const Result<qint64> current = EntitySql::number(
        m_db, QStringLiteral("SELECT COUNT(*) FROM Reservation") + kPersonWhere + QStringLiteral(" AND \"End\" > :today"),
        params);
    // Without a count the user could not be warned, so a failed query ends the delete.
    if (!current)
        return ReportDbFailure(current.outcome(), QStringLiteral("Delete Person"));
    // The second question comes only when there is something to count; with zero the first Yes is
    // enough.
    if (*current > 0
        && prompt.message(Translate(QStringLiteral("There are")) + QLatin1Char(' ') + QString::number(*current) + QLatin1Char(' ') + Translate(QStringLiteral("present and future reservations for this person.")) + QStringLiteral("\r\n") + Translate(QStringLiteral("Do you wish to continue?")),
                          Prompt::YesNo, Prompt::Question)
               != Prompt::AnswerYes) {
        return Declined();
    }

    // The reservations stay: they go on naming the person.
    const Outcome result = WriteWhole(m_db, QStringLiteral("Delete Person"), [&](QString *task) {
        static const char *const tables[] = {"Person", "Phones", "ProfileNote", "ExWaitList"};
        for (const char *table : tables) {
            *task = QString::fromLatin1(table);
            // Uses a fresh map from names() because `params` also holds :today, which these
            // statements do not have. Tables without a row for the person are no error.
            const Outcome done =
                m_db.execute(QStringLiteral("DELETE FROM %1").arg(EntitySql::quoted(*task)) + kPersonWhere, names(last, first))
                    .outcome();
            if (!done)
                return done;
        }
        return Outcome::done();
    });
    // Reported only after success, so the windows do not drop a person who is still stored.
    if (result)
        EntityWindows::instance().recordDeleted(last, first, EntityWindows::SelectPerson, 0);
    return result;
}

void PersonEntity::OpenForm(const PersonInfo &person)
{
    EntityWindows::instance().openSelectForm(person.LastName(), person.FirstName(), EntityWindows::SelectPerson, 0);
}
