/*
 * Loads the demo data into a new site, brings the main window up at a fixed size with a location
 * selected, and saves its image. The checks before the grab make sure that the picture shows a
 * filled list.
 */
#include "frmMain.h"

#include "Database.h"
#include "ExInits.h"
#include "Schema.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"

#include <QDir>
#include <QListWidget>
#include <QTest>

using Desk::frmMain;

// The main window on the demo site, as the user first meets it: the picture is left beside
// the test program (and where DESKORA_SCREENSHOT names a file) for the documentation.
class tst_MainWindowPicture : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowOnTheDemoSite()
    {
        const QString source = QStringLiteral(DESKORA_SOURCE_DIR);
        TestDataDir site;
        QVERIFY(site.isValid());
        // Has to run before the window loads, since the lists are read from the database then.
        const Outcome loaded =
            Schema::loadScript(site.databasePath(), QDir(source).filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        ScriptedPrompt prompt;

        frmMain window;
        QVERIFY(window.load());
        window.show();
        // A maximized or full-screen state would override the size set next.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1000, 640);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Form_Activate();
        window.selectTab(27);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        QVERIFY(list->count() > 20);
        const QList<QListWidgetItem *> desks = list->findItems(QStringLiteral("Desk N-03"), Qt::MatchExactly);
        // The picture needs one definite item to select.
        QCOMPARE(desks.size(), 1);
        list->setCurrentItem(desks.first());
        QVERIFY(window.inTrayCount() >= 1);
        QVERIFY(prompt.problems().isEmpty());

        // The widget draws itself into the image, so other windows on the screen do not get into
        // it.
        const QImage picture = window.grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(QCoreApplication::applicationDirPath() + QStringLiteral("/main-window.png")));
        const QString wanted = qEnvironmentVariable("DESKORA_SCREENSHOT");
        // Without the variable, just the copy beside the program is written.
        if (!wanted.isEmpty())
            QVERIFY(picture.save(wanted));
        CloseAllDatabases();
    }
};

QTEST_MAIN(tst_MainWindowPicture)
#include "tst_mainwindow_picture.moc"
