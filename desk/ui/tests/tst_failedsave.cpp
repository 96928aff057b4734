#include "frmMain.h"

#include "AppControl.h"
#include "ChildProcess.h"
#include "Database.h"
#include "DataGrid.h"
#include "DeskWindows.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Language.h"
#include "ScriptedPrompt.h"
#include "SmallDisk.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "GridModel.h"
#include "GridSteps.h"
#include "frmSelect.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using Desk::frmMain;

namespace {

// What stands in the way of every write: the database file may not be written, or the disk
// that holds it is full.
enum class Cause {
    ReadOnly,
    DiskFull
};

// A field typed into a record window: on which page, and where the database keeps it.
struct Edit
{
    QString page;
    QString control;
    QString typed;
    QString query;  // reads the stored value
    QString before; // the stored value before the edit
};
using Edits = QList<Edit>;

} // namespace

Q_DECLARE_METATYPE(Cause)

// Puts the cause in place before the program starts: the database file made read-only (the
// test runs again without root's overrides, which would write it all the same), or the
// databases moved onto a small file system, which is filled just before the save (the test is
// skipped, saying why, where this machine does not let it mount one).
#define PREPARE_CAUSE(cause) \
    do { \
        if ((cause) == Cause::ReadOnly) { \
            QVERIFY(QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)); \
            if (const int fd_ = ::open(QFile::encodeName(databasePath()).constData(), O_RDWR); fd_ >= 0) { \
                ::close(fd_); \
                RERUN_WITHOUT_OVERRIDES(); /* root writes into it */ \
            } \
        } else if (QString why_; !moveOntoSmallDisk(&why_)) { \
            QSKIP(qPrintable(why_)); \
        } \
    } while (false)
Q_DECLARE_METATYPE(Edits)

// A record window whose save the database refuses to take, for a real cause: a database file
// that may not be written, a disk that is full. The window is opened as dkmain opens it from
// its main list; the error box takes the activation as the real one does. Whatever the user
// answers, the window never holds the user: Retry saves again (and writes once the cause is
// gone), Ignore closes the window with nothing of the edits written, Abort ends the program.
class tst_FailedSave : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<frmMain> m_window;
    QString m_mount;  // the size-limited file system holding the databases, while mounted
    QString m_filler; // the file that fills it

    QString databasePath() const
    {
        return QDir(m_mount.isEmpty() ? m_site->dataDir() : m_mount).filePath(QStringLiteral("DKR.MDB"));
    }

    // The stored value, read through a connection of its own, as another desk would.
    QString stored(const QString &sql)
    {
        Result<std::unique_ptr<Database>> other = Database::open(databasePath());
        if (!other)
            return QStringLiteral("(cannot open: %1)").arg(other.reason());
        const Result<DbRows> rows = (*other)->query(sql);
        if (!rows)
            return QStringLiteral("(cannot read: %1)").arg(rows.reason());
        return rows->isEmpty() ? QStringLiteral("(no row)") : rows->first().value(0).toString();
    }

    bool makeSite()
    {
        m_site = std::make_unique<TestDataDir>();
        if (!m_site->isValid())
            return false;
        auto setup = m_site->openMain();
        if (!setup)
            return false;
        addPerson(*setup, {.last = "Adams", .first = "Grace", .phone = "555-0100", .more = {{QStringLiteral("e-Mail"), QStringLiteral("grace@example.com")}}});
        addAsset(*setup, {.id = 1, .name = "Board Room", .description = "Seats twelve", .maxOccupancy = 12});
        addOrganization(*setup, "Finance");
        // A person window asks for the categories of its profile notes.
        if (!setup->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")))
            return false;
        return true;
    }

    // Moves the databases onto a small file system of their own; false (with the reason) when
    // this machine does not let the test mount one.
    bool moveOntoSmallDisk(QString *why)
    {
        const QString mount = QDir(m_site->root()).filePath(QStringLiteral("small"));
        if (!SmallDisk::mount(mount, 8, why))
            return false;
        m_mount = mount;
        for (const QString &name : QDir(m_site->dataDir()).entryList({QStringLiteral("*.MDB"), QStringLiteral("*.mdb")})) {
            if (!QFile::copy(QDir(m_site->dataDir()).filePath(name), QDir(mount).filePath(name))) {
                *why = QStringLiteral("the database %1 could not be copied onto the small disk").arg(name);
                return false;
            }
        }
        if (!m_site->writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + QFile::encodeName(mount) + "\r\n")) {
            *why = QStringLiteral("DKR.INI could not be written");
            return false;
        }
        ResetSettingsCaches();
        return true;
    }

    // Fills the small disk to its last byte. The write-ahead log is emptied first (through a
    // connection of its own), so that a write of the program must make it grow.
    bool fillDisk()
    {
        {
            Result<std::unique_ptr<Database>> other = Database::open(databasePath());
            if (!other || !(*other)->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
                return false;
        }
        m_filler = QDir(m_mount).filePath(QStringLiteral("filler"));
        return SmallDisk::fill(m_filler);
    }

    // Takes the cause away, as the user who mends it does.
    void removeCause(Cause cause)
    {
        if (cause == Cause::ReadOnly) {
            // The write-ahead log and its shared memory, made while the file was read-only,
            // took its permissions: "chmod u+w DKR.MDB*".
            const QDir data(m_site->dataDir());
            for (const QString &name : data.entryList({QStringLiteral("DKR.MDB*")}, QDir::Files))
                QFile::setPermissions(data.filePath(name), QFile::permissions(data.filePath(name)) | QFile::WriteOwner);
        } else {
            QFile::remove(m_filler);
        }
    }

    bool startDesk()
    {
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_window = std::make_unique<frmMain>();
        if (!m_window->load())
            return false;
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    // Opens the record listed as `item` on main tab `tab` with the Open command, and makes it
    // the active window as the user's click would.
    frmSelect *open(int tab, const QString &item)
    {
        m_window->selectTab(tab);
        auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListView1"));
        const QList<QListWidgetItem *> found = list->findItems(item, Qt::MatchExactly);
        if (found.size() != 1)
            return nullptr;
        list->setCurrentItem(found.first());
        m_window->findChild<QAction *>(QStringLiteral("Open"))->trigger();
        for (frmSelect *form : m_window->windows()->selectForms()) {
            if (form->isVisible() && !form->isFree()) {
                form->activateWindow();
                return QTest::qWaitFor([form] { return QApplication::activeWindow() == form; }) ? form : nullptr;
            }
        }
        return nullptr;
    }

    static bool choose(frmSelect *form, const QString &key)
    {
        auto *bar = form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabData(i).toString() == key) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                return bar->currentIndex() == i;
            }
        }
        return false;
    }

    static QString wordsOf(Cause cause)
    {
        return cause == Cause::ReadOnly
                   ? QStringLiteral("The database file is read-only, so nothing can be stored in it.")
                   : QStringLiteral("The disk that holds the database is full. Make room on it, then try again.");
    }

    // The window's close box with the cause in place (a full disk filled now), the error box
    // answered with `answer` (Retry after the cause was taken away). The box says what failed
    // in words and what Ignore does, before the choice, and names no statement: that goes to
    // standard error, for whoever mends the program.
    void closeAndAnswer(frmSelect *form, Cause cause, Prompt::Answer answer)
    {
        if (cause == Cause::DiskFull)
            QVERIFY(fillDisk());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: ")));
        const QString words = wordsOf(cause);
        if (answer == Prompt::AnswerRetry)
            m_prompt->expectMessage(Prompt::AnswerRetry, words, [this, cause] { removeCause(cause); });
        else
            m_prompt->expectMessage(answer, words);
        form->close(); // the close box runs the window's Close command
        QVERIFY(m_prompt->allAnswered());

        const ScriptedPrompt::Record &box = m_prompt->records().constLast();
        QCOMPARE(box.buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(box.title, QStringLiteral("Database Error"));
        QVERIFY2(box.text.startsWith(words), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("The changes to this record are not saved. Retry saves them again; "
                                                  "Ignore closes the window without them.")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("Module = Select Form\r\nProcedure = Close")), qPrintable(box.text));
        for (const char *sql : {"UPDATE", "INSERT", "COMMIT", "BEGIN", "Statement", "\""})
            QVERIFY2(!box.text.contains(QLatin1String(sql)), qPrintable(box.text));
    }

private slots:
    void init()
    {
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
    }

    void cleanup()
    {
        const QStringList problems = m_prompt ? m_prompt->problems() : QStringList();
        m_window.reset();
        m_prompt.reset();
        CloseAllDatabases();
        ClearTranslations();
        if (!m_mount.isEmpty()) {
            SmallDisk::unmount(m_mount);
            m_mount.clear();
        }
        m_site.reset();
        AppControl::reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void aFailedSaveNeverHoldsTheWindow_data()
    {
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("item");
        QTest::addColumn<Edits>("edits");

        const Edits person{
            {QStringLiteral("Personal Profile"), QStringLiteral("txtPhone"), QStringLiteral("555-0199"),
             QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'"), QStringLiteral("555-0100")},
            {QStringLiteral("Personal Misc"), QStringLiteral("txtEmail"), QStringLiteral("g.adams@example.com"),
             QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'"), QStringLiteral("grace@example.com")}};
        const Edits location{
            {QStringLiteral("Location Phones"), QStringLiteral("txtJack"), QStringLiteral("J-12"),
             QStringLiteral("SELECT Jack FROM Asset WHERE AssetID = 1"), QString()},
            {QStringLiteral("Location Profile"), QStringLiteral("txtDescription"), QStringLiteral("Seats ten"),
             QStringLiteral("SELECT Description FROM Asset WHERE AssetID = 1"), QStringLiteral("Seats twelve")}};
        const Edits organization{
            {QStringLiteral("Organization Contact"), QStringLiteral("txtOrganizationPhone"), QStringLiteral("555-0177"),
             QStringLiteral("SELECT Phone FROM Organization WHERE Name = 'Finance'"), QString()},
            {QStringLiteral("Organization Contact"), QStringLiteral("txtOrganizationAddress1"), QStringLiteral("1 Main St"),
             QStringLiteral("SELECT Address1 FROM Organization WHERE Name = 'Finance'"), QString()}};

        const struct
        {
            const char *name;
            int tab;
            const char *item;
            Edits edits;
        } windows[] = {{"person", 1, "Adams, Grace", person},
                       {"location", 27, "Board Room", location},
                       {"organization", 29, "Finance", organization}};
        for (const auto &[causeName, cause] : {std::pair{"read-only file", Cause::ReadOnly}, std::pair{"full disk", Cause::DiskFull}}) {
            for (const auto &window : windows) {
                for (const auto &[answerName, answer] : {std::pair{"Retry", Prompt::AnswerRetry},
                                                         std::pair{"Ignore", Prompt::AnswerIgnore},
                                                         std::pair{"Abort", Prompt::AnswerAbort}}) {
                    QTest::addRow("%s, %s, %s", causeName, window.name, answerName)
                        << cause << int(answer) << window.tab << QString::fromLatin1(window.item) << window.edits;
                }
            }
        }
    }
    void aFailedSaveNeverHoldsTheWindow()
    {
        QFETCH(Cause, cause);
        QFETCH(int, answer);
        QFETCH(int, tab);
        QFETCH(QString, item);
        QFETCH(Edits, edits);

        QVERIFY(makeSite());
        const QString words = wordsOf(cause);
        PREPARE_CAUSE(cause);
        QVERIFY(startDesk());
        frmSelect *form = open(tab, item);
        QVERIFY(form);
        for (const Edit &edit : edits) {
            QVERIFY2(choose(form, edit.page), qPrintable(edit.page));
            auto *box = form->findChild<QLineEdit *>(edit.control);
            QVERIFY2(box && box->isVisible(), qPrintable(edit.control));
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClicks(box, edit.typed);
            QCOMPARE(box->text(), edit.typed);
        }
        const auto answered = Prompt::Answer(answer);
        closeAndAnswer(form, cause, answered);
        if (QTest::currentTestFailed())
            return;

        switch (answered) {
        case Prompt::AnswerRetry:
            // Tried again once the cause was gone: written whole, and the window closed.
            QVERIFY(form->isFree());
            for (const Edit &edit : edits)
                QCOMPARE(stored(edit.query), edit.typed);
            QVERIFY(!AppControl::quitRequested());
            break;
        case Prompt::AnswerIgnore:
            // Closed without the edits: nothing of them written.
            QVERIFY(form->isFree());
            for (const Edit &edit : edits)
                QCOMPARE(stored(edit.query), edit.before);
            QVERIFY(!AppControl::quitRequested());
            break;
        default:
            // The program ends, with the exit code of an error, and writes nothing.
            QVERIFY(AppControl::quitRequested());
            QCOMPARE(AppControl::exitCode(), ErrorExitCode);
            for (const Edit &edit : edits)
                QCOMPARE(stored(edit.query), edit.before);
            break;
        }
    }

    // A new row of the person's phone grid, typed and its editor left open, is part of what
    // the window saves on Close: a database that does not take it is the window's failure,
    // answered as the fields' is.
    void aPhoneRowTheDatabaseDoesNotTake_data()
    {
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<int>("answer");
        for (const auto &[causeName, cause] : {std::pair{"read-only file", Cause::ReadOnly}, std::pair{"full disk", Cause::DiskFull}}) {
            for (const auto &[answerName, answer] : {std::pair{"Retry", Prompt::AnswerRetry},
                                                     std::pair{"Ignore", Prompt::AnswerIgnore},
                                                     std::pair{"Abort", Prompt::AnswerAbort}})
                QTest::addRow("%s, %s", causeName, answerName) << cause << int(answer);
        }
    }
    void aPhoneRowTheDatabaseDoesNotTake()
    {
        QFETCH(Cause, cause);
        QFETCH(int, answer);
        QVERIFY(makeSite());
        PREPARE_CAUSE(cause);
        QVERIFY(startDesk());
        frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        QVERIFY(choose(form, QStringLiteral("Personal Misc")));
        auto *phones = form->findChild<DataGrid *>(QStringLiteral("tblPhones"));
        QVERIFY(phones && phones->isVisible());
        GridModel *model = phones->model();
        const int row = model->newRowLine();
        QLineEdit *edit = GridSteps::openCellEditor(phones->view(), model->index(row, model->columnIndex(QStringLiteral("Number"))));
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("555-0177"));

        const auto answered = Prompt::Answer(answer);
        closeAndAnswer(form, cause, answered);
        if (QTest::currentTestFailed())
            return;
        const QString stored = this->stored(QStringLiteral("SELECT count(*) FROM Phones WHERE LastName = 'Adams' AND Number = '555-0177'"));
        QCOMPARE(stored, answered == Prompt::AnswerRetry ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(form->isFree(), answered != Prompt::AnswerAbort);
        QCOMPARE(AppControl::quitRequested(), answered == Prompt::AnswerAbort);
    }
};

QTEST_MAIN(tst_FailedSave)
#include "tst_failedsave.moc"
