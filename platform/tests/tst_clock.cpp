#include "Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {
// TZ set for the life of this, then put back as it was.
class ZoneForTest
{
public:
    explicit ZoneForTest(const QByteArray &zone) : m_before(qgetenv("TZ")), m_hadOne(qEnvironmentVariableIsSet("TZ"))
    {
        set(zone);
    }
    ~ZoneForTest()
    {
        if (m_hadOne)
            set(m_before);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    ZoneForTest(const ZoneForTest &) = delete;
    ZoneForTest &operator=(const ZoneForTest &) = delete;

    static void set(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        ::tzset();
    }

private:
    QByteArray m_before;
    bool m_hadOne;
};

// The wall-clock time of `instant` as the system's own conversion gives it.
QDateTime systemWallClock(const QDateTime &instant)
{
    const QDateTime local = instant.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime utc(int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
}
} // namespace

// The machine's wall clock read without asking the system for the zone at every reading, and
// still right across a clock change and after a change of zone.
class tst_Clock : public QObject
{
    Q_OBJECT

private slots:
    void nowIsTheMachinesWallClock()
    {
        SystemClock clock;
        const QDateTime before = systemWallClock(QDateTime::currentDateTimeUtc());
        const QDateTime now = clock.now();
        const QDateTime after = systemWallClock(QDateTime::currentDateTimeUtc());
        QCOMPARE(now.timeSpec(), Qt::UTC);
        QVERIFY2(before <= now && now <= after, qPrintable(now.toString(Qt::ISODateWithMs)));
    }

    // Every instant in the seconds around each clock change of the year, a quarter of a second
    // apart, in the order a running program meets them: none is shifted by the offset of the
    // other side of the change.
    void wallClockAcrossAClockChange_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("change");
        QTest::newRow("New York, spring") << QByteArray("America/New_York") << utc(3, 8, 7, 0, 0);
        QTest::newRow("New York, autumn") << QByteArray("America/New_York") << utc(11, 1, 6, 0, 0);
        QTest::newRow("Lord Howe, half an hour") << QByteArray("Australia/Lord_Howe") << utc(4, 4, 15, 0, 0);
    }

    void wallClockAcrossAClockChange()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, change);
        const ZoneForTest local(zone);
        QVERIFY(systemWallClock(change.addSecs(-5)).secsTo(systemWallClock(change.addSecs(5))) != 10);
        for (qint64 ms = -5000; ms <= 5000; ms += 250) {
            const QDateTime instant = change.addMSecs(ms);
            QCOMPARE(Clock::wallClockOf(instant), systemWallClock(instant));
        }
    }

    void aChangeOfZoneShowsAtOnce()
    {
        SystemClock clock;
        const ZoneForTest local("UTC");
        const QDateTime inUtc = clock.now();
        ZoneForTest::set("Asia/Tokyo");
        const QDateTime inTokyo = clock.now();
        QVERIFY2(qAbs(inUtc.secsTo(inTokyo) - 9 * 3600) <= 1, qPrintable(inTokyo.toString(Qt::ISODate)));
        ZoneForTest::set("UTC");
        QVERIFY(qAbs(inUtc.secsTo(clock.now())) <= 1);
    }

    // The machine's zone file replaced while the program runs (a zone set anew by the
    // administrator): the wall clock follows within a second, not later. The C library reads
    // /etc/localtime again at every conversion once the file changed, but a file that TZ names
    // only when TZ changes: TZ here names a file of the test's own, is pointed away and back
    // after the file is replaced, and is then the same as the program last saw it, as TZ is
    // when only /etc/localtime changed.
    void aReplacedZoneFileShowsWithinASecond()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
        const QString tokyo = QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo");
        const QString newYork = QStringLiteral("/usr/share/zoneinfo/America/New_York");
        QVERIFY(QFile::copy(tokyo, zoneFile));
        const ZoneForTest local(QFile::encodeName(zoneFile));
        const QDateTime instant = QDateTime::currentDateTimeUtc();
        QCOMPARE(Clock::wallClockOf(instant), QDateTime(instant.date(), instant.time(), Qt::UTC).addSecs(9 * 3600));

        const QString replacement = dir.filePath(QStringLiteral("localtime.new"));
        QVERIFY(QFile::copy(newYork, replacement));
        QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(zoneFile).constData()) == 0);
        ZoneForTest::set("UTC");
        qputenv("TZ", QFile::encodeName(zoneFile));
        // A second of the program's own time since the offset was learned.
        QTest::qSleep(1100);
        const QDateTime wallClock = Clock::wallClockOf(instant);
        QCOMPARE(wallClock, systemWallClock(instant));
        const qint64 offset = QDateTime(instant.date(), instant.time(), Qt::UTC).secsTo(wallClock);
        QVERIFY2(offset == -5 * 3600 || offset == -4 * 3600, qPrintable(wallClock.toString(Qt::ISODate)));
    }

    // Reading the clock over and over asks the system for the zone about once a second, not
    // at every reading.
    void nowAsksForTheZoneAboutOnceASecond()
    {
        SystemClock clock;
        QElapsedTimer elapsed;
        elapsed.start();
        const quint64 before = Clock::zoneLookups();
        for (int i = 0; i < 20000; ++i)
            QVERIFY(clock.now().isValid());
        const quint64 lookups = Clock::zoneLookups() - before;
        // Two lookups learn a second (its two ends).
        QVERIFY2(lookups <= quint64(2 * (elapsed.elapsed() / 1000 + 2)), qPrintable(QString::number(lookups)));
    }
};

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
