#pragma once

// The rules in which the programs that store reservations differ, chosen by the caller
// before the record's first operation. The defaults are the full rules of a program with
// someone at it; each field names one way another program's reservations differ.
struct ReservationRules
{
    // Someone sits at the program: a failure goes to the error box, which may retry it, and
    // a prompt may be shown while no transaction is open. Otherwise never a window or a
    // prompt: failures go to the error sink.
    bool attended = true;
    // The record's texts go through the program's language table unless a translator is
    // set; otherwise they stay as written.
    bool languageTable = true;
    // An add copies the person's standing profile notes onto the reservation.
    bool profileNotes = true;
    // A refused save says why in a message; otherwise the caller reads the reason and tells
    // the person in its own words.
    bool explainRefusedSave = true;
    // A save whose move is refused stores nothing; otherwise the changed attributes stay.
    bool wholeSaveOnly = false;
    // The rows linked to the saved one keep what marks their kind: an occupant row
    // ("Attend ...") is named after the person, a guest extension keeps its event type.
    // Otherwise every linked row takes the plain name and event type.
    bool linkedRowsKeepKind = true;
};

// A program with nobody at it: never a window, texts as written, no profile notes and the
// plain values in every linked row.
inline constexpr ReservationRules UnattendedReservationRules{.attended = false,
                                                             .languageTable = false,
                                                             .profileNotes = false,
                                                             .explainRefusedSave = false,
                                                             .linkedRowsKeepKind = false};
