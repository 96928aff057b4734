// wherabout's window offscreen: tabs, a pick with the floor picture and its markers painted,
// the kiosk's keypad reservation and room choice, the idle cycle and the blink.

#include "Database.h"
#include "LocatorSettings.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "WatchedClock.h"
#include "frmMain.h"
#include "frmSelfRes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using Locator::frmMain;

class tst_LocatorWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<ScriptedPrompt> prompt;
    WatchedClock clock{At(2026, 3, 4, 10, 0)}; // Wednesday
    std::unique_ptr<frmMain> window;

    template<typename T>
    T *control(const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QAction *action(const char *key) { return control<QAction>(key); }
    // Answers the next modal dialog of the kiosk as a person at the keypad would.
    void keypadThenOk(const QString &digits, bool roomChoice)
    {
        QTimer::singleShot(0, this, [this, digits, roomChoice] {
            Locator::frmSelfRes *dialog = window->selfRes();
            for (const QChar digit : digits)
                dialog->findChild<QPushButton *>(QStringLiteral("cmdKeypad%1").arg(digit))->click();
            if (roomChoice)
                dialog->Option1->setChecked(true);
            dialog->Slider1->setValue(17);
            dialog->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        });
    }
    QImage drawFloor()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 4));
        p.drawRect(20, 20, 760, 560);
        return image;
    }

private slots:
    void init()
    {
        site = std::make_unique<TestDataDir>();
        ResetSettingsCaches();
        prompt = std::make_unique<ScriptedPrompt>();
        Clock::setInstance(&clock);
        clock.set(At(2026, 3, 4, 10, 0));
        std::unique_ptr<Database> db = site->openMain();
        addAsset(*db, {.id = 257, .name = "Desk 257", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 250}, {"LocationY", 500}}});
        addAsset(*db, {.id = 258, .name = "Desk 258", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 750}, {"LocationY", 500}}});
        addAssetEventType(*db, 257, "Hoteling");
        addAssetEventType(*db, 258, "Hoteling");
        addPerson(*db, {.last = "Adams", .first = "Ann", .eventType = "Hoteling", .asset = 257, .more = {{"ID", 42}}});
        addPerson(*db, {.last = "Berg", .first = "Bo", .more = {{"ID", 7}}});
        addReservation(*db, {.asset = 258, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 18), .name = "Berg, Bo", .last = "Berg", .first = "Bo"});
        QVERIFY(drawFloor().save(site->dataDir() + "/level1.png"));
        QVERIFY(site->writeDataFile("level0.bmp", "not a picture"));
        LocatorSettings::write(LocatorKeys::NumLevels, 1);
        LocatorSettings::setLevelPicture(0, site->dataDir() + "/missing.png");
        LocatorSettings::setLevelPicture(1, site->dataDir() + "/level1.png");
        LocatorSettings::write(LocatorKeys::LocLevel, 1);
        LocatorSettings::write(LocatorKeys::LocX, 500);
        LocatorSettings::write(LocatorKeys::LocY, 900);
        LocatorSettings::write(LocatorKeys::DefX, 100);
        LocatorSettings::write(LocatorKeys::DefY, 100);
        LocatorSettings::write(LocatorKeys::EnabledReserve, 1);

        window = std::make_unique<frmMain>(true);
        window->setLog(LocatorLog(site->root() + "/w.Log", site->root() + "/w2.Log"));
        prompt->expectMessage(Prompt::AnswerOk, "missing.png Cannot be Loaded");
        QVERIFY(window->load());
        window->resize(900, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        Clock::setInstance(nullptr);
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
        prompt.reset();
        site.reset();
    }

    void kioskModeFromTheCommandLine()
    {
        QVERIFY(frmMain::isKiosk({"wherabout", "K"}));
        QVERIFY(frmMain::isKiosk({"wherabout", "xKy"}));
        QVERIFY(!frmMain::isKiosk({"wherabout", "k"}));
        QVERIFY(!frmMain::isKiosk({"K"})); // the program's own name does not count
        QVERIFY(window->windowTitle().isEmpty());
    }

    void pickShowsThePlaceWithMarkers()
    {
        window->selectTab(2);
        auto *list = control<QListWidget>("ListView1");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Berg, Bo"));
        QVERIFY(list->y() >= 0);
        window->pick("Berg, Bo");
        QVERIFY(list->y() < 0); // out of view
        auto *there = control<QLabel>("cmdThere");
        auto *here = control<QLabel>("cmdHere");
        QVERIFY(there->isVisible());
        QVERIFY(here->isVisible());
        QCOMPARE(control<QLabel>("lblThere")->text(), QStringLiteral("Desk 258"));
        QCOMPARE(control<QLabel>("picLabel")->text(), QStringLiteral("Berg, Bo\nDesk 258"));
        // The marker's centre lies on the room's point: 750, 500 of the map.
        auto *map = control<QWidget>("picMap");
        const QPoint centre = there->geometry().center();
        QVERIFY(qAbs(centre.x() - map->width() * 3 / 4) <= 2);
        QVERIFY(qAbs(centre.y() - map->height() / 2) <= 2);
        // Painted: the red marker shows on the floor picture.
        const QImage shot = window->grab().toImage();
        const QPoint onScreen = there->mapTo(window.get(), there->rect().center());
        const QColor pixel = shot.pixelColor(onScreen * shot.devicePixelRatio());
        QVERIFY2(pixel.red() > 200 && pixel.green() < 80, qPrintable(pixel.name()));
        // Bo holds a reservation: Vacate is offered, Reserve not.
        QVERIFY(action("Vacate")->isVisible());
        QVERIFY(!action("Reserve")->isVisible());
        // The blink flips the marker; a reset stops it hidden.
        window->timer2Tick();
        QVERIFY(!there->isVisible());
        window->timer2Tick();
        QVERIFY(there->isVisible());
        window->ResetMain();
        window->timer2Tick();
        QVERIFY(!there->isVisible());
        QVERIFY(!action("Office")->isEnabled());
        QVERIFY(!action("Vacate")->isVisible());
    }

    void idleReturnsToTheStartView()
    {
        window->selectTab(2);
        window->pick("Berg, Bo");
        window->timer1Tick(); // marks idle
        QVERIFY(control<QLabel>("cmdThere")->isVisible());
        window->timer1Tick(); // acts
        QVERIFY(control<QLabel>("cmdThere")->isHidden());
        QCOMPARE(LocatorSettings::text(LocatorKeys::NotifyIdle), QStringLiteral("1"));
    }

    void reserveFromProfileWithTheKeypad()
    {
        window->selectTab(1);
        window->pick("Adams, Ann");
        QVERIFY(action("Reserve")->isVisible());
        keypadThenOk("042", false);
        window->toolbarCommand(7);
        const DbRow row = site->openMain()->select("SELECT * FROM Reservation WHERE Asset = 257").first();
        QCOMPARE(row.dateTime("End"), At(2026, 3, 4, 17));
        QCOMPARE(window->current()->Asset, qint16(257));
        QVERIFY(!action("Reserve")->isEnabled());
        QVERIFY(control<QLabel>("cmdThere")->isVisible());
        QCOMPARE(control<QLabel>("lblThere")->text(), QStringLiteral("Desk 257"));
    }

    void roomChoiceOnTheFloorPlan()
    {
        window->selectTab(1);
        window->pick("Adams, Ann");
        keypadThenOk("42", true);
        window->toolbarCommand(7);
        QList<QPushButton *> shown = window->shownRoomButtons();
        QCOMPARE(shown.size(), 1); // 258 is held
        QCOMPARE(shown.first()->property("Tag").toString(), QStringLiteral("Desk 257"));
        // A pick elsewhere before the touch: the room still goes to Ann, until 17:00.
        window->selectTab(2);
        window->pick("Berg, Bo");
        QCOMPARE(window->shownRoomButtons().size(), 1);
        shown.first()->click();
        QVERIFY(window->shownRoomButtons().isEmpty());
        const DbRow row = site->openMain()->select("SELECT * FROM Reservation WHERE Asset = 257").first();
        QCOMPARE(row.text("Name"), QStringLiteral("Adams, Ann"));
        QCOMPARE(row.dateTime("End"), At(2026, 3, 4, 17));
    }

    void wrongCodeBlocksForItsTime()
    {
        window->selectTab(1);
        window->pick("Adams, Ann");
        keypadThenOk("41", false);
        window->toolbarCommand(7);
        // "ID Does not Match" stood five seconds on the clock; nothing was booked.
        QCOMPARE(clock.now(), At(2026, 3, 4, 10, 0, 5));
        QVERIFY(site->openMain()->select("SELECT * FROM Reservation WHERE Asset = 257").isEmpty());
    }
};

QTEST_MAIN(tst_LocatorWindow)
#include "tst_locatorwindow.moc"
