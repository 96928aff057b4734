// wherabout's window offscreen: tabs, a pick with the floor picture and its markers painted,
// the kiosk's keypad reservation, room choice and vacate, the idle cycle and the blink, the
// pop-up menu and the properties, the load's error box, the touch-screen sizes, the
// information box, storage and assistant, and the printed map.

#include "AppControl.h"
#include "Database.h"
#include "FloorGeometry.h"
#include "Shutdown.h"
#include "Twips.h"
#include "frmInfo.h"
#include "frmProperties.h"
#include "KioskDialog.h"
#include "frmSelfVacate.h"
#include "IniFile.h"
#include "LocatorSettings.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "TimedMessage.h"
#include "WatchedClock.h"
#include "frmMain.h"
#include "frmSelfRes.h"
#include "LocatorImages.h"
#include "LocatorStart.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sys/stat.h>

using Locator::frmMain;

class tst_LocatorWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<TestFixture> fixture;
    ScriptedPrompt *prompt = nullptr;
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
                dialog->findChild<QRadioButton *>("Option1_1")->setChecked(true);
            dialog->findChild<QSlider *>("Slider1")->setValue(17);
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
        fixture = std::make_unique<TestFixture>(clock);
        prompt = &fixture->prompt;
        clock.set(At(2026, 3, 4, 10, 0));
        std::unique_ptr<Database> db = site->openMain();
        addAsset(*db, {.id = 257, .name = "Desk 257", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 250}, {"LocationY", 500}}});
        addAsset(*db, {.id = 258, .name = "Desk 258", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 750}, {"LocationY", 500}}});
        addAssetEventType(*db, 257, "Hoteling");
        addAssetEventType(*db, 258, "Hoteling");
        addPerson(*db, {.last = "Adams", .first = "Ann", .eventType = "Hoteling", .asset = 257, .more = {{"ID", 42}, {"SecretaryLast", "Berg"}, {"SecretaryFirst", "Bo"}, {"Storage", "Cabinet 3"}, {"StorageLvl", 1}, {"StorageX", 100}, {"StorageY", 200}, {"Phone", "555-0101"}, {"Extension", "101"}}});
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

        openWindow();
    }

private:
    // The kiosk as wherabout's start shows it: the splash, the load, the window maximised.
    void openWindow(bool expectMissing = true)
    {
        if (expectMissing)
            prompt->expectMessage(Prompt::AnswerOk, "missing.png Cannot be Loaded");
        window.reset(Locator::StartLocator({"wherabout", "K"}, [this](frmMain &main) {
            main.setLog(LocatorLog(site->root() + "/w.Log", site->root() + "/w2.Log"));
        }));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::sendPostedEvents();
    }
    // The main window loaded on its own, without the splash before it.
    void loadWindow()
    {
        window = std::make_unique<frmMain>(true);
        window->setLog(LocatorLog(site->root() + "/w.Log", site->root() + "/w2.Log"));
        prompt->expectMessage(Prompt::AnswerOk, "missing.png Cannot be Loaded");
        QVERIFY(window->load());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The markers of the place shown lie on the floor picture at the place's thousandths:
    // the blinking one at (x, y), "You are Here" at (hereX, hereY).
    void markersLieOnThePicture(int level, int x, int y, int hereX, int hereY)
    {
        auto *picture = control<QLabel>(qPrintable(QStringLiteral("imgMain%1").arg(level)));
        auto *map = control<QWidget>("picMap");
        QVERIFY(picture->isVisible());
        QCOMPARE(picture->geometry(), map->rect());
        QVERIFY2(map->width() > 400 && map->height() > 300, qPrintable(QStringLiteral("%1x%2").arg(map->width()).arg(map->height())));
        const auto lies = [picture](QLabel *marker, int at, int down) {
            QVERIFY(marker->isVisible() || marker->objectName() == "cmdThere");
            const QPoint centre = marker->geometry().center();
            QVERIFY2(picture->geometry().contains(centre), qPrintable(marker->objectName()));
            QVERIFY2(qAbs(centre.x() - picture->width() * at / 1000) <= 2 && qAbs(centre.y() - picture->height() * down / 1000) <= 2,
                     qPrintable(QStringLiteral("%1 at %2,%3 on %4x%5")
                                    .arg(marker->objectName())
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(picture->width())
                                    .arg(picture->height())));
        };
        lies(control<QLabel>("cmdThere"), x, y);
        lies(control<QLabel>("cmdHere"), hereX, hereY);
        // Painted: the red marker shows over the floor.
        const QImage shot = window->grab().toImage();
        auto *there = control<QLabel>("cmdThere");
        const QPoint onScreen = there->mapTo(window.get(), there->rect().center());
        const QColor pixel = shot.pixelColor(onScreen * shot.devicePixelRatio());
        QVERIFY2(!there->isVisible() || (pixel.red() > 200 && pixel.green() < 80), qPrintable(pixel.name()));
    }
    // Runs `answer` on the modal dialog that `open` shows.
    template<typename Dialog>
    void withModal(const std::function<void(Dialog *)> &answer, const std::function<void()> &open)
    {
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            answer(dialog);
        });
        open();
        QVERIFY2(seen, "the dialog was not shown");
    }
    // Red pixels of an image, as the share of its width and height where their middle lies.
    static QPointF redMiddle(const QImage &image)
    {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        return n ? QPointF(sx / n / image.width(), sy / n / image.height()) : QPointF(-1, -1);
    }
private slots:
    void cleanup()
    {
        window.reset();
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
        fixture.reset();
        site.reset();
    }

    // The window's own check as it loads comes after the splash's, and is still the start:
    // nothing waits on it, so a hold placed between the two stops the start through the event
    // loop, not at once as a check while the program runs would.
    void aHoldAsTheWindowLoadsStopsTheStart()
    {
        window.reset();
        int endedAtOnce = 0;
        AppControl::setEndHandler([&endedAtOnce](int) { ++endedAtOnce; });
        const auto noHandler = qScopeGuard([] {
            AppControl::setEndHandler({});
            TestFixture::forgetProgramQuit();
        });
        std::unique_ptr<frmMain> started(Locator::StartLocator({"wherabout", "K"}, [this](frmMain &main) {
            main.setLog(LocatorLog(site->root() + "/w.Log", site->root() + "/w2.Log"));
            QVERIFY(site->writeDataFile("HOLD.TXT", "Backup"));
        }));
        QVERIFY(!started);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(endedAtOnce, 0);
        QVERIFY(!AppControl::ending());
    }

    void kioskModeFromTheCommandLine()
    {
        QVERIFY(frmMain::isKiosk({"wherabout", "K"}));
        QVERIFY(frmMain::isKiosk({"wherabout", "xKy"}));
        QVERIFY(!frmMain::isKiosk({"wherabout", "k"}));
        QVERIFY(!frmMain::isKiosk({"K"})); // the program's own name does not count
        QVERIFY(window->windowTitle().isEmpty());
    }

    // A floor picture in a folder that others may write, which dkfloors refuses to draw into,
    // is not shown: anyone could have put a picture of their own there. It is told as a
    // picture that cannot be loaded, with why, and the level stays bare until the next start,
    // which the refusal says.
    void pictureOfAFolderOthersMayWriteIsNotLoaded()
    {
        window.reset();
        const QString floors = site->root() + "/floors";
        QVERIFY(QDir().mkpath(floors));
        QVERIFY(QFile::copy(site->dataDir() + "/level1.png", floors + "/level1.png"));
        QCOMPARE(::chmod(QFile::encodeName(floors).constData(), 0777), 0);
        LocatorSettings::setLevelPicture(1, floors + "/level1.png");
        prompt->expectMessage(Prompt::AnswerOk, "missing.png Cannot be Loaded");
        prompt->expectMessage(Prompt::AnswerOk,
                              floors + "/level1.png Cannot be Loaded: The pictures folder " + floors
                                  + " may not be used: users outside the site may write it. Mend it with \"chmod o-w "
                                  + floors + "\" (its owner or root), then start the program again.");
        openWindow(false);
        QVERIFY(control<QLabel>("imgMain1")->pixmap().isNull());

        // Mended, the same picture is shown at the next start.
        window.reset();
        QCOMPARE(::chmod(QFile::encodeName(floors).constData(), 0755), 0);
        openWindow();
        QVERIFY(!control<QLabel>("imgMain1")->pixmap().isNull());
    }

    void pickShowsThePlaceWithMarkers()
    {
        window->selectTab(2);
        auto *list = control<QListWidget>("ListView1");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Berg, Bo"));
        QVERIFY(list->isVisible());
        window->pick("Berg, Bo");
        QVERIFY(list->isHidden()); // out of view, and out of the keyboard's way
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

    // While a timed message shows, the minute timer neither returns the kiosk to its start
    // view nor reloads the lists, however often it runs: the person reading the message
    // finds the window as it was.
    void timedMessageHoldsTheMinuteTimer_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("seconds");
        QTest::newRow("another ID") << "41" << 5;
        QTest::newRow("no person with the ID") << "42 gone" << 48;
        QTest::newRow("hold") << "hold" << 64;
    }
    void timedMessageHoldsTheMinuteTimer()
    {
        QFETCH(QString, cause);
        QFETCH(int, seconds);
        // Every idle tick would reload.
        LocatorSettings::write(LocatorKeys::Minutes, 0);
        LocatorSettings::write(LocatorKeys::SuspendBefore, 0);
        LocatorSettings::write(LocatorKeys::SuspendAfter, 23);
        window->selectTab(1);
        window->pick("Adams, Ann");
        QVERIFY(action("Phones")->isEnabled());
        const QString caption = control<QLabel>("picLabel")->text();
        QVERIFY(!caption.isEmpty());
        addPerson(*site->openMain(), {.last = "Cole", .first = "Cy"});
        if (cause == "hold") {
            QVERIFY(site->writeDataFile("HOLD.TXT", "Backup"));
        } else {
            // The window's check of the code passes; the database knows her by another ID.
            if (cause == "42 gone")
                QVERIFY(site->openMain()->execute("UPDATE Person SET ID = 43 WHERE LastName = 'Adams'"));
            keypadThenOk(cause.left(2), false);
        }
        int ticks = 0;
        auto *timer = control<QTimer>("Timer1");
        clock.setWatch([&] {
            if (TimedMessage::isShowing() && ticks < 3) {
                ++ticks;
                QMetaObject::invokeMethod(timer, "timeout");
            }
        });
        const QDateTime started = clock.now();
        window->toolbarCommand(7);
        clock.setWatch({});
        QCOMPARE(clock.now(), started.addSecs(seconds));
        QCOMPARE(ticks, 3); // the first marks the kiosk idle, the others would act
        QVERIFY(action("Phones")->isEnabled());
        QCOMPARE(control<QLabel>("picLabel")->text(), caption);
        QCOMPARE(window->current()->Name, QStringLiteral("Adams, Ann"));
        window->selectTab(3);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 0);
    }

    // The idle cycle's reload, which may need a box of its own, waits while a window waits for
    // an answer (the phone box, here): that box would take the touch meant for the window. It
    // comes at the first tick after the window closes.
    void reloadWaitsForAWindowUp()
    {
        // Every idle tick would reload.
        LocatorSettings::write(LocatorKeys::Minutes, 0);
        LocatorSettings::write(LocatorKeys::SuspendBefore, 0);
        LocatorSettings::write(LocatorKeys::SuspendAfter, 23);
        window->selectTab(1);
        window->pick("Adams, Ann");
        QVERIFY(action("Phones")->isEnabled());
        addPerson(*site->openMain(), {.last = "Cole", .first = "Cy"});
        withModal<Locator::frmInfo>(
            [this](Locator::frmInfo *box) {
                for (int tick = 0; tick < 3; ++tick) // the first marks the kiosk idle
                    window->timer1Tick();
                box->close();
            },
            [this] { window->toolbarCommand(4); });
        window->selectTab(3);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 0);
        window->timer1Tick();
        window->selectTab(3);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 1);
    }

    void reserveFromProfileWithTheKeypad()
    {
        window->selectTab(1);
        window->pick("Adams, Ann");
        QVERIFY(action("Reserve")->isVisible());
        keypadThenOk("042", false);
        window->toolbarCommand(7);
        const DbRow row = site->openMain()->query("SELECT * FROM Reservation WHERE Asset = 257")->first();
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
        // The room is touched on the picture: it goes to Ann, until 17:00.
        QVERIFY(shown.first()->isVisible());
        QVERIFY(control<QLabel>("imgMain1")->geometry().contains(shown.first()->geometry().center()));
        QTest::mouseClick(shown.first(), Qt::LeftButton);
        QVERIFY(window->shownRoomButtons().isEmpty());
        const DbRow row = site->openMain()->query("SELECT * FROM Reservation WHERE Asset = 257")->first();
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
        QVERIFY(site->openMain()->query("SELECT * FROM Reservation WHERE Asset = 257")->isEmpty());
    }

    // At a kiosk a plain right press opens no menu, one with Ctrl held does; its Properties
    // item opens the settings dialog, whose OK stores what it shows.
    void popupMenuAndProperties()
    {
        auto *picture = control<QLabel>("imgMain0");
        auto *menu = control<QMenu>("mnuRoot");
        QTest::mousePress(picture, Qt::RightButton, {}, QPoint(20, 20));
        QVERIFY(!menu->isVisible());
        QTest::mousePress(picture, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
        QVERIFY(!menu->isVisible());
        QTest::mousePress(picture, Qt::RightButton, Qt::ControlModifier, QPoint(20, 20));
        QVERIFY(menu->isVisible());
        menu->hide();
        QVERIFY(frmMain::opensMenu(false, Qt::RightButton, {}));
        QVERIFY(frmMain::opensMenu(true, Qt::RightButton, Qt::AltModifier));

        withModal<Locator::frmProperties>(
            [](Locator::frmProperties *dialog) {
                QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("chkSelfRes"))->isChecked());
                dialog->findChild<QCheckBox *>(QStringLiteral("Check4_12"))->setChecked(false);
                dialog->findChild<QLineEdit *>(QStringLiteral("txtMinutes"))->setText("30");
                dialog->findChild<QPushButton *>("cmdOK")->click();
            },
            [menu] { menu->findChild<QAction *>("mnuPopup5")->trigger(); });
        QCOMPARE(GetSetting("DKRLOCAT", "Database", "WeekdayHour12"), QStringLiteral("0"));
        QCOMPARE(GetSetting("DKRLOCAT", "Database", "Minutes"), QStringLiteral("30"));
        QCOMPARE(GetSetting("DKRLOCAT", "Enabled", "Reserve"), QStringLiteral("1"));
        // Cancel stores nothing.
        withModal<Locator::frmProperties>(
            [](Locator::frmProperties *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("txtMinutes"))->setText("90");
                dialog->findChild<QPushButton *>("cmdCancel")->click();
            },
            [menu] { menu->findChild<QAction *>("mnuPopup5")->trigger(); });
        QCOMPARE(GetSetting("DKRLOCAT", "Database", "Minutes"), QStringLiteral("30"));
    }

    // A step of the load that fails shows the error box with the load's names and the step
    // that failed (the shutdown check, on a log-off setting that is no number); Retry runs it
    // again, Ignore goes on with the load, Abort ends the program.
    void loadFailureGoesToTheErrorBox()
    {
        window.reset();
        ResetShutdownState();
        QVERIFY(SaveSetting(SettingKeys::ActionsLogoff, "abc").isDone());
        const QString box = "Type mismatch\r\nModule = Main Locator Form\r\nProcedure = Loading Main Form\r\n"
                            "Task = Checking Shutdown";
        prompt->expectMessage(Prompt::AnswerRetry, box);
        prompt->expectMessage(Prompt::AnswerIgnore, box);
        loadWindow();
        QVERIFY(!AppControl::quitRequested());
        QCOMPARE(control<QListWidget>("ListView1")->count(), 0);
        window->selectTab(2);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 1); // the data was loaded after the box

        window = std::make_unique<frmMain>(true);
        prompt->expectMessage(Prompt::AnswerAbort, box);
        QVERIFY(!window->load());
        QVERIFY(AppControl::quitRequested());
        AppControl::reset();
        ResetShutdownState();
    }

    // Desk sizes: a 300-twip strip of tabs 315 by 259; the caption panel 600 twips left of
    // its place for Reserve. Touch screen: 840 and 700 by 700, 24 points; Print and Reserve
    // move the panel 1200 twips.
    void tabSizesAndCaptionPanel()
    {
        auto *tabs = control<QTabBar>("TabStrip1");
        QCOMPARE(tabs->height(), Twips::toPixels(300));
        QCOMPARE(tabs->font().pointSize(), 8);
        QCOMPARE(tabs->tabRect(3).height(), Twips::toPixels(259));
        QVERIFY(tabs->tabRect(3).width() >= Twips::toPixels(315));
        auto *panel = control<QLabel>("picLabel");
        QCOMPARE(panel->pos(), QPoint(Twips::toPixels(6480 - 600), Twips::toPixels(150)));

        window.reset();
        LocatorSettings::write(LocatorKeys::BigButton, 1);
        LocatorSettings::write(LocatorKeys::EnabledPrint, 1);
        openWindow();
        tabs = control<QTabBar>("TabStrip1");
        QCOMPARE(tabs->height(), Twips::toPixels(840));
        QCOMPARE(tabs->font().pointSize(), 24);
        QCOMPARE(control<QListWidget>("ListView1")->font().pointSize(), 24);
        QCOMPARE(tabs->tabRect(3).height(), Twips::toPixels(700));
        QVERIFY(tabs->tabRect(3).width() >= Twips::toPixels(700));
        QVERIFY(action("Print")->isVisible());
        QVERIFY(!action("Help")->isVisible());
        QCOMPARE(control<QLabel>("picLabel")->x(), Twips::toPixels(6480 - 1200));
        // Painted: the panel's two lines show on the toolbar row.
        window->selectTab(2);
        window->pick("Berg, Bo");
        panel = control<QLabel>("picLabel");
        const QImage before = panel->grab().toImage();
        QCOMPARE(panel->text(), QStringLiteral("Berg, Bo\nDesk 258"));
        bool inked = false;
        for (int y = 0; y < before.height() && !inked; ++y)
            for (int x = 0; x < before.width() && !inked; ++x)
                inked = before.pixelColor(x, y).lightness() < 100;
        QVERIFY(inked);
    }

    // A window in normal state is at least 7350 twips wide and three quarters as high.
    void normalWindowKeepsFourByThree()
    {
        window->showNormal();
        window->resize(400, 133);
        QCOMPARE(window->size(), QSize(490, 368)); // 7350 by 5512.5 twips
        window->resize(600, 100);
        QCOMPARE(window->size(), QSize(600, 450));
    }

    // The phone box: lines from 450 twips down, values at the middle, as high as its lines
    // plus two text heights; a click anywhere on it closes it. At the kiosk it has no frame:
    // its caption stands in the band above the lines, beside Close, and a line edges it.
    void informationBox()
    {
        QCOMPARE(Locator::frmInfo::fittedHeight(0, 195), 450 + 2 * 195);
        window->selectTab(1);
        window->pick("Adams, Ann");
        QVERIFY(action("Phones")->isEnabled());
        withModal<Locator::frmInfo>(
            [](Locator::frmInfo *box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Phone Information"));
                const int text = Twips::fromPixels(box->fontMetrics().height());
                QCOMPARE(box->height(), Twips::toPixels(Locator::frmInfo::fittedHeight(2, text)));
                QCOMPARE(box->valueLeft(), Twips::fromPixels(box->width()) / 2);
                const QImage shot = box->grab().toImage();
                const auto inkIn = [&](int left, int right, int line) {
                    const int top = Twips::toPixels(450) + line * box->fontMetrics().height();
                    for (int y = top; y < top + box->fontMetrics().height(); ++y)
                        for (int x = left; x < right; ++x)
                            if (shot.pixelColor(x, y).lightness() < 100)
                                return true;
                    return false;
                };
                const int middle = box->width() / 2;
                QVERIFY(inkIn(0, middle - 1, 0));        // "Phone"
                QVERIFY(inkIn(middle, box->width(), 0)); // its number
                QVERIFY(inkIn(middle, box->width(), 1)); // the extension
                QVERIFY(!inkIn(1, box->width() - 1, 2)); // nothing below, inside the edge
                QVERIFY(!inkIn(middle - 8, middle, 0));  // the value starts at the middle
                QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
                auto *caption = box->findChild<QLabel *>("lblCaption");
                QVERIFY(caption && caption->isVisible());
                QCOMPARE(caption->text(), QStringLiteral("Phone Information"));
                QVERIFY(caption->width() >= caption->sizeHint().width());
                QVERIFY(caption->geometry().bottom() < Twips::toPixels(450));
                QVERIFY(!caption->geometry().intersects(box->findChild<QPushButton *>("Command1")->geometry()));
                bool captionInked = false;
                for (int y = caption->y(); y <= caption->geometry().bottom() && !captionInked; ++y)
                    for (int x = caption->x(); x <= caption->geometry().right() && !captionInked; ++x)
                        captionInked = shot.pixelColor(x, y).lightness() < 100;
                QVERIFY(captionInked);
                QVERIFY(shot.pixelColor(0, box->height() / 2).lightness() < 160); // the edge
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(middle, box->height() - 4));
            },
            [this] { window->toolbarCommand(4); });
        QVERIFY(!action("Phones")->isChecked());
    }

    // The reservation's calendar offers today to MaxReserveDays (5) days on: a day before or
    // after them is shown greyed, as a day that cannot be picked; the days between are not.
    void calendarGreysTheDaysItCannotOffer()
    {
        window->selectTab(1);
        window->pick("Adams, Ann");
        withModal<Locator::frmSelfRes>(
            [](Locator::frmSelfRes *dialog) {
                const auto close = qScopeGuard([dialog] { dialog->reject(); });
                QCalendarWidget *calendar = dialog->findChild<QDateEdit *>("dtcEnd")->calendarWidget();
                QCOMPARE(calendar->minimumDate(), QDate(2026, 3, 4));
                QCOMPARE(calendar->maximumDate(), QDate(2026, 3, 9));
                calendar->resize(420, 320);
                calendar->setCurrentPage(2026, 3);
                const QImage shot = calendar->grab().toImage();
                auto *view = calendar->findChild<QTableView *>();
                // The darkest ink of the first day cell, row by row, showing `day` (the first row
                // and column hold the names of the days and the numbers of the weeks).
                const auto ink = [&](int day) {
                    for (int row = 1; row < view->model()->rowCount(); ++row) {
                        for (int column = 1; column < view->model()->columnCount(); ++column) {
                            const QModelIndex index = view->model()->index(row, column);
                            if (index.data().toString() != QString::number(day))
                                continue;
                            const QRect cell(view->viewport()->mapTo(calendar, view->visualRect(index).topLeft()),
                                             view->visualRect(index).size());
                            int darkest = 255;
                            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                                for (int x = cell.left() + 1; x < cell.right(); ++x)
                                    darkest = qMin(darkest, shot.pixelColor(x, y).lightness());
                            return darkest;
                        }
                    }
                    return -1;
                };
                QVERIFY2(ink(5) >= 0 && ink(5) < 80, qPrintable(QString::number(ink(5)))); // offered
                QVERIFY2(ink(9) >= 0 && ink(9) < 80, qPrintable(QString::number(ink(9)))); // the last offered
                QVERIFY2(ink(3) > 120, qPrintable(QString::number(ink(3))));               // yesterday
                QVERIFY2(ink(10) > 120, qPrintable(QString::number(ink(10))));             // past the limit
                QVERIFY2(ink(20) > 120, qPrintable(QString::number(ink(20))));
            },
            [this] { window->toolbarCommand(7); });
    }

    void storageAndAssistant()
    {
        window->selectTab(1);
        window->pick("Adams, Ann");
        QVERIFY(action("Storage")->isEnabled());
        QVERIFY(action("Assistant")->isEnabled());
        window->toolbarCommand(3);
        QCOMPARE(control<QLabel>("lblThere")->text(), QStringLiteral("Cabinet 3"));
        QCOMPARE(control<QLabel>("picLabel")->text(), QStringLiteral("Adams, Ann - Storage Location\nCabinet 3"));
        auto *there = control<QLabel>("cmdThere");
        auto *map = control<QWidget>("picMap");
        QVERIFY(there->isVisible());
        QVERIFY(qAbs(there->geometry().center().x() - map->width() / 10) <= 2);
        QVERIFY(qAbs(there->geometry().center().y() - map->height() / 5) <= 2);
        window->toolbarCommand(2);
        QCOMPARE(control<QLabel>("picLabel")->text(), QStringLiteral("Berg, Bo for Adams, Ann\nDesk 258"));
        QCOMPARE(control<QLabel>("lblThere")->text(), QStringLiteral("Desk 258"));
        QVERIFY(qAbs(there->geometry().center().x() - map->width() * 3 / 4) <= 2);
    }

    // The printed map: one landscape page with the floor, the red marker at the room's point
    // and both captions as text.
    void printedMap()
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here: the map would go to it");
        const QString pdf = site->root() + "/map.pdf";
        window->setPdfPath(pdf);
        window->selectTab(2);
        window->pick("Berg, Bo");
        // Where the map went is said for five seconds, then goes by itself.
        struct : Progress
        {
            QStringList texts;
            void showProgress(const QString &text, int, int) override { texts << text; }
        } said;
        SetProgressDisplay(&said);
        const auto noDisplay = qScopeGuard([] { SetProgressDisplay(nullptr); });
        const QDateTime printed = clock.now();
        window->toolbarCommand(6);
        QCOMPARE(said.texts, (QStringList{"No printer is installed: the map was saved as " + pdf, QString()}));
        QCOMPARE(clock.now(), printed.addSecs(5));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished());
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(facts.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(facts));
        const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(facts);
        QVERIFY(size.hasMatch());
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble()); // landscape
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.contains("Desk 258") && words.contains("You are Here"), qPrintable(words));
        QProcess render;
        render.start("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, site->root() + "/map"});
        QVERIFY(render.waitForFinished());
        const QPointF red = redMiddle(QImage(site->root() + "/map.png"));
        QVERIFY2(qAbs(red.x() - 0.75) < 0.05 && qAbs(red.y() - 0.5) < 0.06,
                 qPrintable(QString("%1,%2").arg(red.x()).arg(red.y())));
    }

    // An outside program sets Notify/Expand to bring the minimised locator back.
    void expandRestoresTheMinimisedWindow()
    {
        window->showMinimized();
        QVERIFY(window->isMinimized());
        window->timer2Tick();
        QVERIFY(window->isMinimized());
        LocatorSettings::write(LocatorKeys::NotifyExpand, "1");
        window->timer2Tick();
        QVERIFY(!window->isMinimized());
        QCOMPARE(LocatorSettings::text(LocatorKeys::NotifyExpand), QStringLiteral("0"));
    }

    // Vacating through the window: the keypad code and "not needed any more" end the
    // reservation now; the person is out and the marker gone.
    void vacateThroughTheWindow()
    {
        window->selectTab(2);
        window->pick("Berg, Bo");
        QVERIFY(action("Vacate")->isVisible());
        prompt->expectMessage(Prompt::AnswerOk, "Room Vacated");
        withModal<Locator::frmSelfVacate>(
            [](Locator::frmSelfVacate *dialog) {
                dialog->findChild<QPushButton *>("cmdKeypad7")->click();
                dialog->findChild<QRadioButton *>("Option1_0")->setChecked(true);
                dialog->findChild<QPushButton *>("Command2")->click();
            },
            [this] { window->toolbarCommand(8); });
        const DbRow row = site->openMain()->query("SELECT * FROM Reservation WHERE Asset = 258")->first();
        QCOMPARE(row.dateTime("End"), At(2026, 3, 4, 10, 0));
        QCOMPARE(window->current()->Reservation, 0);
        QCOMPARE(window->current()->Asset, qint16(0));
        QVERIFY(control<QLabel>("cmdThere")->isHidden());
    }

    // With the hold file in the data folder neither kiosk command opens its dialog: Reserve
    // shows the hold for 64 seconds, Vacate says so in a plain message box; the button
    // stays disabled and nothing is booked or given up.
    void kioskCommandsUnderAHold_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("key");
        QTest::newRow("reserve") << 7 << "Adams, Ann"
                                 << "Reserve";
        QTest::newRow("vacate") << 8 << "Berg, Bo"
                                << "Vacate";
    }
    void kioskCommandsUnderAHold()
    {
        QFETCH(int, command);
        QFETCH(QString, entry);
        QFETCH(QString, key);
        QVERIFY(site->writeDataFile("HOLD.TXT", "Backup"));
        window->selectTab(command == 7 ? 1 : 2);
        window->pick(entry);
        QVERIFY(action(qPrintable(key))->isVisible());
        QVERIFY(action(qPrintable(key))->isEnabled());
        const QString held = QStringLiteral("A Temporary Administrative Hold has been placed on reservations");
        if (command == 8)
            prompt->expectMessage(Prompt::AnswerOk, held);
        // A dialog that opens all the same is closed, and counted.
        QStringList dialogs;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, this, [&dialogs] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogs << modal->metaObject()->className();
                modal->close();
            }
        });
        closer.start(0);
        const qsizetype before = prompt->records().size();
        window->toolbarCommand(command);
        QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join(',')));
        QVERIFY(!action(qPrintable(key))->isEnabled());
        if (command == 7) {
            QCOMPARE(clock.now(), At(2026, 3, 4, 10, 1, 4));
            QCOMPARE(prompt->records().size(), before);
        } else {
            QCOMPARE(prompt->records().size(), before + 1);
            QCOMPARE(prompt->records().last().text, held);
            QCOMPARE(prompt->records().last().icon, Prompt::NoIcon);
        }
        std::unique_ptr<Database> db = site->openMain();
        QVERIFY(db->query("SELECT * FROM Reservation WHERE Asset = 257")->isEmpty());
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE Asset = 258")->first().dateTime("End"), At(2026, 3, 4, 18));
        QVERIFY(db->query("SELECT * FROM Note")->isEmpty());
        QCOMPARE(window->current()->Name, entry);
        QCOMPARE(window->current()->Asset, qint16(command == 7 ? 0 : 258));
    }

    // A pick of another entry takes the free rooms of the person before off the plan, so
    // that no touch books a room for someone who is no longer shown.
    void roomButtonsHideOnEveryPick()
    {
        const QStringList picks = {"Berg, Bo", "Adams, Ann"};
        for (const QString &next : picks) {
            window->selectTab(1);
            window->pick("Adams, Ann");
            keypadThenOk("42", true);
            window->toolbarCommand(7);
            QCOMPARE(window->shownRoomButtons().size(), 1);
            QPushButton *room = window->shownRoomButtons().first();
            window->selectTab(next == "Berg, Bo" ? 2 : 1);
            QTest::mouseClick(control<QListWidget>("ListView1")->viewport(), Qt::LeftButton, {},
                              control<QListWidget>("ListView1")->visualItemRect(control<QListWidget>("ListView1")->findItems(next, Qt::MatchExactly).first()).center());
            QCOMPARE(window->current()->Name, next);
            QVERIFY2(window->shownRoomButtons().isEmpty(), qPrintable(next));
            QVERIFY(room->isHidden());
        }
        QVERIFY(site->openMain()->query("SELECT * FROM Reservation WHERE Asset = 257")->isEmpty());
    }

    // Every way of leaving the kiosk's dialogs other than OK is a cancel: nothing is booked
    // and nothing is given up.
    void leavingTheDialogsWithoutOk_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close box";
    }
    void leavingTheDialogsWithoutOk()
    {
        QFETCH(QString, way);
        const auto leave = [way](QDialog *dialog) {
            QVERIFY(dialog->isVisible());
            if (way == "Cancel") {
                QTest::mouseClick(dialog->findChild<QPushButton *>("Command3"), Qt::LeftButton);
            } else if (way == "Escape") {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                // What the window system sends when the close box is pressed.
                QCloseEvent close;
                QCoreApplication::sendEvent(dialog->windowHandle(), &close);
            }
        };
        window->selectTab(1);
        window->pick("Adams, Ann");
        withModal<Locator::frmSelfRes>(
            [&](Locator::frmSelfRes *dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdKeypad4"), Qt::LeftButton);
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdKeypad2"), Qt::LeftButton);
                leave(dialog);
            },
            [this] { window->toolbarCommand(7); });
        QVERIFY(site->openMain()->query("SELECT * FROM Reservation WHERE Name = 'Adams, Ann'")->isEmpty());
        QCOMPARE(window->current()->Asset, qint16(0)); // no room booked for her
        QVERIFY(window->selfRes()->isHidden());
        QVERIFY(window->selfRes()->canceled());

        window->selectTab(2);
        window->pick("Berg, Bo");
        const int held = window->current()->Reservation;
        QVERIFY(held != 0);
        withModal<Locator::frmSelfVacate>(
            [&](Locator::frmSelfVacate *dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdKeypad7"), Qt::LeftButton);
                leave(dialog);
            },
            [this] { window->toolbarCommand(8); });
        std::unique_ptr<Database> db = site->openMain();
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE Asset = 258")->size(), 1);
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE Asset = 258")->first().dateTime("End"), At(2026, 3, 4, 18));
        QVERIFY(db->query("SELECT * FROM Note")->isEmpty());
        QCOMPARE(window->current()->Reservation, held);
        QVERIFY(control<QLabel>("lblThere")->isVisible());
        QVERIFY(window->selfVacate()->isHidden());
        QVERIFY(window->selfVacate()->canceled());
    }

    // The map fills the window as shown, and the markers of a place lie on the floor picture.
    void markersOnThePicture()
    {
        auto *map = control<QWidget>("picMap");
        QCOMPARE(map->width(), window->centralWidget()->width());
        window->selectTab(2);
        window->pick("Berg, Bo");
        markersLieOnThePicture(1, 750, 500, 500, 900);
        // And again after the window changes its size.
        window->showNormal();
        window->resize(700, 525);
        QCoreApplication::sendPostedEvents();
        window->pick("Berg, Bo");
        markersLieOnThePicture(1, 750, 500, 500, 900);
        QCOMPARE(map->width(), window->centralWidget()->width());
    }

    // The same on a bare X session, where no window manager maximises the window and no
    // resize follows its showing: run by this test program in a child on Xvfb.
    void markersOnThePictureWithoutAWindowManager()
    {
        if (qEnvironmentVariableIsSet("DESKORA_BARE_X")) {
            QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
            markersOnThePicture();
            return;
        }
        runWithoutAWindowManager(QStringLiteral("markersOnThePictureWithoutAWindowManager"), QSize(1280, 1024));
    }

    // Without a window manager the kiosk still fills the screen: the window takes the
    // screen's area itself and counts as maximised (so the shape of a normal window is not
    // forced on it), and every tab through "Out" is on show, none behind the strip's arrows.
    void kioskFillsTheScreenWithoutAWindowManager_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("640x480") << QSize(640, 480);
    }
    void kioskFillsTheScreenWithoutAWindowManager()
    {
        QFETCH(QSize, screen);
        if (!qEnvironmentVariableIsSet("DESKORA_BARE_X")) {
            runWithoutAWindowManager(QStringLiteral("kioskFillsTheScreenWithoutAWindowManager:") + QTest::currentDataTag(), screen);
            return;
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(window->screen()->size(), screen);
        QTRY_COMPARE(window->geometry(), window->screen()->geometry());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        // And it stays so once every event of its showing has come in.
        QTest::qWait(300);
        QCOMPARE(window->geometry(), window->screen()->geometry());
        auto *tabs = control<QTabBar>("TabStrip1");
        QCOMPARE(tabs->width(), screen.width());
        QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Out"));
        // The tabs have their fixed widths: on a screen of 640 pixels they do not all fit,
        // and the strip's arrows bring the others.
        if (screen.width() < 1024)
            return;
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
        for (const QToolButton *arrow : tabs->findChildren<QToolButton *>())
            QVERIFY(!arrow->isVisible());
    }

    // Without a window manager, too, the kiosk's reservation and vacate dialogs open centred
    // the first time and at that place every later time, and at every showing the keys typed
    // go to the code box. They fit the screen, a kiosk's small one too: every part of them on
    // it, the captions of their options wrapped, never cut.
    void kioskDialogsKeepTheirPlaceWithoutAWindowManager_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("640x480") << QSize(640, 480);
    }
    void kioskDialogsKeepTheirPlaceWithoutAWindowManager()
    {
        QFETCH(QSize, size);
        if (!qEnvironmentVariableIsSet("DESKORA_BARE_X")) {
            runWithoutAWindowManager(QStringLiteral("kioskDialogsKeepTheirPlaceWithoutAWindowManager:") + QTest::currentDataTag(), size);
            return;
        }
        // Berg holds his desk for three days more: the vacate dialog offers a return day too.
        QVERIFY(site->openMain()->execute(QStringLiteral("UPDATE Reservation SET \"End\" = :end WHERE Name = 'Berg, Bo'"),
                                          {{QStringLiteral("end"), At(2026, 3, 7, 18)}}));
        window->SetLists();
        const QRect screen = window->screen()->geometry();
        QCOMPARE(screen.size(), size);
        for (const auto &[command, tab, entry] : {std::tuple{7, 1, "Adams, Ann"}, std::tuple{8, 2, "Berg, Bo"}}) {
            window->selectTab(tab);
            window->pick(entry);
            QList<QRect> frames;
            for (int showing = 1; showing <= 3; ++showing) {
                withModal<Locator::KioskDialog>(
                    [&](Locator::KioskDialog *dialog) {
                        const auto close = qScopeGuard([dialog] { dialog->reject(); });
                        QVERIFY(QTest::qWaitForWindowExposed(dialog));
                        auto *code = dialog->findChild<QLineEdit *>("txtID");
                        QTRY_COMPARE(QApplication::focusWidget(), code);
                        for (const char digit : {'4', '2'})
                            QTest::keyClick(dialog->windowHandle(), digit);
                        QCOMPARE(code->text(), QStringLiteral("42"));
                        frames << dialog->frameGeometry();
                        QVERIFY2(screen.contains(dialog->frameGeometry()),
                                 qPrintable(QStringLiteral("%1 at %2,%3 is %4x%5").arg(entry).arg(dialog->x()).arg(dialog->y()).arg(dialog->width()).arg(dialog->height())));
                        for (const char *name : {"Command2", "Command3"}) {
                            auto *button = dialog->findChild<QPushButton *>(name);
                            QVERIFY2(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())), name);
                        }
                        for (QRadioButton *option : dialog->findChildren<QRadioButton *>()) {
                            if (option->isVisible())
                                QVERIFY2(option->height() >= option->heightForWidth(option->width()), qPrintable(option->text()));
                        }
                        if (command == 8)
                            QVERIFY(dialog->findChild<QRadioButton *>("Option1_1")->isVisible());
                        QTest::mouseClick(dialog->findChild<QPushButton *>("Command3"), Qt::LeftButton);
                    },
                    [this, command] { window->toolbarCommand(command); });
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(frames.size(), 3);
            QVERIFY2(qAbs(frames.first().center().x() - screen.center().x()) <= 1
                         && qAbs(frames.first().center().y() - screen.center().y()) <= 1,
                     qPrintable(QStringLiteral("%1,%2").arg(frames.first().x()).arg(frames.first().y())));
            QCOMPARE(frames.at(1), frames.first());
            QCOMPARE(frames.at(2), frames.first());
        }
    }

private:
    // Runs `function` (with its data tag) of this test program in a child on an X display of
    // `screen` pixels with no window manager (Xvfb alone); the child, finding DESKORA_BARE_X
    // set, makes the checks itself.
    void runWithoutAWindowManager(const QString &function, const QSize &screen)
    {
        QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            xvfb = QStandardPaths::findExecutable("Xvfb", {"/usr/bin", "/usr/local/bin"});
        if (xvfb.isEmpty())
            QSKIP("no Xvfb here");
        QProcess server;
        const QString size = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QByteArray display;
        while (!display.contains('\n') && server.waitForReadyRead(30000))
            display += server.readAllStandardOutput();
        QVERIFY2(!display.trimmed().isEmpty(), server.readAllStandardError().constData());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        env.insert("DESKORA_BARE_X", "1");
        // The X client libraries keep what they allocate until the process ends; the same
        // test's offscreen run checks this program's own code for leaks.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {function});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        server.terminate();
        server.waitForFinished();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        const QString passed = QStringLiteral("PASS   : tst_LocatorWindow::") + function.section(QLatin1Char(':'), 0, 0);
        QVERIFY2(output.contains(passed.toLatin1()), output.constData());
    }

private slots:
    // A press exactly on a half of a thousandth goes to the even neighbour: pressed on the
    // real picture, the kiosk point recorded from it.
    void pressOnAHalfRoundsToEven()
    {
        // A picture 800 pixels wide: 1.25 thousandths a pixel, so every other pixel an
        // exact half.
        window->showNormal();
        window->resize(800, 600);
        QCoreApplication::sendPostedEvents();
        auto *picture = control<QLabel>("imgMain0");
        const int width = picture->width();
        QList<int> odd, even; // presses whose exact half lies above an odd or an even number
        for (int x = 1; x < width; ++x) {
            const qint64 twice = 2000LL * x; // twice the thousandths, times the width
            if (twice % width == 0 && (twice / width) % 2 == 1)
                ((twice / width / 2) % 2 ? odd : even).append(x);
        }
        QVERIFY2(!odd.isEmpty() && !even.isEmpty(), qPrintable(QString::number(width)));
        for (const int x : odd + even) {
            QTest::mousePress(picture, Qt::RightButton, Qt::ControlModifier, QPoint(x, 10));
            control<QMenu>("mnuRoot")->hide();
            window->popupCommand(3);
            const qint64 below = 1000LL * x / width; // the half lies between this and one more
            QCOMPARE(LocatorSettings::number(LocatorKeys::LocX), int(below % 2 ? below + 1 : below));
        }
    }

    // "Set System Location Here" whose settings write is refused (the store would grow past
    // what a settings file may hold): the error box names the step and why; the writes before
    // it stand, the refused one and those after it are not made, and the store never grows
    // past what every program reads.
    void refusedLocationWriteGoesToTheErrorBox()
    {
        QVERIFY(LocatorSettings::write(LocatorKeys::LocX, 5).isDone());
        const QString store = IniFile::userStorePath(QStringLiteral("DKRLOCAT"));
        {
            QFile file(store);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write(QByteArray(IniFile::MaxFileBytes - 1 - file.size(), '\n')) > 0);
        }
        QCOMPARE(QFileInfo(store).size(), IniFile::MaxFileBytes - 1);
        auto *picture = control<QLabel>("imgMain0");
        QTest::mousePress(picture, Qt::RightButton, Qt::ControlModifier, QPoint(picture->width() / 3, picture->height() / 3));
        control<QMenu>("mnuRoot")->hide();
        prompt->expectMessage(Prompt::AnswerIgnore,
                              QStringLiteral("more than %1 bytes, more than any settings file\r\nModule = Main Locator Form\r\n"
                                             "Procedure = mnuPopup\r\nTask = Set System Location")
                                  .arg(IniFile::MaxFileBytes));
        control<QMenu>("mnuRoot")->findChild<QAction *>("mnuPopup3")->trigger();
        QVERIFY(!AppControl::quitRequested());
        QCOMPARE(LocatorSettings::number(LocatorKeys::LocX), 5);
        QCOMPARE(LocatorSettings::number(LocatorKeys::LocY), 900);
        QVERIFY(QFileInfo(store).size() <= IniFile::MaxFileBytes);
    }

    // The kiosk's own point set at the picture's bottom edge, as the menu sets it: "You are
    // Here" stands over its marker, whole on the picture, not cut by the picture's edge.
    void youAreHereStaysOnThePicture()
    {
        window->selectTab(2);
        window->pick("Berg, Bo");
        auto *picture = control<QLabel>("imgMain1");
        QVERIFY(picture->isVisible());
        QTest::mousePress(picture, Qt::RightButton, Qt::ControlModifier, QPoint(picture->width() / 2, picture->height() - 1));
        control<QMenu>("mnuRoot")->hide();
        window->popupCommand(3);
        QVERIFY(LocatorSettings::number(LocatorKeys::LocY) > 995);
        window->pick("Berg, Bo");
        auto *here = control<QLabel>("lblHere");
        QVERIFY(here->isVisible());
        QCOMPARE(here->text(), QStringLiteral("You are Here"));
        QVERIFY2(picture->geometry().contains(here->geometry()),
                 qPrintable(QStringLiteral("at %1,%2 %3x%4 on a picture of %5x%6")
                                .arg(here->x())
                                .arg(here->y())
                                .arg(here->width())
                                .arg(here->height())
                                .arg(picture->width())
                                .arg(picture->height())));
        QVERIFY(here->width() >= here->sizeHint().width());
        QVERIFY(here->geometry().bottom() <= control<QLabel>("cmdHere")->geometry().top());
    }

    // No refresh begins inside another: the two-second pause after a failed row lets the
    // minute timer run, and its reload is not begun while the first one builds the lists.
    void noRefreshInsideAnother()
    {
        std::unique_ptr<Database> db = site->openMain();
        addAsset(*db, {.id = 40000, .name = "Annex", .more = {{"LocationLvl", 1}, {"LocationX", 10}, {"LocationY", 10}}}); // no fit
        LocatorSettings::write(LocatorKeys::Minutes, 1);
        LocatorSettings::write(LocatorKeys::SuspendBefore, 0);
        LocatorSettings::write(LocatorKeys::SuspendAfter, 23);
        int depth = 0, nested = 0, ticks = 0;
        auto *timer = control<QTimer>("Timer1");
        clock.setWatch([&] {
            if (++depth > 1)
                ++nested;
            else if (ticks < 4) {
                ++ticks;
                QMetaObject::invokeMethod(timer, "timeout");
            }
            --depth;
        });
        // Two ticks: the first marks the kiosk idle, the second reloads.
        QMetaObject::invokeMethod(timer, "timeout");
        QMetaObject::invokeMethod(timer, "timeout");
        clock.setWatch({});
        QVERIFY(ticks > 0);
        QCOMPARE(nested, 0);
        // The refresh ended whole: the people, the rooms and the reservations are there.
        window->selectTab(2);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 1);
        window->selectTab(30);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 1);
        window->selectTab(28);
        QCOMPARE(control<QListWidget>("ListView1")->count(), 3);
    }

    // A level picture that cannot be read brings the file chooser of the running program;
    // the picture chosen is shown and kept, a cancelled chooser leaves the built-in one.
    void unreadablePictureOffersTheChooser_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void unreadablePictureOffersTheChooser()
    {
        QFETCH(bool, choose);
        window.reset();
        const QString garbage = site->dataDir() + "/level0.bmp";
        const QString good = site->dataDir() + "/level1.png";
        LocatorSettings::setLevelPicture(0, garbage);
        prompt->expectMessage(Prompt::AnswerOk, "Could not find level 0 picture " + garbage);
        int choosers = 0;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++choosers;
            QVERIFY(dialog->isVisible());
            if (choose) {
                dialog->selectFile(good);
                static_cast<QDialog *>(dialog)->accept(); // as its Open button does
            } else {
                dialog->reject();
            }
        });
        watch.start();
        openWindow(false);
        watch.stop();
        QCOMPARE(choosers, 1);
        const QPixmap shown = control<QLabel>("imgMain0")->pixmap();
        QCOMPARE(shown.width() == 800, choose);
        QCOMPARE(LocatorSettings::levelPicture(0), choose ? good : garbage);
    }

    // The icon tabs show drawn pictures of a conference, a location and a piece of
    // equipment; the entries of the lists carry the same pictures, a person who is in the
    // location's.
    void picturesOfTheIconTabs()
    {
        std::unique_ptr<Database> db = site->openMain();
        addAsset(*db, {.id = 12, .name = "Board Room", .maxOccupancy = 10, .more = {{"LocationLvl", 1}, {"LocationX", 100}, {"LocationY", 800}}});
        addAsset(*db, {.id = 300, .name = "Projector", .location = false, .more = {{"LocationLvl", 1}, {"LocationX", 200}, {"LocationY", 800}}});
        addReservation(*db, {.asset = 12, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 12), .name = "Budget Review"});
        window->SetLists();
        auto *tabs = control<QTabBar>("TabStrip1");
        const auto image = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
        const struct
        {
            int tag;
            const char *tip;
            int picture;
            const char *entry;
        } iconTabs[] = {{27, "Conferences", 3, "Budget Review"}, {28, "Locations", 2, "Desk 257"}, {29, "Equipment", 4, "Projector"}};
        QList<QImage> seen;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tabs->tabData(i).toInt(), iconTabs[i].tag);
            QVERIFY(tabs->tabText(i).isEmpty());
            QCOMPARE(tabs->tabToolTip(i), QString::fromLatin1(iconTabs[i].tip));
            const QImage picture = image(tabs->tabIcon(i));
            QCOMPARE(picture, image(Locator::LocatorImages::icon(iconTabs[i].picture)));
            // A drawing, not a plain square: several colours, some of the square left clear.
            QSet<QRgb> colours;
            int clear = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (qAlpha(pixel) == 0)
                        ++clear;
                    else
                        colours.insert(pixel);
                }
            QVERIFY2(colours.size() >= 6 && clear >= 20, qPrintable(QString("%1: %2 colours, %3 clear").arg(i).arg(colours.size()).arg(clear)));
            QVERIFY(!seen.contains(picture));
            seen.append(picture);
            // The list's entries carry the tab's picture.
            window->selectTab(iconTabs[i].tag);
            const QList<QListWidgetItem *> found = control<QListWidget>("ListView1")->findItems(iconTabs[i].entry, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QCOMPARE(image(found.first()->icon()), picture);
        }
        window->selectTab(30);
        QCOMPARE(image(control<QListWidget>("ListView1")->item(0)->icon()), seen.at(1)); // Bo is in
        window->selectTab(31);
        QVERIFY(!seen.contains(image(control<QListWidget>("ListView1")->item(0)->icon())));
        // Painted on the strip: the conference tab shows its picture.
        window->selectTab(27);
        const QImage strip = tabs->grab().toImage();
        const QRect first = tabs->tabRect(0);
        QSet<QRgb> inked;
        for (int y = first.top(); y <= first.bottom(); ++y)
            for (int x = first.left(); x <= first.right(); ++x)
                inked.insert(strip.pixel(x * strip.devicePixelRatio(), y * strip.devicePixelRatio()));
        QVERIFY2(inked.size() >= 10, qPrintable(QString::number(inked.size())));
    }
};

QTEST_MAIN(tst_LocatorWindow)
#include "tst_locatorwindow.moc"
