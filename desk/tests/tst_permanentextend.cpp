// Extending every permanent reservation that has not ended: the fast direct edit and the
// checked way through the engine's save, each under several time zones of the machine, since
// the stored date-times have none and must come out the same everywhere.

#include "DialogSite.h"
#include "PermanentExtend.h"
#include "Reservation.h"

#include <ctime>

class tst_PermanentExtend : public QObject
{
    Q_OBJECT

    static QDateTime endOf(DialogSite &site, int id)
    {
        return site.reservation(id).dateTime(QStringLiteral("End"));
    }

    // Runs the rest of the test function under the machine time zone `zone`.
    static void setZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

    static void zones()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("America/New_York") << QByteArray("America/New_York");
        QTest::newRow("Asia/Tokyo") << QByteArray("Asia/Tokyo");
    }

    QByteArray m_zone;

private slots:
    void initTestCase() { m_zone = qgetenv("TZ"); }
    void cleanup()
    {
        if (m_zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
        tzset();
    }

    void fastPath_data() { zones(); }
    // The site's clock stands at Monday 2 March 2026, noon.
    void fastPath()
    {
        QFETCH(QByteArray, zone);
        setZone(zone);
        DialogSite site;
        const int running = site.booking(1, At(2026, 1, 5, 8, 0), At(2026, 6, 30, 0, 0), true);
        const int endsToday = site.booking(2, At(2026, 2, 1, 8, 0), At(2026, 3, 2, 18, 0), true);
        const int ended = site.booking(3, At(2026, 1, 1, 8, 0), At(2026, 3, 2, 11, 0), true);
        const int notPermanent = site.booking(2, At(2026, 3, 10, 8, 0), At(2026, 3, 10, 9, 0));
        const int endsLater = site.booking(3, At(2026, 4, 1, 8, 0), At(2032, 1, 1, 0, 0), true);
        const int startsLater = site.booking(257, At(2031, 6, 1, 8, 0), At(2031, 7, 1, 0, 0), true);
        // Either side of the chosen day's midnight, a few hours away: the one that starts
        // before it is cut back to it, the one that starts after it is left alone.
        const int eveningBefore = site.booking(1, At(2031, 3, 1, 20, 0), At(2031, 5, 1, 0, 0), true);
        const int earlyThatDay = site.booking(2, At(2031, 3, 2, 2, 0), At(2031, 5, 1, 0, 0), true);
        QList<QString> progress;
        const auto result = PermanentExtend(*site.db).run(QDate(2031, 3, 2), QStringLiteral("3/2/2031"), true,
                                                          [&](const QString &text, int percent) {
                                                              progress << text + QLatin1Char('@') + QString::number(percent);
                                                          });
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows, 6);
        QCOMPARE(result->extended, 4);
        for (int id : {running, endsToday, endsLater, eveningBefore}) {
            QCOMPARE(endOf(site, id), At(2031, 3, 2, 0, 0));
            QCOMPARE(site.reservation(id).text(QStringLiteral("TextEnd")), QStringLiteral("3/2/2031"));
        }
        QCOMPARE(endOf(site, ended), At(2026, 3, 2, 11, 0));
        QCOMPARE(endOf(site, notPermanent), At(2026, 3, 10, 9, 0));
        QCOMPARE(endOf(site, startsLater), At(2031, 7, 1, 0, 0));
        QCOMPARE(endOf(site, earlyThatDay), At(2031, 5, 1, 0, 0));
        QCOMPARE(site.db->query(QStringLiteral("SELECT ID FROM Reservation WHERE \"End\" < Start"))->size(), 0);
        QCOMPARE(progress.first(), QStringLiteral("Extending Reservations to 3/2/2031@0"));
        QCOMPARE(progress.at(3), QStringLiteral("Extending Reservations to 3/2/2031@50"));
        QCOMPARE(progress.last(), QStringLiteral("@0"));
    }

    void nothingToExtend()
    {
        DialogSite site;
        const int ended = site.booking(1, At(2026, 1, 1, 8, 0), At(2026, 3, 1, 0, 0), true);
        const auto result = PermanentExtend(*site.db).run(QDate(2031, 3, 2), QStringLiteral("3/2/2031"), true);
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows, 0);
        QCOMPARE(endOf(site, ended), At(2026, 3, 1, 0, 0));
    }

    // A booking of the same room between the old end and the chosen day is a conflict: the
    // engine says so and that reservation keeps its end; the others are still extended.
    void savingPathKeepsARefusedEnd_data() { zones(); }
    void savingPathKeepsARefusedEnd()
    {
        QFETCH(QByteArray, zone);
        setZone(zone);
        DialogSite site;
        const int blocked = site.booking(1, At(2026, 1, 5, 8, 0), At(2026, 6, 30, 0, 0), true);
        site.booking(1, At(2026, 8, 3, 9, 0), At(2026, 8, 3, 10, 0));
        const int free = site.booking(2, At(2026, 1, 5, 8, 0), At(2026, 6, 30, 0, 0), true);
        site.prompt.expectMessage(Prompt::AnswerOk, Reservation::kConflict);
        const auto result = PermanentExtend(*site.db).run(QDate(2027, 1, 1), QStringLiteral("1/1/2027"), false);
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows, 2);
        QCOMPARE(result->extended, 1);
        QCOMPARE(endOf(site, blocked), At(2026, 6, 30, 0, 0));
        QCOMPARE(endOf(site, free), At(2027, 1, 1, 0, 0));
        QVERIFY2(site.prompt.problems().isEmpty(), qPrintable(site.prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(tst_PermanentExtend)
#include "tst_permanentextend.moc"
