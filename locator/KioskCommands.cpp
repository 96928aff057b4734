#include "KioskCommands.h"

#include "AdministrativeHold.h"
#include "Clock.h"
#include "DataFolder.h"
#include "Database.h"
#include "Formats.h"
#include "KioskRules.h"
#include "Translate.h"
#include "LocatorLog.h"
#include "Prompt.h"
#include "Reservation.h"
#include "SearchProfileList.h"
#include "Settings.h"
#include "TimedMessage.h"

#include <QDir>

#include <optional>

namespace {

// A kiosk's reservations: no profile notes, no message for a refused save (the kiosk tells
// the person in its own words), nothing stored when a move is refused, and the plain values
// in every linked row.
constexpr ReservationRules kKioskRules{.profileNotes = false,
                                       .explainRefusedSave = false,
                                       .wholeSaveOnly = true,
                                       .linkedRowsKeepKind = false};

// The person lookup as the log shows it: the code is a bound value, never written down.
const QString kPersonSql = QStringLiteral(
    "SELECT LastName, FirstName, ID, EventType FROM Person WHERE LastName = :last AND FirstName = :first AND ID = :code");

void timed(const QString &english, int seconds, const QString &suffix = QString())
{
    TimedMessage::show(Translate(english) + suffix, seconds);
}

// Why a typed code or a chosen moment ends a command: nothing when it passes, else the
// message for the person, which is empty for a code that is no number (refused without a
// word).
using Refusal = std::optional<QString>;

Refusal codeRefusal(const QString &code, qint32 id)
{
    switch (KioskRules::checkCode(code, id)) {
    case KioskRules::Code::NotNumber:
        return QString();
    case KioskRules::Code::Mismatch:
        return QStringLiteral("ID Does not Match");
    case KioskRules::Code::Match:
        break;
    }
    return std::nullopt;
}

Refusal pastRefusal(const QDateTime &moment)
{
    if (moment < Clock::instance().now())
        return QStringLiteral("Selected date is prior to now");
    return std::nullopt;
}

void tell(const Refusal &refusal)
{
    if (refusal && !refusal->isEmpty())
        timed(*refusal, 5);
}

// A refusal of the data folder names the folder, what is wrong and the remedy: long enough to
// be read by whoever looks after the kiosk.
constexpr int FolderRefusalSeconds = 20;

void tellFolderRefused(const QString &refusal)
{
    TimedMessage::show(refusal, FolderRefusalSeconds);
}

// Why a command's database was not opened: the data folder's refusal where it was refused,
// else `english` (nothing where that is empty).
void tellNotOpened(const QString &folderRefused, const QString &english)
{
    if (!folderRefused.isEmpty())
        tellFolderRefused(folderRefused);
    else if (!english.isEmpty())
        timed(english, 5);
}

// A booking the engine refused says why, as dkmain's dialog does (the room taken meanwhile,
// closed at that hour); a failure was told in its own error box already.
void tellNotAdded(const Outcome &outcome)
{
    timed(QStringLiteral("Problem in creating reservation"), 5,
          outcome.isRefused() && !outcome.reason().isEmpty() ? QStringLiteral(": ") + Translate(outcome.reason())
                                                             : QString());
}

// The hourglass for the length of a command.
class Busy
{
public:
    Busy() { Prompt::instance().setBusy(true); }
    ~Busy() { release(); }
    void release()
    {
        if (m_on)
            Prompt::instance().setBusy(false);
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

KioskCommands::KioskCommands(LocatorModel &model, const LocatorLog &log) : m_model(model), m_log(log) {}

KioskCommands::~KioskCommands() = default;

void KioskCommands::log(const QString &text) const
{
    m_log.write(text);
}

KioskCommands::Opened KioskCommands::openDatabase() const
{
    const Result<DataFolder> folder = m_model.judgeDataFolder();
    if (!folder)
        return {nullptr, folder.reason()};
    // A dialog begun before an update started writes nothing into a database that the
    // update is making or will put back.
    if (AdministrativeHold::updating(folder->folderPath()))
        return {};
    Result<std::unique_ptr<Database>> opened = folder->openDatabase(QStringLiteral("DKR.MDB"));
    return {opened ? opened.take() : nullptr, QString()};
}

bool KioskCommands::folderServes() const
{
    const Result<DataFolder> folder = m_model.judgeDataFolder();
    if (!folder)
        tellFolderRefused(folder.reason());
    return folder.hasValue();
}

std::unique_ptr<Reservation> KioskCommands::newReservation(Database &db) const
{
    auto reservation = std::make_unique<Reservation>(db, kKioskRules);
    reservation->setAssetNameLookup([this](int asset) { return m_model.AssetNameFromId(asset); });
    if (m_taskHook)
        reservation->setTaskHook(m_taskHook);
    return reservation;
}

KioskCommands::Lookup KioskCommands::findPerson(Database &db, const QString &last, const QString &first,
                                                const QString &code, DbRow *row)
{
    log(kPersonSql);
    if (KioskRules::checkCode(code, 0) == KioskRules::Code::NotNumber)
        return Lookup::Missing;
    const Result<DbRows> rows = db.query(kPersonSql, {{QStringLiteral("last"), last},
                                                      {QStringLiteral("first"), first},
                                                      {QStringLiteral("code"), KioskRules::codeNumber(code)}});
    if (!rows)
        return Lookup::Failed;
    if (rows->isEmpty())
        return Lookup::Missing;
    *row = rows->first();
    return Lookup::Found;
}

int KioskCommands::ReserveFromProfile(LocatorItem &person, const QString &code, const QDateTime &end)
{
    Busy busy;
    Opened opened = openDatabase();
    std::unique_ptr<Database> db = std::move(opened.db);
    if (!db) {
        busy.release();
        tellNotOpened(opened.folderRefused, QStringLiteral("Error Opening Database"));
        return 0;
    }
    const QString last = person.LastName();
    const QString first = person.FirstName();
    DbRow row;
    const Lookup found = findPerson(*db, last, first, code, &row);
    if (found == Lookup::Failed)
        return 0;
    if (found == Lookup::Missing) {
        log(QStringLiteral("No Record Found"));
        db.reset();
        busy.release();
        timed(QStringLiteral("ID Code does not match."), 48);
        return 0;
    }

    SearchProfileList profiles(*db);
    if (!profiles.ReadFromPerson(last, first))
        return 0;
    const QDateTime now = Clock::instance().now();
    profiles.setSearchStart(now);
    profiles.setSearchEnd(end);
    if (!(end > now)) {
        db.reset();
        busy.release();
        timed(QStringLiteral("Reservation cannot end before it begins"), 5);
        return 0;
    }
    log(QStringLiteral("Conducting Search"));
    const Result<int> searched = profiles.exSearch();
    if (!searched)
        return 0;
    const int asset = *searched;
    if (asset == 0) {
        db.reset();
        busy.release();
        timed(QStringLiteral("No Available Rooms Found"), 5);
        return 0;
    }

    log(QStringLiteral("Reserving Space"));
    Result<int> added = Outcome::refused(QString());
    {
        std::unique_ptr<Reservation> reservation = newReservation(*db);
        if (!reservation->SetFromPerson(last, first))
            return 0;
        reservation->setDtmStart(now);
        reservation->setDtmEnd(end);
        reservation->setNAsset(asset);
        log(QStringLiteral("Adding Reservation"));
        added = reservation->Add();
        log(QStringLiteral("Reservation ID %1").arg(added.valueOr(-1)));
    }
    db.reset();
    busy.release();
    if (!added) {
        tellNotAdded(added.outcome());
        return 0;
    }
    log(QStringLiteral("Showing Confirmation SSP"));
    timed(QStringLiteral("Reserved for room"), 5, QLatin1Char(' ') + m_model.AssetNameFromId(asset));
    log(QStringLiteral("Setting itmcurrent.Asset=%1").arg(asset));
    person.Asset = qint16(asset);
    log(QStringLiteral("Showing Asset%1").arg(asset));
    const LocatorModel::Item room = m_model.location(asset);
    log(QStringLiteral("AssetName") + (room ? room->Name : QString()));
    person.ListImage = LocatorItem::imageForRoom(asset);
    return asset;
}

KioskCommands::Listing KioskCommands::ShowCurrentAvailable(const LocatorModel::Item &person, const QString &code,
                                                           const QDateTime &end, int level,
                                                           const FloorGeometry::Area &picture)
{
    Listing listing;
    listing.person = person;
    listing.lastName = person->LastName();
    listing.firstName = person->FirstName();
    listing.end = end;
    Busy busy;
    Opened connection = openDatabase();
    std::unique_ptr<Database> db = std::move(connection.db);
    if (!db) {
        busy.release();
        tellNotOpened(connection.folderRefused, QString());
        return listing;
    }
    DbRow row;
    const Lookup found = findPerson(*db, listing.lastName, listing.firstName, code, &row);
    if (found == Lookup::Failed)
        return listing;
    if (found == Lookup::Missing) {
        log(QStringLiteral("No Match"));
        db.reset();
        busy.release();
        timed(QStringLiteral("ID Code does not match."), 48);
        listing.status = Listing::NoMatch;
        return listing;
    }

    const QString eventType = row.text(QStringLiteral("EventType"));
    const auto finish = [&] {
        log(QStringLiteral("Ended Creating Check Box Buttons"));
        db.reset();
        busy.release();
        log(QStringLiteral("Ended ShowCurrentAvailable"));
    };
    if (eventType.isEmpty()) {
        log(QStringLiteral("No Space Type"));
        busy.release();
        timed(QStringLiteral("No Space Type Defined for You"), 5);
        listing.status = Listing::NoSpaceType;
        finish();
        return listing;
    }

    log(QStringLiteral("Opening Level Available Query"));
    Result<std::unique_ptr<SavedQuery>> saved = db->savedQuery(QStringLiteral("LevelAvailable"));
    if (!saved)
        return listing;
    SavedQuery *query = saved->get();
    // As every free-place search, the period is passed a minute inside at each end: a
    // reservation that ends as this one begins does not stand in its way.
    const QDateTime now = Clock::instance().now();
    query->bind(QStringLiteral("RStart"), now.addSecs(60))
        .bind(QStringLiteral("REnd"), end.addSecs(-60))
        .bind(QStringLiteral("Level"), level)
        .bind(QStringLiteral("Attend"), 1)
        .bind(QStringLiteral("Etype"), eventType);
    const Result<DbRows> opened = query->open();
    if (!opened)
        return listing;
    const DbRows &rows = *opened;
    log(QStringLiteral("Query Opened"));
    if (rows.isEmpty()) {
        log(QStringLiteral("None Found"));
        busy.release();
        timed(QStringLiteral("No appropriate rooms found"), 5);
        listing.status = Listing::NoneFound;
        finish();
        return listing;
    }
    listing.count = int(rows.size());
    log(QStringLiteral("%1 found").arg(listing.count));
    for (const DbRow &room : std::as_const(rows)) {
        if (listing.rooms.size() >= MaxRooms)
            break;
        Room button;
        button.asset = int(room.integer(QStringLiteral("AssetID")));
        button.name = m_model.AssetNameFromId(button.asset);
        button.button = FloorGeometry::roomButton(int(room.integer(QStringLiteral("LocationX"))),
                                                  int(room.integer(QStringLiteral("LocationY"))), picture);
        log(QStringLiteral(" Placing (%1-%2)%3")
                .arg(NumberText(float(button.button.y())), NumberText(float(button.button.x())), button.name));
        listing.rooms.append(button);
    }
    listing.status = Listing::Found;
    finish();
    return listing;
}

int KioskCommands::bookRoom(const Listing &listing, int index, const QString &roomName)
{
    log(QStringLiteral("Check Clicked %1").arg(index));
    int booked = 0;
    Opened opened = openDatabase();
    std::unique_ptr<Database> db = std::move(opened.db);
    Busy busy;
    if (!db) {
        busy.release();
        tellNotOpened(opened.folderRefused, QStringLiteral("Error Opening Database"));
        return 0;
    }
    log(QStringLiteral("Tag ") + roomName);
    const int asset = m_model.AssetIdFromName(roomName);
    log(QStringLiteral("AssetID %1").arg(asset));
    if (asset == 0) {
        timed(QStringLiteral("Problem finding room"), 5);
    } else {
        std::unique_ptr<Reservation> reservation = newReservation(*db);
        Result<int> added = Outcome::refused(QString());
        if (reservation->SetFromPerson(listing.lastName, listing.firstName)) {
            reservation->setDtmStart(Clock::instance().now());
            reservation->setDtmEnd(listing.end);
            reservation->setNAsset(asset);
            log(QStringLiteral("Adding Reservation"));
            added = reservation->Add();
            log(QStringLiteral("Reservation Added ID %1").arg(added.valueOr(-1)));
        }
        if (!added) {
            tellNotAdded(added.outcome());
        } else {
            log(QStringLiteral("Displaying Confirmation SSP"));
            timed(QStringLiteral("Reserved for room"), 5, QLatin1Char(' ') + m_model.AssetNameFromId(asset));
            log(QStringLiteral("Setting current item Asset"));
            if (listing.person) {
                listing.person->Asset = qint16(asset);
                listing.person->ListImage = LocatorItem::imageForRoom(asset);
            }
            log(QStringLiteral("Showing Position"));
            booked = asset;
        }
    }
    log(QStringLiteral("Setting RecCurrent to Nothing"));
    log(QStringLiteral("Closing dbMain"));
    db.reset();
    log(QStringLiteral("Setting dbMain to Nothing"));
    busy.release();
    log(QStringLiteral("Completed Command Check"));
    return booked;
}

bool KioskCommands::beginReserve()
{
    log(QStringLiteral("Starting Self-Reservation"));
    if (!folderServes())
        return false;
    if (AdministrativeHold::isPlaced()) {
        TimedMessage::show(QStringLiteral("A temporary administrative hold has been placed on the reservation database"), 64);
        return false;
    }
    log(QStringLiteral("Showing SelfRes Form"));
    return true;
}

KioskCommands::Reserved KioskCommands::finishReserve(const LocatorModel::Item &person, const ReserveRequest &request,
                                                     int level, const FloorGeometry::Area &picture)
{
    Reserved reserved;
    if (!person)
        return reserved;
    if (const Refusal refused = codeRefusal(request.code, person->ID)) {
        tell(refused);
        return reserved;
    }
    log(QStringLiteral("Passed ID Check"));
    log(QStringLiteral("End Date ") + GeneralDate(request.end));
    if (const Refusal refused = pastRefusal(request.end)) {
        tell(refused);
        return reserved;
    }
    if (request.fromProfile) {
        log(QStringLiteral("Reserving From Profile"));
        reserved.asset = ReserveFromProfile(*person, request.code, request.end);
        reserved.step = reserved.asset ? Reserved::Booked : Reserved::NotBooked;
    } else {
        log(QStringLiteral("Showing Current Available"));
        reserved.listing = ShowCurrentAvailable(person, request.code, request.end, level, picture);
        reserved.step = Reserved::Listed;
    }
    return reserved;
}

bool KioskCommands::beginVacate(const LocatorItem &person)
{
    endVacate();
    if (!folderServes())
        return false;
    if (AdministrativeHold::isPlaced()) {
        Prompt::instance().message(QStringLiteral("A Temporary Administrative Hold has been placed on reservations"));
        return false;
    }
    Opened opened = openDatabase();
    m_vacateDb = std::move(opened.db);
    if (!m_vacateDb) {
        if (!opened.folderRefused.isEmpty())
            tellFolderRefused(opened.folderRefused);
        else
            Prompt::instance().message(QStringLiteral("Error Opening Database, Reservation Modification Unavailable"));
        return false;
    }
    if (person.Reservation == 0) {
        endVacate();
        return false;
    }
    m_vacating = newReservation(*m_vacateDb);
    // A row that has gone is told by the record itself.
    if (!m_vacating->SetCurrent(person.Reservation)) {
        endVacate();
        return false;
    }
    if (m_vacating->dtmEnd() < Clock::instance().now()) {
        endVacate();
        Prompt::instance().message(QStringLiteral("Your reservation in this space has already ended."), Prompt::Ok,
                                   Prompt::Information);
        return false;
    }
    return true;
}

QDateTime KioskCommands::vacateEnd() const
{
    return m_vacating ? m_vacating->dtmEnd() : QDateTime();
}

void KioskCommands::endVacate()
{
    m_vacating.reset();
    m_vacateDb.reset();
}

bool KioskCommands::finishVacate(LocatorItem &person, const QString &code, const QDateTime &returnAt)
{
    if (!m_vacating)
        return false;
    const auto giveUp = [this] {
        endVacate();
        return false;
    };
    Refusal refused = codeRefusal(code, person.ID);
    if (!refused)
        refused = pastRefusal(returnAt);
    if (refused) {
        // What was opened is let go before the person is told.
        giveUp();
        tell(refused);
        return false;
    }
    const QDateTime now = Clock::instance().now();
    const qint64 days = KioskRules::dayDifference(now, returnAt);
    if (days > 7
        && Prompt::instance().message(QStringLiteral("Will you be gone %1 Days").arg(days), Prompt::YesNo,
                                      Prompt::Question, QStringLiteral("Long Departure Verification"))
               == Prompt::AnswerNo) {
        return giveUp();
    }

    Reservation &reservation = *m_vacating;
    // Nobody is asked anything inside the write below: with the site's log on, the name to
    // log under is asked now, once the change can be made, and the shortening and the return
    // booking are logged under it. Without a name nothing is written.
    if (!reservation.askLogName(QStringLiteral("Save")))
        return giveUp();
    // The connection was opened before the dialog and the questions: the folder is judged again
    // before anything is written through it, and must be the very folder it was opened in.
    if (const Result<DataFolder> folder = m_model.judgeDataFolder(); !folder || !folder->holds(*m_vacateDb)) {
        giveUp();
        tellFolderRefused(folder ? QStringLiteral("The data folder %1 is no longer the folder the reservation was read "
                                                  "from: it was moved or replaced meanwhile. Nothing was changed.")
                                       .arg(QDir::toNativeSeparators(folder->directory()))
                                 : folder.reason());
        return false;
    }
    const QDateTime formerEnd = reservation.dtmEnd();
    const bool withReturn = KioskRules::needsReturn(returnAt, formerEnd);
    const QString noteName = ShortDate(now.date()) + QLatin1Char(' ') + MediumTime(now.time());
    const QString noteText = withReturn ? QStringLiteral("Locator Self-Ended until ") + ShortDate(returnAt.date())
                                        : QStringLiteral("Locator Self-Ended");
    // The shortening, its note and the return reservation are one write: a program stopped
    // halfway must not leave the room given up with no return booked. A return that the
    // checks refuse is rolled back alone, and the room stays vacated.
    bool shortened = false, copied = false;
    {
        Transaction tx(*m_vacateDb);
        reservation.setDtmEnd(KioskRules::vacatedEnd(now, reservation.dtmStart()));
        shortened = tx.isActive() && reservation.Save();
        if (shortened) {
            // A note that cannot be written is skipped, as any other failing step.
            reservation.SetSingleNote(QStringLiteral("Cancellation"), noteName, noteText, 0);
            if (withReturn) {
                reservation.setDtmStart(returnAt);
                reservation.setDtmEnd(formerEnd);
                copied = reservation.Copy().valueOr(-1) >= 1;
            }
            shortened = tx.commit().isDone();
        }
    }
    if (shortened)
        reservation.moveWaitingLog();
    endVacate();
    if (!shortened) {
        Prompt::instance().message(QStringLiteral("Problem While Shortening Reservation"), Prompt::Ok, Prompt::Information);
        return false;
    }
    const QString done = !withReturn ? QStringLiteral("Room Vacated")
                         : copied    ? QStringLiteral("Room Vacated, Return Reservation Confirmed")
                                     : QStringLiteral("Room Vacated, Problem Making Return Reservation");
    Prompt::instance().message(done, Prompt::Ok, Prompt::Information);
    person.Reservation = 0;
    person.Asset = 0;
    person.ListImage = LocatorItem::PersonOut;
    return true;
}
