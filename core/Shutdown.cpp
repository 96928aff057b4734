#include "Shutdown.h"

#include "AdministrativeHold.h"
#include "AppControl.h"
#include "Clock.h"
#include "DataFolder.h"
#include "DatabaseWrites.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "FolderFiles.h"
#include "HeldValues.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "IniFile.h"
#include "Translate.h"
#include "Progress.h"
#include "Prompt.h"
#include "Settings.h"
#include "SiteFolder.h"
#include "UserDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <limits>

#include <unistd.h>

namespace {

// The log-off minute as the first check read it; 0 means not read yet (so a log-off at
// midnight is read again at every check).
qint16 g_logoffMinute = 0;
std::function<void()> g_windowUnloader;
bool g_unloading = false;
// An end decided to store nothing (EndStores::Nothing).
bool g_storesNothing = false;
// The end at once walks the held values.
bool g_endingAtOnce = false;
// When this run's last log-off check ran (none yet: invalid).
QDateTime g_lastLogoffCheck;

// Keeps the message up for a little over ten seconds before the program goes away.
// The wait goes through the clock, so tests pass it without sleeping.
void waitBeforeEnding(const QDateTime &noted)
{
    Clock &clock = Clock::instance();
    while (noted.secsTo(clock.now()) <= 10)
        clock.pause(250);
}

// From here on nothing is written into a database: neither by the unload nor by whatever runs
// before it (a window's save as the reason's wait lets events through).
void storeNothing()
{
    g_storesNothing = true;
    RefuseDatabaseWrites(true);
}

// The end at once's walk of the values a person left: each stored by its own store where it
// may be, else named on standard error with why. Under the update's marker nothing is written
// into a database; nor while a change of one is under way below, which the end undoes.
void storeOrNameHeldValues()
{
    if (g_storesNothing)
        HeldValues::storeOrName(
            false, QStringLiteral("Not stored, as the program ended while the database was being updated: "));
    else if (DatabaseChangeUnderWay())
        HeldValues::storeOrName(
            false, QStringLiteral("Not stored, as the program ended in the middle of a change of the database: "));
    else
        HeldValues::storeOrName(true, QStringLiteral("Not stored, as the program ended: "));
}

// The check has decided to end the program. While it runs nobody need be at the desk (the
// nightly log-off, a hold for a backup): from here on nothing is asked and no box waits, not
// during the reason's wait nor during the unload; what is not asked goes to standard error.
// An end that stores nothing stores nothing from here on too.
void decideEnd(ShutdownMoment moment, EndStores stores = EndStores::Values)
{
    if (stores == EndStores::Nothing)
        storeNothing();
    if (moment == ShutdownMoment::Running)
        AppControl::beginEnding();
}

// The check's end, from wherever the program waits: never back into the command that waited
// (see CheckShutdown); the program's one end at once, as Abort's. At the program's start
// nothing waits on it yet: the start stops, and the event loop ends with the code.
ShutdownCheck endProgram(ShutdownMoment moment, int exitCode = 0, EndStores stores = EndStores::Values)
{
    if (moment == ShutdownMoment::Start)
        EndProgram(exitCode, stores);
    else
        EndProgramAtOnce(exitCode, stores);
    return ShutdownCheck::Ending;
}

// Actions/Logoff as a 16-bit whole number; Failed when the stored text is not a number
// (type mismatch) or does not fit (overflow).
Result<qint16> readLogoffMinute()
{
    const SettingKey &key = SettingKeys::ActionsLogoff;
    bool ok = false;
    const int value = ReadSettingInt(key, &ok);
    if (ok && value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        return qint16(value);
    if (ReadsAsNumber(ReadSetting(key)))
        return Outcome::failed(QStringLiteral("Overflow"), 6);
    return Outcome::failed(QStringLiteral("Type mismatch"), 13);
}

// Tells why the program cannot go on, on standard error at once (programs without a window
// show nothing) and in a box with OK at the start of a program with a progress window (its
// user has seen nothing yet); otherwise in the progress window, which closes by itself, so
// that no program waits on a box for someone to come by. Then the program ends with an error.
ShutdownCheck endWithError(const QString &message, const QString &more, ShutdownMoment moment)
{
    const bool atStart = moment == ShutdownMoment::Start;
    const QDateTime noted = Clock::instance().now();
    decideEnd(moment);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (!more.isEmpty())
        std::fprintf(stderr, "%s\n", more.toLocal8Bit().constData());
    std::fflush(stderr);
    if (atStart && CurrentProgressDisplay()) {
        Prompt::instance().message(more.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + more, Prompt::Ok,
                                   Prompt::Critical);
        return endProgram(moment, ErrorExitCode);
    }
    ShowProgress(message);
    waitBeforeEnding(noted);
    return endProgram(moment, ErrorExitCode);
}

// The moment `now` is in, to the minute.
QDateTime minuteOf(const QDateTime &now)
{
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), now.timeSpec());
}

// Whether the log-off minute `logoff` (minutes after midnight) came since the last check: in
// the minute of `now`, or in a minute between the last check's and now's. A tick held back
// (by a report, a dialog's wait, a machine asleep) must not let the log-off go by; a program
// started after the day's minute counts only the minutes since its first check, so that
// minute does not end it. A clock set back counts only its own minute.
bool logoffMinuteCame(int logoff, const QDateTime &now)
{
    if (logoff < 0 || logoff >= 24 * 60)
        return false; // 1440 warns before midnight but names no minute of a day
    const QDateTime current = minuteOf(now);
    QDateTime from = current;
    if (g_lastLogoffCheck.isValid() && g_lastLogoffCheck < current)
        from = minuteOf(g_lastLogoffCheck).addSecs(60);
    // The latest log-off minute that began by now.
    QDateTime latest(current.date(), QTime(logoff / 60, logoff % 60), current.timeSpec());
    if (latest > current)
        latest = latest.addDays(-1);
    return latest >= from;
}

} // namespace

// A folder on the way to DKR.INI or the user's own settings that someone outside the site may
// write lets them put settings of their own in place, naming a data folder of theirs.
Outcome CheckSettingsFolders(SiteFolder::OnRefusal onRefusal)
{
    if (const Outcome windows =
            SiteFolder::checkSettings(IniFile::windowsDirectory(), QStringLiteral("settings folder"), onRefusal);
        !windows)
        return windows;
    return SiteFolder::checkSettings(IniFile::userStoreDirectory(), QStringLiteral("user's settings folder"), onRefusal);
}

Outcome CheckDataFolder(const QString &dir, SiteFolder::OnRefusal onRefusal)
{
    return DataFolder::judge(dir, onRefusal).outcome();
}

Outcome CheckGatewayFolder(const QString &dir, SiteFolder::OnRefusal onRefusal)
{
    return JudgeGatewayFolder(dir, onRefusal).outcome();
}

Result<DataFolder> JudgeGatewayFolder(const QString &dir, SiteFolder::OnRefusal onRefusal)
{
    return DataFolder::judge(dir, onRefusal, DataFolder::Settings::Judged, QStringLiteral("gateway folder"));
}

QString UpdateMarkerReason()
{
    return QStringLiteral("Database Update In Progress or Interrupted:\r\n"
                          "If dbmigrate is not running, the update was interrupted: run dbmigrate again, "
                          "it puts the old database back.");
}

namespace {

// The demo script as this program finds it: an installed program has it in the prefix's share
// folder beside its bin; one run from a build names the source tree's.
QString demoScript()
{
    const QString source = QStringLiteral("scripts/make-demo.sh");
    if (!QCoreApplication::instance())
        return source;
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../share/deskora/scripts/make-demo.sh"));
    return QFileInfo::exists(installed) ? installed : source;
}

} // namespace

QString MissingDatabaseHint()
{
    return QStringLiteral("Make a demo site with ") + demoScript()
           + QStringLiteral(" <folder> and start the program with "
                            "DKR_WINDIR=<folder>/windows, or point DKR_WINDIR at the folder of the DKR.INI whose "
                            "[Files] Database names the data folder (DKR.INI was looked for in ")
           + IniFile::windowsDirectory() + QStringLiteral(").");
}

const QString &ShutdownCheckStep()
{
    static const QString step = QStringLiteral("Read Setting Actions/Logoff");
    return step;
}

Result<ShutdownCheck> CheckShutdown(ShutdownMoment moment)
{
    // Releasing read locks and refreshing the engine's cache need nothing here: every
    // statement is read to its end before control returns.

    // The check runs at the program's tick: the user database's answers are renewed here, so
    // that the commands a person gives between ticks find them at hand.
    UserDatabase::instance().renew();

    // A folder where the programs could not remove or rename one another's files, or where
    // anyone may plant files, is no site's: nothing runs there.
    const Result<DataFolder> judged = DataFolder::judge();
    if (!judged)
        return endWithError(judged.reason() + QStringLiteral(" DKR will shut down."), QString(), moment);
    // The main database, kept open for the run, works in the folder it was opened through: the
    // judgement is that folder's only while the folder's name leads to it still.
    if (Database *main = dbMain(); main && main->folder() && !judged->holds(*main)) {
        return endWithError(QStringLiteral("The data folder %1 is no longer the folder the database was opened in: it "
                                           "was moved or replaced while the program ran. DKR will shut down.")
                                .arg(QDir::toNativeSeparators(judged->directory())),
                            QString(), moment);
    }

    // The data folder's names, read once for the update marker and the hold, in the folder judged.
    const FolderFiles dataFiles(judged->folderPath());

    // Looked at before the database: during an update DKR.MDB is missing for a moment or
    // half made, and the user must learn why and what to do, not that it cannot be found.
    // Nothing is stored into a database that the update is making or will put back; the
    // update moves the action log's waiting entries itself.
    if (AdministrativeHold::updating(dataFiles)) {
        const QDateTime noted = Clock::instance().now();
        decideEnd(moment, EndStores::Nothing);
        ShowProgress(UpdateMarkerReason() + QStringLiteral(" DKR will shut down."));
        waitBeforeEnding(noted);
        return endProgram(moment, 0, EndStores::Nothing);
    }

    const QString database = DatabasePath();
    if (!FileExists(judged->path(QFileInfo(database).fileName()))) {
        // A folder that is there but may not be entered hides its database: telling it as
        // missing, with the demo's hint, would send the reader to make a site that exists.
        const QString folder = QFileInfo(database).absolutePath();
        if (QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), X_OK) != 0) {
            return endWithError(QStringLiteral("The data folder ") + folder
                                    + QStringLiteral(" cannot be entered: its permissions do not let this user in, so "
                                                     "the database in it cannot be reached. DKR will shut down."),
                                QStringLiteral("Give the site's users read and search permission on it again "
                                               "(chmod g+rx ")
                                    + folder + QStringLiteral(")."),
                                moment);
        }
        // A first run needs to learn where the database should come from.
        return endWithError(QStringLiteral("Database ") + database + QStringLiteral(" cannot be found. DKR will shut down."),
                            MissingDatabaseHint(), moment);
    }

    const QString hold = AdministrativeHold::file(dataFiles);
    if (!hold.isEmpty()) {
        // An unreadable hold file still holds the programs; its reason is then empty. An
        // editor ends the file with a line break: the reason and the closing words stay on
        // one line.
        QString reason = ReadTextFile(hold);
        while (!reason.isEmpty() && reason.back().isSpace())
            reason.chop(1);
        const QDateTime noted = Clock::instance().now();
        decideEnd(moment);
        ShowProgress(Translate(QStringLiteral("Administrative Hold Placed For:")) + QStringLiteral("\r\n")
                     + reason + QStringLiteral(" DKR will shut down."));
        waitBeforeEnding(noted);
        return endProgram(moment);
    }

    if (g_logoffMinute == 0) {
        const Result<qint16> minute = readLogoffMinute();
        if (!minute)
            return minute.outcome();
        g_logoffMinute = *minute;
    }
    const QDateTime now = Clock::instance().now();
    // Each minute since the last check is counted once: the next check starts after it.
    const bool came = logoffMinuteCame(g_logoffMinute, now);
    g_lastLogoffCheck = now;
    if (g_logoffMinute < 1441) {
        const int m = came ? 0 : g_logoffMinute - (now.time().hour() * 60 + now.time().minute());
        // The warnings go to the progress window, which never takes the keyboard: a person
        // typing into a dialog types on.
        if (m >= 0 && m < 5) {
            Prompt::instance().beep();
            ShowProgress(QStringLiteral("DKR is scheduled to shut down in ") + QString::number(m)
                         + QStringLiteral(" minutes"));
            if (m == 0)
                return endProgram(moment);
        }
    }
    return ShutdownCheck::Continue;
}

void ResetShutdownState()
{
    g_logoffMinute = 0;
    g_lastLogoffCheck = QDateTime();
    g_storesNothing = false;
    RefuseDatabaseWrites(false);
}

void SetWindowUnloader(std::function<void()> unloader)
{
    g_windowUnloader = std::move(unloader);
}

UnloadingSpan::UnloadingSpan()
    : m_was(g_unloading)
{
    g_unloading = true;
}

UnloadingSpan::~UnloadingSpan()
{
    g_unloading = m_was;
}

void EndProgram(int exitCode, EndStores stores)
{
    UnloadAll(stores);
    AppControl::requestQuit(exitCode);
}

void EndProgramAtOnce(int exitCode, EndStores stores)
{
    AppControl::beginEnding();
    if (stores == EndStores::Nothing)
        storeNothing();
    // A store that ends the program itself on the way (a log it cannot go on without) leaves
    // the rest of the walk to this end.
    if (g_endingAtOnce)
        return;
    g_endingAtOnce = true;
    storeOrNameHeldValues();
    CloseDatabasesAtOnce();
    g_endingAtOnce = false;
    AppControl::endNow(exitCode);
}

void InstallProgramEnd()
{
    AppControl::setQuitHandler([](int code) { QCoreApplication::exit(code); });
    // Ending at once leaves the stack of the operation that asked where it is: no handler
    // returns into a window or a database that was unloaded under it.
    AppControl::setEndHandler([](int code) { AppControl::endProcess(code); });
}

void UnloadAll(EndStores stores)
{
    if (stores == EndStores::Nothing)
        storeNothing();
    const UnloadingSpan unloading;
    if (g_windowUnloader)
        g_windowUnloader();
    if (dbMain())
        CloseAllDatabases();
}

bool Unloading()
{
    return g_unloading;
}

bool EndStoresNothing()
{
    return g_storesNothing;
}

QDate CurrentDate()
{
    return Clock::instance().today();
}
