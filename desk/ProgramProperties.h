#pragma once

#include "Outcome.h"

#include <QString>

namespace Desk {

// The seven per-user options of dkmain that the program properties dialog edits, read from
// and written to the per-user settings store of application "DKR" (never DKR.INI).
class ProgramProperties
{
public:
    QString lookback = QStringLiteral("0"); // Database/Lookback, kept as the text the user typed
    bool partDays = false;                  // Database/PartDays
    int defaultStart = 0;                   // Extended/Default Start, 0 to 23
    int defaultEnd = 24;                    // Extended/Default End, 1 to 24
    bool showCancelHistory = false;         // Extended/ShowCancelHistory
    bool comments = false;                  // Database/Comments
    bool logging = false;                   // Database/Logging

    // Reads the store; a missing key gives the default above. A stored value that cannot be
    // read as its type also gives the default, and an hour outside its slider's range is
    // brought into it. "PartDays" counts as ticked for "True" or any non-zero number;
    // "Comments", "Logging" and "ShowCancelHistory" for any non-zero number (another writer
    // stores true as -1).
    static ProgramProperties read();
    // Writes all seven keys, unchanged ones too, booleans as "0" or "1", in one write: all
    // of them, or, Failed with why, none.
    Outcome write() const;

    // An hour of the day as "h a/p": 0 "12 a", 9 "9 a", 12 "12 p", 13 "1 p", 24 "12 a".
    static QString hourText(int hour);
};

} // namespace Desk
