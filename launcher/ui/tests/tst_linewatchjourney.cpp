// linewatch ACKI on a fresh demo, started as its main() starts it: the splash's start-up,
// the four lines in the monitor, and an answer of the switch interface dropped into the
// data directory called back at the monitor's 5-second tick (given here, not waited for).

#include "../../../callforward/tests/RequestFiles.h"

#include "BuildTree.h"
#include "DemoSite.h"
#include "HelpOpened.h"
#include "IniFile.h"
#include "LineMonitor.h"
#include "LinewatchProgram.h"
#include "ScreenImage.h"
#include "SimulatedLine.h"
#include "TestFixture.h"
#include "WindowCheck.h"
#include "frmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QDialog>
#include <QAction>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

class tst_LinewatchJourney : public QObject
{
    Q_OBJECT

private slots:
    // Each run starts linewatch anew: what an earlier run's windows left behind (the quit
    // its walk asked for) is forgotten first.
    void init() { TestFixture::forgetProgramQuit(); }
    void fourLinesAndACallBack();
    void callBackLineJudgesTheFolderDkrIniNamesNow_data();
    void callBackLineJudgesTheFolderDkrIniNamesNow();
    void windowsWalked();
};

void tst_LinewatchJourney::fourLinesAndACallBack()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();

    // The prompt files lie beside the programs.
    Linewatch::LinewatchProgram program(BuildTree::programFolder());
    QVERIFY(program.start(QStringLiteral("ACKI")));
    Linewatch::frmMain *window = program.window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // One row a line, in the order of the command line's letters, each waiting for its work.
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lstInstances"));
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->topLevelItemCount(), 4);
    QStringList rows;
    for (int i = 0; i < 4; ++i)
        rows << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1);
    QCOMPARE(rows, (QStringList{"1 Advance 1", "2 Phone Change Callback - Line 2", "3 Check In 3", "4 Immediate 4"}));
    const QRect listArea(list->mapTo(window, QPoint()), list->size());
    QTRY_VERIFY(DarkPixels(ShownImage(window->windowHandle()), listArea) > 200);
    // The log below says each line's start.
    auto *log = window->findChild<QPlainTextEdit *>(QStringLiteral("txtLog"));
    QVERIFY(log);
    QVERIFY(log->isVisible());
    for (const char *started : {"1: Allocating Line 1", "2: Allocating Line 2", "4: Allocating Line 4", "3: Waiting for 1st call"})
        QVERIFY2(log->toPlainText().contains(QLatin1String(started)), qPrintable(log->toPlainText()));
    // F1 opens linewatch's own help page.
    const QList<QUrl> help = HelpOpenedByKey(list);
    QCOMPARE(help.size(), 1);
    QCOMPARE(help.first().fileName(), QStringLiteral("linewatch.html"));
    QVERIFY(QFileInfo::exists(QStringLiteral(DESKORA_SOURCE_DIR "/help/linewatch.html")));
    QCOMPARE(window->timer()->interval(), 5000);
    QVERIFY(window->timer()->isActive());

    // An answer file written whole into the data directory: the next tick gives it to the
    // call-back line, which calls the person and disposes of it.
    const QString answer = QDir(demo.dataDir()).filePath(QStringLiteral("S0000001.ANS"));
    QVERIFY(WriteFile(answer, "[CHECKIN]\nUser Extension=4101\nDesk Extension=4003\nResult=OK\n"));
    window->Timer1_Timer();
    // The line claims the file (renamed to a ".claimed" name) before it calls, and disposes
    // of the claim after the call: only when both are gone has it dialled.
    const QDir data(demo.dataDir());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(answer) && data.entryList({QStringLiteral("*.claimed")}, QDir::Files).isEmpty(),
                             30000);
    // The lines stopped, what the call-back line dialled is read.
    program.service().stopAll();
    SimulatedLine *line = program.board().line(2);
    QVERIFY(line);
    QCOMPARE(line->dialled(), QStringList{"4101"});
}

// The call-back line judges DKR.INI's data folder at every check, as the start judged its own,
// in the order the fault comes: a folder named there before the line's first check, one named
// after the line worked in the site's folder, and the site's folder itself opened to others
// while the line works in it. A folder others may write is never worked in (an answer file
// left there neither claimed nor called back), the refusal told once while it stays so; once
// mended, the site's folder serves again. The line runs across the change, the monitor's tick
// given here (its own timer stopped, so that no tick comes between).
void tst_LinewatchJourney::callBackLineJudgesTheFolderDkrIniNamesNow_data()
{
    QTest::addColumn<bool>("workedFirst"); // an answer called back from the site's folder first
    QTest::addColumn<bool>("opened");      // the site's folder made writable by others; else another named
    QTest::newRow("another folder named before the first check") << false << false;
    QTest::newRow("another folder named after the line worked") << true << false;
    QTest::newRow("the site's folder opened to others after the line worked") << true << true;
}

void tst_LinewatchJourney::callBackLineJudgesTheFolderDkrIniNamesNow()
{
    QFETCH(bool, workedFirst);
    QFETCH(bool, opened);
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    Linewatch::LinewatchProgram program(BuildTree::programFolder());
    QVERIFY(program.start(QStringLiteral("C")));
    Linewatch::frmMain *window = program.window();
    QVERIFY(window);
    window->timer()->stop();
    auto *log = window->findChild<QPlainTextEdit *>(QStringLiteral("txtLog"));
    QVERIFY(log);
    SimulatedLine *line = program.board().line(1);
    QVERIFY(line);
    const QString data = demo.dataDir();
    // One whole check of the line's: the monitor's tick sends the call-back line its check only
    // once the line is idle with no command queued or being handled, so the tick here waits for
    // that (the line may still be on the check before, the more so on a loaded machine), and
    // the check is over when the line is so again (it runs on the line's own thread: a change
    // the test makes next must not come while it runs).
    const auto check = [&program, window] {
        const auto ready = [&program] {
            const QList<VoiceService::InstanceInfo> all = program.service().instances();
            return std::any_of(all.cbegin(), all.cend(), &Linewatch::LineMonitor::isIdleCallBack);
        };
        if (!QTest::qWaitFor(ready, 30000))
            return false;
        window->Timer1_Timer();
        return QTest::qWaitFor(ready, 30000);
    };
    // An answer is taken once it and its claim are gone: the line has called back then.
    const auto takenFromData = [&data](const QString &answer) {
        return !QFile::exists(answer) && QDir(data).entryList({QStringLiteral("*.claimed")}, QDir::Files).isEmpty();
    };

    QStringList dialled;
    if (workedFirst) {
        const QString first = QDir(data).filePath(QStringLiteral("S0000001.ANS"));
        QVERIFY(WriteFile(first, "[CHECKIN]\nUser Extension=4101\nDesk Extension=4003\nResult=OK\n"));
        QVERIFY(check());
        QTRY_VERIFY_WITH_TIMEOUT(takenFromData(first), 30000);
        dialled << QStringLiteral("4101");
    }

    // The folder refused, and an answer left in it (by root: its owner is not what is judged).
    IniFile dkrIni(QDir(demo.windowsDir()).filePath(QStringLiteral("DKR.INI")));
    QString refusedFolder = data;
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(data).constData(), &before), 0);
    if (opened) {
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), (before.st_mode & 07777) | S_IWOTH), 0);
    } else {
        refusedFolder = QDir(demo.root()).filePath(QStringLiteral("open-to-all"));
        QVERIFY(QDir().mkpath(refusedFolder));
        QCOMPARE(::chmod(QFile::encodeName(refusedFolder).constData(), 0777), 0);
        QVERIFY(dkrIni.setValue(QStringLiteral("Files"), QStringLiteral("Database"), refusedFolder));
    }
    const auto entries = [&refusedFolder] {
        QStringList names = QDir(refusedFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };
    QStringList refusedAfter = entries() << QStringLiteral("S0000009.ANS");
    refusedAfter.sort();
    const QString planted = QDir(refusedFolder).filePath(QStringLiteral("S0000009.ANS"));
    QVERIFY(WriteFile(planted, "[CHECKIN]\nUser Extension=4999\nDesk Extension=4003\nResult=OK\n"));
    QVERIFY(check());
    // The line goes on, and says so: not to start linewatch again.
    const QString refused = QStringLiteral("Data Folder Refused: The data folder %1 may not be used: users outside "
                                           "the site may write it. Mend it with \"chmod o-w %1\" (its owner or root): "
                                           "the program goes on by itself once it is mended.")
                                .arg(QDir::cleanPath(refusedFolder));
    QTRY_VERIFY2_WITH_TIMEOUT(log->toPlainText().contains(refused), qPrintable(log->toPlainText()), 30000);
    QVERIFY(check()); // told once while it stays so

    // Mended, the site's folder serves again: its next answer (named before the one left while
    // it was refused, and the line takes one at each check) is called back.
    if (opened)
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), before.st_mode & 07777), 0);
    else
        QVERIFY(dkrIni.setValue(QStringLiteral("Files"), QStringLiteral("Database"), data));
    const QString answer = QDir(data).filePath(QStringLiteral("S0000002.ANS"));
    QVERIFY(WriteFile(answer, "[CHECKIN]\nUser Extension=4102\nDesk Extension=4003\nResult=OK\n"));
    QVERIFY(check());
    QTRY_VERIFY_WITH_TIMEOUT(takenFromData(answer), 30000);
    dialled << QStringLiteral("4102");
    program.service().stopAll();

    QCOMPARE(log->toPlainText().count(refused), 1);
    QVERIFY(QFile::exists(planted));
    QCOMPARE(entries(), refusedAfter);
    QCOMPARE(line->dialled(), dialled);
}

// Every window linewatch's menus open is usable at the size it is given and at its least.
void tst_LinewatchJourney::windowsWalked()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    Linewatch::LinewatchProgram program(BuildTree::programFolder());
    QVERIFY(program.start(QStringLiteral("ACKI")));
    QVERIFY(QTest::qWaitForWindowExposed(program.window()));
    // The options dialog, as its menu item opens it, on each of its tabs.
    QStringList optionFaults{QStringLiteral("the options dialog did not open")};
    QTimer::singleShot(0, [&optionFaults] {
        if (auto *options = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            optionFaults = WindowCheck::WindowFaultsAtBothSizes(options);
            options->reject();
        }
    });
    auto *options = program.window()->findChild<QAction *>(QStringLiteral("mnuOptions"));
    QVERIFY(options && options->isEnabled());
    options->trigger();
    QVERIFY2(optionFaults.isEmpty(), qPrintable(optionFaults.join(QLatin1Char('\n'))));
    const WindowCheck::WalkReport report = WindowCheck::WalkWindow(program.window(), {.skip = {QStringLiteral("Exit")}});
    QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join(QLatin1Char('\n'))));
    QVERIFY2(!report.opened.isEmpty(), "no window opened");
}

QTEST_MAIN(tst_LinewatchJourney)
#include "tst_linewatchjourney.moc"
