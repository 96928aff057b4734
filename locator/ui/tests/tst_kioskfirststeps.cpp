// The README's first booking at the kiosk, on a demo made at four hours of the day: Grace
// Adams touched in the list, Reserve, her code 1001 on the keypad and OK with the dialog's
// own choices (a room from her profile, until midnight) store a reservation from now to
// midnight in the room the README names for that hour, also after dkmain's first booking
// (the README's, above it) took a room of her wing for the whole day. The demo is made with
// the clock the kiosk reads standing at that hour, so the test reads the same whatever the
// hour it runs.

#include "Database.h"
#include "KioskReserve.h"
#include "DemoSite.h"
#include "LocatorLog.h"
#include "LocatorStart.h"
#include "SiteBuilder.h"
#include "TestFixture.h"
#include "WindowCheck.h"
#include "frmMain.h"
#include "frmSelfRes.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using Locator::frmMain;

class tst_KioskFirstSteps : public QObject
{
    Q_OBJECT

private slots:
    void reserveFromTheProfile_data()
    {
        QTest::addColumn<QTime>("hour");
        QTest::addColumn<QString>("takenBefore"); // the room dkmain's first booking took, if any
        QTest::addColumn<QString>("room");        // the room the kiosk books
        // Her wing's meeting rooms in the order of their numbers: the Board Room is taken all
        // day, Harbor by an interview from 14:00 to 15:00, Beacon and Pier never; the first
        // one free from now to midnight is hers.
        struct Hour
        {
            const char *name;
            QTime hour;
            const char *room, *roomAfterDkmain;
        };
        const QList<Hour> hours = {{"00:30, just after midnight", QTime(0, 30), "Beacon", "Pier"},
                                   {"09:00, the morning", QTime(9, 0), "Beacon", "Pier"},
                                   {"17:59, the end of the working day", QTime(17, 59), "Harbor", "Harbor"},
                                   {"23:30, before midnight", QTime(23, 30), "Harbor", "Harbor"}};
        for (const Hour &h : hours) {
            QTest::newRow(h.name) << h.hour << QString() << QString::fromLatin1(h.room);
            QTest::addRow("%s, after dkmain's booking", h.name)
                << h.hour << QStringLiteral("Beacon") << QString::fromLatin1(h.roomAfterDkmain);
        }
    }
    void reserveFromTheProfile()
    {
        QFETCH(QTime, hour);
        QFETCH(QString, takenBefore);
        QFETCH(QString, room);
        // A Wednesday: the demo's weekly plan books the weekdays from the day after tomorrow.
        const QDateTime now(QDate(2026, 1, 7), hour, Qt::UTC);
        DemoSite demo(now);
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        demo.use();
        if (!takenBefore.isEmpty()) {
            // As dkmain's first booking leaves it: Tom Baker holds the room all day.
            Result<std::unique_ptr<Database>> db = Database::open(demo.databasePath());
            QVERIFY(db);
            const int room = (*db)->query(QStringLiteral("SELECT AssetID FROM Asset WHERE Name = :name"),
                                          {{QStringLiteral("name"), takenBefore}})
                                 ->value(0)
                                 .value(0)
                                 .toInt();
            QVERIFY(room > 0);
            addReservation(**db, {.asset = room,
                                  .start = QDateTime(now.date(), QTime(0, 0), Qt::UTC),
                                  .end = QDateTime(now.date().addDays(1), QTime(0, 0), Qt::UTC),
                                  .name = QStringLiteral("Baker, Tom"),
                                  .organization = QStringLiteral("Engineering"),
                                  .last = QStringLiteral("Baker"),
                                  .first = QStringLiteral("Tom"),
                                  .eventType = QStringLiteral("Meeting")});
        }
        TestFixture fixture(now);

        // As the README starts it at a kiosk; nothing is asked on the way.
        std::unique_ptr<frmMain> window(Locator::StartLocator({"wherabout", "K"}, [&demo](frmMain &main) {
            main.setLog(LocatorLog(QDir(demo.root()).filePath("w.Log"), QDir(demo.root()).filePath("w2.Log")));
        }));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // Her letter's tab, her name in the list, Reserve, the code on the keypad, and OK with
        // the dialog's own choices.
        ReserveAtKiosk(*window, QStringLiteral("A"), QStringLiteral("Adams, Grace"), QStringLiteral("1001"),
                       [&](Locator::frmSelfRes &dialog) {
                           QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("Option1_0"))->isChecked()); // from the profile
                           QCOMPARE(dialog.findChild<QDateEdit *>(QStringLiteral("dtcEnd"))->date(), now.date());
                           QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblTime"))->text(), QStringLiteral("Midnight"));
                       });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(fixture.prompt.problems().isEmpty(), qPrintable(fixture.prompt.problems().join('\n')));

        // Stored from now to midnight, in the room the kiosk shows her.
        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        QVERIFY(opened);
        const DbRows booked = *(*opened)->query(
            QStringLiteral("SELECT R.Start, R.\"End\", A.Name AS Room FROM Reservation R JOIN Asset A ON A.AssetID = R.Asset "
                           "WHERE R.LastName = 'Adams' AND R.FirstName = 'Grace' AND R.Start >= :now AND R.\"End\" = :midnight"),
            {{QStringLiteral("now"), now}, {QStringLiteral("midnight"), QDateTime(now.date().addDays(1), QTime(0, 0), Qt::UTC)}});
        QCOMPARE(booked.size(), 1);
        // Now by the kiosk's clock, which its waits on the way moved on by seconds at the most.
        QVERIFY2(now.secsTo(booked.first().dateTime(QStringLiteral("Start"))) < 60, qPrintable(booked.first().text(QStringLiteral("Start"))));
        QCOMPARE(booked.first().text(QStringLiteral("Room")), room);
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblThere"))->text(), room);
    }
};

QTEST_MAIN(tst_KioskFirstSteps)
#include "tst_kioskfirststeps.moc"
