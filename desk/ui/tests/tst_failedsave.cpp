#include "frmMain.h"

#include "AppControl.h"
#include "BuildTree.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "DateRange.h"
#include "Database.h"
#include "DataGrid.h"
#include "DeskWindows.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Translate.h"
#include "ScriptedPrompt.h"
#include "SmallDisk.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "GridModel.h"
#include "GridSteps.h"
#include "PrinterControl.h"
#include "ProgramStart.h"
#include "QtFileChooser.h"
#include "QtPrompt.h"
#include "ReportPrinter.h"
#include "ReportWindows.h"
#include "PrivateXServer.h"
#include "RuntimeFolder.h"
#include "frmSelect.h"
#include "frmProgress.h"
#include "WindowCheck.h"
#include "WindowUnloader.h"
#include "Clock.h"
#include "Progress.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QInputDialog>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Desk::frmMain;

namespace {

// The argument that makes this program dkmain ending on Abort (see main).
constexpr char AbortingDesk[] = "--aborting-desk";
// The argument that makes this program dkmain held with a dialog up, followed by the dialog.
constexpr char HeldDesk[] = "--held-desk";
// The argument that makes this program dkmain left with an unsaved record window as the hold,
// the log-off or a refused folder ends it, followed by what stands in the save's way and the end.
constexpr char UnattendedDesk[] = "--unattended-desk";
// The argument that makes this program dkmain with an unsaved record window as an end comes
// from outside, followed by the end and the process of its X server.
constexpr char OutsideDesk[] = "--outside-desk";
// The held desk's time: its booking has started, the log-off (10:00) is half an hour away.
const QDateTime HeldDeskTime = At(2026, 3, 2, 9, 30);

// What stands in the way of every write: the database file may not be written, the disk
// that holds it is full, or another program holds it locked (from just before the save).
enum class Cause {
    ReadOnly,
    DiskFull,
    Locked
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

// A dialog that a record window's page runs: the window (main tab and item), the page, the
// button that runs it, whether a level is chosen first, and the class of the window that is up
// as the end comes (a question on the way is answered Yes, unless it is that window).
struct PageDialog
{
    const char *name;
    int tab;
    const char *item;
    const char *page;
    const char *button;
    bool level;
    const char *up;
};

const PageDialog pageDialogs[] = {
    {"Change Path's question", 1, "Adams, Grace", "Locator", "cmdChangeLevel", true, "QMessageBox"},
    {"Change Path's Find Image", 1, "Adams, Grace", "Locator", "cmdChangeLevel", true, "QFileDialog"},
    {"Add New's Find Image", 1, "Adams, Grace", "Locator", "cmdAddLevel", false, "QFileDialog"},
    {"Set Position's map", 1, "Adams, Grace", "Locator", "cmdPosition", true, "Desk::frmLocat"},
    {"a location's Standard Notes", 27, "Board Room", "Location Profile", "cmdRestrict0", false, "frmSelectValues"},
    {"a location's Automatic Notes", 27, "Board Room", "Location Profile", "cmdRestrict1", false, "Notes::frmAutoNotes"},
    {"a location's Event Types", 27, "Board Room", "Location Profile", "cmdRestrict3", false, "frmSelectValues"},
    {"a location's Areas", 27, "Board Room", "Location Profile", "cmdRestrict4", false, "frmSelectValues"},
    {"an organization's Select Persons", 29, "Finance", "Organization", "cmdOrgSelectPersons", false, "frmSelectValues"},
    {"the location page's Find Image", 27, "Board Room", "Locator", "cmdChangeLevel", true, "QFileDialog"},
};

const PageDialog *pageDialog(const QString &name)
{
    for (const PageDialog &dialog : pageDialogs) {
        if (name == QLatin1String(dialog.name))
            return &dialog;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Cause)

// Puts the cause in place before the program starts: the database file made read-only (the
// test runs again without root's overrides, which would write it all the same), or the
// databases moved onto a small file system, which is filled just before the save (the test is
// skipped, saying why, where this machine does not let it mount one). Another program's lock
// is taken just before the save.
#define PREPARE_CAUSE(cause) \
    do { \
        if ((cause) == Cause::ReadOnly) { \
            QVERIFY(QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)); \
            if (const int fd_ = ::open(QFile::encodeName(databasePath()).constData(), O_RDWR); fd_ >= 0) { \
                ::close(fd_); \
                RERUN_WITHOUT_OVERRIDES(); /* root writes into it */ \
            } \
        } else if (QString why_; (cause) == Cause::DiskFull && !moveOntoSmallDisk(&why_)) { \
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
    QString m_mount;                    // the size-limited file system holding the databases, while mounted
    QString m_filler;                   // the file that fills it
    std::unique_ptr<Database> m_locker; // another program's connection, holding the database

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
        } else if (cause == Cause::Locked) {
            m_locker.reset();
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

    static QWidget *shown(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    // Admin > Properties ("properties") or Grace Adams' reservation dialog, F2 in her record
    // window ("reservation"), opened as dkmain opens it; none when it did not show.
    QDialog *openDialog(const QString &window)
    {
        QDialog *dialog = nullptr;
        if (window == QLatin1String("properties")) {
            m_window->findChild<QAction *>(QStringLiteral("mnuAdminProperties"))->trigger();
            dialog = m_window->findChild<QDialog *>(QStringLiteral("frmExProperties"));
        } else if (frmSelect *form = open(1, QStringLiteral("Adams, Grace"))) {
            QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("ListView1")), Qt::Key_F2);
            dialog = form->findChild<QDialog *>(QStringLiteral("frmReservation"));
        }
        return dialog && QTest::qWaitForWindowExposed(dialog)
                       && QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; })
                   ? dialog
                   : nullptr;
    }

    // The main window's timer comes due now.
    bool tick()
    {
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        if (!timer)
            return false;
        QSignalSpy due(timer, &QTimer::timeout);
        timer->start(0);
        const bool ticked = due.wait();
        timer->start(30000);
        return ticked;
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
        switch (cause) {
        case Cause::ReadOnly:
            return QStringLiteral("The database file is read-only, so nothing can be stored in it.");
        case Cause::DiskFull:
            return QStringLiteral("The disk that holds the database is full. Make room on it, then try again.");
        case Cause::Locked:
            break;
        }
        return QStringLiteral("The database is in use by another program. Try again in a moment.");
    }

    // The window's close box with the cause in place (a full disk filled now), the error box
    // answered with `answer` (Retry after the cause was taken away). The box says what failed
    // in words and what Ignore does, before the choice, and names no statement: that goes to
    // standard error, for whoever mends the program.
    void closeAndAnswer(frmSelect *form, Cause cause, Prompt::Answer answer)
    {
        if (cause == Cause::DiskFull)
            QVERIFY(fillDisk());
        if (cause == Cause::Locked) {
            Result<std::unique_ptr<Database>> other = Database::open(databasePath());
            QVERIFY(other);
            m_locker = other.take();
            QVERIFY(m_locker->execute(QStringLiteral("BEGIN IMMEDIATE")));
            dbMain()->setBusyTimeout(300); // the program's own wait, shortened for the test
        }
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

public:
    // In the child this program starts as dkmain (its start, its windows, its event loop and
    // its exit code, on the site the test made read-only): Note Categories holds a typed row,
    // then a person window's save fails as it closes and the user answers Abort. Prints each
    // box it was shown and what the scripted prompt did not expect, then ends as dkmain does.
    static int abortingDesk(int argc, char **argv)
    {
        QApplication app(argc, argv);
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
        tst_FailedSave desk;
        QTimer::singleShot(0, &app, [&desk] { desk.abortWithARowKept(); });
        const int code = QApplication::exec();
        std::fflush(stdout);
        return code;
    }

    // In the child this program starts as dkmain on the test's site, brings up `window` (see
    // holdWithAWindowUp), places HOLD.TXT as an administrator does or moves the clock to the
    // log-off minute (`cause`), and lets the timer come due. The program ends from under the
    // window; what it prints tells how far it came: what is left as the process ends, or that
    // it came back into the program's loop or ran on.
    static int heldDesk(int argc, char **argv)
    {
        const RuntimeFolder runtime;
        QApplication app(argc, argv);
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
        // The hold's reason stands for its wait, passed at once.
        ManualClock clock(HeldDeskTime);
        Clock::setInstance(&clock);
        tst_FailedSave desk;
        desk.reportAtTheEnd();
        const QString window = QString::fromLatin1(argv[2]);
        const QString cause = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("hold");
        QTimer::singleShot(0, &app, [&desk, &clock, window, cause] { desk.holdWithAWindowUp(window, cause, clock); });
        const int code = QApplication::exec();
        report(QStringLiteral("returned: the event loop"));
        desk.reportTheEnd();
        desk.m_window.reset();
        desk.m_prompt.reset();
        Clock::setInstance(nullptr);
        std::fflush(stdout);
        return code;
    }

    // In the child this program starts as dkmain (as its main() does: a runtime folder of its
    // own where the environment names none), with the program's real boxes, and leaves Grace
    // Adams' record window with "555-0199" typed into Phone, its save in the way of `save`;
    // then `end` comes and the timer runs at a short period, as nobody is at the desk. Prints
    // how far it came, and that it ran on should the end wait for anyone.
    static int outsideDesk(int argc, char **argv)
    {
        const QString end = QString::fromLatin1(argv[2]);
        if (end == QLatin1String("SIGHUP ignored"))
            std::signal(SIGHUP, SIG_IGN); // as nohup starts it
        const RuntimeFolder runtime;
        QApplication app(argc, argv);
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
        ManualClock clock(HeldDeskTime);
        Clock::setInstance(&clock);
        tst_FailedSave desk;
        desk.reportAtTheEnd();
        const qint64 server = QByteArray(argv[3]).toLongLong();
        QTimer::singleShot(0, &app, [&desk, end, server] { desk.endFromOutside(end, server); });
        const int code = QApplication::exec();
        report(QStringLiteral("returned: the event loop"));
        return code;
    }

    static int unattendedDesk(int argc, char **argv)
    {
        const RuntimeFolder runtime;
        QApplication app(argc, argv);
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
        ManualClock clock(HeldDeskTime); // the reason's wait passes at once
        Clock::setInstance(&clock);
        tst_FailedSave desk;
        desk.reportAtTheEnd();
        const QString save = QString::fromLatin1(argv[2]);
        const QString end = QString::fromLatin1(argv[3]);
        QTimer::singleShot(0, &app, [&desk, &clock, save, end] { desk.leaveTheDesk(save, end, clock); });
        const int code = QApplication::exec();
        report(QStringLiteral("returned: the event loop"));
        std::fflush(stdout);
        return code;
    }

private:
    // Grace Adams' record window, opened from the main list, with "555-0199" typed into Phone
    // and not saved yet; none when it did not open.
    frmSelect *typePhone()
    {
        frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
        if (!form || !choose(form, QStringLiteral("Personal Profile")))
            return nullptr;
        auto *phone = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
        phone->selectAll();
        QTest::keyClicks(phone, QStringLiteral("555-0199"));
        return form;
    }

    // Grace Adams' Phone typed, then the end comes from outside: her X server ends ("display"),
    // SIGTERM comes ("SIGTERM"), SIGTERM comes while her window's question on deleting her
    // started booking waits ("SIGTERM under a box"), or SIGHUP comes to a desk started with it
    // ignored, as nohup starts one, and SIGTERM after it ("SIGHUP ignored").
    void endFromOutside(const QString &end, qint64 server)
    {
        if (!CheckShutdown(ShutdownMoment::Start))
            return report(QStringLiteral("step missing: the check at the start"));
        if (!startDesk())
            return report(QStringLiteral("step missing: dkmain did not start"));
        // The program's own boxes, as dkmain has them; kept to the process's end, which may
        // come through exit().
        Prompt::setInstance(new QtPrompt);
        frmSelect *form = typePhone();
        if (!form)
            return report(QStringLiteral("step missing: the person window"));
        report(QStringLiteral("typed"));
        QTimer::singleShot(20000, [] {
            report(QStringLiteral("ran on: the end waited"));
            ::_exit(3);
        });
        if (end == QLatin1String("SIGTERM under a box")) {
            auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
            QTreeWidgetItem *booking = nullptr;
            for (int i = 0; rows && i < rows->topLevelItemCount(); ++i)
                if (rows->topLevelItem(i)->text(6) == QLatin1String("Budget"))
                    booking = rows->topLevelItem(i);
            if (!booking)
                return report(QStringLiteral("step missing: the started booking in the person window"));
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(booking).center());
            // Once the question stands, its wait is where the signal comes.
            auto *look = new QTimer(form);
            look->setInterval(20);
            connect(look, &QTimer::timeout, form, [look] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || !box->isVisible() || !box->text().contains(QLatin1String("shorten the reservation")))
                    return;
                look->stop();
                report(QStringLiteral("asked"));
                ::kill(::getpid(), SIGTERM);
            });
            look->start();
            QTimer::singleShot(0, rows, [rows] { QTest::keyClick(rows, Qt::Key_Delete); });
        } else if (end == QLatin1String("display")) {
            ::kill(pid_t(server), SIGKILL);
        } else if (end == QLatin1String("SIGTERM")) {
            ::kill(::getpid(), SIGTERM);
        } else {
            ::kill(::getpid(), SIGHUP);
            // Had SIGHUP been taken, its end would come before or instead of SIGTERM's.
            QTimer::singleShot(100, [] {
                report(QStringLiteral("SIGHUP passed"));
                ::kill(::getpid(), SIGTERM);
            });
        }
    }

    void leaveTheDesk(const QString &save, const QString &end, ManualClock &clock)
    {
        if (!CheckShutdown(ShutdownMoment::Start))
            return report(QStringLiteral("step missing: the check at the start"));
        if (!startDesk())
            return report(QStringLiteral("step missing: dkmain did not start"));
        static QtPrompt boxes;
        Prompt::setInstance(&boxes);
        frmSelect *form = typePhone();
        if (!form)
            return report(QStringLiteral("step missing: the person window"));

        // Another desk, meanwhile: her Phone changed and saved, or the database held locked;
        // or nothing in the save's way.
        Result<std::unique_ptr<Database>> other = Database::open(DatabasePath());
        if (!other)
            return report(QStringLiteral("step missing: another desk's connection"));
        m_locker = other.take();
        if (save == QLatin1String("nothing in the way")) {
            m_locker.reset();
        } else if (save == QLatin1String("changed elsewhere")) {
            if (!m_locker->execute(QStringLiteral("UPDATE Person SET Phone = '555-0142' WHERE LastName = 'Adams'")))
                return report(QStringLiteral("step missing: another desk's save"));
        } else {
            if (!m_locker->execute(QStringLiteral("BEGIN IMMEDIATE")))
                return report(QStringLiteral("step missing: another program's lock"));
            dbMain()->setBusyTimeout(300); // the program's own wait, shortened for the test
        }

        if (save != QLatin1String("locked, its box up"))
            return comeWithNobodyThere(end, clock);
        // The user closes the window; the save's error box comes and stays unanswered. Once
        // it stands, the end comes.
        QTimer::singleShot(0, form, [form] { form->close(); });
        auto *look = new QTimer(m_window.get());
        look->setInterval(20);
        connect(look, &QTimer::timeout, m_window.get(), [this, look, end, &clock] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->text().contains(QStringLiteral("Module = Select Form")))
                return;
            look->stop();
            comeWithNobodyThere(end, clock);
        });
        look->start();
    }

    // The end `end` comes to the desk left as it is, and its timer runs.
    void comeWithNobodyThere(const QString &end, ManualClock &clock)
    {
        if (end == QLatin1String("log-off")) {
            clock.set(At(2026, 3, 2, 10, 0, 10));
        } else if (end == QLatin1String("unreachable folder")) {
            if (::chmod(QFile::encodeName(DataDirectory()).constData(), 0) != 0)
                return report(QStringLiteral("step missing: the folder made unreachable"));
        } else if (end == QLatin1String("update marker")) {
            // Placed by another user's dbmigrate in the moment before its check, or by hand.
            QFile marker(QDir(DataDirectory()).filePath(QStringLiteral("DBMIGRATE.RUN")));
            if (!marker.open(QIODevice::WriteOnly))
                return report(QStringLiteral("step missing: DBMIGRATE.RUN"));
        } else if (end == QLatin1String("refused folder")) {
            // Writable by others: no site's folder.
            const QString data = DataDirectory();
            if (!QFile::setPermissions(data, QFile::permissions(data) | QFile::WriteOther))
                return report(QStringLiteral("step missing: the folder made writable by others"));
        } else {
            QFile hold(QDir(DataDirectory()).filePath(QStringLiteral("HOLD.TXT")));
            if (!hold.open(QIODevice::WriteOnly) || hold.write("Backup") != 6)
                return report(QStringLiteral("step missing: HOLD.TXT"));
        }
        report(QStringLiteral("held"));
        // The timer at a short period, left to come due by itself; had the end waited for an
        // answer, the program would still run a hundred periods later.
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        timer->start(200);
        QTimer::singleShot(20000, [] {
            report(QStringLiteral("ran on: the end waited"));
            std::fflush(stdout);
            ::_exit(3);
        });
    }

    void abortWithARowKept()
    {
        if (!startDesk())
            return report(QStringLiteral("step missing: dkmain did not start"));
        m_window->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
        DataGrid *categories = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmNoteCategory") && w->isVisible())
                categories = w->findChild<DataGrid *>(QStringLiteral("Table1"));
        if (!categories)
            return report(QStringLiteral("step missing: Note Categories"));
        GridModel *model = categories->model();
        QLineEdit *edit = GridSteps::openCellEditor(categories->view(), model->index(model->newRowLine(), 0));
        if (!edit)
            return report(QStringLiteral("step missing: a cell editor in Note Categories"));
        QTest::keyClicks(edit, QStringLiteral("Security"));

        // Left for the person window, Note Categories tells of its row and keeps it.
        m_prompt->expectMessage(Prompt::AnswerOk, wordsOf(Cause::ReadOnly));
        frmSelect *form = typePhone();
        if (!form)
            return report(QStringLiteral("step missing: the person window"));
        // Abort ends the program inside the box: what was shown is told while it is up.
        m_prompt->expectMessage(Prompt::AnswerAbort, wordsOf(Cause::ReadOnly), [this] {
            for (const ScriptedPrompt::Record &box : m_prompt->records())
                report(QStringLiteral("box: ") + QString(box.text).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
            for (const QString &problem : m_prompt->problems())
                report(QStringLiteral("problem: ") + problem);
        });
        form->close();
        report(QStringLiteral("returned: the window's close went on after Abort"));
    }

    // The child ends at once as the program does, once it has said what the end left.
    void reportAtTheEnd()
    {
        AppControl::setEndHandler([this](int code) {
            reportTheEnd();
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(code);
        });
    }

    void reportTheEnd()
    {
        const QString open = WindowCheck::OpenAfterTheEnd();
        report(open.isEmpty() ? QStringLiteral("ended") : QStringLiteral("left open: ") + open);
        for (const QString &problem : m_prompt ? m_prompt->problems() : QStringList())
            report(QStringLiteral("problem: ") + problem);
    }

    // Opens the record window of `dialog`, shows its page and presses its button with the
    // program's real boxes and dialogs: a question on the way is answered Yes as the user does
    // (or left up, when it is the window the row brings up); once the dialog stands, with a
    // name typed into a file picker, the end comes (`comeDue`).
    void bringUpPageDialog(const PageDialog &dialog, const std::function<void(bool)> &comeDue)
    {
        frmSelect *form = open(dialog.tab, QString::fromLatin1(dialog.item));
        if (!form || !choose(form, QString::fromLatin1(dialog.page)))
            return report(QStringLiteral("step missing: the page ") + QString::fromLatin1(dialog.page));
        if (dialog.level) {
            // The level the picture or the position is for, chosen in its list.
            auto *levels = form->findChild<QComboBox *>(QStringLiteral("cbLevel"));
            if (!levels || levels->count() == 0)
                return report(QStringLiteral("step missing: a level to choose"));
            levels->setCurrentIndex(0);
        }
        auto *button = form->findChild<QPushButton *>(QString::fromLatin1(dialog.button));
        if (!button || !button->isEnabled() || !button->isVisible())
            return report(QStringLiteral("step missing: the button ") + QString::fromLatin1(dialog.button));
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        const QString up = QString::fromLatin1(dialog.up);
        auto *look = new QTimer(m_window.get());
        look->setInterval(20);
        connect(look, &QTimer::timeout, m_window.get(), [look, up, comeDue] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box && up != QLatin1String("QMessageBox")) {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                return;
            }
            if (QString::fromLatin1(modal->metaObject()->className()) != up)
                return;
            look->stop();
            if (auto *picker = qobject_cast<QFileDialog *>(modal)) {
                if (auto *name = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    QTest::keyClicks(name, QStringLiteral("floor2.bmp"));
            }
            report(QStringLiteral("up: ") + up);
            comeDue(true);
        });
        look->start();
    }

    // Brings up `window`: a dialog (see openDialog); or, with the program's real boxes, a box
    // a command waits on: the log's name asked by the add of the reservation dialog's OK
    // ("log name"), a record window's question on deleting a reservation that has started
    // ("question"), the main list's input box for a new area ("input box"); or the
    // timer's own box, its wait-list check failing ("timer's box"). Once it is up, the cause
    // comes and the timer comes due; the timer's own box is left up, its timer at a short
    // period.
    void holdWithAWindowUp(const QString &window, const QString &cause, ManualClock &clock)
    {
        // The splash's check at the program's start comes first.
        if (!CheckShutdown(ShutdownMoment::Start))
            return report(QStringLiteral("step missing: the check at the start"));
        if (!startDesk())
            return report(QStringLiteral("step missing: dkmain did not start"));
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        const auto comeDue = [this, cause, &clock, timer](bool tick) {
            if (cause == QLatin1String("log-off")) {
                clock.set(At(2026, 3, 2, 10, 0, 10));
            } else {
                QFile hold(QDir(DataDirectory()).filePath(QStringLiteral("HOLD.TXT")));
                if (!hold.open(QIODevice::WriteOnly) || hold.write("Backup") != 6)
                    return report(QStringLiteral("step missing: HOLD.TXT"));
            }
            report(QStringLiteral("held"));
            if (tick)
                timer->start(0);
        };
        if (window == QLatin1String("properties") || window == QLatin1String("reservation")) {
            if (!openDialog(window))
                return report(QStringLiteral("step missing: ") + window);
            return comeDue(true);
        }

        static QtPrompt boxes;
        Prompt::setInstance(&boxes);
        if (const PageDialog *dialog = pageDialog(window))
            return bringUpPageDialog(*dialog, comeDue);
        QString asked;
        if (window == QLatin1String("log name")) {
            QDialog *dialog = openDialog(QStringLiteral("reservation"));
            auto *find = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("cmdShow")) : nullptr;
            auto *rooms = dialog ? dialog->findChild<QListWidget *>(QStringLiteral("List1")) : nullptr;
            if (!find || !rooms)
                return report(QStringLiteral("step missing: the reservation dialog"));
            find->click();
            const QList<QListWidgetItem *> room = rooms->findItems(QStringLiteral("Huddle Room"), Qt::MatchExactly);
            if (room.size() != 1)
                return report(QStringLiteral("step missing: Huddle Room among the rooms found"));
            rooms->setCurrentItem(room.first());
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            asked = QStringLiteral("Enter your name for the log file");
        } else if (window == QLatin1String("question")) {
            frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
            auto *rows = form ? form->findChild<QTreeWidget *>(QStringLiteral("ListView1")) : nullptr;
            QTreeWidgetItem *booking = nullptr;
            for (int i = 0; rows && i < rows->topLevelItemCount(); ++i)
                if (rows->topLevelItem(i)->text(6) == QLatin1String("Budget"))
                    booking = rows->topLevelItem(i);
            if (!booking)
                return report(QStringLiteral("step missing: the started booking in the person window"));
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(booking).center());
            QTimer::singleShot(0, rows, [rows] { QTest::keyClick(rows, Qt::Key_Delete); });
            asked = QStringLiteral("Enter Yes to shorten the reservation or No to Delete it");
        } else if (window == QLatin1String("input box")) {
            m_window->selectTab(28);
            auto *add = m_window->findChild<QAction *>(QStringLiteral("mnuEditAdd"));
            QTimer::singleShot(0, add, [add] { add->trigger(); });
            asked = QStringLiteral("Enter new Area Name");
        } else {
            timer->setInterval(200);
            timer->start(0);
            asked = QStringLiteral("Task = Check Wait List");
        }
        // The box is looked for as it comes; once it stands, the cause comes.
        auto *look = new QTimer(m_window.get());
        look->setInterval(20);
        connect(look, &QTimer::timeout, m_window.get(), [look, asked, window, comeDue] {
            QWidget *box = QApplication::activeModalWidget();
            auto *message = qobject_cast<QMessageBox *>(box);
            auto *input = qobject_cast<QInputDialog *>(box);
            const QString text = message ? message->text() : input ? input->labelText()
                                                                   : QString();
            if (!box || !box->isVisible() || !text.contains(asked, Qt::CaseInsensitive))
                return;
            look->stop();
            const bool ownBox = window == QLatin1String("timer's box");
            comeDue(!ownBox);
            if (ownBox) {
                // Had the check not run meanwhile, the box answered after a while lets it run.
                QTimer::singleShot(30000, box, [box] {
                    report(QStringLiteral("ran on with the timer's box up"));
                    box->close();
                });
            }
        });
        look->start();
    }

    static void report(const QString &line)
    {
        std::printf("%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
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
        m_locker.reset();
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
        // Held by another program, the row and the fields are one attempt told once: the grid
        // does not tell the lock in a box of its own before the window's error box.
        for (const auto &[causeName, cause] : {std::pair{"read-only file", Cause::ReadOnly}, std::pair{"full disk", Cause::DiskFull},
                                               std::pair{"locked by another program", Cause::Locked}}) {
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

    // The main window's wait-list check comes due while a record window's failed-save box is
    // up: it opens no box of its own over it (a click meant for Retry would land on it), and
    // runs at its next turn.
    void aTimerWaitsForTheBoxUp()
    {
        QVERIFY(makeSite());
        PREPARE_CAUSE(Cause::ReadOnly);
        QVERIFY(startDesk());
        frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        QVERIFY(choose(form, QStringLiteral("Personal Profile")));
        auto *phone = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
        phone->selectAll();
        QTest::keyClicks(phone, QStringLiteral("555-0199"));
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        bool ticked = false;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: ")));
        m_prompt->expectMessage(Prompt::AnswerIgnore, wordsOf(Cause::ReadOnly), [timer, &ticked] {
            QSignalSpy due(timer, &QTimer::timeout);
            timer->start(0);
            ticked = due.wait();
            timer->start(30000);
        });
        form->close();
        QVERIFY(ticked);
        QVERIFY(form->isFree());
        QCOMPARE(m_prompt->records().size(), 1);
    }

    // The same for a plain box of the program (a grid's own box with OK alone, on a row the
    // read-only file did not take): the timer's check, which fails on that file too, waits,
    // so that the Enter meant for the plain box never answers the check's error box.
    void aTimerWaitsForAPlainBoxUp()
    {
        QVERIFY(makeSite());
        PREPARE_CAUSE(Cause::ReadOnly);
        QVERIFY(startDesk());
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("DKR"),
                        wordsOf(Cause::ReadOnly), QMessageBox::Ok, m_window.get());
        bool ticked = false;
        QTimer::singleShot(0, &box, [&box, timer, &ticked] {
            QSignalSpy due(timer, &QTimer::timeout);
            timer->start(0);
            ticked = due.wait();
            timer->start(30000);
            box.accept();
        });
        box.exec();
        QVERIFY(ticked);
        QCOMPARE(m_prompt->records().size(), 0);
    }

    // The same for every kind of window that waits for a person's answer: while it is up the
    // timer's check (which fails on the read-only file) brings no box over it, to take the
    // name, the Enter or the Escape typed for it; at the first tick after it closes the box
    // comes. Each window is opened as dkmain opens it.
    void aTimerWaitsForAWindowUp_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("the log's name (an input box)") << "input";
        QTest::newRow("Admin > Properties (a modal dialog)") << "properties";
        QTest::newRow("a record window's reservation dialog") << "reservation";
        QTest::newRow("Save File As (a file dialog)") << "file";
        QTest::newRow("the main list's pop-up menu") << "menu";
    }
    void aTimerWaitsForAWindowUp()
    {
        QFETCH(QString, window);
        QVERIFY(makeSite());
        PREPARE_CAUSE(Cause::ReadOnly);
        QVERIFY(startDesk());
        bool up = false;
        bool ticked = false;
        qsizetype boxesWhileUp = -1;
        // With `shown` up and holding the keyboard: a tick, then the window is left with Escape.
        const auto tickThenLeave = [&](QWidget *shown) {
            up = shown && QTest::qWaitForWindowExposed(shown)
                 && QTest::qWaitFor([shown] { return QApplication::activePopupWidget() == shown
                                                     || QApplication::activeWindow() == shown->window(); });
            ticked = tick();
            boxesWhileUp = m_prompt->records().size();
            if (shown)
                QTest::keyClick(shown, Qt::Key_Escape);
        };
        const auto tickThenLeaveModal = [&] {
            QTimer::singleShot(0, m_window.get(), [&] { tickThenLeave(QApplication::activeModalWidget()); });
        };

        if (window == QLatin1String("input")) {
            QtPrompt asking;
            tickThenLeaveModal();
            bool answered = true;
            asking.input(QStringLiteral("Enter your name for the log file"), QStringLiteral("Deskora Action Log"),
                         QString(), &answered);
            QVERIFY(!answered);
        } else if (window == QLatin1String("properties") || window == QLatin1String("reservation")) {
            QDialog *dialog = openDialog(window);
            tickThenLeave(dialog);
            QVERIFY(dialog && !dialog->isVisible());
        } else if (window == QLatin1String("file")) {
            QtFileChooser chooser;
            tickThenLeaveModal();
            QCOMPARE(chooser.saveFileName(QStringLiteral("Save File As"), m_site->dataDir(),
                                          QStringLiteral("PDF (*.pdf)|*.pdf")),
                     std::nullopt);
        } else {
            auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListView1"));
            emit list->customContextMenuRequested(QPoint(5, 5));
            auto *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuEdit"));
            tickThenLeave(menu);
            QVERIFY(menu && !menu->isVisible());
        }
        QVERIFY(up);
        QVERIFY(ticked);
        QCOMPARE(boxesWhileUp, 0);

        // Closed: the next tick's check runs, and its box comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: ")));
        m_prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Check Wait List"));
        QVERIFY(tick());
        QVERIFY(m_prompt->allAnswered());
        QCOMPARE(m_prompt->records().size(), 1);
    }

    // The window a person types into as the timer's check fails: its keys are typed as the
    // keyboard sends them, to the window that has the keyboard at each key. Keys before the
    // tick go to that window; the tick's error box takes the keyboard as it shows, and the keys
    // typed in that moment and after (a name, Space, Return, Escape, arrows, even Alt with
    // Abort's letter) answer nothing: the box stands, and the program runs on. Once the
    // keyboard has been quiet on it for a second, Escape answers it ("leave it"). Each window
    // is opened as dkmain opens it.
    void aTimersBoxTakesNoKeyTypedForAnotherWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("the main list") << "main";
        QTest::newRow("a record window") << "record";
        QTest::newRow("Service Administration") << "service";
        QTest::newRow("Print Preview") << "preview";
    }
    void aTimersBoxTakesNoKeyTypedForAnotherWindow()
    {
        QFETCH(QString, window);
        QVERIFY(makeSite());
        {
            // A reservation for Quick Reports to show.
            const std::unique_ptr<Database> setup = m_site->openMain();
            QVERIFY(setup);
            addReservation(*setup, {.asset = 1, .start = At(2026, 3, 2, 9), .end = At(2026, 3, 2, 11), .name = QStringLiteral("Budget"), .last = QStringLiteral("Adams"), .first = QStringLiteral("Grace")});
        }
        PREPARE_CAUSE(Cause::ReadOnly);
        QVERIFY(startDesk());
        QWidget *typedInto = nullptr;
        if (window == QLatin1String("main")) {
            typedInto = m_window.get();
            m_window->findChild<QListWidget *>(QStringLiteral("ListView1"))->setFocus();
        } else if (window == QLatin1String("record")) {
            frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            QVERIFY(choose(form, QStringLiteral("Personal Profile")));
            form->findChild<QLineEdit *>(QStringLiteral("txtPhone"))->setFocus();
            typedInto = form;
        } else if (window == QLatin1String("service")) {
            m_window->findChild<QAction *>(QStringLiteral("mnuAdminReport"))->trigger();
            typedInto = shown(QStringLiteral("frmScmain"));
        } else {
            InstallReportWindows(); // as dkmain's start does
            ReportPrinter::current().setPrinterName(ReportPrinter::pdfFileName());
            m_window->findChild<QAction *>(QStringLiteral("mnuReportQuick"))->trigger();
            QWidget *dialog = shown(QStringLiteral("frmQuickReport"));
            QVERIFY(dialog);
            dialog->findChild<QComboBox *>(QStringLiteral("cbReport"))->setCurrentIndex(0);
            dialog->findChild<DateRange *>(QStringLiteral("DateRange1"))->setRange(QDate(2026, 3, 1), QDate(2026, 3, 7));
            auto *printer = dialog->findChild<PrinterControl *>(QStringLiteral("PrinterControl1"));
            printer->setDestination(0);
            printer->setPreview(true);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdRun")), Qt::LeftButton);
            QVERIFY2(m_prompt->problems().isEmpty(), qPrintable(m_prompt->problems().join(QLatin1Char('\n'))));
            QTRY_VERIFY(shown(QStringLiteral("frmPrintPreview")));
            typedInto = shown(QStringLiteral("frmPrintPreview"));
        }
        QVERIFY(typedInto);
        typedInto->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), typedInto->windowHandle());

        // On the program's clock, which moves only when the test moves it: however slowly the
        // keys below come, the box has seen no quiet second until the test waits one.
        ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
        Clock::setInstance(&clock);
        QtPrompt asking;
        Prompt::setInstance(&asking);
        const auto restore = qScopeGuard([this] {
            Prompt::setInstance(m_prompt.get());
            Clock::setInstance(nullptr);
        });
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        const QList<QKeyCombination> keys{Qt::Key_Right, Qt::Key_Down, Qt::Key_M, Qt::Key_A, Qt::Key_R, Qt::Key_I,
                                          Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down,
                                          Qt::Key_Enter, Qt::AltModifier | Qt::Key_A, Qt::Key_Y, Qt::Key_N, Qt::Key_O};
        constexpr int BeforeTheTick = 2;
        // What stood once every key was typed, inside the box's own loop.
        bool boxStood = false;
        bool ranOn = false;
        bool answeredAfterQuiet = false;
        QString boxText;
        QObject pending;
        int next = 0;
        bool ticked = false;
        std::function<void()> typeNext = [&] {
            if (next == BeforeTheTick && !ticked) {
                // The tick comes due; the next key is typed in the moment its box shows.
                ticked = true;
                QMetaObject::invokeMethod(timer, "timeout", Qt::QueuedConnection);
                QTimer::singleShot(0, &pending, typeNext);
                return;
            }
            if (next < keys.size()) {
                // The window manager gives a box the keyboard as it shows.
                if (QWidget *box = QApplication::activeModalWidget(); box && QGuiApplication::focusWindow() != box->windowHandle()) {
                    box->activateWindow();
                    QCoreApplication::processEvents();
                }
                const QKeyCombination key = keys.at(next++);
                QTimer::singleShot(0, &pending, typeNext);
                if (QWindow *focused = QGuiApplication::focusWindow())
                    QTest::keyClick(focused, key.key(), key.keyboardModifiers());
                return;
            }
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            boxStood = box && box->isVisible() && !box->clickedButton() && ErrorBoxUp();
            boxText = box ? box->text() : QString();
            ranOn = !AppControl::quitRequested() && typedInto->isVisible();
            if (!box)
                return;
            // A quiet second, and the box takes its key.
            const QPointer<QMessageBox> guarded(box);
            clock.pause(1000);
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            answeredAfterQuiet = !guarded || !guarded->isVisible();
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: ")));
        QTimer::singleShot(0, &pending, typeNext);
        QTRY_VERIFY(next >= keys.size() && !ErrorBoxUp() && !QApplication::activeModalWidget());
        QVERIFY(boxStood);
        QVERIFY2(boxText.contains(QStringLiteral("Task = Check Wait List")), qPrintable(boxText));
        QVERIFY(ranOn);
        QVERIFY(answeredAfterQuiet);
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(typedInto->isVisible());
    }

    // A record window with a change not yet saved, the database read-only: at a tick the
    // timer's box (the real one, which takes the activation from the window) comes over it.
    // A box of the program's own is no leaving of the window below it: nothing is saved as it
    // comes, so no second box comes over the first, and nothing is read again as it goes, so
    // the window still shows what was typed, under its record's caption. The next tick brings
    // its one box again; the change is told when the window is left for good.
    void aRecordWindowIsNotLeftForABox()
    {
        QVERIFY(makeSite());
        PREPARE_CAUSE(Cause::ReadOnly);
        QVERIFY(startDesk());
        frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        const QString caption = form->windowTitle();
        QVERIFY2(caption.contains(QStringLiteral("Adams")), qPrintable(caption));
        QVERIFY(choose(form, QStringLiteral("Personal Profile")));
        auto *phone = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
        QTest::mouseClick(phone, Qt::LeftButton);
        phone->selectAll();
        QTest::keyClicks(phone, QStringLiteral("555-0199"));

        // The boxes as dkmain shows them. Each is looked at until it has stood a moment, then
        // left as a window manager's close does ("leave it": Ignore).
        QtPrompt boxes;
        Prompt::setInstance(&boxes);
        const auto scripted = qScopeGuard([this] { Prompt::setInstance(m_prompt.get()); });
        QList<QPointer<QMessageBox>> seen;
        QStringList texts;
        qsizetype most = 0;
        QTimer look;
        look.setInterval(50);
        connect(&look, &QTimer::timeout, this, [&] {
            QList<QMessageBox *> up;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                    up.append(box);
            most = std::max(most, up.size());
            auto *top = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (top && seen.contains(top))
                top->reject();
            for (QMessageBox *box : std::as_const(up)) {
                if (!seen.contains(box)) {
                    seen.append(box);
                    texts.append(box->text());
                }
            }
        });
        look.start();

        for (int round = 1; round <= 2; ++round) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: ")));
            QVERIFY(tick());
            QCOMPARE(most, qsizetype(1));
            QCOMPARE(texts.size(), round);
            QVERIFY2(texts.constLast().contains(QStringLiteral("Task = Check Wait List")), qPrintable(texts.constLast()));
            // Back in the window, as the window manager gives it the keyboard again.
            form->activateWindow();
            QVERIFY(QTest::qWaitFor([form] { return QApplication::activeWindow() == form; }));
            QCOMPARE(form->windowTitle(), caption);
            QCOMPARE(phone->text(), QStringLiteral("555-0199"));
        }
        look.stop();
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")), QStringLiteral("555-0100"));

        // Closed, the window tells what it could not store.
        Prompt::setInstance(m_prompt.get());
        closeAndAnswer(form, Cause::ReadOnly, Prompt::AnswerIgnore);
        QVERIFY(form->isFree());
    }

    // HOLD.TXT placed, or the log-off minute come, while a dialog is up: the shutdown check
    // runs at the tick all the same and ends the program, every window unloaded and the
    // database closed. Before the log-off its warning stands in the progress window (which
    // takes no key: tst_windowframes). A log-off minute whose tick was held back ends the
    // program at the next; a program started after the day's minute runs on.
    void theHoldAndTheLogoffComeWhateverWindowIsUp_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("ends");
        QTest::newRow("hold, Admin > Properties") << "properties"
                                                  << "hold" << true;
        QTest::newRow("hold, the reservation dialog (F2)") << "reservation"
                                                           << "hold" << true;
        QTest::newRow("log-off minute passed, Admin > Properties") << "properties"
                                                                   << "log-off" << true;
        QTest::newRow("log-off minute passed, the reservation dialog (F2)") << "reservation"
                                                                            << "log-off" << true;
        QTest::newRow("started after the log-off minute, Admin > Properties") << "properties"
                                                                              << "started after" << false;
    }
    void theHoldAndTheLogoffComeWhateverWindowIsUp()
    {
        QFETCH(QString, window);
        QFETCH(QString, cause);
        QFETCH(bool, ends);
        QVERIFY(makeSite());
        InstallProgressWindow();
        InstallWindowUnloader();
        const auto unloader = qScopeGuard([] {
            SetWindowUnloader({});
            SetProgressDisplay(nullptr);
        });
        ManualClock clock(cause == QLatin1String("started after") ? At(2026, 3, 2, 10, 2) : At(2026, 3, 2, 9, 59, 40));
        Clock::setInstance(&clock);
        const auto systemClock = qScopeGuard([] { Clock::setInstance(nullptr); });
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QVERIFY(startDesk());
        QDialog *dialog = openDialog(window);
        QVERIFY(dialog);

        // This run's first check.
        QVERIFY(tick());
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(dialog->isVisible());
        if (cause == QLatin1String("hold")) {
            QVERIFY(m_site->writeDataFile(QStringLiteral("HOLD.TXT"), "Backup"));
        } else if (cause == QLatin1String("log-off")) {
            auto *warning = ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1"));
            QVERIFY(ProgressWindow()->isVisible());
            QCOMPARE(warning->text(), QStringLiteral("DKR is scheduled to shut down in 1 minutes"));
            // The tick of 10:00 was held back (a report ran): the next one comes at 10:01.
            clock.set(At(2026, 3, 2, 10, 1, 10));
        } else {
            clock.set(At(2026, 3, 2, 10, 3));
        }
        QVERIFY(tick());
        QCOMPARE(AppControl::quitRequested(), ends);
        if (ends) {
            QCOMPARE(WindowCheck::OpenAfterTheEnd(), QString());
        } else {
            QVERIFY(dialog->isVisible());
            QVERIFY(dbMain());
        }
    }

    // A log-off setting that is no number fails the shutdown check at every tick: its box
    // waits, as the wait-list check's does, while a dialog waits for an answer, and comes at
    // the first tick after the dialog closes.
    void aBadLogoffSettingsBoxWaitsForADialog()
    {
        QVERIFY(makeSite());
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("ten o'clock")));
        QVERIFY(startDesk());
        QDialog *dialog = openDialog(QStringLiteral("properties"));
        QVERIFY(dialog);
        QVERIFY(tick());
        QCOMPARE(m_prompt->records().size(), 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        m_prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Main Form\r\nProcedure = Timer\r\nTask = Read Setting Actions/Logoff"));
        QVERIFY(tick());
        QVERIFY(m_prompt->allAnswered());
        QCOMPARE(m_prompt->records().size(), 1);
        QVERIFY(!AppControl::quitRequested());
    }

    // dkmain itself, as a process, with a dialog up, or a box that a command waits on, or the
    // timer's own box, as HOLD.TXT is placed or the log-off minute comes: it ends at the
    // timer's next turn with exit code 0, its windows unloaded from under the dialog or the
    // box, and nothing of the command that waited runs on (under valgrind: nothing of them
    // used after they went): the add whose log name was asked stores nothing, the booking
    // asked about stays as it was. DKR.MDB is free for dbmigrate at once.
    void aHeldDeskEndsFromUnderADialog_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("valgrind");
        QTest::newRow("Admin > Properties") << "properties"
                                            << "hold" << false;
        QTest::newRow("the reservation dialog (F2)") << "reservation"
                                                     << "hold" << false;
        QTest::newRow("the log's name asked by F2's OK") << "log name"
                                                         << "hold" << false;
        QTest::newRow("the log's name asked by F2's OK, log-off") << "log name"
                                                                  << "log-off" << false;
        QTest::newRow("a record window's question") << "question"
                                                    << "hold" << false;
        QTest::newRow("a record window's question, log-off") << "question"
                                                             << "log-off" << false;
        QTest::newRow("the main list's input box") << "input box"
                                                   << "hold" << false;
        QTest::newRow("the timer's own box") << "timer's box"
                                             << "hold" << false;
        QTest::newRow("the timer's own box, log-off") << "timer's box"
                                                      << "log-off" << false;
        // Built with AddressSanitizer, which watches the rows above as closely, the program
        // cannot run under valgrind.
        if (!BuildTree::sanitized()) {
            QTest::newRow("the reservation dialog (F2), under valgrind") << "reservation"
                                                                         << "hold" << true;
            QTest::newRow("the log's name asked by F2's OK, under valgrind") << "log name"
                                                                             << "hold" << true;
        }
    }
    void aHeldDeskEndsFromUnderADialog()
    {
        QFETCH(QString, window);
        QFETCH(QString, cause);
        QFETCH(bool, valgrind);
        QVERIFY(makeSite());
        {
            // A booking of Grace Adams' that has started at the child's time; the action log on;
            // the log-off at 10:00.
            const std::unique_ptr<Database> setup = m_site->openMain();
            QVERIFY(setup);
            addAsset(*setup, {.id = 2, .name = "Huddle Room", .description = "Seats four", .maxOccupancy = 4});
            addReservation(*setup, {.asset = 1, .start = At(2026, 3, 2, 9), .end = At(2026, 3, 2, 12), .name = QStringLiteral("Budget"), .last = QStringLiteral("Adams"), .first = QStringLiteral("Grace")});
            if (window == QLatin1String("timer's box"))
                QVERIFY(setup->execute(QStringLiteral("DROP TABLE ExWaitList")));
        }
        QVERIFY(WriteDkrIni(QStringLiteral("Database"), QStringLiteral("Logging"), QStringLiteral("1")));
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QByteArray output;
        int code = -1;
        const QStringList arguments{QLatin1String(HeldDesk), window, cause};
        if (valgrind) {
            const QString tool = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
            QVERIFY2(!tool.isEmpty(), "valgrind is not installed (scripts/install-deps.sh installs it)");
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(tool, QStringList{QStringLiteral("--error-exitcode=97"), QStringLiteral("--leak-check=no"),
                                          QStringLiteral("--gen-suppressions=no"), QCoreApplication::applicationFilePath()}
                                  + arguments);
            QVERIFY(child.waitForStarted());
            // Under valgrind the program runs tens of times slower.
            QVERIFY(child.waitForFinished(420000));
            output = child.readAll();
            code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
        } else {
            code = ChildProcess::runSelf(arguments, QProcessEnvironment(), &output);
        }
        QVERIFY2(output.contains("held\n") && output.contains("ended\n") && !output.contains("step missing: ")
                     && !output.contains("problem: ") && !output.contains("left open: ") && !output.contains("returned: ")
                     && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(code == 0, output.constData());
        // What dbmigrate asks before it takes DKR.MDB.
        QVERIFY(!Database::isOpenElsewhere(databasePath()));
        QCOMPARE(stored(QStringLiteral("SELECT count(*) || ' ' || max(\"End\") FROM Reservation")),
                 QStringLiteral("1 2026-03-02 12:00:00"));
    }

    // dkmain itself, as a process, with a dialog that a page of a record window runs up as
    // HOLD.TXT is placed or the log-off minute comes: the program's own file picker with a
    // name typed (a child of the page, on the stack of the command that waits), the question
    // before it, the map, the value editors, the automatic notes. It ends with exit code 0,
    // every window unloaded from under the dialog and nothing freed that the waiting command
    // holds (under valgrind: no error at all), what the window held stored (the level chosen),
    // and, started without XDG_RUNTIME_DIR, nothing left in TMPDIR: its end hooks ran.
    void theEndComesWhateverDialogARecordWindowRuns_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("valgrind");
        for (const PageDialog &dialog : pageDialogs)
            QTest::addRow("hold, %s", dialog.name) << QString::fromLatin1(dialog.name) << "hold" << false;
        for (const char *dialog : {"Change Path's Find Image", "Add New's Find Image", "a location's Areas"})
            QTest::addRow("log-off, %s", dialog) << QString::fromLatin1(dialog) << "log-off" << false;
        // Built with AddressSanitizer, which watches the rows above as closely, the program
        // cannot run under valgrind.
        if (!BuildTree::sanitized()) {
            QTest::newRow("hold, Change Path's Find Image, under valgrind") << "Change Path's Find Image"
                                                                            << "hold" << true;
        }
    }
    void theEndComesWhateverDialogARecordWindowRuns()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, cause);
        QFETCH(bool, valgrind);
        QVERIFY(makeSite());
        {
            // The automatic notes of Board Room need a standard note and a space type it allows.
            const std::unique_ptr<Database> setup = m_site->openMain();
            QVERIFY(setup);
            addEventType(*setup, QStringLiteral("Meeting"));
            addAssetEventType(*setup, 1, QStringLiteral("Meeting"));
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO StandardNotes (Name) VALUES ('Projector')")));
        }
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString temporaries = QDir(m_site->root()).filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporaries));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temporaries);
        const QStringList arguments{QLatin1String(HeldDesk), dialog, cause};
        QByteArray output;
        int code = -1;
        if (valgrind) {
            const QString tool = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
            QVERIFY2(!tool.isEmpty(), "valgrind is not installed (scripts/install-deps.sh installs it)");
            // The file picker's filters are regular expressions, whose compiled code valgrind
            // cannot follow: they are interpreted.
            environment.insert(QStringLiteral("QT_ENABLE_REGEXP_JIT"), QStringLiteral("0"));
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(tool, QStringList{QStringLiteral("--error-exitcode=97"), QStringLiteral("--leak-check=no"),
                                          QStringLiteral("--vgdb=no"), QStringLiteral("--gen-suppressions=no"),
                                          QCoreApplication::applicationFilePath()}
                                  + arguments);
            QVERIFY(child.waitForStarted());
            // Under valgrind the program runs tens of times slower.
            QVERIFY(child.waitForFinished(420000));
            output = child.readAll();
            code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
        } else {
            code = ChildProcess::runSelf(arguments, environment, &output);
        }
        output += "exit code " + QByteArray::number(code);
        const QByteArray up = "up: " + QByteArray(pageDialog(dialog)->up) + '\n';
        QVERIFY2(output.contains(up) && output.contains("held\n") && output.contains("ended\n")
                     && !output.contains("step missing: ") && !output.contains("problem: ")
                     && !output.contains("left open: ") && !output.contains("returned: ") && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(code == 0, output.constData());
        QVERIFY(!Database::isOpenElsewhere(databasePath()));
        QCOMPARE(QDir(temporaries).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        if (pageDialog(dialog)->level && pageDialog(dialog)->tab == 1)
            QCOMPARE(stored(QStringLiteral("SELECT StorageLvl FROM Person WHERE LastName = 'Adams'")), QStringLiteral("0"));
    }

    // dkmain itself, as a process, its timer at its own pace, nobody at the desk: Grace Adams'
    // record window holds an unsaved Phone whose save another desk's change refuses (it
    // changed her Phone meanwhile) or whose save fails (another program holds the database
    // locked). The hold, the log-off minute, or a data folder others may write (an error end
    // at a tick) ends it with the check's code: no box comes and nothing waits for an answer,
    // what was not stored is said on standard error, naming the field, and nothing of the
    // typed value is stored. Started without XDG_RUNTIME_DIR, it leaves nothing in TMPDIR.
    void theEndWaitsForNobody_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("runtimeFolder");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("phone");
        const QString notStored = QStringLiteral("Not stored, as the program ended: the record window of the person "
                                                 "Adams, Grace: Phone \"555-0199\". ");
        const QString changed = notStored + QStringLiteral("Another user changed Phone meanwhile, so nothing of this "
                                                           "record was stored.\n");
        const QString locked = notStored + QStringLiteral("The save failed: The database is in use by another program.\n");
        for (const char *end : {"hold", "log-off", "refused folder"}) {
            const int code = qstrcmp(end, "refused folder") == 0 ? ErrorExitCode : 0;
            QTest::addRow("%s, a save refused by another desk's change", end)
                << "changed elsewhere" << end << false << code << changed << "555-0142";
            QTest::addRow("%s, a save that fails on a locked database", end)
                << "locked" << end << false << code << locked << "555-0100";
        }
        QTest::newRow("hold, started without XDG_RUNTIME_DIR") << "changed elsewhere"
                                                               << "hold" << true << 0 << changed << "555-0142";
        // The user's own close met the lock, and its error box waits for an answer as the end
        // comes: what it would have told goes to standard error all the same.
        const QString boxUp = notStored + QStringLiteral("The save failed: The database is in use by another program. "
                                                         "Its error box was up as the program ended.\n");
        QTest::newRow("hold, the save's error box up") << "locked, its box up"
                                                       << "hold" << false << 0 << boxUp << "555-0100";
        QTest::newRow("log-off, the save's error box up") << "locked, its box up"
                                                          << "log-off" << false << 0 << boxUp << "555-0100";
        // A data folder nobody may enter any more (chmod 000) is told as such, not as missing.
        QTest::newRow("a data folder that cannot be entered") << "changed elsewhere"
                                                              << "unreachable folder" << false << ErrorExitCode
                                                              << QStringLiteral("cannot be entered: its permissions do not "
                                                                                "let this user in")
                                                              << "555-0142";
    }
    void theEndWaitsForNobody()
    {
        QFETCH(QString, save);
        QFETCH(QString, end);
        QFETCH(bool, runtimeFolder);
        QFETCH(int, code);
        QFETCH(QString, said);
        QFETCH(QString, phone);
        QVERIFY(makeSite());
        if (end == QLatin1String("unreachable folder")) {
            // Root enters every folder: the test runs again without its overrides.
            const QByteArray probe = QFile::encodeName(QDir(m_site->root()).filePath(QStringLiteral("probe")));
            QVERIFY(::mkdir(probe.constData(), 0) == 0);
            const bool entered = ::access(probe.constData(), X_OK) == 0;
            QVERIFY(::rmdir(probe.constData()) == 0);
            if (entered)
                RERUN_WITHOUT_OVERRIDES();
        }
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString temporaries = QDir(m_site->root()).filePath(QStringLiteral("tmp"));
        if (runtimeFolder) {
            QVERIFY(QDir().mkpath(temporaries));
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            environment.insert(QStringLiteral("TMPDIR"), temporaries);
        }
        QByteArray output;
        const int ended = ChildProcess::runSelf({QLatin1String(UnattendedDesk), save, end}, environment, &output);
        output += "exit code " + QByteArray::number(ended);
        if (end == QLatin1String("refused folder"))
            QFile::setPermissions(m_site->dataDir(), QFile::permissions(m_site->dataDir()) & ~QFile::WriteOther);
        if (end == QLatin1String("unreachable folder"))
            ::chmod(QFile::encodeName(m_site->dataDir()).constData(), 0700);
        QVERIFY2(output.contains("held\n") && output.contains("ended\n") && !output.contains("step missing: ")
                     && !output.contains("left open: ") && !output.contains("returned: ") && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(ended == code, output.constData());
        QVERIFY2(output.contains(said.toUtf8()), output.constData());
        // Said for a reader afterwards: no button nobody saw, no advice to save again, no
        // missing database for a folder that is there.
        for (const char *words : {"Retry", "Ignore", "save again", "cannot be found", "Make a demo site"})
            QVERIFY2(!output.contains(words), output.constData());
        QVERIFY(!Database::isOpenElsewhere(databasePath()));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")), phone);
        if (runtimeFolder)
            QCOMPARE(QDir(temporaries).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
    }

    // dkmain itself, as a process on an X server of its own, Grace Adams' record window holding
    // a typed Phone, started without XDG_RUNTIME_DIR: the end comes from outside. The X server
    // ending under it (a logout, a dropped remote session) ends it with exit code 1, nothing
    // stored and the window that held the change named; SIGTERM (what a shutdown or a logout
    // sends) ends it as the hold does, the Phone stored, with exit code 143; SIGHUP ignored at
    // its start stays ignored. No crash either way, and nothing left in TMPDIR.
    void anEndFromOutside_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("phone");
        QTest::newRow("the X server ends") << "display" << 1
                                           << "dkmain: not stored: the record window of the person Adams, Grace: "
                                              "Phone \"555-0199\"."
                                           << "555-0100";
        QTest::newRow("SIGTERM") << "SIGTERM" << 143 << "ending on SIGTERM"
                                 << "555-0199";
        QTest::newRow("SIGTERM while the window's question waits") << "SIGTERM under a box" << 143 << "ending on SIGTERM"
                                                                   << "555-0199";
        QTest::newRow("SIGHUP ignored at the start, then SIGTERM") << "SIGHUP ignored" << 143 << "ending on SIGTERM"
                                                                   << "555-0199";
    }
    void anEndFromOutside()
    {
        QFETCH(QString, end);
        QFETCH(int, code);
        QFETCH(QString, said);
        QFETCH(QString, phone);
        QVERIFY(makeSite());
        {
            // A booking of Grace Adams' that has started at the child's time.
            const std::unique_ptr<Database> setup = m_site->openMain();
            QVERIFY(setup);
            addReservation(*setup, {.asset = 1, .start = At(2026, 3, 2, 9), .end = At(2026, 3, 2, 12), .name = QStringLiteral("Budget"), .last = QStringLiteral("Adams"), .first = QStringLiteral("Grace")});
        }
        const PrivateXServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QProcessEnvironment environment = server.environment(QProcessEnvironment::systemEnvironment());
        const QString temporaries = QDir(m_site->root()).filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporaries));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temporaries);
        QByteArray output;
        const int ended = ChildProcess::runSelf({QLatin1String(OutsideDesk), end, QString::number(server.pid())},
                                                environment, &output);
        output += "exit code " + QByteArray::number(ended);
        QVERIFY2(output.contains("typed\n") && !output.contains("step missing: ") && !output.contains("left open: ")
                     && !output.contains("returned: ") && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(ended == code, output.constData());
        QVERIFY2(output.contains(said.toUtf8()), output.constData());
        if (end == QLatin1String("SIGHUP ignored"))
            QVERIFY2(output.contains("SIGHUP passed\n"), output.constData());
        if (end == QLatin1String("SIGTERM under a box"))
            QVERIFY2(output.contains("asked\n"), output.constData());
        // Nothing of the question unanswered is done.
        QCOMPARE(stored(QStringLiteral("SELECT count(*) || ' ' || max(\"End\") FROM Reservation")),
                 QStringLiteral("1 2026-03-02 12:00:00"));
        QVERIFY(!Database::isOpenElsewhere(databasePath()));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")), phone);
        QCOMPARE(QDir(temporaries).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Deleting a booking that has started asks Yes (shorten it), No (delete it) or Cancel. A
    // question nobody answers leaves the booking as it is, whoever stands for the person: the
    // silent prompt of a program that installed none, or the person's Escape in the real box.
    // (Once the program ends the record window's commands reach no question: the reservation
    // refuses every step then; the passed-over answer is tst_appcontrol's.)
    void aStartedBookingNobodyAnswersForStays_data()
    {
        QTest::addColumn<QString>("nobody");
        QTest::newRow("silent") << "silent";
        QTest::newRow("Escape in the box") << "escape";
    }
    void aStartedBookingNobodyAnswersForStays()
    {
        QFETCH(QString, nobody);
        QVERIFY(makeSite());
        {
            const std::unique_ptr<Database> setup = m_site->openMain();
            QVERIFY(setup);
            addReservation(*setup, {.asset = 1, .start = At(2026, 3, 2, 9), .end = At(2026, 3, 2, 12), .name = QStringLiteral("Budget"), .last = QStringLiteral("Adams"), .first = QStringLiteral("Grace")});
        }
        ManualClock clock(HeldDeskTime); // the booking has started
        Clock::setInstance(&clock);
        QtPrompt boxes;
        const auto restore = qScopeGuard([this] {
            Prompt::setInstance(m_prompt.get());
            Clock::setInstance(nullptr);
        });
        QVERIFY(startDesk());
        frmSelect *form = open(1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTreeWidgetItem *booking = nullptr;
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            if (rows->topLevelItem(i)->text(6) == QLatin1String("Budget"))
                booking = rows->topLevelItem(i);
        QVERIFY(booking);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(booking).center());
        const QString query = QStringLiteral("SELECT count(*) || ' ' || max(\"End\") FROM Reservation");
        QCOMPARE(stored(query), QStringLiteral("1 2026-03-02 12:00:00"));

        QString asked;
        QTimer look;
        if (nobody == QLatin1String("silent")) {
            Prompt::setInstance(nullptr);
        } else {
            Prompt::setInstance(&boxes);
            look.setInterval(20);
            connect(&look, &QTimer::timeout, this, [&look, &asked] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                look.stop();
                asked = box->text();
                QTest::keyClick(box, Qt::Key_Escape);
            });
            look.start();
        }
        QTest::keyClick(rows, Qt::Key_Delete);
        if (nobody == QLatin1String("escape"))
            QVERIFY2(asked.contains(QStringLiteral("Enter Yes to shorten the reservation or No to Delete it")), qPrintable(asked));
        QCOMPARE(stored(query), QStringLiteral("1 2026-03-02 12:00:00"));
    }

    // dkmain itself, as a process, its timer at its own pace, nobody at the desk: Grace Adams'
    // record window holds an unsaved Phone, nothing in the save's way, as the update's marker
    // comes (another user's dbmigrate placed it). DKR.MDB may be half made or about to be put
    // back: the end writes nothing into it nor into the log (every table of both as before),
    // says on standard error which window, record and field it did not store, and ends with
    // the marker's code.
    void theUpdatesEndStoresNothing()
    {
        QVERIFY(makeSite());
        const QString log = QDir(m_site->dataDir()).filePath(QStringLiteral("DKRLOG.MDB"));
        QVERIFY(QFile::exists(log));
        const QString databaseBefore = TestDataDir::everyRow(databasePath());
        const QString logBefore = TestDataDir::everyRow(log);
        QVERIFY(databaseBefore.contains(QStringLiteral("555-0100")));
        QByteArray output;
        const int ended = ChildProcess::runSelf({QLatin1String(UnattendedDesk), QStringLiteral("nothing in the way"),
                                                 QStringLiteral("update marker")},
                                                QProcessEnvironment(), &output);
        output += "exit code " + QByteArray::number(ended);
        QVERIFY2(output.contains("held\n") && output.contains("ended\n") && !output.contains("step missing: ")
                     && !output.contains("left open: ") && !output.contains("returned: ") && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(ended == 0, output.constData());
        QVERIFY2(output.contains("Not stored, as the program ended while the database was being updated: "
                                 "the record window of the person Adams, Grace: Phone \"555-0199\"."),
                 output.constData());
        // Nothing was tried and refused either: no save failed on the way.
        QVERIFY2(!output.contains("Not asked"), output.constData());
        QVERIFY(!Database::isOpenElsewhere(databasePath()));
        QCOMPARE(TestDataDir::everyRow(databasePath()), databaseBefore);
        QCOMPARE(TestDataDir::everyRow(log), logBefore);
    }

    // dkmain itself, as a process: after Abort in a record window's failed-save box, no
    // further box comes (Note Categories' row, which the read-only file does not take either
    // and which was told as the user left it, goes untold), and the process ends with the
    // exit code of an error.
    void abortEndsTheProgramWithItsCodeAndNothingMore()
    {
        QVERIFY(makeSite());
        PREPARE_CAUSE(Cause::ReadOnly);
        QByteArray output;
        const int code = ChildProcess::runSelf({QLatin1String(AbortingDesk)}, QProcessEnvironment(), &output);
        QList<QByteArray> boxes;
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("box: "))
                boxes.append(line);
        QVERIFY2(!output.contains("problem: ") && !output.contains("step missing: ") && !output.contains("returned: ")
                     && boxes.size() == 2,
                 output.constData());
        QVERIFY2(!boxes.first().contains("Module = "), output.constData());
        QVERIFY2(boxes.last().contains("Module = Select Form / Procedure = Close"), output.constData());
        QCOMPARE(code, ErrorExitCode);
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM NoteCategory WHERE Name = 'Security'")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")), QStringLiteral("555-0100"));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], AbortingDesk) == 0)
        return tst_FailedSave::abortingDesk(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], HeldDesk) == 0)
        return tst_FailedSave::heldDesk(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], OutsideDesk) == 0)
        return tst_FailedSave::outsideDesk(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], UnattendedDesk) == 0)
        return tst_FailedSave::unattendedDesk(argc, argv);
    QApplication app(argc, argv);
    tst_FailedSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_failedsave.moc"
