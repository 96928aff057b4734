// The kiosk on a freshly made demo site starts without a single question or error box and
// shows the floors, the people, the rooms and the keypad.

#include "DemoSite.h"
#include "LocatorLog.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "frmMain.h"
#include "frmSelfRes.h"
#include "LocatorStart.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Locator::frmMain;

class tst_KioskDemo : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheDemo()
    {
        DemoSite demo;
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        // As the README starts it: DKR.INI and the per-user store of the demo.
        demo.use();
        ScriptedPrompt prompt; // nothing expected: any box fails the test

        // As wherabout starts it at a kiosk.
        std::unique_ptr<frmMain> started(Locator::StartLocator({"wherabout", "K"}, [&demo](frmMain &main) {
            main.setLog(LocatorLog(QDir(demo.root()).filePath("w.Log"), QDir(demo.root()).filePath("w2.Log")));
        }));
        QVERIFY(started);
        frmMain &window = *started;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
        QCOMPARE(window.levels(), 2);
        for (int level = 0; level <= 2; ++level) {
            auto *picture = window.findChild<QLabel *>(QStringLiteral("imgMain%1").arg(level));
            QVERIFY(picture);
            QVERIFY2(picture->pixmap().width() > 370, qPrintable(QString::number(level))); // the demo's, not the built-in one
        }

        auto *list = window.findChild<QListWidget *>("ListView1");
        window.selectTab(28);
        QVERIFY2(list->count() >= 10, qPrintable(QString::number(list->count()))); // rooms
        window.selectTab(1);
        QVERIFY(!list->findItems("Adams, Grace", Qt::MatchExactly).isEmpty()); // people
        window.pick("Adams, Grace");
        QAction *reserve = window.findChild<QAction *>("Reserve");
        QAction *vacate = window.findChild<QAction *>("Vacate");
        QVERIFY(reserve->isVisible() || vacate->isVisible());
        // A room of the demo: its marker lies on the floor picture shown, which fills the map.
        window.selectTab(28);
        window.pick(list->item(0)->text());
        auto *there = window.findChild<QLabel *>("cmdThere");
        QVERIFY(there->isVisible());
        auto *map = window.findChild<QWidget *>("picMap");
        const QLabel *floor = nullptr;
        for (auto *picture : map->findChildren<QLabel *>(QRegularExpression("^imgMain\\d+$")))
            if (picture->isVisible() && picture->objectName() != "imgMain0")
                floor = picture;
        QVERIFY(floor);
        QCOMPARE(floor->geometry(), map->rect());
        QVERIFY(floor->geometry().contains(there->geometry().center()));
        window.selectTab(1);
        window.pick("Adams, Grace");

        // The keypad: ten digits, the code typed shows in the ID box.
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            Locator::frmSelfRes *dialog = window.selfRes();
            shown = dialog->isVisible();
            for (int digit = 0; digit <= 9; ++digit)
                QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("cmdKeypad%1").arg(digit)));
            dialog->findChild<QPushButton *>("cmdKeypad1")->click();
            dialog->findChild<QPushButton *>("cmdKeypad0")->click();
            QCOMPARE(dialog->code(), QStringLiteral("10"));
            dialog->findChild<QPushButton *>("Command3")->click(); // Cancel
        });
        if (reserve->isVisible()) {
            window.toolbarCommand(7);
            QVERIFY(shown);
        }
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    }
};

QTEST_MAIN(tst_KioskDemo)
#include "tst_kioskdemo.moc"
