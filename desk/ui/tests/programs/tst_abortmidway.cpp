// Abort answered in the middle of an operation, in the programs themselves: dkmain and the
// kiosk, each run as a process of its own on a demo site whose database (or only its action
// log) cannot be written, or whose Database/Logging is no number. The user does what a user
// does up to the operation's error box and answers Abort: the program ends there with the exit
// code of an error, shows no box after it, runs nothing on what it unloaded (the sanitizers
// would say so) and stores nothing the box came before.

#include "ChildProcess.h"
#include "Database.h"
#include "DeskStart.h"
#include "ErrorBox.h"
#include "PrintingPrompt.h"
#include "ProgramStart.h"
#include "ProgramSteps.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using ProgramSteps::click;
using ProgramSteps::shownWindow;
using ProgramSteps::toolButton;

// The argument that makes this program the one that answers Abort, followed by the path.
constexpr char AbortingProgram[] = "--aborting-program";

// What stands in the way of the operation.
enum class Cause {
    ReadOnlyDatabase, // DKR.MDB may not be written
    ReadOnlyLog,      // only DKRLOG.MDB may not be written, the log on
    LoggingNoNumber,  // Database/Logging=often
};

// In the child: prints a step that could not be taken and ends the program without Abort.
int missing(const QString &step)
{
    PrintingPrompt::print(QStringLiteral("step missing: ") + step);
    return 2;
}

// Tom Baker's record window, opened from dkmain's main list.
frmSelect *bakersRecord(Desk::frmMain *main)
{
    frmSelect *person = DeskOnDemo::openFromList(main, 2, QStringLiteral("Baker, Tom"));
    return person;
}

// Clicks the row of Tom Baker's planning meeting in his record window's activity list.
bool pickThePlanningMeeting(frmSelect *person)
{
    auto *activity = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    for (int i = 0; activity && i < activity->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = activity->topLevelItem(i);
        for (int c = 0; c < row->columnCount(); ++c) {
            if (row->text(c) == QLatin1String("Quarterly Planning")) {
                activity->scrollToItem(row);
                QTest::mouseClick(activity->viewport(), Qt::LeftButton, {}, activity->visualItemRect(row).center());
                return true;
            }
        }
    }
    return false;
}

// The README's first booking: F2 in Tom Baker's record, Pick Room, Show, the first room, OK.
int bookAsTheReadmeDoes(Desk::frmMain *main)
{
    Desk::frmReservation *dialog = ProgramSteps::newReservation(main, 2, QStringLiteral("Baker, Tom"));
    if (!dialog)
        return missing(QStringLiteral("the reservation dialog"));
    const QString room = ProgramSteps::pickFirstRoom(dialog);
    if (room.isEmpty())
        return missing(QStringLiteral("a free room"));
    PrintingPrompt::print(QStringLiteral("booking ") + room);
    if (!click(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))))
        return missing(QStringLiteral("OK"));
    return 0;
}

// A command of Tom Baker's record window on his planning meeting.
frmSelect *onThePlanningMeeting(Desk::frmMain *main, const QString &action)
{
    frmSelect *person = bakersRecord(main);
    if (!person || !pickThePlanningMeeting(person))
        return nullptr;
    return click(toolButton(person, action)) ? person : nullptr;
}

int changeEnd(Desk::frmMain *main)
{
    if (!onThePlanningMeeting(main, QStringLiteral("Toolbar1_ChangeEnd")))
        return missing(QStringLiteral("Change End"));
    QWidget *change = shownWindow(QStringLiteral("frmReservation"));
    auto *through = change ? change->findChild<QCalendarWidget *>(QStringLiteral("lblThrough")) : nullptr;
    if (!through)
        return missing(QStringLiteral("the end's calendar"));
    const QDate later = through->selectedDate().addDays(1);
    through->setSelectedDate(later);
    emit through->clicked(later);
    if (!click(change->findChild<QPushButton *>(QStringLiteral("cmdOK"))))
        return missing(QStringLiteral("OK"));
    return 0;
}

int newWaitList(Desk::frmMain *main)
{
    frmSelect *person = bakersRecord(main);
    if (!person || !click(toolButton(person, QStringLiteral("Toolbar1_WaitList"))))
        return missing(QStringLiteral("New Wait List"));
    QWidget *dialog = shownWindow(QStringLiteral("frmReservation"));
    if (!dialog || !click(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))))
        return missing(QStringLiteral("the wait list dialog's OK"));
    return 0;
}

int repeat(Desk::frmMain *main)
{
    if (!onThePlanningMeeting(main, QStringLiteral("Toolbar1_Repeat")))
        return missing(QStringLiteral("Repeat"));
    QWidget *window = shownWindow(QStringLiteral("frmRepeat"));
    auto *days = window ? window->findChild<QRadioButton *>(QStringLiteral("optPeriod0")) : nullptr;
    if (!days)
        return missing(QStringLiteral("the repeat window"));
    days->setChecked(true);
    window->findChild<QLineEdit *>(QStringLiteral("txtCopies"))->setText(QStringLiteral("2"));
    if (!click(window->findChild<QPushButton *>(QStringLiteral("cmdOK"))))
        return missing(QStringLiteral("OK"));
    return 0;
}

int extendPermanent(Desk::frmMain *main)
{
    main->findChild<QAction *>(QStringLiteral("mnuAdminExtend"))->trigger();
    auto *dialog = main->findChild<QDialog *>(QStringLiteral("frmExtend"));
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return missing(QStringLiteral("Extend Perm. Res."));
    dialog->findChild<QCheckBox *>(QStringLiteral("chkFast"))->setChecked(false);
    auto *until = dialog->findChild<QDateEdit *>(QStringLiteral("txtUntil"));
    until->setDate(until->date().addDays(14));
    if (!click(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))))
        return missing(QStringLiteral("OK"));
    return 0;
}

int deleteReservation(Desk::frmMain *main)
{
    if (!onThePlanningMeeting(main, QStringLiteral("Toolbar1_Delete")))
        return missing(QStringLiteral("Delete"));
    return 0;
}

// The same Delete with a new phone number typed into Tom Baker's profile and not yet saved:
// the record window, unloaded after Abort, would save it as it closes, and the read-only file
// refuses that too.
int deleteWithEditsTyped(Desk::frmMain *main)
{
    frmSelect *person = bakersRecord(main);
    if (!person || !pickThePlanningMeeting(person))
        return missing(QStringLiteral("the planning meeting"));
    auto *pages = person->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    for (int i = 0; pages && i < pages->count(); ++i)
        if (pages->tabData(i).toString() == QLatin1String("Personal Profile"))
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center());
    auto *phone = person->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
    if (!phone || !phone->isVisible())
        return missing(QStringLiteral("the profile's phone"));
    QTest::mouseClick(phone, Qt::LeftButton);
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("555-0199"));
    if (!click(toolButton(person, QStringLiteral("Toolbar1_Delete"))))
        return missing(QStringLiteral("Delete"));
    return 0;
}

// dkmain as main() starts it, then `steps`.
int inDkmain(int (*steps)(Desk::frmMain *))
{
    Desk::frmMain *main = Desk::StartDesk();
    if (!main || !QTest::qWaitForWindowActive(main))
        return missing(QStringLiteral("dkmain did not start"));
    return steps(main);
}

// The kiosk's room buttons shown on its map.
QList<QPushButton *> shownRooms(QWidget *kiosk)
{
    QList<QPushButton *> rooms;
    for (QPushButton *button : kiosk->findChildren<QPushButton *>())
        if (button->objectName().startsWith(QLatin1String("cmdCheck")) && !button->isHidden())
            rooms.append(button);
    return rooms;
}

} // namespace

Q_DECLARE_METATYPE(Cause)

class tst_AbortMidway : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> m_demo;

    std::unique_ptr<Database> openDemo() const
    {
        Result<std::unique_ptr<Database>> opened = Database::open(m_demo->databasePath());
        return opened ? opened.take() : nullptr;
    }
    // Every row of the tables an operation of these programs writes, one text a row.
    QStringList stored() const
    {
        QStringList rows;
        const std::unique_ptr<Database> db = openDemo();
        for (const char *table : {"Reservation", "Note", "ExWaitList", "LogPending"}) {
            // The names are this list's own, never typed text.
            const Result<DbRows> read = db->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QLatin1String(table)));
            for (const DbRow &row : read.valueOr({})) {
                QStringList fields;
                for (int i = 0; i < row.record().count(); ++i)
                    fields << row.value(i).toString();
                rows << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    static void makeReadOnly(const QString &path) { QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)); }
    static bool writable(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

public:
    // In the child: the program of `path` on the demo the test made (DKR_WINDIR), its boxes
    // printed as they come and its first error box answered Abort.
    static int abortingProgram(int argc, char **argv)
    {
        QApplication app(argc, argv);
        const QString path = QString::fromLatin1(argv[2]);
        const bool kiosk = path.startsWith(QLatin1String("kiosk"));
        StartSplashProgram(kiosk ? QStringLiteral("wherabout") : QStringLiteral("dkmain"), QStringLiteral("DKR"));
        // Deleting the meeting that has started asks whether to shorten it instead: No deletes.
        PrintingPrompt prompt(path.startsWith(QLatin1String("delete")) ? QList<Prompt::Answer>{Prompt::AnswerNo}
                                                                       : QList<Prompt::Answer>{});
        int code = 0;
        QTimer::singleShot(0, &app, [&] {
            if (path == QLatin1String("add"))
                code = inDkmain(bookAsTheReadmeDoes);
            else if (path == QLatin1String("change end"))
                code = inDkmain(changeEnd);
            else if (path == QLatin1String("new wait list"))
                code = inDkmain(newWaitList);
            else if (path == QLatin1String("repeat"))
                code = inDkmain(repeat);
            else if (path == QLatin1String("extend"))
                code = inDkmain(extendPermanent);
            else if (path == QLatin1String("delete"))
                code = inDkmain(deleteReservation);
            else if (path == QLatin1String("delete, edits typed"))
                code = inDkmain(deleteWithEditsTyped);
            else if (QWidget *kiosk = ProgramSteps::kioskReserving(path == QLatin1String("kiosk profile") ? QStringLiteral("Option1_0")
                                                                                                          : QStringLiteral("Option1_1"));
                     !kiosk)
                code = missing(QStringLiteral("the kiosk's Reserve"));
            else if (path == QLatin1String("kiosk room")) {
                const QList<QPushButton *> rooms = shownRooms(kiosk);
                if (rooms.isEmpty() || !click(rooms.first()))
                    code = missing(QStringLiteral("a free room on the map"));
            }
            // Abort ends the program inside its box: getting here, it did not.
            PrintingPrompt::print(QStringLiteral("returned: the operation went on"));
            QCoreApplication::exit(code);
        });
        const int exec = QApplication::exec();
        return code ? code : exec;
    }

private slots:
    void init() { m_demo = std::make_unique<DemoSite>(); }
    void cleanup() { m_demo.reset(); }

    void abortEndsTheProgramInTheMiddleOfItsOperation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("box"); // what the error box says of where it failed
        QTest::newRow("dialog Add") << "add" << Cause::ReadOnlyDatabase << "Procedure = Add";
        QTest::newRow("Change End") << "change end" << Cause::ReadOnlyDatabase << "Procedure = Save";
        QTest::newRow("New Wait List") << "new wait list" << Cause::ReadOnlyDatabase << "Module = ";
        QTest::newRow("Repeat OK") << "repeat" << Cause::ReadOnlyDatabase << "Procedure = Copy";
        QTest::newRow("Extend Perm. Res. OK") << "extend" << Cause::ReadOnlyDatabase << "Module = ";
        QTest::newRow("record window Delete") << "delete" << Cause::ReadOnlyDatabase << "Task = Deleting Reservation";
        // A question comes while the windows unload after Abort: the record window's save of
        // what was typed, which the file refuses too, is passed over, never asked.
        QTest::newRow("record window Delete, edits typed")
            << "delete, edits typed" << Cause::ReadOnlyDatabase << "Task = Deleting Reservation";
        QTest::newRow("kiosk Reserve from the profile") << "kiosk profile" << Cause::ReadOnlyDatabase << "Procedure = Add";
        QTest::newRow("kiosk room touch") << "kiosk room" << Cause::ReadOnlyDatabase << "Procedure = Add";
        QTest::newRow("Log Write, DKRLOG.MDB read-only") << "add" << Cause::ReadOnlyLog << "Procedure = Log Write";
        QTest::newRow("Logging=often") << "add" << Cause::LoggingNoNumber << "Procedure = Add";
    }
    void abortEndsTheProgramInTheMiddleOfItsOperation()
    {
        QFETCH(QString, path);
        QFETCH(Cause, cause);
        QFETCH(QString, box);
        QVERIFY2(m_demo->isValid(), qPrintable(m_demo->error()));
        m_demo->use();
        const QString log = QDir(m_demo->dataDir()).filePath(QStringLiteral("DKRLOG.MDB"));
        if (cause != Cause::ReadOnlyDatabase) {
            QFile ini(QDir(m_demo->windowsDir()).filePath(QStringLiteral("DKR.INI")));
            QVERIFY(ini.open(QIODevice::Append));
            ini.write(cause == Cause::LoggingNoNumber ? "\r\n[Database]\r\nLogging=often\r\n" : "\r\n[Database]\r\nLogging=1\r\n");
        }
        const QStringList before = stored();
        if (cause != Cause::LoggingNoNumber) {
            const QString unwritable = cause == Cause::ReadOnlyDatabase ? m_demo->databasePath() : log;
            makeReadOnly(unwritable);
            if (writable(unwritable))
                RERUN_WITHOUT_OVERRIDES(); // root writes into it
        }

        QByteArray output;
        const int code = ChildProcess::runSelf({QLatin1String(AbortingProgram), path}, QProcessEnvironment(), &output);
        QList<QByteArray> boxes;
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("box: "))
                boxes.append(line);
        QVERIFY2(!output.contains("step missing: ") && !output.contains("returned: "), output.constData());
        QVERIFY2(!output.contains("Sanitizer") && !output.contains("runtime error"), output.constData());
        // The error box is the last box: nothing is asked after Abort.
        QVERIFY2(!boxes.isEmpty() && boxes.last().contains(box.toUtf8()), output.constData());
        int errorBoxes = 0;
        for (const QByteArray &shown : std::as_const(boxes))
            errorBoxes += shown.contains("Module = ") || shown.contains("Procedure = ") ? 1 : 0;
        QVERIFY2(errorBoxes == 1, output.constData());
        QCOMPARE(code, ErrorExitCode);

        const QStringList after = stored();
        if (cause != Cause::ReadOnlyLog) {
            // Abort came before the operation's commit: nothing of it is stored.
            QCOMPARE(after, before);
            return;
        }
        // The booking was stored before the log's box, and stays; its entry waits for the
        // next change to move it, never given up.
        const QStringList added = QStringList(after).filter(QStringLiteral("Reservation:"));
        QCOMPARE(added.size(), QStringList(before).filter(QStringLiteral("Reservation:")).size() + 1);
        const QStringList waiting = QStringList(after).filter(QStringLiteral("LogPending:"));
        QCOMPARE(waiting.size(), 1);
        const std::unique_ptr<Database> db = openDemo();
        QCOMPARE(db->query(QStringLiteral("SELECT COUNT(*) FROM LogPending WHERE GivenUp = 0"))->first().value(0).toInt(), 1);
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], AbortingProgram) == 0)
        return tst_AbortMidway::abortingProgram(argc, argv);
    QApplication app(argc, argv);
    tst_AbortMidway test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_abortmidway.moc"
