/*
 * Cancels and makes telephone forwardings for reservations in one run of fixed order: shutdown
 * check, adaptor start-up, database, cancels, forwards. Each pass reads its rows first and then
 * takes them singly: findPerson settles the extension and password, the dialler keys them, and
 * markAndPost records the success. A row that fails a check or a dial is logged and skipped, while
 * a failed Outcome ends the run. The steps share m_task, which tells failure what was under way.
 */
#include "ForwardBatch.h"

#include "AdministrativeHold.h"
#include "AdaptorResult.h"
#include "AdaptorStartup.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "DataFolder.h"
#include "Database.h"
#include "ForwardDialler.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "McaAdaptor.h"
#include "Settings.h"

#include <memory>

// What the checks gather for one reservation. The passes make a new one for each row, since
// findPerson fills only empty fields and a guest extension left from the row before would be
// dialled again.
struct ForwardBatch::Person
{
    bool go = true; // every check passed so far: the row is dialled
    QString extension;
    QString password;
};

namespace {
// "Activate"/"Deactivate" and their plural forms, by pass.
QString verb(bool forward)
{
    return forward ? QStringLiteral("Activate") : QStringLiteral("Deactivate");
}

QString who(const DbRow &row)
{
    return row.text(QStringLiteral("LastName")) + QStringLiteral(", ") + row.text(QStringLiteral("FirstName"));
}
} // namespace

ForwardBatch::ForwardBatch(const CallForwardSettings &settings, CallHopLog &log, Clock &clock,
                           CallForwardSettings::Reader readSetting)
    : m_settings(settings), m_log(log), m_clock(clock), m_readSetting(std::move(readSetting))
{
}

Result<bool> ForwardBatch::mayRun(const QString &dataDirectory)
{
    if (!FileExists(JoinPath(dataDirectory, QStringLiteral("DKR.MDB"))) || AdministrativeHold::isPlaced(dataDirectory)) {
        // The wait goes by m_clock and blocks the run. It ends only when that clock moves on,
        // which a clock supplied for a test has to do as well.
        const QDateTime noted = m_clock.now();
        while (noted.secsTo(m_clock.now()) <= 10)
            m_clock.pause(250);
        return false;
    }
    const SettingKey &key = SettingKeys::ActionsLogoff;
    const QString text = m_readSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key),
                                       QString::fromLatin1(key.def));
    double logoff = 0;
    if (!ReadsAsNumber(text, &logoff))
        return Outcome::failed(AdaptorResult::text(AdaptorResult::TypeMismatch) + QStringLiteral(" in setting Actions/Logoff"),
                               AdaptorResult::TypeMismatch);
    // Logoff is a minute of the day, and a day has 1440 of them, so a larger value means there is
    // no log-off time to watch for.
    if (logoff > 1440)
        return true;
    const QTime now = m_clock.now().time();
    // With Logoff at 1320, which is 22:00, a run at 21:56 has 4 minutes left: it beeps and goes
    // on. At 22:00 nothing is left, so it beeps and the run is refused. At 22:01 the difference is
    // negative and the run is allowed again.
    const qint64 left = RoundHalfEven(logoff) - (now.hour() * 60 + now.minute());
    if (left >= 0 && left <= 4) {
        if (m_beep)
            m_beep();
        if (left == 0)
            return false;
    }
    return true;
}

ForwardBatch::RunOutcome ForwardBatch::run(const DataFolder &folder, McaAdaptor &adaptor)
{
    m_task = QStringLiteral("Checking for Shutdown");
    // Comes before the first log line and before the adaptor is touched, so a run that is shut
    // down leaves no trace of either.
    const Result<bool> allowed = mayRun(folder.folderPath());
    if (!allowed) {
        failure(allowed.outcome());
        return RunOutcome::Failed;
    }
    if (!*allowed)
        return RunOutcome::ShutDown;
    m_log.PostMessage(QStringLiteral("Started:"));

    m_task = QStringLiteral("Starting MCA");
    if (!AdaptorStartup::run(adaptor, m_log))
        return RunOutcome::AdaptorFailed;
    m_log.PostMessage(QStringLiteral("Port Initialized"));

    m_task = QStringLiteral("Opening Database");
    Result<std::unique_ptr<Database>> opened = folder.openDatabase(QStringLiteral("DKR.MDB"));
    if (!opened) {
        failure(opened.outcome());
        // The start-up left the port open, so from here on each way out of the run has to close
        // it.
        adaptor.ClosePort();
        return RunOutcome::Failed;
    }
    const std::unique_ptr<Database> db = opened.take();
    m_log.PostMessage(QStringLiteral("Database Opened"));

    // The cancels first: a desk is given up before it is given to the next person.
    const bool passed = cancelPass(*db, adaptor) && forwardPass(*db, adaptor);
    // Reached whether or not the passes succeeded, so the database and the port are closed either
    // way. A failed cancel pass skips the forward pass and has already logged its reason, so
    // nothing is added here. Dials that failed do not count as a failed pass.
    db->close();
    adaptor.ClosePort();
    if (!passed)
        return RunOutcome::Failed;
    m_log.PostMessage(QStringLiteral("Completed:"));
    return RunOutcome::Completed;
}

// Logs the outcome against m_task as it stands now, so a step must set m_task before the call that
// may fail. The outcome is handed back so that the caller can log and return in one statement.
Outcome ForwardBatch::failure(const Outcome &outcome)
{
    m_log.PostFailure(outcome.reason(), outcome.number(), m_task);
    return outcome;
}

// Has two ways to say no, and callers must test both. A failed Outcome means a statement or a
// field name is wrong and stops the pass; a done Outcome with go false means only that this person
// is not to be dialled.
Outcome ForwardBatch::findPerson(Database &db, const DbRow &reservation, bool forward, Person *person)
{
    // A guest extension reserved with the reservation is dialled in place of the person's own.
    m_task = QStringLiteral("Looking for a Guest Extension");
    Result<std::unique_ptr<SavedQuery>> guests = db.savedQuery(QStringLiteral("SwitchGuest"));
    if (!guests)
        return failure(guests.outcome());
    (*guests)->bind(QStringLiteral("RID"), reservation.value(QStringLiteral("ID")));
    const Result<DbRows> found = (*guests)->open();
    if (!found)
        return failure(found.outcome());
    const DbRows &guestRows = *found;
    if (!guestRows.isEmpty()) {
        person->extension = guestRows.first().text(QStringLiteral("DefaultExtension"));
        m_log.PostMessage((forward ? QStringLiteral("Activates: Using Guest Extension")
                                   : QStringLiteral("Deactivates: Using Guest Extension"))
                          + person->extension);
    }

    m_task = QStringLiteral("Looking for the Person");
    // The names are bound as values, so one with an apostrophe cannot break the statement.
    const Result<DbRows> people = db.query(QStringLiteral("SELECT * FROM Person WHERE LastName = :Last AND FirstName = :First"),
                                           {{QStringLiteral("Last"), reservation.text(QStringLiteral("LastName"))},
                                            {QStringLiteral("First"), reservation.text(QStringLiteral("FirstName"))}});
    if (!people)
        return failure(people.outcome());
    if (people->isEmpty()) {
        m_log.PostMessage(verb(forward) + QStringLiteral(": Person Record Not Found for ") + who(reservation));
        person->go = false;
        return Outcome::done();
    }
    const DbRow &row = people->first();
    // The two fields are named by settings: a name the table lacks is a setting to mend,
    // reported as such, never dialled as an empty value.
    for (const QString &field : {m_settings.passwordField, m_settings.phoneField}) {
        if (row.record().indexOf(field) < 0)
            return failure(Outcome::failed(QStringLiteral("Person has no field ") + field, 3265));
    }
    // The password is the person's own, or the default, even when a guest extension is dialled.
    person->password = row.text(m_settings.passwordField);
    // A guest extension found above wins. The person's own field is used when there was no guest
    // row, or when that row's DefaultExtension was empty.
    if (person->extension.isEmpty())
        person->extension = row.text(m_settings.phoneField);
    if (person->password.isEmpty())
        person->password = m_settings.defaultPassword;
    // The area limit is a code: compared exactly. Both checks are made, each logging its
    // own line.
    if (!m_settings.area.isEmpty() && row.text(QStringLiteral("Area")) != m_settings.area
        && row.text(QStringLiteral("Area2")) != m_settings.area && row.text(QStringLiteral("Area3")) != m_settings.area) {
        m_log.PostMessage(verb(forward) + QStringLiteral(": Person not part of Area ") + m_settings.area
                          + QStringLiteral(" for ") + who(reservation));
        person->go = false;
    }
    if (person->extension.isEmpty()) {
        m_log.PostMessage(verb(forward) + QStringLiteral(": No Phone Number for ") + who(reservation));
        person->go = false;
    }
    return Outcome::done();
}

// Only ever sets *go to false, never back to true, so a refusal by findPerson survives this check.
// The checks here apply to forwarding alone: a cancel needs no destination.
Outcome ForwardBatch::checkLocation(Database &db, const DbRow &reservation, bool *go, QString *destination)
{
    m_task = QStringLiteral("Looking for the Location");
    const Result<DbRows> assets =
        db.query(QStringLiteral("SELECT * FROM Asset WHERE AssetID = :ID"), {{QStringLiteral("ID"), reservation.value(QStringLiteral("Asset"))}});
    if (!assets)
        return failure(assets.outcome());
    if (assets->isEmpty()) {
        m_log.PostMessage(QStringLiteral("Activate: Asset Record Not Found for ") + who(reservation));
        *go = false;
        return Outcome::done();
    }
    const DbRow &asset = assets->first();
    *destination = asset.text(QStringLiteral("DefaultExtension"));
    // Without this check an empty destination would reach the dialler.
    if (asset.text(QStringLiteral("DefaultExtension")).isEmpty()) {
        m_log.PostMessage(QStringLiteral("No Asset Extension for ") + who(reservation) + QStringLiteral(" Location ")
                          + asset.text(QStringLiteral("Name")));
        *go = false;
    } else if (!m_settings.interfaceName.isEmpty() && asset.text(QStringLiteral("PbxGateway")) != m_settings.interfaceName) {
        m_log.PostMessage(QStringLiteral("Activate: Location ") + asset.text(QStringLiteral("Name"))
                          + QStringLiteral(" is not part of interface ") + m_settings.interfaceName);
        *go = false;
    }
    return Outcome::done();
}

Outcome ForwardBatch::markAndPost(Database &db, const DbRow &reservation, bool forward, const QString &line)
{
    m_task = QStringLiteral("Marking the Reservation");
    // Covers the update, the count and the line together, so that an end waiting on the log's hold
    // finds either all three or none. PostMessage takes the same hold again inside, which works
    // because the mutex is recursive and this is the same thread.
    const CallHopLog::Hold step = m_log.hold();
    // One flag of one row: a desk that changed the reservation meanwhile keeps its change,
    // and one that deleted it leaves nothing to mark.
    const QString sql = forward ? QStringLiteral("UPDATE Reservation SET TLockStart = 1 WHERE ID = :ID")
                                : QStringLiteral("UPDATE Reservation SET TLockEnd = 1 WHERE ID = :ID");
    if (const Result<DbChange> marked = db.execute(sql, {{QStringLiteral("ID"), reservation.value(QStringLiteral("ID"))}}); !marked)
        return failure(marked.outcome());
    // Counted only once the update has succeeded; a dial whose mark failed is left out. The number
    // of rows the update changed is not looked at.
    ++(forward ? m_forwarded : m_cancelled);
    m_log.PostMessage(line);
    return Outcome::done();
}

void ForwardBatch::logResult(int result, bool forward, const QString &name)
{
    const QString prefix = verb(forward) + QStringLiteral(": ");
    // The passes call this only for results other than Done. A refused dial string and the serial
    // port errors have no case of their own and take their words from AdaptorResult::text.
    switch (result) {
    case AdaptorResult::MissingInformation:
        m_log.PostMessage(prefix + QStringLiteral("Missing information ") + name);
        break;
    case AdaptorResult::ContactLost:
        m_log.PostMessage(prefix + QStringLiteral(" Contact lost with the MCA adaptor. ") + name);
        break;
    case AdaptorResult::Unknown:
        m_log.PostMessage(prefix + QStringLiteral("Unknown error for ") + name);
        break;
    default:
        m_log.PostMessage(prefix + AdaptorResult::text(result) + QStringLiteral(" for ") + name);
        break;
    }
}

// A done Outcome means that the list was worked through, not that each row was dialled.
Outcome ForwardBatch::cancelPass(Database &db, ForwardDialler &dialler)
{
    m_task = QStringLiteral("Opening the Ended Reservations");
    // Every row is read before the first dial: no statement stays open while the adaptor
    // keys, and a desk's change meanwhile waits for the next run.
    const Result<DbRows> ended =
        db.query(QStringLiteral("SELECT * FROM Reservation WHERE \"End\" <= :Now AND TLockEnd = 0 AND Asset > 256 ORDER BY ID"),
                 {{QStringLiteral("Now"), Database::toSql(m_clock.now())}});
    if (!ended)
        return failure(ended.outcome());
    const DbRows &rows = *ended;
    m_log.PostMessage(QStringLiteral("Deactivates Started"));
    for (const DbRow &row : std::as_const(rows)) {
        Person person;
        if (Outcome found = findPerson(db, row, false, &person); !found)
            return found;
        if (!person.go)
            continue;
        m_task = QStringLiteral("Deactivating ") + person.extension;
        const int result = dialler.cancel(person.password, person.extension);
        // Even a lost contact with the adaptor only skips this row, and the next one is still
        // tried. The row's flag stays 0, so the query of a later run finds it again.
        if (result != AdaptorResult::Done) {
            logResult(result, false, who(row));
            continue;
        }
        // A failed mark, unlike a failed dial, ends the pass: going on would key more changes into
        // the switch while the database cannot record them.
        if (Outcome marked = markAndPost(db, row, false, QStringLiteral("Deactivate: ") + person.extension + QStringLiteral(" for ") + who(row));
            !marked)
            return marked;
    }
    m_log.PostMessage(QStringLiteral("Deactivates Finished:"));
    return Outcome::done();
}

Outcome ForwardBatch::forwardPass(Database &db, ForwardDialler &dialler)
{
    m_task = QStringLiteral("Opening the Started Reservations");
    const Result<DbRows> started =
        db.query(QStringLiteral("SELECT * FROM Reservation WHERE Start <= :Now AND TLockStart = 0 AND Asset > 256 ORDER BY ID"),
                 {{QStringLiteral("Now"), Database::toSql(m_clock.now())}});
    if (!started)
        return failure(started.outcome());
    const DbRows &rows = *started;
    m_log.PostMessage(QStringLiteral("Activates Started:"));
    for (const DbRow &row : std::as_const(rows)) {
        Person person;
        if (Outcome found = findPerson(db, row, true, &person); !found)
            return found;
        // The location and the end are checked whatever the person's checks said.
        QString destination;
        // Works on the same flag that findPerson set, so one reservation may log a line about the
        // person and another about the location.
        if (Outcome located = checkLocation(db, row, &person.go, &destination); !located)
            return located;
        // The query tests Start alone, so it also returns reservations that are over. The cancel
        // pass has run by now and may have set TLockEnd for such a row; forwarding it here would
        // then leave a forwarding that no later cancel pass selects. The clock is read again for
        // each row, which also catches one that ends while earlier rows are dialled. A reservation
        // without a valid end skips this test.
        const QDateTime end = row.dateTime(QStringLiteral("End"));
        if (end.isValid() && end < m_clock.now()) {
            // Never forwarded: the cancel pass still cancels it.
            m_log.PostMessage(QStringLiteral("Activate: Reservation has already Ended for ") + row.text(QStringLiteral("Name")));
            person.go = false;
        }
        if (!person.go)
            continue;
        m_task = QStringLiteral("Activating ") + person.extension;
        // Here go has survived each check, so neither the extension nor the destination is empty.
        const int result = dialler.forward(person.password, person.extension, destination);
        if (result != AdaptorResult::Done) {
            logResult(result, true, who(row));
            continue;
        }
        if (Outcome marked = markAndPost(db, row, true,
                                         QStringLiteral("Activate: ") + person.extension + QStringLiteral(" to ")
                                             + destination + QStringLiteral(" for ") + who(row));
            !marked)
            return marked;
    }
    // Posted even when rows were skipped or their dials failed; a pass that returned early on a
    // failed Outcome does not get here.
    m_log.PostMessage(QStringLiteral("Activates Finished:"));
    return Outcome::done();
}
