// An end at once that comes while a person's values wait in the programs' windows: dkmain and
// the kiosk, each run as a process of its own on a demo site and an X server of its own, as
// main() starts them. A signal ends them, the update's marker comes at dkmain's tick, or the X
// server ends under them. The end closes no window: each value is stored by the store its
// own Close runs, or named on standard error by window, record and field: under the marker,
// where its store waits for an answer, where nothing but the window's own command stores it
// (a dialog's text, a booking that waits for its log name), and at the display's loss, where
// no window may be touched at all.

#include "ChildProcess.h"
#include "Database.h"
#include "DeskStart.h"
#include "GridModel.h"
#include "../GridSteps.h"
#include "PrivateXServer.h"
#include "ProgramStart.h"
#include "ProgramSteps.h"
#include "RuntimeFolder.h"
#include "Settings.h"
#include "TestDataDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

using ProgramSteps::click;
using ProgramSteps::shownWindow;

// The argument that makes this program the one that ends, followed by the scene, the end and
// the process of its X server.
constexpr char EndingProgram[] = "--ending-program";

using ChildProcess::say;

// In the child: a step that could not be taken; the child ends without the end under test.
[[noreturn]] void missing(const QString &step)
{
    say(QStringLiteral("step missing: ") + step);
    ::_exit(4);
}

// Runs `act` once `find` finds what it looks for, looking again at each turn of the event
// loop (a modal box's own loop too).
void whenShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act)
{
    auto *look = new QTimer(qApp);
    look->setInterval(20);
    QObject::connect(look, &QTimer::timeout, qApp, [look, find, act] {
        if (QWidget *found = find()) {
            look->stop();
            look->deleteLater();
            act(found);
        }
    });
    look->start();
}

// The box up now whose text holds `text`.
QWidget *boxSaying(const QString &text)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text().contains(text) ? box : nullptr;
}

// The input box up now that asks `question`.
QInputDialog *inputAsking(const QString &question)
{
    auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->labelText() == question ? box : nullptr;
}

// The end, once everything is in place: SIGTERM, the update's marker at the main window's
// next tick (dkmain), or the X server gone.
void comeTheEnd(const QString &end, qint64 server, QWidget *main)
{
    say(QStringLiteral("in place"));
    if (end == QLatin1String("SIGTERM")) {
        ::kill(::getpid(), SIGTERM);
    } else if (end == QLatin1String("display")) {
        ::kill(pid_t(server), SIGKILL);
    } else {
        QFile marker(QDir(DataDirectory()).filePath(QStringLiteral("DBMIGRATE.RUN")));
        if (!main || !marker.open(QIODevice::WriteOnly))
            return missing(QStringLiteral("the marker"));
        main->findChild<QTimer *>(QStringLiteral("Timer1"))->start(200);
    }
}

// The window `name` that dkmain's menu item `item` opens, shown and active.
QWidget *openFromMenu(Desk::frmMain *main, const QString &item, const QString &name)
{
    main->findChild<QAction *>(item)->trigger();
    QWidget *window = shownWindow(name);
    if (!window || !QTest::qWaitForWindowExposed(window) || !ProgramSteps::activate(window))
        missing(name);
    return window;
}

// Admin > Note Category, "Security" typed into the new row's cell and left in its editor.
void typeANoteCategory(Desk::frmMain *main)
{
    QWidget *window = openFromMenu(main, QStringLiteral("mnuAdminNote"), QStringLiteral("frmNoteCategory"));
    auto *grid = window->findChild<DataGrid *>(QStringLiteral("Table1"));
    if (!grid)
        return missing(QStringLiteral("Note Categories' grid"));
    GridModel *model = grid->model();
    const QPointer<QLineEdit> edit = GridSteps::openCellEditor(grid->view(), model->index(model->newRowLine(), 0));
    if (!edit || !GridSteps::typeKeys(edit, QStringLiteral("Security")))
        return missing(QStringLiteral("the new row's cell"));
}

// Report > Quick Reports, "Weekly summary" typed as the report's title on its Printer page.
void typeAReportTitle(Desk::frmMain *main)
{
    QWidget *window = openFromMenu(main, QStringLiteral("mnuReportQuick"), QStringLiteral("frmQuickReport"));
    auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    auto *title = window->findChild<QLineEdit *>(QStringLiteral("txtTitle"));
    if (!click(title))
        return missing(QStringLiteral("the report's title"));
    QTest::keyClicks(title, QStringLiteral("Weekly summary"));
}

// Grace Adams' record window, "555-0199" typed into her Phone and not saved yet.
void typeGracesPhone(Desk::frmMain *main)
{
    frmSelect *form = ProgramSteps::openRecord(main, 1, QStringLiteral("Adams, Grace"));
    if (!form)
        return missing(QStringLiteral("Grace Adams' record window"));
    auto *pages = form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    for (int i = 0; pages && i < pages->count(); ++i)
        if (pages->tabData(i).toString() == QLatin1String("Personal Profile"))
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center());
    auto *phone = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
    if (!click(phone))
        return missing(QStringLiteral("her Phone"));
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("555-0199"));
}

// Another program's write holds DKR.MDB locked; `release` lets it go.
class Locker
{
public:
    bool take()
    {
        Result<std::unique_ptr<Database>> opened = Database::open(DatabasePath());
        if (!opened)
            return false;
        m_db = opened.take();
        if (!m_db->execute(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        dbMain()->setBusyTimeout(300); // the program's own wait, shortened for the test
        return true;
    }
    void release() { m_db.reset(); }

private:
    std::unique_ptr<Database> m_db;
};

// F2 in Grace Adams' record, "Roof planning" as the name, the first free room, OK: the
// action log asks the name for its entry, and "Mar" is typed into its box.
void bookAtTheLogName(Desk::frmMain *main, const std::function<void()> &asked)
{
    Desk::frmReservation *dialog = ProgramSteps::newReservation(main, 1, QStringLiteral("Adams, Grace"));
    if (!dialog)
        return missing(QStringLiteral("the reservation dialog"));
    auto *pages = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("txtName"));
    if (!click(name))
        return missing(QStringLiteral("the reservation's name"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Roof planning"));
    if (ProgramSteps::pickFirstRoom(dialog).isEmpty())
        return missing(QStringLiteral("a free room"));
    whenShown([] { return inputAsking(QStringLiteral("Enter your name for the log file")); },
              [asked](QWidget *box) {
                  QTest::keyClicks(box->findChild<QLineEdit *>(), QStringLiteral("Mar"));
                  asked();
              });
    if (!click(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))))
        return missing(QStringLiteral("OK"));
    missing(QStringLiteral("the name for the log file asked"));
}

// Set Position on Grace Adams' storage place, a point picked on the map, while another
// program holds the database: the save's error box comes, and is printed.
void pickAPositionThatFails(Desk::frmMain *main, const std::function<void()> &boxUp)
{
    frmSelect *form = ProgramSteps::openRecord(main, 1, QStringLiteral("Adams, Grace"));
    if (!form)
        return missing(QStringLiteral("Grace Adams' record window"));
    auto *pages = form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    for (int i = 0; pages && i < pages->count(); ++i)
        if (pages->tabData(i).toString() == QLatin1String("Locator"))
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center());
    auto *levels = form->findChild<QComboBox *>(QStringLiteral("cbLevel"));
    if (!levels || !levels->isVisible() || levels->count() == 0)
        return missing(QStringLiteral("the storage place's levels"));
    levels->setCurrentIndex(0);
    static Locker locker;
    if (!locker.take())
        return missing(QStringLiteral("another program's lock"));
    whenShown([] { return shownWindow(QStringLiteral("frmLocat")); },
              [](QWidget *map) {
                  QWidget *picture = map->findChild<QLabel *>(QStringLiteral("imgMain"));
                  QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
              });
    whenShown([] { return boxSaying(QStringLiteral("Procedure = Set Position")); },
              [boxUp](QWidget *box) {
                  say(QStringLiteral("box: ") + static_cast<QMessageBox *>(box)->text().replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
                  locker.release();
                  boxUp();
              });
    click(form->findChild<QPushButton *>(QStringLiteral("cmdPosition")));
    missing(QStringLiteral("the save's error box"));
}

// In the child: the scene set in dkmain, or the kiosk, then the end.
void playTheScene(const QString &scene, const QString &end, qint64 server)
{
    if (scene == QLatin1String("kiosk booking")) {
        whenShown([] { return inputAsking(QStringLiteral("Enter your name for the log file")); },
                  [end, server](QWidget *box) {
                      QTest::keyClicks(box->findChild<QLineEdit *>(), QStringLiteral("Mar"));
                      comeTheEnd(end, server, nullptr);
                  });
        if (!ProgramSteps::kioskReserving(QStringLiteral("Option1_0")))
            return missing(QStringLiteral("the kiosk's Reserve"));
        return missing(QStringLiteral("the name for the log file asked"));
    }
    Desk::frmMain *main = Desk::StartDesk();
    if (!main || !QTest::qWaitForWindowExposed(main))
        return missing(QStringLiteral("dkmain did not start"));
    if (!ProgramSteps::activate(main))
        return missing(QStringLiteral("dkmain's window active"));
    if (scene == QLatin1String("grid row")) {
        typeANoteCategory(main);
        return comeTheEnd(end, server, main);
    }
    if (scene == QLatin1String("booking"))
        return bookAtTheLogName(main, [end, server, main] { comeTheEnd(end, server, main); });
    if (scene == QLatin1String("set position"))
        return pickAPositionThatFails(main, [end, server, main] { comeTheEnd(end, server, main); });

    // File > Exit, whose unload meets the lock at Grace Adams' record window (shown last, so
    // unloaded first): her save's error box waits as the end comes, another program's lock
    // let go meanwhile; another window holds a value of its own.
    static Locker locker;
    if (scene == QLatin1String("file exit, grid row")) {
        if (!locker.take())
            return missing(QStringLiteral("another program's lock"));
        // Left for the record window, Note Categories tells that its row was not written,
        // and keeps it.
        whenShown([] { return boxSaying(QStringLiteral("in use")); },
                  [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
        typeANoteCategory(main);
        typeGracesPhone(main);
    } else {
        typeAReportTitle(main);
        typeGracesPhone(main);
        if (!locker.take())
            return missing(QStringLiteral("another program's lock"));
    }
    whenShown([] { return boxSaying(QStringLiteral("Module = Select Form")); },
              [end, server, main](QWidget *) {
                  locker.release();
                  comeTheEnd(end, server, main);
              });
    main->findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger();
}

} // namespace

class tst_EndAtOnce : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> m_demo;

    QString stored(const QString &sql) const
    {
        Result<std::unique_ptr<Database>> db = Database::open(m_demo->databasePath());
        const Result<DbRows> rows = db ? (*db)->query(sql) : Result<DbRows>(db.outcome());
        return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QStringLiteral("(none)");
    }

    QString logPath() const { return QDir(m_demo->dataDir()).filePath(QStringLiteral("DKRLOG.MDB")); }

public:
    static int endingProgram(int argc, char **argv)
    {
        const QString scene = QString::fromLatin1(argv[2]);
        const RuntimeFolder runtime;
        QApplication app(argc, argv);
        const bool kiosk = scene.startsWith(QLatin1String("kiosk"));
        StartSplashProgram(kiosk ? QStringLiteral("wherabout") : QStringLiteral("dkmain"), QStringLiteral("DKR"));
        QTimer::singleShot(0, &app, [scene, end = QString::fromLatin1(argv[3]), server = QByteArray(argv[4]).toLongLong()] {
            playTheScene(scene, end, server);
        });
        return ChildProcess::runUntilTheEnd();
    }

private slots:
    void init() { m_demo = std::make_unique<DemoSite>(); }
    void cleanup() { m_demo.reset(); }

    void aPersonsValuesAtTheEnd_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("category"); // how many "Security" rows Note Categories holds afterwards
        QTest::addColumn<bool>("phoneKept");   // Grace Adams' Phone, typed, is not stored

        // A new row typed into a grid, its text still in the cell's editor.
        const QString row = QStringLiteral("the new row of the grid \"Note Categories\" in the window \"Note Categories\": "
                                           "Name \"Security\".");
        QTest::newRow("a grid's typed row, SIGTERM: stored") << "grid row"
                                                             << "SIGTERM" << 143 << QStringList() << "1"
                                                             << false;
        QTest::newRow("a grid's typed row, the update's marker: named, nothing stored")
            << "grid row"
            << "marker" << 0
            << QStringList{QStringLiteral("Not stored, as the program ended while the database was being updated: ") + row}
            << "0" << false;
        QTest::newRow("a grid's typed row, the display gone: named, nothing stored")
            << "grid row"
            << "display" << 1 << QStringList{QStringLiteral("dkmain: not stored: ") + row} << "0" << false;

        // A confirmed booking whose log name is being asked: it is stored with its log entry
        // or not at all, and here not at all, which is said.
        const QString waiting = QStringLiteral("It was waiting for the name for its action log entry, and a reservation "
                                               "is stored only with its log entry.");
        QTest::newRow("dkmain's booking at its log name, SIGTERM")
            << "booking"
            << "SIGTERM" << 143
            << QStringList{QStringLiteral("Not stored, as the program ended: the reservation (Add): Name \"Roof planning\"; "
                                          "Person \"Adams, Grace\"; Location \""),
                           waiting,
                           QStringLiteral("Not stored, as the program ended: the window \"Deskora Action Log\": Enter your "
                                          "name for the log file \"Mar\".")}
            << "0" << false;
        QTest::newRow("the kiosk's booking at its log name, SIGTERM")
            << "kiosk booking"
            << "SIGTERM" << 143
            << QStringList{QStringLiteral("Not stored, as the program ended: the reservation (Add): "), waiting,
                           QStringLiteral("Enter your name for the log file \"Mar\".")}
            << "0" << false;

        // File > Exit waits in a record window's failed-save box as SIGTERM comes: that window
        // is named, not saved a second time; the other window's row is stored once the lock
        // is gone, its report title named.
        const QString grace = QStringLiteral("Not stored, as the program ended: the record window of the person Adams, "
                                             "Grace: Phone \"555-0199\". The save failed: The database is in use by "
                                             "another program. Its error box was up as the program ended.");
        QTest::newRow("File > Exit in a failed-save box, a grid's row elsewhere")
            << "file exit, grid row"
            << "SIGTERM" << 143 << QStringList{grace} << "1" << true;
        QTest::newRow("File > Exit in a failed-save box, a dialog's text elsewhere")
            << "file exit, dialog text"
            << "SIGTERM" << 143
            << QStringList{grace, QStringLiteral("Not stored, as the program ended: the window \"Quick Reports\": Report "
                                                 "Title \"Weekly summary\". Only the window's own OK or command takes them.")}
            << "0" << true;

        // Set Position saves the pages at once: its error box names its task, and the end that
        // comes while it waits names the position picked, with every other pending field.
        QTest::newRow("Set Position's failed save in its box, SIGTERM")
            << "set position"
            << "SIGTERM" << 143
            << QStringList{QStringLiteral("Task = Save the record with its position"),
                           QStringLiteral("Not stored, as the program ended: the record window of the person Adams, "
                                          "Grace: "),
                           QStringLiteral("X \""),
                           QStringLiteral("The save of Set Position failed: The database is in use by another program. Its "
                                          "error box was up as the program ended.")}
            << "0" << true;
    }
    void aPersonsValuesAtTheEnd()
    {
        QFETCH(QString, scene);
        QFETCH(QString, end);
        QFETCH(int, code);
        QFETCH(QStringList, said);
        QFETCH(QString, category);
        QFETCH(bool, phoneKept);
        QVERIFY2(m_demo->isValid(), qPrintable(m_demo->error()));
        m_demo->use();
        if (scene.endsWith(QLatin1String("booking"))) {
            QFile ini(QDir(m_demo->windowsDir()).filePath(QStringLiteral("DKR.INI")));
            QVERIFY(ini.open(QIODevice::Append));
            ini.write("\r\n[Database]\r\nLogging=1\r\n");
        }
        const QString phone = QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams' AND FirstName = 'Grace'");
        const QString phoneBefore = stored(phone);
        QVERIFY(phoneBefore != QLatin1String("555-0199"));
        const QString databaseBefore = TestDataDir::everyRow(m_demo->databasePath());
        const QString logBefore = TestDataDir::everyRow(logPath());

        const PrivateXServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QProcessEnvironment environment = server.environment(QProcessEnvironment::systemEnvironment());
        const QString temporaries = QDir(m_demo->root()).filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporaries));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temporaries);
        QByteArray output;
        const int ended = ChildProcess::runSelf({QLatin1String(EndingProgram), scene, end, QString::number(server.pid())},
                                                environment, &output);
        output += "exit code " + QByteArray::number(ended);
        QVERIFY2(output.contains("in place\n") && !output.contains("step missing: ") && !output.contains("returned: ")
                     && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(!output.contains("Sanitizer") && !output.contains("runtime error"), output.constData());
        QVERIFY2(ended == code, output.constData());
        for (const QString &words : std::as_const(said))
            QVERIFY2(output.contains(words.toUtf8()), output.constData());
        // What was stored is said nowhere; nothing is named twice.
        if (said.isEmpty())
            QVERIFY2(!output.contains("ot stored"), output.constData());
        QVERIFY2(output.count("Phone \"555-0199\"") <= 1 && output.count("Name \"Security\"") <= 1, output.constData());

        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM NoteCategory WHERE Name = 'Security'")), category);
        if (phoneKept)
            QCOMPARE(stored(phone), phoneBefore);
        if (end != QLatin1String("SIGTERM") || scene.endsWith(QLatin1String("booking"))) {
            // Nothing at all was written: neither the database nor the action log changed.
            QCOMPARE(TestDataDir::everyRow(m_demo->databasePath()), databaseBefore);
            QCOMPARE(TestDataDir::everyRow(logPath()), logBefore);
        }
        QCOMPARE(QDir(temporaries).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

int main(int argc, char **argv)
{
    if (argc > 4 && std::strcmp(argv[1], EndingProgram) == 0)
        return tst_EndAtOnce::endingProgram(argc, argv);
    QApplication app(argc, argv);
    tst_EndAtOnce test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_endatonce.moc"
