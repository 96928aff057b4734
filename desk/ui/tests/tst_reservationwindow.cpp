// The reservation dialog on the demo site as a user meets it: a person's detail window
// opens it for a new reservation, the location page lists the free rooms of a criterion, the
// floor map shows them on the level's picture and one is chosen; all of it painted on screen. The picture is left beside the test program
// (and where DESKORA_SCREENSHOT names a file) for the documentation.

#include "frmMain.h"
#include "frmReservation.h"

#include "Clock.h"
#include "Database.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "ReservationDialogModel.h"
#include "Schema.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmSelect.h"
#include "frmLocat.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using Desk::frmMain;
using Desk::frmReservation;

class tst_ReservationWindow : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    // A failed check leaves the main connection open; it must close before the site goes.
    void cleanup() { CloseAllDatabases(); }

    void newReservationFromAPersonsWindow()
    {
        const QString source = QStringLiteral(DESKORA_SOURCE_DIR);
        TestDataDir site;
        QVERIFY(site.isValid());
        const Outcome loaded =
            Schema::loadScript(site.databasePath(), QDir(source).filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        ScriptedPrompt prompt;

        frmMain window;
        QVERIFY(window.load());
        // Loaded at start-up, hidden until an opener needs it.
        QVERIFY(window.reservationForm());
        QVERIFY(!window.reservationForm()->isVisible());

        window.windows()->openSelectForm(QStringLiteral("Baker"), QStringLiteral("Tom"), 2, 0);
        QList<frmSelect *> forms = window.windows()->selectForms();
        QCOMPARE(forms.size(), 1);
        frmSelect *person = forms.first();
        QAction *command = person->findChild<QAction *>(QStringLiteral("mnuEdit_3"));
        QVERIFY(command);
        command->trigger();

        auto *dialog = person->findChild<frmReservation *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Create New Reservation"));
        auto *tabs = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtName"))->text(), QStringLiteral("Baker, Tom"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblStartHour"))->text(), QStringLiteral("Start as Midnight"));

        // The location page: a criterion lists the free rooms; a click chooses one.
        tabs->setCurrentIndex(2);
        auto *criteria = dialog->findChild<QComboBox *>(QStringLiteral("cbSearchProfile"));
        QVERIFY(criteria->count() >= 1);
        const int meeting = criteria->findText(QStringLiteral("Any Meeting in South Wing"));
        QVERIFY(meeting >= 0);
        criteria->setCurrentIndex(meeting);
        emit criteria->activated(meeting);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(list->count() >= 1);
        QVERIFY(!list->findItems(QStringLiteral("Summit"), Qt::MatchExactly).isEmpty());
        QListWidgetItem *summit = list->findItems(QStringLiteral("Summit"), Qt::MatchExactly).first();
        list->setCurrentItem(summit);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(summit).center());
        auto *choice = dialog->findChild<QLabel *>(QStringLiteral("txtAssetName"));
        QCOMPARE(choice->text(), QStringLiteral("Summit"));

        // The listed rooms share a floor: Show Map opens it on the level's picture, named in the
        // per-user settings as the demo names it, with each room's marker on the picture at the
        // room's stored place, once the map has its real size and again after a resize; a
        // marker chooses a room.
        auto *map = dialog->findChild<QPushButton *>(QStringLiteral("cmdMap"));
        QVERIFY(map->isEnabled());
        const int level = map->property("Tag").toInt();
        QImage floor(640, 480, QImage::Format_RGB32);
        floor.fill(QColor(60, 200, 90));
        const QString floorFile = QDir(site.root()).filePath(QStringLiteral("Level%1.png").arg(level));
        QVERIFY(floor.save(floorFile));
        QVERIFY(SaveSetting(QStringLiteral("DKRLOCAT"), QStringLiteral("Levels"), QStringLiteral("Level%1").arg(level), floorFile));
        const QStringList listed = [list] {
            QStringList names;
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            return names;
        }();
        QStringList marked;
        QStringList misplaced;
        // Each shown marker lies on the picture, 10 pixels (150 twips) up and left of its room's
        // point, and is painted there over the painted floor.
        const auto checkMarkers = [&](Desk::frmLocat &floor, const QString &when) {
            auto *picture = floor.findChild<QLabel *>(QStringLiteral("imgMain"));
            if (picture->pixmap().isNull())
                misplaced << when + QStringLiteral(": no picture");
            const QRect area = picture->geometry();
            if (!floor.rect().contains(area) || area.width() < 300)
                misplaced << when + QStringLiteral(": the picture lies at %1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
            const QImage painted = floor.grab().toImage();
            const QColor ground = painted.pixelColor(area.topLeft() + QPoint(3, 3));
            if (ground != QColor(60, 200, 90))
                misplaced << when + QStringLiteral(": the floor is painted ") + ground.name();
            for (QLabel *marker : floor.markers()) {
                if (!marker->isVisible())
                    continue;
                const QString name = marker->property("tag").toString();
                const DbRows place = *dbMain()->query(QStringLiteral("SELECT LocationX, LocationY FROM Asset WHERE Name = :n"), {{"n", name}});
                const QPoint point = area.topLeft()
                                     + QPoint(int(place.first().integer("LocationX") * area.width() / 1000),
                                              int(place.first().integer("LocationY") * area.height() / 1000));
                const QPoint offset = marker->pos() - (point - QPoint(10, 10));
                if (qAbs(offset.x()) > 1 || qAbs(offset.y()) > 1 || !area.contains(marker->geometry()))
                    misplaced << QStringLiteral("%1: %2 at %3,%4, its point %5,%6").arg(when, name).arg(marker->x()).arg(marker->y()).arg(point.x()).arg(point.y());
                const QColor red = painted.pixelColor(marker->geometry().center() + QPoint(-5, 0));
                if (red.red() < 150 || red.green() > 100)
                    misplaced << QStringLiteral("%1: %2 is painted %3").arg(when, name, red.name());
            }
        };
        dialog->setMapHook([&](Desk::frmLocat &floor) {
            QTimer::singleShot(0, &floor, [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&floor));
                QVERIFY(floor.isMaximized());
                for (QLabel *marker : floor.markers()) {
                    if (marker->isVisible())
                        marked << marker->property("tag").toString();
                }
                checkMarkers(floor, QStringLiteral("maximized"));
                floor.showNormal();
                floor.resize(8250 / 15, 600);
                QTRY_COMPARE(floor.width(), 8250 / 15);
                checkMarkers(floor, QStringLiteral("resized"));
                const int last = int(floor.markers().size()) - 1;
                floor.cmdCheck_Click(last);
            });
        });
        map->click();
        QCOMPARE(marked, listed);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QLatin1Char('\n'))));
        QCOMPARE(choice->text(), listed.last());
        QCOMPARE(list->count(), 0);
        list->addItems(listed);
        choice->setText(QStringLiteral("Summit"));

        dialog->repaint();
        QTRY_VERIFY2(ShownTextFault(choice).isEmpty(), qPrintable(ShownTextFault(choice)));
        QVERIFY(prompt.problems().isEmpty());

        const QImage picture = dialog->grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(QCoreApplication::applicationDirPath() + QStringLiteral("/reservation-dialog.png")));
        const QString wanted = qEnvironmentVariable("DESKORA_SCREENSHOT");
        if (!wanted.isEmpty())
            QVERIFY(picture.save(wanted));
        dialog->cmdCancel_Click();
        QVERIFY(!dialog->isVisible());
        person->mnuClose_Click();
        CloseAllDatabases();
    }

    // Moving tomorrow's booking from its person's window: both calendars of the dialog the
    // user sees refuse the days before today.
    void moveCalendarsRefuseDaysBeforeToday()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        const Outcome loaded = Schema::loadScript(
            site.databasePath(), QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());

        window.windows()->openSelectForm(QStringLiteral("Garcia"), QStringLiteral("Luis"), 7, 0);
        frmSelect *person = window.windows()->selectForms().first();
        auto *rows = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const QList<QTreeWidgetItem *> kickoff = rows->findItems(QStringLiteral("ID:6"), Qt::MatchExactly, 0);
        QCOMPARE(kickoff.size(), 1);
        rows->setCurrentItem(kickoff.first());
        person->findChild<QAction *>(QStringLiteral("mnuEdit_9"))->trigger();

        auto *dialog = person->findChild<frmReservation *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Move Reservation"));
        const QDate today = Clock::instance().today();
        for (const char *name : {"lblFrom", "lblThrough"}) {
            auto *calendar = dialog->findChild<QCalendarWidget *>(QLatin1String(name));
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->minimumDate(), today);
            QCOMPARE(calendar->selectedDate(), today.addDays(1));
            // A day before today cannot be chosen.
            calendar->setSelectedDate(today.addDays(-1));
            QCOMPARE(calendar->selectedDate(), today);
        }
        QVERIFY(prompt.problems().isEmpty());
        dialog->cmdCancel_Click();
        person->mnuClose_Click();
        CloseAllDatabases();
    }
};

QTEST_MAIN(tst_ReservationWindow)
#include "tst_reservationwindow.moc"
