#include "frmMain.h"

#include "Database.h"
#include "DemoSite.h"
#include "DrawnTitle.h"
#include "DeskStart.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "Translate.h"
#include "ProgramStart.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "ServerFrame.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "Twips.h"
#include "../DeskOnDemo.h"
#include "../ModalScript.h"
#include "ReferenceLists.h"
#include "frmConfirmation.h"
#include "frmReservation.h"
#include "frmSelect.h"
#include "frmProgress.h"
#include "AppControl.h"
#include "Clock.h"
#include "Progress.h"
#include "Settings.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <optional>

using Desk::frmMain;
using Desk::frmReservation;

namespace {

// How long the window manager may take to frame, place and tell Qt of a window on a busy
// machine.
constexpr int kSettleMs = 20000;

// The time a test function has before Qt Test's watchdog ends the whole program
// (QTEST_FUNCTION_TIMEOUT, 300 s unless set), less what a failing check needs to say
// which it is.
qint64 watchdogBudgetMs()
{
    bool set = false;
    const qint64 watchdog = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
    return (set && watchdog > 0 ? watchdog : 300000) - 10000;
}

// What is wrong with where `window` lies: its frame, as the X server shows it, not wholly on
// the screen's free area (the title bar above the top cannot be reached), or Qt not knowing
// where the frame is. Empty when the window lies well.

QString placementFault(QWidget *window)
{
    const QRect frame = ServerFrame(window);
    const QRect area = window->screen()->availableGeometry();
    if (frame.isEmpty())
        return window->objectName() + QStringLiteral(" is not framed");
    if (frame.top() < area.top() || frame.left() < area.left())
        return QStringLiteral("%1's frame lies at %2,%3, outside the free area from %4,%5")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(area.left())
            .arg(area.top());
    if (window->frameGeometry().topLeft() != frame.topLeft())
        return QStringLiteral("%1's frame is at %2,%3, Qt places it at %4,%5")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(window->frameGeometry().left())
            .arg(window->frameGeometry().top());
    return QString();
}

// What is wrong with how much of the screen `window` takes: its frame, as the X server shows
// it, running past the screen's free area on any side. Empty when it lies within.
QString overrunFault(QWidget *window)
{
    const QRect frame = ServerFrame(window);
    const QRect area = window->screen()->availableGeometry();
    if (frame.isEmpty())
        return window->objectName() + QStringLiteral(" is not framed");
    if (!area.contains(frame))
        return QStringLiteral("%1's frame %2,%3 %4x%5 runs past the free area %6,%7 %8x%9")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(frame.width())
            .arg(frame.height())
            .arg(area.left())
            .arg(area.top())
            .arg(area.width())
            .arg(area.height());
    return QString();
}

// What keeps `window`'s size from being read as it is: the window not shown and framed yet, or
// Qt holding another size than the X server (an answer of the window manager's on its way).
QString sizeFault(QWidget *window)
{
    const QSize server = ServerSize(window);
    if (!server.isValid())
        return window->objectName() + QStringLiteral(" is not framed");
    if (server != window->size())
        return QStringLiteral("%1 is %2x%3 on the server, %4x%5 to Qt")
            .arg(window->objectName())
            .arg(server.width())
            .arg(server.height())
            .arg(window->width())
            .arg(window->height());
    return QString();
}

// What is wrong with how `window` is centred: its frame's middle, as the X server shows it,
// more than a pixel off the middle of the screen. Empty when it is centred.
QString centringFault(QWidget *window)
{
    const QRect frame = ServerFrame(window);
    const QRect screen = window->screen()->geometry();
    const QPoint off = frame.center() - screen.center();
    if (frame.isEmpty() || qAbs(off.x()) > 1 || qAbs(off.y()) > 1)
        return QStringLiteral("%1's frame %2,%3 %4x%5 is not centred on the screen %6x%7")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(frame.width())
            .arg(frame.height())
            .arg(screen.width())
            .arg(screen.height());
    return QString();
}

} // namespace

// Fails the test function, naming the fault and `when`, unless `faultOf` (a call that tells
// what is wrong with a window) finds nothing within the time a check may wait.
#define VERIFY_SETTLED(faultOf, when) \
    do { \
        const QString fault_ = settledFault([&] { return faultOf; }); \
        QVERIFY2(fault_.isEmpty(), qPrintable((when) + fault_)); \
    } while (false)

// dkmain's windows on a desktop whose window manager frames them (run on an X display of
// its own under openbox): each lies with its frame, title bar included, on the screen's free
// area, when the program starts, and when a window opens again.
class tst_WindowFrames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    QDeadlineTimer m_watchdog;

    // How long a check may wait for the window manager: kSettleMs, or less where the test
    // function's time would otherwise run out first, so that a failing check names itself
    // before the watchdog ends the program with no word of which it was.
    int settleMs() const { return int(qBound<qint64>(0, m_watchdog.remainingTime(), qint64(kSettleMs))); }

    // Asks `fault` until it finds nothing or the time a check may wait (by the clock: asking
    // the X server takes its own time on a busy machine) has passed; what it found last.
    QString settledFault(const std::function<QString()> &fault) const
    {
        const QDeadlineTimer deadline(settleMs());
        QString found = fault();
        while (!found.isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(50);
            found = fault();
        }
        return found;
    }

    // What is wrong with `window`'s title as the window manager draws it: not `whole`, the text a
    // wide window's frame shows for the title held as `drawn`, at the size the window opened at
    // or at its least (as narrow as the user can make it). Empty when it shows whole at both.
    QString wholeTitleFault(QWidget *window, const QImage &whole, const QString &drawn) const
    {
        if (!QTest::qWaitForWindowExposed(window, settleMs()))
            return QStringLiteral("the window was not shown");
        if (ServerTitle(window) != drawn)
            return QStringLiteral("the frame holds \"%1\", a wide window's \"%2\"").arg(ServerTitle(window), drawn);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, settleMs()))
            return QStringLiteral("the window never had the keyboard");
        if (const QString cut = CutTitleFault(window, whole, settleMs()); !cut.isEmpty())
            return QStringLiteral("as it opens: ") + cut;
        window->resize(1, window->height());
        if (const QString size = settledFault([window] { return sizeFault(window); }); !size.isEmpty())
            return QStringLiteral("at its least: ") + size;
        if (const QString cut = CutTitleFault(window, whole, settleMs()); !cut.isEmpty())
            return QStringLiteral("at its least (%1 px): ").arg(window->width()) + cut;
        return QString();
    }

    // dkmain's start as its main() runs it: the splash loads the main window and shows it.
    // The window deletes itself when closed.
    static QPointer<frmMain> start() { return Desk::StartDesk(); }

    // Closes the main window as the user does, and waits until it has gone.
    static void finish(QPointer<frmMain> &main)
    {
        if (main)
            main->close();
        QTRY_VERIFY(!main);
        CloseAllDatabases();
        TestFixture::forgetProgramQuit();
        ResetShutdownState();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run on an X display under a window manager: scripts/tests/with-openbox.sh");
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }

    void init()
    {
        m_watchdog.setRemainingTime(watchdogBudgetMs());
        TestFixture::forgetProgramQuit();
        ResetShutdownState();
        ClearTranslations();
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        {
            auto setup = m_site->openMain();
            QVERIFY(setup);
            addPerson(*setup, {.last = "Adams", .first = "Grace"});
            addAsset(*setup, {.id = 1, .name = "Board Room", .maxOccupancy = 12});
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        }
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        QVERIFY2(m_prompt->problems().isEmpty(), qPrintable(m_prompt->problems().join(QLatin1Char('\n'))));
        m_prompt.reset();
        CloseAllDatabases();
        m_site.reset();
    }

    // Every start, the first one too, puts the main window's title bar on the screen, also
    // where the window takes half the screen's size as it shows.
    void theMainWindowOnEveryStart()
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        for (int run = 1; run <= 2; ++run) {
            const QString when = QStringLiteral("screen %1x%2, start %3: ").arg(screen.width()).arg(screen.height()).arg(run);
            QPointer<frmMain> main = start();
            QVERIFY(main);
            QVERIFY(QTest::qWaitForWindowExposed(main));
            VERIFY_SETTLED(placementFault(main), when);
            // Where dkmain places it: at the top left of the free area.
            QCOMPARE(ServerFrame(main).topLeft(), main->screen()->availableGeometry().topLeft());
            finish(main);
        }
    }

    // The administration window and its reservation dialog open centred by their frames, and
    // in the same place when they open again.
    void windowsOpenedAgain()
    {
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QRect formFrame;
        QRect dialogFrame;
        for (int opening = 1; opening <= 2; ++opening) {
            const QString when = QStringLiteral("opening %1: ").arg(opening);
            main->windows()->openSelectForm(QStringLiteral("Adams"), QStringLiteral("Grace"), 1, 0);
            QList<frmSelect *> forms = main->windows()->selectForms();
            QCOMPARE(forms.size(), 1);
            frmSelect *form = forms.first();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            VERIFY_SETTLED(placementFault(form), when);
            VERIFY_SETTLED(centringFault(form), when);
            if (opening == 1)
                formFrame = ServerFrame(form);
            QCOMPARE(ServerFrame(form), formFrame);

            for (int shown = 1; shown <= 2; ++shown) {
                form->findChild<QAction *>(QStringLiteral("mnuEdit_3"))->trigger();
                auto *dialog = form->findChild<frmReservation *>();
                QVERIFY(dialog);
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                const QString which = when + QStringLiteral("dialog %1: ").arg(shown);
                VERIFY_SETTLED(placementFault(dialog), which);
                VERIFY_SETTLED(centringFault(dialog), which);
                if (dialogFrame.isNull())
                    dialogFrame = ServerFrame(dialog);
                QCOMPARE(ServerFrame(dialog), dialogFrame);
                dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                QTRY_VERIFY(!dialog->isVisible());
            }
            form->close();
            QTRY_VERIFY(!form->isVisible());
        }
        finish(main);
    }
    // A person's window on the demo, opened from the main list, grows as it shows to show its
    // activity list's columns side by side, and stays on the screen's free area; the
    // reservation dialog F2 opens from it then shows its pages, painted on the screen.
    void reservationDialogOverAGrownRecordWindow()
    {
        DemoSite demo;
        QPointer<frmMain> main = DeskOnDemo::startOn(demo, *m_prompt);
        QVERIFY(main);
        frmSelect *person = DeskOnDemo::openFromList(main, 2, QStringLiteral("Baker, Tom"));
        QVERIFY(person);
        auto *activity = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY(activity && activity->topLevelItemCount() >= 2);
        QVERIFY2(activity->header()->length() <= activity->viewport()->width(),
                 qPrintable(QStringLiteral("%1 px of columns in %2 px").arg(activity->header()->length()).arg(activity->viewport()->width())));
        VERIFY_SETTLED(placementFault(person), QStringLiteral("the person's window: "));
        const QRect frame = ServerFrame(person);
        QVERIFY2(person->screen()->availableGeometry().contains(frame),
                 qPrintable(QStringLiteral("the person's frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));

        QTest::keyClick(activity, Qt::Key_F2);
        auto *dialog = person->findChild<frmReservation *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        VERIFY_SETTLED(placementFault(dialog), QStringLiteral("the reservation dialog: "));
        VERIFY_SETTLED(ShownTextFault(dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"))),
                       QStringLiteral("the reservation dialog's tabs: "));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QTRY_VERIFY(!dialog->isVisible());
        DeskOnDemo::closeEverything();
        finish(main);
    }

    // A record window keeps the size its user gave it. The widening it gives itself to show a
    // record's list (here a booking named at length, whose Name column outgrows the screen) is
    // that opening's: closing stores the user's size and widths, the window opens for the next
    // record at that record's own fit, and a resize or a column the user drags is stored. The
    // window manager answers each resize in its own time, an earlier one's answer at times after
    // a later one: such an answer is the window's own size, never the user's.
    void aRecordWindowStoresTheUsersSize()
    {
        DemoSite demo;
        QPointer<frmMain> main = DeskOnDemo::startOn(demo, *m_prompt);
        QVERIFY(main);
        constexpr int NameColumn = 6;
        const auto stored = [](const QString &key) {
            return GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), key);
        };
        const auto open = [&main](const QString &record) {
            return DeskOnDemo::openFromList(main, record.startsWith(QLatin1Char('A')) ? 1 : 2, record);
        };
        const auto closeForm = [](frmSelect *form) {
            form->findChild<QAction *>(QStringLiteral("Toolbar1_Close"))->trigger();
            QTRY_VERIFY(!form->isVisible());
        };
        const auto nameList = [](frmSelect *form) { return form->findChild<QTreeWidget *>(QStringLiteral("ListView1")); };
        // The sizes as the user left them, as whole pixels: the defaults, before any were stored.
        const auto checkStored = [&](int widthTwips, int heightTwips, int nameTwips, const QString &when) {
            widthTwips = Twips::fromPixels(Twips::toPixels(widthTwips));
            heightTwips = Twips::fromPixels(Twips::toPixels(heightTwips));
            nameTwips = Twips::fromPixels(Twips::toPixels(nameTwips));
            QVERIFY2(stored(QStringLiteral("ExSelectWidth")).toInt() == widthTwips,
                     qPrintable(when + QStringLiteral(": ExSelectWidth=") + stored(QStringLiteral("ExSelectWidth"))));
            QVERIFY2(stored(QStringLiteral("ExSelectHeight")).toInt() == heightTwips,
                     qPrintable(when + QStringLiteral(": ExSelectHeight=") + stored(QStringLiteral("ExSelectHeight"))));
            QVERIFY2(stored(QStringLiteral("ExSelectWidth7")).toInt() == nameTwips,
                     qPrintable(when + QStringLiteral(": ExSelectWidth7=") + stored(QStringLiteral("ExSelectWidth7"))));
        };

        frmSelect *baker = open(QStringLiteral("Baker, Tom"));
        QVERIFY(baker);
        VERIFY_SETTLED(sizeFault(baker), QStringLiteral("Baker: "));
        QCOMPARE(baker->SelectedKind(), 1);
        const int booking = baker->SelectedKey();
        const QSize bakerFit = baker->size();
        const int bakerName = nameList(baker)->columnWidth(NameColumn);
        closeForm(baker);
        checkStored(8085, 5520, 1000, QStringLiteral("Baker at his fit"));

        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const auto nameBooking = [&opened, booking](const QString &name) {
            return bool((*opened)->execute(QStringLiteral("UPDATE Reservation SET Name = :name WHERE ID = :id"),
                                           {{QStringLiteral("name"), name}, {QStringLiteral("id"), booking}}));
        };
        const QString longName = QStringLiteral("Planning of the north wing's move, every team's desks, cabinets, "
                                                "phones and printers, ")
                                     .repeated(5)
                                     .left(370);
        QVERIFY(nameBooking(longName));
        baker = open(QStringLiteral("Baker, Tom"));
        QVERIFY(baker);
        VERIFY_SETTLED(sizeFault(baker), QStringLiteral("Baker: "));
        QTreeWidget *activity = nameList(baker);
        const auto widestCell = [&activity](int column) {
            return static_cast<const QAbstractItemView *>(activity)->sizeHintForColumn(column);
        };
        QVERIFY2(activity->columnWidth(NameColumn) >= widestCell(NameColumn),
                 qPrintable(QStringLiteral("the long name in %1 px").arg(activity->columnWidth(NameColumn))));
        QVERIFY2(baker->width() > bakerFit.width(),
                 qPrintable(QStringLiteral("%1 px wide for the long name, %2 px without").arg(baker->width()).arg(bakerFit.width())));
        closeForm(baker);
        checkStored(8085, 5520, 1000, QStringLiteral("Baker with the long name"));

        QVERIFY(nameBooking(QStringLiteral("Planning")));
        baker = open(QStringLiteral("Baker, Tom"));
        QVERIFY(baker);
        VERIFY_SETTLED(sizeFault(baker), QStringLiteral("Baker: "));
        QTRY_COMPARE(baker->size(), bakerFit);
        QCOMPARE(nameList(baker)->columnWidth(NameColumn), bakerName);
        closeForm(baker);

        // Another person's window: at its own fit, each column its caption's or widest cell's
        // width where the user's is less.
        frmSelect *adams = open(QStringLiteral("Adams, Grace"));
        QVERIFY(adams);
        VERIFY_SETTLED(sizeFault(adams), QStringLiteral("Adams: "));
        activity = nameList(adams);
        for (int c = 0; c < activity->columnCount(); ++c)
            QCOMPARE(activity->columnWidth(c), std::max({Twips::toPixels(1000), widestCell(c),
                                                         activity->header()->sectionSizeHint(c)}));
        QVERIFY2(activity->header()->length() <= activity->viewport()->width(),
                 qPrintable(QStringLiteral("%1 px of columns in %2 px").arg(activity->header()->length()).arg(activity->viewport()->width())));

        // What the user makes is theirs: a larger window, the Name column dragged wider.
        const QSize resized = adams->size() + QSize(60, 40);
        adams->resize(resized);
        QTRY_COMPARE(adams->size(), resized);
        const int dragged = activity->columnWidth(NameColumn) + 50;
        activity->header()->resizeSection(NameColumn, dragged);
        closeForm(adams);
        checkStored(Twips::fromPixels(resized.width()), Twips::fromPixels(resized.height()), Twips::fromPixels(dragged),
                    QStringLiteral("Adams resized"));
        adams = open(QStringLiteral("Adams, Grace"));
        QVERIFY(adams);
        VERIFY_SETTLED(sizeFault(adams), QStringLiteral("Adams: "));
        QTRY_COMPARE(adams->size(), resized);
        QCOMPARE(nameList(adams)->columnWidth(NameColumn), dragged);
        closeForm(adams);
        DeskOnDemo::closeEverything();
        finish(main);
    }

    // The standard-note picker, as a reservation's confirmation window opens it (Notes page,
    // Event Standards), opens centred and in the same place each time, its frame wholly on
    // the screen: a click where its OK was meets OK again.
    void standardNotePickerOpenedAgain()
    {
        qint64 id = 0;
        {
            auto setup = m_site->openMain();
            QVERIFY(setup);
            addEventType(*setup, QStringLiteral("Meeting"));
            const QDateTime start = QDateTime::currentDateTime().addDays(1);
            id = addReservation(*setup, {.asset = 1, .start = start, .end = start.addSecs(3600), .name = "Planning", .last = "Adams", .first = "Grace", .eventType = "Meeting"});
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) "
                                                  "VALUES ('Coffee', 'Catering', 'Coffee for twelve', 0)")));
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO \"EventType/StandardNote\" (EventType, StandardNote) "
                                                  "VALUES ('Meeting', 'Coffee')")));
        }
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        Desk::frmConfirmation *confirmation =
            Desk::frmConfirmation::showFor(main, ReferenceLists::instance(), *dbMain(), int(id));
        QVERIFY(confirmation);
        QVERIFY(QTest::qWaitForWindowExposed(confirmation));
        auto *tabs = confirmation->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        auto *eventStandards = confirmation->findChild<QPushButton *>(QStringLiteral("cmdEventStdNotes"));
        QVERIFY(eventStandards && eventStandards->isVisible());
        QRect firstFrame;
        for (int opening = 1; opening <= 2; ++opening) {
            QString fault;
            QRect frame;
            ModalScript script;
            script.when(QStringLiteral("frmSelectStdNotes"), [&](QDialog *picker) {
                const QRect area = picker->screen()->availableGeometry();
                fault = settledFault([picker] { return placementFault(picker); });
                if (fault.isEmpty())
                    fault = settledFault([picker] { return centringFault(picker); });
                frame = ServerFrame(picker);
                if (fault.isEmpty() && !area.contains(frame))
                    fault = QStringLiteral("the picker's frame %1,%2 %3x%4 is not wholly on the screen's free area %5x%6")
                                .arg(frame.left())
                                .arg(frame.top())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(area.width())
                                .arg(area.height());
                QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            });
            QTest::mouseClick(eventStandards, Qt::LeftButton);
            QVERIFY2(script.done(), qPrintable(script.waitingFor()));
            if (opening == 1)
                firstFrame = frame;
            QCOMPARE(frame, firstFrame);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("opening %1: ").arg(opening) + fault));
        }
        confirmation->hide();
        finish(main);
    }

    // Help > Contents on a desktop with no browser to show the page: the box says so, and it
    // is the one word of it. Nothing goes to standard error, where Qt's own word that it
    // found no program to open the page with went.
    void helpWithoutABrowserSaysSoInItsBoxAlone()
    {
        QTemporaryDir noPrograms;
        QVERIFY(noPrograms.isValid());
        const QByteArrayList desktop{"PATH", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"};
        QList<std::pair<QByteArray, std::optional<QByteArray>>> before;
        for (const QByteArray &name : desktop) {
            before.append({name, qEnvironmentVariableIsSet(name.constData())
                                     ? std::optional<QByteArray>(qgetenv(name.constData()))
                                     : std::nullopt});
            qunsetenv(name.constData());
        }
        qputenv("PATH", QFile::encodeName(noPrograms.path()));
        const auto restore = qScopeGuard([&before] {
            for (const auto &[name, value] : before) {
                if (value)
                    qputenv(name.constData(), *value);
                else
                    qunsetenv(name.constData());
            }
        });
        QVERIFY(WriteDkrIni(QStringLiteral("Files"), QStringLiteral("Help"), QStringLiteral(DESKORA_SOURCE_DIR "/help")));
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main, settleMs()));

        static QStringList printed;
        static QtMessageHandler previous = nullptr;
        printed.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            printed.append(text);
            previous(type, context, text);
        });
        {
            const auto passOn = qScopeGuard([] { qInstallMessageHandler(previous); });
            m_prompt->expectMessage(Prompt::AnswerOk,
                                    QStringLiteral("No web browser could be started to show the help page. "
                                                   "Open this file in a web browser:\r\n" DESKORA_SOURCE_DIR "/help/dkmain.html"));
            main->findChild<QAction *>(QStringLiteral("mnuHelpChoice1"))->trigger();
        }
        QVERIFY(m_prompt->allAnswered());
        QCOMPARE(printed, QStringList());
        finish(main);
    }

    // Admin > Log Viewer takes the screen's width and most of its height, its frame and title
    // bar included, and no more.
    void theLogViewerLiesWithinTheScreen()
    {
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main, settleMs()));
        main->findChild<QAction *>(QStringLiteral("mnuAdminLog"))->trigger();
        auto *log = main->findChild<QDialog *>(QStringLiteral("frmLog"));
        QVERIFY(log);
        QVERIFY(QTest::qWaitForWindowExposed(log));
        VERIFY_SETTLED(overrunFault(log), QStringLiteral("the Log Viewer: "));
        VERIFY_SETTLED(placementFault(log), QStringLiteral("the Log Viewer: "));
        QCOMPARE(ServerFrame(log).width(), log->screen()->availableGeometry().width());
        log->reject();
        finish(main);
    }

    // The windows of the main window's menus show their whole titles in their frames, as the
    // window manager draws them (the same text as in a wide window's frame), at the size they
    // open at and at their least.
    void menuWindowsShowTheirWholeTitles_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("Admin > Extend Perm. Res.") << "mnuAdminExtend"
                                                   << "Extend Permanent Res.";
        QTest::newRow("Admin > Note Category") << "mnuAdminNote"
                                               << "Note Categories";
        QTest::newRow("Admin > Standard Notes") << "mnuAdminStdNotes"
                                                << "Select Standard Notes";
        QTest::newRow("Admin > Properties") << "mnuAdminProperties"
                                            << "Program Properties";
        QTest::newRow("Report > Conference Reports") << "mnuReportConf"
                                                     << "Report Creation";
    }
    void menuWindowsShowTheirWholeTitles()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main, settleMs()));
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        QAction *action = main->findChild<QAction *>(command);
        QVERIFY(action);
        // Drawn first: a window the command shows modally keeps any other from the keyboard.
        QString drawn, notDrawn;
        const QImage whole = WholeTitleText(title, &drawn, &notDrawn, settleMs());
        QVERIFY2(!whole.isNull(), qPrintable(notDrawn));
        QVERIFY(QTest::qWaitForWindowActive(main, settleMs()));
        // The window is looked at while it is up, also where the command shows it modally and
        // returns only once it is closed.
        QString fault = QStringLiteral("no window came"), shownTitle;
        bool looked = false;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *window = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && !w->inherits("QMenu") && w != ProgressWindow())
                    window = w;
            if (!window)
                return;
            poll.stop();
            shownTitle = window->windowTitle();
            fault = wholeTitleFault(window, whole, drawn);
            window->close();
            looked = true;
        });
        poll.start();
        action->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(looked, 4 * kSettleMs);
        QCOMPARE(shownTitle, title);
        QVERIFY2(fault.isEmpty(), qPrintable(shownTitle + QStringLiteral(": ") + fault));
        finish(main);
    }

    // The log-off's warnings come at the ticks whatever window is up, and stand in the
    // progress window, which takes no key: Admin > Properties, open as one comes, keeps the
    // keyboard, and what the user types goes on into it.
    void logoffWarningTakesNoKey()
    {
        ManualClock clock(At(2026, 3, 2, 9, 50));
        Clock::setInstance(&clock);
        const auto systemClock = qScopeGuard([] {
            ShowProgress(QString());
            Clock::setInstance(nullptr);
        });
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main, settleMs()));
        main->findChild<QAction *>(QStringLiteral("mnuAdminProperties"))->trigger();
        auto *properties = main->findChild<QDialog *>(QStringLiteral("frmExProperties"));
        QVERIFY(properties);
        QVERIFY(QTest::qWaitForWindowActive(properties, settleMs()));
        // The user types into its first field.
        QTest::keyClick(properties, Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([properties] {
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == properties;
        }));
        QWidget *typing = QApplication::focusWidget();

        clock.set(At(2026, 3, 2, 9, 57));
        auto *timer = main->findChild<QTimer *>(QStringLiteral("Timer1"));
        QSignalSpy due(timer, &QTimer::timeout);
        timer->start(0);
        QVERIFY(due.wait());
        timer->start(30000);
        QVERIFY(QTest::qWaitForWindowExposed(ProgressWindow()));
        QCOMPARE(ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("DKR is scheduled to shut down in 3 minutes"));
        // Time for the window manager to give the warning the keyboard, had it asked for it.
        QTest::qWait(500);
        QCOMPARE(QApplication::activeWindow(), properties);
        QCOMPARE(QApplication::focusWidget(), typing);
        QVERIFY(!AppControl::quitRequested());
        properties->reject();
        finish(main);
    }
};

QTEST_MAIN(tst_WindowFrames)
#include "tst_windowframes.moc"
