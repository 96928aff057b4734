#pragma once

#include "Database.h"
#include "FloorGeometry.h"
#include "LocatorModel.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class LocatorLog;
class Reservation;

// The kiosk's decisions and its work on the database: a reservation from the person's search
// profiles, the free rooms of the kiosk's level and the booking of one of them, and vacating
// the room held now with an optional return reservation. Each command opens DKR.MDB for
// itself and closes it at its end; the reservations are written through the locator's build
// of the engine. Messages to the person are timed messages (or message boxes where the
// vacate asks); the windows only gather what the person typed and show what these decide.
// Every command judges the data folder as it begins and again as it opens the database
// (LocatorModel::judgeDataFolder), and the vacate once more before it writes through the
// connection it kept open across its dialog: a folder opened to others meanwhile is told on
// the screen, and nothing is booked or changed there.
//
// The typed code is checked against the Person table with a bound value and never written
// to the log.
class KioskCommands
{
public:
    KioskCommands(LocatorModel &model, const LocatorLog &log);
    ~KioskCommands();

    // Books the first free room of the person's search profiles from now to `end`. The
    // booked asset, or 0 when none was booked (the person has been told why).
    int ReserveFromProfile(LocatorItem &person, const QString &code, const QDateTime &end);

    // One free room of a listing, with the place of its button.
    struct Room
    {
        int asset = 0;
        QString name; // empty when the list of locations lacks the asset
        QPointF button;
    };
    // The free rooms of `level` from now to `end`, for the person and the end chosen now:
    // touching a room books it for them, whatever the dialog holds by then.
    struct Listing
    {
        enum Status {
            Failed,      // the database failed; nothing was shown
            NoMatch,     // no person with this name and code
            NoSpaceType, // the person has no space type
            NoneFound,
            Found
        } status = Failed;
        QList<Room> rooms; // at most 256
        int count = 0;     // rows the query gave
        LocatorModel::Item person;
        QString lastName;
        QString firstName;
        QDateTime end;
    };
    Listing ShowCurrentAvailable(const LocatorModel::Item &person, const QString &code, const QDateTime &end,
                                 int level, const FloorGeometry::Area &picture);
    // Books the room named `roomName` (a button of `listing`, `index` its number) for the
    // listing's person and end. The booked asset, or 0.
    int bookRoom(const Listing &listing, int index, const QString &roomName);

    // Reserving runs in two halves around the dialog, as vacating does. begin checks the
    // administrative hold: false when the command ends there (the person has been told).
    bool beginReserve();
    // What the person chose in the reservation dialog.
    struct ReserveRequest
    {
        QString code;
        QDateTime end;
        bool fromProfile = true; // else the free rooms of the kiosk's level are listed
    };
    // What finishReserve leaves to the window.
    struct Reserved
    {
        enum Step {
            Ended,     // the code or the end was refused before any room was sought
            NotBooked, // no room from the profiles (the person has been told why)
            Booked,    // `asset` booked from the profiles
            Listed     // the free rooms were sought: `listing` (Found: touch one to book it)
        } step = Ended;
        int asset = 0;
        Listing listing;
    };
    // finish checks the typed code against the person's ID and the end against now, then
    // books from the person's profiles or lists the free rooms of `level` on `picture`.
    Reserved finishReserve(const LocatorModel::Item &person, const ReserveRequest &request, int level,
                           const FloorGeometry::Area &picture);

    // Vacating runs in two halves around the dialog: begin checks the administrative hold and
    // loads the reservation the person holds (false: given up, the person told where it is
    // due); finish checks the code and the return moment and writes. finish() answers true
    // when the room was vacated.
    bool beginVacate(const LocatorItem &person);
    QDateTime vacateEnd() const;
    bool finishVacate(LocatorItem &person, const QString &code, const QDateTime &returnAt);
    // Closes what beginVacate opened (a cancelled dialog).
    void endVacate();

    // Called with each task the engine begins in this object's reservations: lets a test
    // stop a command at a chosen step.
    void setTaskHook(std::function<void(const QString &)> hook) { m_taskHook = std::move(hook); }

    // The most rooms a listing shows.
    static constexpr int MaxRooms = 256;

private:
    // A command's database, opened through the data folder judged for the command; where the
    // folder may not be used, why (the person is told that, not that the database cannot be
    // opened).
    struct Opened
    {
        std::unique_ptr<Database> db;
        QString folderRefused;
    };
    Opened openDatabase() const;
    // Whether the data folder may be used for a command the person begins; where not, the
    // refusal is told on the kiosk's screen.
    bool folderServes() const;
    std::unique_ptr<Reservation> newReservation(Database &db) const;
    // The person's row for the typed code: found, not found, or failed.
    enum class Lookup {
        Found,
        Missing,
        Failed
    };
    Lookup findPerson(Database &db, const QString &last, const QString &first, const QString &code, DbRow *row);
    void log(const QString &text) const;

    LocatorModel &m_model;
    const LocatorLog &m_log;
    std::unique_ptr<Database> m_vacateDb;
    std::unique_ptr<Reservation> m_vacating;
    std::function<void(const QString &)> m_taskHook;
};
