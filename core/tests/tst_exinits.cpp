/*
 * Opens, closes and fails to open the main database, and checks what each answer to a failure does
 * to the program. A TestDataDir gives a test its own data folder, with or without a database in
 * it, and a ScriptedPrompt answers the boxes that OpenMainDatabase raises. The main database, the
 * quit state and the window unloader are process-wide: init() sets the last two afresh, and
 * cleanup() drops the database and the unloader. The count in m_unloads tells an ending that
 * closes the windows first from one that ends at once.
 */
#include "AppControl.h"
#include "ChildProcess.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "FileLock.h"
#include "MainDatabaseWatch.h"
#include "PreparedStatement.h"
#include "ScriptedPromptWithSteps.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {
// The descriptors this process holds open on `path`.
int descriptorsOn(const QString &path)
{
    // The links read below name the real file, so links in the given path are resolved first. The
    // file has to exist, as the canonical path is empty otherwise.
    const QString file = QFileInfo(path).canonicalFilePath();
    int count = 0;
    // Linux lists each open descriptor of the process as a link in this folder. QDir::System lets
    // in links that lead to neither a file nor a folder, such as pipes.
    const QFileInfoList open =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fd : open) {
        // A file opened three times is counted three times, as each descriptor has its own link.
        if (fd.symLinkTarget() == file)
            ++count;
    }
    return count;
}
} // namespace

class tst_ExInits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AppControl::reset();
        m_unloads = 0;
        SetWindowUnloader([this] { ++m_unloads; });
    }
    void cleanup()
    {
        // A test stopped by a failed check may leave the main database set although its
        // TestDataDir has already been destroyed. The next test must not find it.
        SetMainDatabase(nullptr);
        SetWindowUnloader({});
    }

    void opensAndCloses()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // No answer is queued: the records must still be empty at the end, which proves that
        // opening and reopening raised no box.
        ScriptedPrompt prompt;
        QVERIFY(OpenMainDatabase());
        QVERIFY(dbMain());
        // Compared as canonical paths, since the same file may be reached through a link.
        QCOMPARE(QFileInfo(dbMain()->path()).canonicalFilePath(), QFileInfo(site.databasePath()).canonicalFilePath());
        QVERIFY(dbMain()->query(QStringLiteral("SELECT 1")));
        CloseAllDatabases();
        QVERIFY(!dbMain());
        // Reopen, as File > Reopen does.
        QVERIFY(OpenMainDatabase());
        QVERIFY(dbMain());
        QVERIFY(prompt.records().isEmpty());
    }

    void missingFileShowsTheNumberAsModule()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // The Retry looks for the file again and fails again, which raises the second box. Ignore
        // then ends the attempts.
        prompt.expectMessage(Prompt::AnswerRetry);
        prompt.expectMessage(Prompt::AnswerIgnore);
        QVERIFY(!OpenMainDatabase());
        QCOMPARE(prompt.records().size(), 2); // Retry tried again
        const auto &box = prompt.records().first();
        QCOMPARE(box.buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(box.title, QStringLiteral("Database Error"));
        const QStringList lines = box.text.split(QStringLiteral("\r\n"));
        // The error number stands where other callers give a module name, and no procedure or task
        // line follows.
        QCOMPARE(lines.size(), 2); // description and module only
        QCOMPARE(lines.at(1), QStringLiteral("Module = %1").arg(int(ErrorNumber::NotFound)));
        // Ignore ends the program after unloading everything, with an exit code that says
        // it failed.
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QCOMPARE(m_unloads, 1);
        QVERIFY(!dbMain());
    }

    void unwritableDataFolderIsNamed_data()
    {
        // The answer travels as an int, so the enum need not be made known to the meta-type
        // system.
        QTest::addColumn<int>("answer");
        QTest::newRow("Abort") << int(Prompt::AnswerAbort);
        QTest::newRow("Ignore") << int(Prompt::AnswerIgnore);
    }

    void unwritableDataFolderIsNamed()
    {
        QFETCH(int, answer);
        TestDataDir site;
        QVERIFY(site.isValid());
        const QString folder = QFileInfo(site.databasePath()).absolutePath();
        // Read and search rights without write: the database file can be reached, but no new file,
        // such as a journal, can be made beside it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Gives the write right back on every way out of the test. Declared after the data
        // folder's object, it runs before that object is destroyed, so the folder can be cleared
        // away.
        auto restore = qScopeGuard(
            [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        {
            // Some processes may write in spite of the permissions, which would make the test
            // meaningless. Trying it out is the test for that, and the file made by it is removed
            // before the rerun.
            QFile probe(folder + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                RERUN_WITHOUT_OVERRIDES(); // root writes into it
            }
        }
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::Answer(answer));
        QVERIFY(!OpenMainDatabase());
        QCOMPARE(prompt.records().size(), 1);
        const QString text = prompt.records().first().text;
        // Compares the beginning only, so that caption lines may follow the description.
        QVERIFY2(text.startsWith(UnwritableFolderText(folder)), qPrintable(text));
        QVERIFY2(text.contains(folder + QStringLiteral(" cannot be written")), qPrintable(text));
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QVERIFY(!dbMain());
    }

    void retryFindsTheRestoredFile()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        const QString path = site.databasePath();
        const QString aside = path + QStringLiteral(".away");
        QVERIFY(QFile::rename(path, aside));
        ScriptedPromptWithSteps prompt;
        prompt.expectMessage(Prompt::AnswerRetry);
        // Puts the file back while the box is up, so the attempt that follows the Retry finds it
        // and opens it.
        prompt.whenNextMessage([&] { QFile::rename(aside, path); });
        QVERIFY(OpenMainDatabase());
        QVERIFY(dbMain());
        QVERIFY(!AppControl::quitRequested());
    }

    void abortQuitsWithoutAnotherQuestion()
    {
        TestDataDir site(TestDataDir::Empty);
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerAbort);
        QVERIFY(!OpenMainDatabase());
        QCOMPARE(prompt.records().size(), 1);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        // Ending at once, no window is closed.
        QCOMPARE(m_unloads, 0);
    }

    void damagedRefusedRepairQuits()
    {
        TestDataDir site(TestDataDir::Empty);
        // The file is there but does not begin with SQLite's header, so it is taken for a damaged
        // database and not for an absent one.
        QVERIFY(site.writeDataFile(QStringLiteral("DKR.MDB"), QByteArray(4096, 'x')));
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerNo, QStringLiteral("Database is corrupt. Attempt to Repair?"));
        QVERIFY(!OpenMainDatabase());
        const auto &box = prompt.records().first();
        QCOMPARE(box.text, QStringLiteral("Database is corrupt. Attempt to Repair?"));
        QCOMPARE(box.buttons, Prompt::YesNo);
        QCOMPARE(box.icon, Prompt::Question);
        QVERIFY(AppControl::quitRequested());
        // Refusing the repair closes the windows once before the end, unlike a repair that was
        // tried and failed.
        QCOMPARE(m_unloads, 1);
    }

    void damagedFailedRepairSaysSoAndQuits()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.writeDataFile(QStringLiteral("DKR.MDB"), QByteArray(4096, 'x')));
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerYes);
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral(" could not be repaired."));
        QVERIFY(!OpenMainDatabase());
        QCOMPARE(prompt.records().size(), 2);
        QCOMPARE(prompt.records().at(1).text, DatabasePath() + QStringLiteral(" could not be repaired."));
        // The failed repair must not leave the program marked as busy behind its message.
        QVERIFY(!prompt.busy());
        QVERIFY(AppControl::quitRequested());
        // A failed repair ends the program right after its message.
        QCOMPARE(m_unloads, 0);
    }

    void damagedFileInUseIsNotRepaired()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.writeDataFile(QStringLiteral("DKR.MDB"), QByteArray(4096, 'x')));
        // Plays another program that has the file open, so it must be taken before the attempt to
        // open. Although the repair is accepted, the lock keeps it from being started.
        const FileLock otherUser(DatabasePath());
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerYes);
        prompt.expectMessage(Prompt::AnswerOk);
        QVERIFY(!OpenMainDatabase());
        QCOMPARE(prompt.records().at(1).text,
                 DatabasePath() + QStringLiteral("Appears to be open by other users, cannot repair"));
        QCOMPARE(prompt.records().at(1).buttons, Prompt::Ok);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(m_unloads, 1);
        // The file was left as it was.
        QFile file(DatabasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(4096, 'x'));
    }

    // Whatever keeps the main connection hears of its closing while it still works, once.
    void closingIsToldWhileTheConnectionWorks()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        QVERIFY(OpenMainDatabase());
        // Gets one entry for each signal: true if a query made inside the handler still worked.
        QList<bool> told;
        const QMetaObject::Connection heard = connect(&MainDatabaseWatch::instance(), &MainDatabaseWatch::aboutToClose, this, [&told] {
            told << dbMain()->query(QStringLiteral("SELECT 1")).hasValue();
        });
        CloseAllDatabases();
        // Finds nothing left to close and must not signal again, which is why a single entry is
        // expected.
        CloseAllDatabases();
        // The handler writes to a local list while the watch object outlives the test, so the two
        // must be parted before the list is gone.
        disconnect(heard);
        QCOMPARE(told, QList<bool>{true});
        QVERIFY(!dbMain());
    }

    void closeAllClosesRegisteredDatabases()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        QVERIFY(OpenMainDatabase());
        Result<std::unique_ptr<Database>> opened = Database::open(QDir(site.dataDir()).filePath(QStringLiteral("DKRLOG.MDB")));
        QVERIFY2(opened, qPrintable(opened.reason()));
        const std::unique_ptr<Database> log = opened.take();
        // The registry gets a plain pointer while this test keeps the ownership, so the pointer
        // has to be taken out again before the object is destroyed.
        RegisterOpenDatabase(log.get());
        QVERIFY(log->connection().isOpen());
        // The connection, a statement it keeps prepared and its lock all hold the file.
        PreparedStatement kept = log->prepared(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        QVERIFY(kept.exec());
        // Proves that the counting finds the file at all. Without this the 0 expected after
        // closing would also pass for a path that never matched.
        QVERIFY(descriptorsOn(log->path()) > 0);
        CloseAllDatabases();
        QVERIFY(!log->connection().isOpen());
        // Closed as the object closes itself: nothing of it holds the file any more, so
        // another program may repair or replace it.
        QCOMPARE(descriptorsOn(log->path()), 0);
        QVERIFY(!Database::isOpenElsewhere(log->path()));
        QVERIFY(!dbMain());
        UnregisterOpenDatabase(log.get());
    }

    void unloadAllClearsMainDatabase()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        QVERIFY(OpenMainDatabase());
        int order = 0;
        int unloadedAt = 0;
        bool dbOpenDuringUnload = false;
        // Takes the place of the counter set in init() and notes whether the main database was
        // still there when the windows were closed.
        SetWindowUnloader([&] { unloadedAt = ++order; dbOpenDuringUnload = dbMain() != nullptr; });
        UnloadAll();
        // Windows first (their unload handlers may still save), then the databases.
        QCOMPARE(unloadedAt, 1);
        QVERIFY(dbOpenDuringUnload);
        QVERIFY(!dbMain());
        QVERIFY(!AppControl::quitRequested()); // unloading alone does not end the program
    }

private:
    int m_unloads = 0;
};

QTEST_GUILESS_MAIN(tst_ExInits)
#include "tst_exinits.moc"
