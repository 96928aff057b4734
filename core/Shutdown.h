#pragma once

#include "Outcome.h"
#include "SiteFolder.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class DataFolder;

// The shutdown check and the program's two ends: the orderly one back through the event loop,
// and the one at once.

enum class ShutdownCheck {
    Continue, // nothing stops the program
    Ending,   // the program is ending (quit requested)
};

// Which moment a check comes at, as its caller knows it: the program's start (nothing waits on
// the check yet, no command runs: a Retry of the start's check, a window's load are the start
// too) or while the program runs (a timer's tick, which may come inside any command's wait).
enum class ShutdownMoment {
    Start,
    Running,
};

// What an end does with the values a person left.
enum class EndStores {
    Values,  // each is stored where it can be, as its own Save or Close stores it
    Nothing, // nothing is written into any database: what was not stored is said on standard error
};

// What the programs show while the update marker exists.
QString UpdateMarkerReason();

// What a program that finds no database writes to standard error after the message: how
// to make the demo site (the demo script where this program runs from: an installed one's in
// the prefix's share folder), and where DKR_WINDIR should point.
QString MissingDatabaseHint();

// The data folder `dir` and a switch gateway's folder `dir` as every program judges them at
// its start and at every use (SiteFolder), every folder above them to the root, and with them
// the folders of DKR.INI and of the user's own settings (SiteFolder::checkSettings): Refused
// naming the folder, what is wrong with it and the remedy, then what follows the mending: a
// new start, or (`onRefusal` GoesOn, a program that judges again at its next pass) nothing
// more. The data folder's judgement is DataFolder's, which a program that then works in the
// folder keeps (and which fails where /proc is missing).
Outcome CheckDataFolder(const QString &dir, SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends);
Outcome CheckGatewayFolder(const QString &dir, SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends);
// The gateway folder `dir` judged as CheckGatewayFolder judges it, for one use (a pass, a row's
// request, a log line): the use reads, writes, renames and removes the folder's files through
// the descriptor judged (folderPath()), never by the folder's path again, so a link put in the
// folder's place meanwhile sends nothing elsewhere. Fails, saying so, where /proc is missing.
Result<DataFolder> JudgeGatewayFolder(const QString &dir, SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends);
// The folders of DKR.INI and of the user's own settings, as the two above judge them.
Outcome CheckSettingsFolders(SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends);

// Ends the program when the data folder may not be used (CheckDataFolder), a database update
// is in progress or was interrupted (the update marker), the database is missing, an
// administrative hold (HOLD.TXT in the data directory) is placed, or the log-off time has come
// (its minute now, or a minute between this run's last check and now: a check held back does
// not let it go by); warns in the five minutes before it.
// The check comes wherever the program waits: a timer's tick runs it inside a box or a dialog
// that a command waits on (the log's name asked by an add, a record window's question, an
// input box), and the command would carry on with the windows and objects the end freed. And
// while the program runs nobody need be at the desk (the nightly log-off, a hold for a
// backup). So from the moment the check decides to end (before the reason's wait), nothing is
// asked and no box waits: the program ends as Abort ends it (EndProgramAtOnce), with the
// check's code (0 for an update, the hold and the log-off; ErrorExitCode below), never
// returning into the command that waited. For the hold and the log-off every value a person
// left is stored where it can be, by its own store (a record window's save, a grid's row), and
// what cannot be (a save refused because another desk changed a field meanwhile; a save that
// failed; a booking whose log name was being asked, which is stored only with its log entry)
// is said on standard error, by window, record and field. Under the update marker the end
// stores nothing (EndStores::Nothing) and names every value: DKR.MDB may be half made or about
// to be put back, and the update moves the action log's waiting entries itself. Where no end handler is installed
// (tests) the quit is requested and the call returns, AppControl::ending() true. At the
// program's start (`moment`), where no command waits yet, the start stops and the program
// ends by its event loop's quit (EndProgram), as before any window is up.
// A data folder that may not be used and a missing database also go to standard error (the
// latter with MissingDatabaseHint), and the program ends with ErrorExitCode; at the start
// of a program with a progress window a box with OK says it in place of the progress message
// and its wait.
// Waits go through the Clock. Failed when Actions/Logoff is not a number (13 "Type
// mismatch") or does not fit 16 bits (6 "Overflow"): the caller reports it (ShutdownError).
Result<ShutdownCheck> CheckShutdown(ShutdownMoment moment);

// The step of the check that can fail, as its error box names it.
const QString &ShutdownCheckStep();

// Forgets the log-off minute read by the first check and an end's decision to store nothing
// (tests, and a program re-started in the same process).
void ResetShutdownState();

// The orderly exit of a command that returns into the event loop (the start stopped, File >
// Exit, the main window closed): unloads every window and closes every database (UnloadAll),
// then asks the program to quit with `exitCode` (AppControl, where an error's code outlasts the
// plain requests of the windows closed on the way).
// `stores` says whether the windows store their values (EndStores).
void EndProgram(int exitCode = 0, EndStores stores = EndStores::Values);

// The program's one end at once, for an end in the middle of whatever the program waits on
// (Abort in the error box, a log the program cannot go on without, the shutdown check after the
// start, a signal): from here on nothing more is asked (Aborting(); every question of the
// Prompt is passed over and said on standard error). It closes no window and runs no window's
// close: the command that waits below may own a dialog on its stack, and an orderly end may be
// half way. It walks the values a person left instead (HeldValues): each is stored by its own
// store, or, under `stores` Nothing, while a change of a database is under way below, or
// where its store is itself waiting for an answer or cannot run at an end, named on standard
// error by window, record and field; so an end that comes during the orderly end goes on
// with whatever that end has not closed yet. Then every database is closed (destroying
// nothing) and the process ends at once with `exitCode` (AppControl::endNow: the end hooks,
// then the end handler), never returning into the operation. Where the program installed no
// end handler (tests) the quit is requested and the call returns; Aborting() stays true.
void EndProgramAtOnce(int exitCode, EndStores stores = EndStores::Values);

// How a program ends, installed by each at its start: a quit leaves the event loop with its
// code (AppControl's quit handler), and ending at once (AppControl::endNow) ends the process
// there with its code, after what was written to standard output and error.
void InstallProgramEnd();

// The orderly end's unload: every window closed (through the unloader the window layer
// installs), each storing its values as its close does, then every database closed and dbMain
// cleared. Errors are ignored. Does not end the program by itself. With EndStores::Nothing
// every database refuses writes from then on (RefuseDatabaseWrites), the last word whatever a
// window does, and the windows store nothing (EndStoresNothing).
void UnloadAll(EndStores stores = EndStores::Values);
void SetWindowUnloader(std::function<void()> unloader);
// True while UnloadAll runs, or while the main database closes under its windows (File >
// Close and Reopen Database): windows go whatever they hold (a row that cannot be written is
// told as not stored and given up).
bool Unloading();
// True from the moment an end decided to store nothing (EndStores::Nothing): a window's save
// writes nothing and keeps what it holds, which the end names.
bool EndStoresNothing();
// Marks, while it lives, a span in which windows go whatever they hold.
class UnloadingSpan
{
public:
    UnloadingSpan();
    ~UnloadingSpan();
    UnloadingSpan(const UnloadingSpan &) = delete;
    UnloadingSpan &operator=(const UnloadingSpan &) = delete;

private:
    bool m_was;
};

// Today by the Clock.
QDate CurrentDate();
