#include "AppControl.h"
#include "Database.h"
#include "DemoSite.h"
#include "DeskStart.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "ProgramStart.h"
#include "ScriptedPrompt.h"
#include "WindowCheck.h"
#include "frmMain.h"
#include "frmSelect.h"

#include <QAction>
#include <QListWidget>
#include <QPointer>
#include <QTest>

using Desk::frmMain;

// dkmain as a user meets it: started as main() starts it, on the demo as the demo script
// makes it, every window its menus, tool bars and buttons open checked for controls a user
// cannot see or reach.
class tst_JourneyDkmain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }
    void cleanup()
    {
        // Closing one window may take others with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(windows))
            if (w)
                w->close();
        CloseAllDatabases();
    }

    // The main window's commands and the windows they open, and the window of a record of
    // each kind opened from the main list with the windows its commands open.
    void everyWindowHoldsItsControls_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("reached"); // windows the walk must have opened, among others

        QTest::newRow("the main window")
            << 0 << QString()
            << QStringList{QStringLiteral("frmAddPerson"), QStringLiteral("frmQuickReport"), QStringLiteral("frmScmain"),
                           QStringLiteral("frmExtend"), QStringLiteral("frmLog"), QStringLiteral("frmExProperties")};
        QTest::newRow("a person") << 2 << QStringLiteral("Baker, Tom")
                                  << QStringList{QStringLiteral("frmReservation"), QStringLiteral("frmConfirmation"),
                                                 QStringLiteral("frmWorkRequest")};
        QTest::newRow("a location") << 27 << QStringLiteral("Desk N-01")
                                    << QStringList{QStringLiteral("frmAutoNotes")};
        QTest::newRow("an organization") << 29 << QStringLiteral("Finance") << QStringList{QStringLiteral("frmSelectValues")};
    }
    void everyWindowHoldsItsControls()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(QStringList, reached);

        DemoSite demo;
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        demo.use();
        AppControl::reset();
        ScriptedPrompt prompt;
        frmMain *main = Desk::StartDesk();
        QVERIFY2(main, qPrintable(prompt.problems().join(QLatin1Char('\n'))));
        QVERIFY(QTest::qWaitForWindowExposed(main));

        WindowCheck::WalkOptions options;
        options.skip = {QStringLiteral("mnuFileExit"), QStringLiteral("mnuFileReopen")};
        QWidget *walked = main;
        if (!record.isEmpty()) {
            main->selectTab(tab);
            auto *list = main->findChild<QListWidget *>(QStringLiteral("ListView1"));
            const QList<QListWidgetItem *> found = list->findItems(record, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            list->setCurrentItem(found.first());
            auto *open = main->findChild<QAction *>(QStringLiteral("mnuEditOpen"));
            QVERIFY(open && open->isEnabled());
            open->trigger();
            const QList<frmSelect *> forms = main->windows()->selectForms();
            QCOMPARE(forms.size(), 1);
            walked = forms.first();
            QVERIFY(QTest::qWaitForWindowExposed(walked));
            options.skip << QStringLiteral("mnuEdit_1") << QStringLiteral("Toolbar1_Close");
            options.depth = 3;
        }
        const WindowCheck::WalkReport report = WindowCheck::WalkWindow(walked, options);
        const QString opened = report.opened.join(QLatin1Char('\n'));
        for (const QString &window : std::as_const(reached))
            QVERIFY2(opened.contains(QStringLiteral(" > ") + window), qPrintable(window + QStringLiteral(" not among:\n") + opened));
        QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join(QLatin1Char('\n'))));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_JourneyDkmain)
#include "tst_journey_dkmain.moc"
