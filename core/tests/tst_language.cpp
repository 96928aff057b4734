/*
 * Checks how the translation list is filled from language.mdb and what the user is asked when that
 * fails. A test builds a data folder, writes rows or damages the file, queues the answers to the
 * message boxes it expects, then calls LoadLanguage() and looks at Translate(), the recorded boxes
 * and the request to quit. The translations, the quit state and the window unloader outlive a
 * single test, so init() and cleanup() set them back around each one. Rows and win.ini must be
 * written before the load that is to see them.
 */
#include "AppControl.h"
#include "ChildProcess.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Database.h"
#include "FileLock.h"
#include "Language.h"
#include "Translate.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include <unistd.h>

class tst_Language : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Tests that end with Ignore leave a quit request behind. Without this reset a later test
        // that checks for no request, such as failedRepairGoesToTheStartUpErrorBox(), would fail
        // because of an earlier one.
        AppControl::reset();
        ClearTranslations();
        m_unloads = 0;
        // The unloader only counts its calls here, so that a test can tell one unloading from none
        // or from two.
        SetWindowUnloader([this] { ++m_unloads; });
    }
    void cleanup()
    {
        // The lambda set in init() holds this. An empty function takes its place, so that no call
        // can reach the test object after it is gone.
        SetWindowUnloader({});
        ClearTranslations();
    }

    void nothingLoadedLeavesTextsAlone()
    {
        QCOMPARE(Translate(QStringLiteral("Loading Main Form")), QStringLiteral("Loading Main Form"));
        // A null and an empty QString compare equal, so this holds only that no text comes back,
        // not that it stays null.
        QCOMPARE(Translate(QString()), QString());
    }

    void loadsTheDefaultLanguage()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // Two rows share their English text in different languages. Only the ENU row may reach the
        // list: the count below is 1, where loading all three rows would have met "Add New Person"
        // twice, which badRows() shows to be an error.
        fill(site, {{"ENU", "Add New Person", "Add a new person"},
                    {"DEU", "Add New Person", "Neue Person"},
                    {"DEU", "Delete", "Löschen"}});
        ScriptedPrompt prompt;
        QVERIFY(LoadLanguage());
        QCOMPARE(TranslationCount(), 1);
        QCOMPARE(Translate(QStringLiteral("Add New Person")), QStringLiteral("Add a new person"));
        // Any letter case of the English text finds the translation.
        QCOMPARE(Translate(QStringLiteral("ADD new person")), QStringLiteral("Add a new person"));
        // Translated in another language only: unchanged.
        QCOMPARE(Translate(QStringLiteral("Delete")), QStringLiteral("Delete"));
        QVERIFY(prompt.records().isEmpty());
    }

    void lowerCaseCodeFindsUpperCaseRows()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // Both the section name and the code are in lower case, while the rows say DEU: neither
        // the lookup in win.ini nor the choice of rows may depend on letter case.
        QVERIFY(site.writeWindowsFile(QStringLiteral("win.ini"), "[intl]\r\nsLanguage=deu\r\n"));
        fill(site, {{"ENU", "Delete", "Remove"}, {"DEU", "Delete", "Löschen"}});
        ScriptedPrompt prompt;
        QVERIFY(LoadLanguage());
        QCOMPARE(Translate(QStringLiteral("delete")), QStringLiteral("Löschen"));
    }

    void reloadReplacesTheList()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        fill(site, {{"ENU", "Open", "Open it"}});
        ScriptedPrompt prompt;
        QVERIFY(LoadLanguage());
        QCOMPARE(Translate(QStringLiteral("Open")), QStringLiteral("Open it"));
        // The language changes between two loads in one process, so the second call has to read
        // win.ini again. It succeeds with no rows found, and the ENU text of the first load must
        // be gone.
        QVERIFY(site.writeWindowsFile(QStringLiteral("win.ini"), "[Intl]\r\nsLanguage=FRA\r\n"));
        QVERIFY(LoadLanguage());
        // A language without rows: every text as written.
        QCOMPARE(TranslationCount(), 0);
        QCOMPARE(Translate(QStringLiteral("Open")), QStringLiteral("Open"));
    }

    void missingFileGoesToTheErrorBox()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // Retry runs the load once more, which fails in the same way and brings up the second box.
        // Ignore then ends the attempts, so two boxes are recorded and LoadLanguage() returns
        // false.
        prompt.expectMessage(Prompt::AnswerRetry);
        prompt.expectMessage(Prompt::AnswerIgnore);
        QVERIFY(!LoadLanguage());
        QCOMPARE(prompt.records().size(), 2);
        QVERIFY(prompt.records().first().text.endsWith(
            QStringLiteral("\r\nModule = Languages\r\nProcedure = Init\r\nTask = Undefined")));
        // Ignore unloads everything, which ends the program.
        QCOMPARE(m_unloads, 1);
        QVERIFY(AppControl::quitRequested());
    }

    void missingTableGoesToTheErrorBox()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        {
            // The inner block closes the new database before LoadLanguage() opens the same file.
            // The file is sound but has no Language table, so the failure comes from the query and
            // not from opening.
            Result<std::unique_ptr<Database>> created = Database::create(QDir(site.dataDir()).filePath(QStringLiteral("language.mdb")));
            QVERIFY2(created, qPrintable(created.reason()));
            QVERIFY(created.value()->execute(QStringLiteral("CREATE TABLE Other (x TEXT)")));
        }
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Languages"));
        QVERIFY(!LoadLanguage());
        QVERIFY(AppControl::quitRequested());
    }

    // Each row is added after a good "Save" row. The first two clash with it, since keys ignore
    // letter case. "Zoom" clashes with nothing, so there only the null translation can cause the
    // error.
    void badRows_data()
    {
        QTest::addColumn<QString>("secondEnglish");
        QTest::addColumn<bool>("nullTranslation");
        QTest::newRow("same text in other case") << "SAVE" << false;
        QTest::newRow("same text twice") << "Save" << false;
        QTest::newRow("null translation") << "Zoom" << true;
    }
    void badRows()
    {
        QFETCH(QString, secondEnglish);
        QFETCH(bool, nullTranslation);
        TestDataDir site;
        QVERIFY(site.isValid());
        fill(site, {{"ENU", "Save", "Store"}});
        {
            // The row is written here and not through fill(), because an empty QVariant is needed
            // for the null translation. The block closes the database before the load.
            auto db = openLanguage(site);
            QVERIFY(db);
            QVERIFY(db->execute(QStringLiteral("INSERT INTO Language (Language, \"English Text\", \"Translated Text\") "
                                               "VALUES ('ENU', :english, :translated)"),
                                {{QStringLiteral("english"), secondEnglish},
                                 {QStringLiteral("translated"),
                                  nullTranslation ? QVariant() : QVariant(QStringLiteral("Keep"))}}));
        }
        ScriptedPrompt prompt;
        // Retry meets the same bad row again, hence two boxes with the same task.
        prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Task = Undefined"));
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Undefined"));
        QVERIFY(!LoadLanguage());
        QCOMPARE(prompt.records().size(), 2);
        QCOMPARE(prompt.records().first().buttons, Prompt::AbortRetryIgnore);
        QVERIFY(AppControl::quitRequested());
        // The first row was loaded before the bad one was met.
        QCOMPARE(Translate(QStringLiteral("save")), QStringLiteral("Store"));
    }

    void valuesAreBoundNotPasted()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // The code contains quotes. Pasted into a statement between double quotes it would read
        // "x" OR "1"="1", which is true for every row, and the count would be 1. Bound as a value
        // it is compared as a whole, matches no row and gives 0.
        QVERIFY(site.writeWindowsFile(QStringLiteral("win.ini"), "[Intl]\r\nsLanguage=x\" OR \"1\"=\"1\r\n"));
        fill(site, {{"ENU", "Open", "Open it"}});
        ScriptedPrompt prompt;
        QVERIFY(LoadLanguage());
        QCOMPARE(TranslationCount(), 0);
    }

    void damagedFileOffersRepair()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        // 4096 bytes of x are no database, so opening fails with the offer to repair instead of
        // the usual error box. Answering No declines it and ends the program without a second box.
        QVERIFY(site.writeDataFile(QStringLiteral("language.mdb"), QByteArray(4096, 'x')));
        const QString path = QDir(site.dataDir()).filePath(QStringLiteral("language.mdb"));
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerNo);
        QVERIFY(!LoadLanguage());
        const auto &box = prompt.records().first();
        QCOMPARE(box.text, path + QStringLiteral(" Appears to be corrupt, attempt to repair?"));
        QCOMPARE(box.buttons, Prompt::YesNo);
        QCOMPARE(box.icon, Prompt::Question);
        QCOMPARE(m_unloads, 1);
        QVERIFY(AppControl::quitRequested());
    }

    void damagedFileInUseEndsTheProgram()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        QVERIFY(site.writeDataFile(QStringLiteral("language.mdb"), QByteArray(4096, 'x')));
        const QString path = QDir(site.dataDir()).filePath(QStringLiteral("language.mdb"));
        // The lock has to be held by a named object that lives to the end of the test: a temporary
        // would release it before LoadLanguage() tries to open the file alone for the repair.
        const FileLock otherUser(path);
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerYes);
        prompt.expectMessage(Prompt::AnswerOk);
        QVERIFY(!LoadLanguage());
        const auto &box = prompt.records().at(1);
        QCOMPARE(box.text, path + QStringLiteral(" Could not be opened exclusively"));
        QCOMPARE(box.icon, Prompt::Critical);
        QCOMPARE(m_unloads, 1);
        QVERIFY(AppControl::quitRequested());
    }

    void failedRepairGoesToTheStartUpErrorBox()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        QVERIFY(site.writeDataFile(QStringLiteral("language.mdb"), QByteArray(4096, 'x')));
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerYes);
        // The repair is tried, as nobody holds the file, and fails. Its error is reported under
        // the start-up form's module and task, not under Languages and Init, and there Ignore
        // means go on: the load returns true with no translations.
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Intro Form"));
        // Ignore goes on without translations.
        QVERIFY(LoadLanguage());
        QVERIFY(prompt.records().at(1).text.endsWith(QStringLiteral("Task = Loading Main Form")));
        QVERIFY(!prompt.busy());
        QVERIFY(!AppControl::quitRequested());
        QCOMPARE(Translate(QStringLiteral("Open")), QStringLiteral("Open"));
    }

    // dkmain's start on a data folder it may not write, its files writable: the first database
    // it opens is language.mdb, whose box names the folder (no statement, no bare engine
    // message); Ignore ends the program with the code of an error.
    void anUnwritableDataFolderIsNamed()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        fill(site, {{"ENU", "Open", "Open it"}});
        const QString folder = site.dataDir();
        const QFileDevice::Permissions was = QFile::permissions(folder);
        // Declared after site, the guard runs before site is destroyed, also when a QVERIFY leaves
        // the test early. The folder is thus writable again by then.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, was); });
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // The permission bits do not tell what this user may do, so the system itself is asked.
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
            RERUN_WITHOUT_OVERRIDES(); // root writes into it all the same

        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerIgnore, UnwritableFolderText(folder));
        QVERIFY(!LoadLanguage());
        QVERIFY(prompt.allAnswered());
        const QString box = prompt.records().constFirst().text;
        QVERIFY2(box.endsWith(QStringLiteral("Module = Languages\r\nProcedure = Init\r\nTask = Undefined")), qPrintable(box));
        // The search minds letter case, which is why "statement" stands here in both spellings.
        for (const char *engine : {"statement", "Statement", "attempt to write", "unable to open"})
            QVERIFY2(!box.contains(QLatin1String(engine)), qPrintable(box));
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QCOMPARE(m_unloads, 1);
    }

private:
    struct Row
    {
        const char *language;
        const char *english;
        const char *translated;
    };

    // Gives null when the file does not open, so callers check the pointer before use. The caller
    // owns the database, and dropping the pointer closes it.
    static std::unique_ptr<Database> openLanguage(const TestDataDir &site)
    {
        Result<std::unique_ptr<Database>> opened = Database::open(QDir(site.dataDir()).filePath(QStringLiteral("language.mdb")));
        return opened ? opened.take() : nullptr;
    }

    // A failed QVERIFY in here marks the test as failed but returns only from fill(), so the
    // calling test still goes on. The database closes on return, before the test loads from it.
    static void fill(const TestDataDir &site, std::initializer_list<Row> rows)
    {
        auto db = openLanguage(site);
        QVERIFY(db);
        for (const Row &r : rows) {
            // Two of the column names contain a blank and so need the double quotes. The texts are
            // bound by name and read as UTF-8, which keeps the umlauts of the literals.
            QVERIFY(db->execute(QStringLiteral("INSERT INTO Language (Language, \"English Text\", \"Translated Text\") "
                                               "VALUES (:language, :english, :translated)"),
                                {{QStringLiteral("language"), QString::fromUtf8(r.language)},
                                 {QStringLiteral("english"), QString::fromUtf8(r.english)},
                                 {QStringLiteral("translated"), QString::fromUtf8(r.translated)}}));
        }
    }

    // Calls of the window unloader since init(). Tests that end the program expect exactly 1.
    int m_unloads = 0;
};

QTEST_GUILESS_MAIN(tst_Language)
#include "tst_language.moc"
