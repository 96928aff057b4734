/*
 * Fills the program's translation list from one language's rows of a database table, asking the
 * user what to do at each failure. LoadLanguage opens the database, reads all rows of the language
 * into memory and only then empties and refills the list. Each stage sits in its own loop, so
 * Retry repeats that stage alone. The two helpers above it turn the user's answers into one of
 * three outcomes, which decide whether the loop repeats or the function returns.
 */
#include "Language.h"

#include "DataFolder.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Prompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "Translate.h"

#include <memory>

namespace {

const QString kLanguagesModule = QStringLiteral("Languages");
const QString kProcedure = QStringLiteral("Init");
const QString kTask = QStringLiteral("Undefined");

// Retry repeats the failed stage and Ending makes LoadLanguage return false. GoOn, which only
// offerRepair gives, makes it return true with the translation list untouched.
enum class Next {
    Retry,
    Ending,
    GoOn
};

// The error box of the loader; Ignore ends the program as Abort does.
Next reportLoadError(const AppError &error)
{
    const Prompt::Answer answer = HandleError(error, kLanguagesModule, kProcedure, kTask);
    if (answer == Prompt::AnswerRetry)
        return Next::Retry;
    if (answer == Prompt::AnswerIgnore)
        EndProgram(ErrorExitCode);
    // Reached after Ignore as well, so the caller still backs out with false once EndProgram has
    // been called.
    return Next::Ending;
}

// The questions around a damaged translation database. Retry: open again.
Next offerRepair(const DataFolder &folder, const QString &name)
{
    const QString path = folder.shownPath(name);
    const QString prefix = path + QLatin1Char(' ');
    const Outcome repaired =
        AskAndRepair(folder, name, prefix + Translate(QStringLiteral("Appears to be corrupt, attempt to repair?")),
                     prefix + Translate(QStringLiteral("Could not be opened exclusively")), Prompt::Critical);
    if (repaired) {
        Prompt::instance().message(prefix + Translate(QStringLiteral("repair complete")), Prompt::Ok);
        return Next::Retry;
    }
    // A refused repair ends the program without a further error box; only a repair that was tried
    // and failed goes on to the one below.
    if (repaired.isRefused()) {
        EndProgram(ErrorExitCode);
        return Next::Ending;
    }
    // A failed repair belongs to the start-up window's handling of the main window's load:
    // Retry opens the file again (and so asks again), Ignore goes on without translations.
    const QString why = repaired.reason();
    const Outcome failed =
        Outcome::failed(why.isEmpty() ? path + QStringLiteral(" could not be repaired.") : why, ErrorNumber::Damaged);
    const Prompt::Answer answer = HandleError(FromDatabaseFailure(failed), QStringLiteral("Intro Form"), QStringLiteral("Load"),
                                              QStringLiteral("Loading Main Form"));
    if (answer == Prompt::AnswerRetry)
        return Next::Retry;
    // Unlike in reportLoadError, Ignore does not end the program here.
    return answer == Prompt::AnswerIgnore ? Next::GoOn : Next::Ending;
}

} // namespace

bool LoadLanguage()
{
    const QString name = QStringLiteral("language.mdb");

    std::unique_ptr<Database> db;
    // The folder is judged anew on each turn, so Retry takes in a change made to it while the
    // error box was open.
    for (;;) {
        // Read only, yet SQLite writes its side files beside it: through the folder judged.
        const Result<DataFolder> folder = DataFolder::judge();
        // Used for the error text only. When the judgement failed there is no folder to ask, so
        // the name comes from DataFile.
        const QString path = folder ? folder->shownPath(name) : DataFile(name);
        Result<std::unique_ptr<Database>> opened = OpenDatabaseIn(folder, name);
        if (opened) {
            db = opened.take();
            break;
        }
        const Next outcome = opened.outcome().number() == ErrorNumber::Damaged
                                 ? offerRepair(*folder, name)
                                 : reportLoadError(FromOpenFailure(opened.outcome(), path));
        if (outcome == Next::Retry)
            continue;
        return outcome == Next::GoOn;
    }

    INIEntry entry;
    entry.ProfileSection = QStringLiteral("Intl");
    entry.ProfileKey = QStringLiteral("sLanguage");
    entry.DefaultValue = QStringLiteral("ENU");
    // Upper case before the query, so a stored "enu" looks for "ENU".
    const QString code = entry.ReadWinIni().toUpper();

    DbRows rows;
    for (;;) {
        Result<DbRows> read =
            db->query(QStringLiteral("SELECT * FROM Language WHERE Language = :Language"), {{QStringLiteral("Language"), code}});
        if (read) {
            rows = read.take();
            break;
        }
        if (reportLoadError(FromDatabaseFailure(read.outcome())) != Next::Retry)
            return false;
    }

    // Cleared only after the query has succeeded: a failure up to here leaves the earlier
    // translations in place. A language without rows leaves the list empty and still counts as
    // success.
    ClearTranslations();
    for (const DbRow &row : std::as_const(rows)) {
        // Retry tries the same row again; the rows added before it stay, also when the load is
        // given up here.
        for (;;) {
            const QVariant english = row.value(QStringLiteral("English Text"));
            const QVariant translated = row.value(QStringLiteral("Translated Text"));
            Outcome error;
            if (english.isNull() || translated.isNull()) {
                error = Outcome::failed(QStringLiteral("Invalid use of Null"), 94);
            } else if (AddTranslation(english.toString(), translated.toString())) {
                break;
            } else {
                error = Outcome::failed(QStringLiteral("This key is already associated with an element of this collection"), 457);
            }
            if (reportLoadError(FromOutcome(error)) != Next::Retry)
                return false;
        }
    }
    return true;
}
