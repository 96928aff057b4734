#include "ExInits.h"

#include "AppControl.h"
#include "Database.h"
#include "ErrorBox.h"
#include "Prompt.h"
#include "Settings.h"
#include "Shutdown.h"

#include <QList>

#include <memory>

namespace {
std::unique_ptr<Database> g_main;
QList<Database *> g_registered;
}

Database *dbMain()
{
    return g_main.get();
}

void SetMainDatabase(std::unique_ptr<Database> db)
{
    g_main = std::move(db);
}

bool OpenMainDatabase()
{
    Prompt &prompt = Prompt::instance();
    for (;;) {
        const QString path = DatabasePath();
        DbError error;
        std::unique_ptr<Database> db = Database::open(path, &error);
        if (db) {
            g_main = std::move(db);
            return true;
        }

        if (error.code == DbError::Damaged) {
            if (prompt.message(QStringLiteral("Database is corrupt. Attempt to Repair?"), Prompt::YesNo,
                               Prompt::Question) != Prompt::AnswerYes) {
                UnloadAll();
                AppControl::requestQuit();
                return false;
            }
            if (Database::isOpenElsewhere(path)) {
                prompt.message(path + QStringLiteral("Appears to be open by other users, cannot repair"));
                UnloadAll();
                AppControl::requestQuit();
                return false;
            }
            prompt.setBusy(true);
            QString why;
            const bool repaired = Database::repair(path, &why);
            prompt.setBusy(false);
            if (!repaired) {
                // Nothing is open yet, so the program ends right after the message.
                prompt.message(path + QStringLiteral(" could not be repaired."));
                AppControl::requestQuit();
                return false;
            }
            continue;
        }

        // The error number stands in the place of the module caption.
        ReportError(FromDbError(error), QString::number(error.code));
        if (ErrorBoxAnswer == Prompt::AnswerRetry)
            continue;
        if (ErrorBoxAnswer == Prompt::AnswerIgnore) {
            UnloadAll();
            AppControl::requestQuit();
        }
        return false;
    }
}

void CloseAllDatabases()
{
    // A registered database stays a valid object with its connection closed, as a closed
    // database object did; its owner deletes it.
    const QList<Database *> registered = g_registered;
    for (Database *db : registered) {
        if (db && db != g_main.get())
            db->connection().close();
    }
    g_main.reset();
}

void RegisterOpenDatabase(Database *db)
{
    if (db && !g_registered.contains(db))
        g_registered.append(db);
}

void UnregisterOpenDatabase(Database *db)
{
    g_registered.removeAll(db);
}
