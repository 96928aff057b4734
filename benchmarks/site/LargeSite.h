#pragma once

#include <QDateTime>
#include <QString>

// Makes the data directory of a large site for benchmarks: DKR.MDB filled with locations,
// persons and reservations over several years (with blocks of linked assets, notes and
// attendees), plus empty DKRLOG.MDB and language.mdb.
//
// The layout is fixed so that benchmarks know where free time lies:
// - assets 1 .. places are places (rooms, offices, desks); the rest are equipment;
// - place i (1 <= i <= linkedPlaces) is linked to equipment asset places + i, which carries
//   an "UNAVAILABLE" block for every reservation of place i;
// - each place has at most one reservation a day, inside 07:00 to 19:00; from FreeFromHour
//   on every evening is free.
class LargeSite
{
public:
    struct Size
    {
        int locations = 2000;
        int persons = 20000;
        int reservations = 1000000; // rows of table Reservation, blocks included
        int days = 3 * 365;         // length of the history
    };
    static Size full() { return Size(); }
    static Size small() { return Size{200, 2000, 50000, 3 * 365}; }
    // The full site with `reservations` rows, its history as long as it must be for the
    // same number of reservations a day as the full site, so that a larger site only
    // has a longer history (at least the `daysAhead` days after now and a month before).
    static Size scaled(int reservations);

    static constexpr int FreeFromHour = 19;

    // The history ends `daysAhead` days after `now` and runs `days` back from there.
    LargeSite(const Size &size, const QDateTime &now, int daysAhead = 60);

    // Creates the databases in `dataDir` (which must not hold DKR.MDB yet) and fills
    // DKR.MDB. False with *error when something failed.
    bool generate(const QString &dataDir, QString *error);

    int places() const { return m_places; }
    int equipment() const { return m_size.locations - m_places; }
    int linkedPlaces() const { return m_linkedPlaces; }
    int persons() const { return m_size.persons; }
    // The person of number n (0-based), as stored.
    static QString lastName(int n);
    static QString firstName(int n);
    QDateTime firstDay() const { return m_first; }
    QDateTime lastDay() const { return m_last; }
    // Seconds the last generate() took, and of them the rows before the indexes.
    double seconds() const { return m_seconds; }
    double rowSeconds() const { return m_rowSeconds; }

private:
    Size m_size;
    QDateTime m_now;
    QDateTime m_first, m_last;
    int m_places = 0;
    int m_linkedPlaces = 0;
    double m_seconds = 0;
    double m_rowSeconds = 0;
};
