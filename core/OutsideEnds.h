#pragma once

// The ends that come from outside the program: a signal (SIGTERM, which a shutdown or a
// logout sends; SIGHUP, a terminal closed or a session dropped; SIGINT, Ctrl+C) and its
// display going away (a logout, a remote session dropped).

// How a signal ends the program.
enum class SignalEnd {
    // As the hold ends it (EndProgramAtOnce), at once, without the hold's reason wait: every
    // value a person left stored where it can be and the rest named, every database closed,
    // the end hooks run, nothing asked, no window closed. On the main thread, from its event
    // loop (a dialog's too).
    Unload,
    // At once from a thread of its own, whatever the main thread is doing (a program whose
    // work runs without its event loop: dbmigrate, callhop): the end hooks run, nothing more is
    // stored, and the process leaves what a kill leaves.
    AtOnce,
};

// Called first in main(), before anything is made that an end must undo (the runtime folder,
// the application object; ProgramProcess): from here on SIGTERM, SIGHUP and SIGINT end the
// process at once from a thread of its own, as SignalEnd::AtOnce says, until
// InstallOutsideEnds hands them to the program's event loop. A signal that comes before the
// program made anything leaves nothing behind, and one that comes while something is made
// waits until its end hook is in place (AppControl::withEndsHeldOff). Once a process.
void EndOnSignalsAtOnce();

// Installed once the application object exists (and, for SignalEnd::Unload, the program's end,
// InstallProgramEnd):
// SIGTERM, SIGHUP and SIGINT end the program as `how` says, with exit code 128 + the signal's
// number (143, 129, 130). A signal that comes while an end is under way (the program's own,
// or an earlier signal's) is ignored, and SIGHUP or SIGINT ignored at the program's start
// (nohup, a background job) stays ignored. Where main() did not take the signals first
// (EndOnSignalsAtOnce), they are taken here.
// And where the display goes away, the platform plug-in ends the process with exit(): as its
// warning that the connection broke comes (a message handler), or else in an atexit handler,
// the end hooks run, standard error names every value a person left, by window, record and
// field, as its holder last told it (HeldValues), and the process ends with exit code 1: before
// exit() begins, or before any later handler or static destructor. Nothing is stored there, and
// no window, event loop or database is touched: the display is gone and the other threads go on.
void InstallOutsideEnds(SignalEnd how);

// What ended the program from outside, for an end hook that names it: "SIGTERM", "SIGHUP",
// "SIGINT" or DisplayWentAway (this very pointer); null while nothing has. Plain data,
// readable from an end hook on any thread and from the display's atexit handler.
inline constexpr char DisplayWentAway[] = "the display went away";
const char *OutsideEndCause();
