#pragma once

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>

// The event type of the rows that block a reservation's linked locations, in these letters;
// the rules that compare it exactly count letter case, so that an event type differing from
// it only in case is an ordinary one there.
inline constexpr QLatin1StringView BlockEventType("UNAVAILABLE");

// The event type of a guest extension: an extra place (an extension) taken beside another
// reservation.
inline constexpr QLatin1StringView GuestExtensionEventType("Guest Extension");

// The start of the name of an occupant's rows linked to a reservation, in these letters:
// "Attend " and the occupant's name.
inline constexpr QLatin1StringView OccupantPrefix("Attend");
inline QString OccupantRowName(const QString &occupant)
{
    return OccupantPrefix + QLatin1Char(' ') + occupant;
}

// The values of one row of table Reservation as the Reservation record holds them.
// Texts never hold Null: a Null field reads as empty text.
struct ReservationData
{
    int id = 0;   // -3 for a blank new reservation
    QString name; // event name, at most 50
    QDateTime start;
    QDateTime end;
    int asset = 0;     // AssetID
    QString eventType; // at most 20; BlockEventType marks a block of a linked asset
    QString area;
    QString code1, code2, code3; // at most 20 each
    QString organization;        // at most 20
    QString lastName, firstName; // at most 24 each
    QString person;              // "Last, First" as the record shows it
    int attendees = 0;
    bool permanent = false;
    bool locked = false;
    bool isPrivate = false;
    QString password; // salted hash or empty, never the typed text
    int link = 0;     // the reservation this row belongs to, 0 for none
    QString url;      // at most 50
};
