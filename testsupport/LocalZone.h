#pragma once

#include <QByteArray>
#include <QDateTime>

// The program's local time zone (TZ) set for as long as this lives, and the one before put
// back after: a test stands on a clock change of a zone that has them.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray &zone);
    ~LocalZone();
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    // A zone with both clock changes, and the columns and rows of a test that looks at a file
    // across them: "stamp", the instant the file was last changed; "look", the instant of
    // the reader's look; "takenAtOnce", whether the file has stood still for long enough by
    // then (otherwise it has two seconds later).
    static constexpr char ZoneWithClockChanges[] = "America/New_York";
    static void addClockChangeRows();

private:
    QByteArray m_before;
    bool m_hadOne = false;
};
