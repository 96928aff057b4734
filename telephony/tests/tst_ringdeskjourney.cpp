// ringdesk's sample calls of data/calls/ on a fresh demo, each run as the README runs it
// (`ringdesk --call <class> <sample>`), each doing what its comment says: what the caller
// hears, and what the call leaves in the database and the data directory.

#include "../../callforward/tests/RequestFiles.h"

#include "BuildTree.h"
#include "Database.h"
#include "DemoSite.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {
// What the caller heard on a run of the sample `file` on line class `kind`; its exit code
// is checked too.
QString call(const QString &kind, const QString &file)
{
    QProcess ringdesk;
    ringdesk.setProcessChannelMode(QProcess::MergedChannels);
    ringdesk.start(BuildTree::program(QStringLiteral("ringdesk")),
                   {QStringLiteral("--call"), kind, QStringLiteral(DESKORA_SOURCE_DIR "/data/calls/") + file});
    if (!ringdesk.waitForFinished(60000)) {
        ringdesk.kill();
        ringdesk.waitForFinished();
        return QStringLiteral("(ringdesk did not end)");
    }
    const QString heard = QString::fromUtf8(ringdesk.readAll());
    if (ringdesk.exitStatus() != QProcess::NormalExit || ringdesk.exitCode() != 0)
        return QStringLiteral("(exit code %1) ").arg(ringdesk.exitCode()) + heard;
    return heard;
}

// The reservations of one person, oldest first: location, start and end, check-in mark.
struct Booking
{
    qint64 id = 0;
    QString location;
    QDateTime start, end;
    bool checkedIn = false;
};

QList<Booking> bookingsOf(const DemoSite &demo, const QString &last, const QString &first)
{
    const Result<std::unique_ptr<Database>> db = Database::open(demo.databasePath());
    if (!db)
        return {};
    const DbRows rows = (*db)->query(QStringLiteral("SELECT R.ID, A.Name, R.Start, R.\"End\", R.SLockStart FROM Reservation R "
                                                    "JOIN Asset A ON A.AssetID = R.Asset "
                                                    "WHERE R.LastName = :last AND R.FirstName = :first ORDER BY R.ID"),
                                     {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}})
                            .valueOr({});
    QList<Booking> bookings;
    for (const DbRow &row : rows)
        bookings.append({row.integer(QStringLiteral("ID")), row.text(QStringLiteral("Name")),
                         row.dateTime(QStringLiteral("Start")), row.dateTime(QStringLiteral("End")),
                         row.flag(QStringLiteral("SLockStart"))});
    return bookings;
}

// A location's name as the line spells it: letter by letter, digits and signs as words.
QString Spelled(const QString &name)
{
    static const QStringList digits{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    QStringList said;
    for (const QChar c : name.toUpper())
        said << (c.isDigit()             ? digits.at(c.digitValue())
                 : c == QLatin1Char(' ') ? QStringLiteral("space")
                 : c == QLatin1Char('-') ? QStringLiteral("dash")
                                         : QString(c));
    return said.join(QLatin1Char(' ')) + QStringLiteral("  [spelled]");
}

bool runsNow(const Booking &booking)
{
    // The database holds the site's wall-clock times.
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(booking.start.date(), booking.start.time()) <= now && QDateTime(booking.end.date(), booking.end.time()) > now;
}
} // namespace

class tst_RingdeskJourney : public QObject
{
    Q_OBJECT

    DemoSite m_demo;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_demo.isValid(), qPrintable(m_demo.error()));
        m_demo.use();
    }

    void advanceBooksTomorrow();
    void checkinConfirmsAndMarks();
    void callbackCallsTheAnswerBack();
    void callbackSetsAsideAnOversizeAnswerOnce();
    void immediateWorksTwice();
};

void tst_RingdeskJourney::advanceBooksTomorrow()
{
    const QList<Booking> before = bookingsOf(m_demo, QStringLiteral("Johnson"), QStringLiteral("Sarah"));
    const QString heard = call(QStringLiteral("Advance"), QStringLiteral("advance.call"));
    QVERIFY2(heard.contains(QStringLiteral("[Confirm]")), qPrintable(heard));
    QVERIFY2(heard.endsWith(QStringLiteral("(the caller keys 0)\n(the line hangs up)\n")), qPrintable(heard));

    // One reservation more: tomorrow from 9:00 to 17:00, in the place the caller was told.
    const QList<Booking> after = bookingsOf(m_demo, QStringLiteral("Johnson"), QStringLiteral("Sarah"));
    QCOMPARE(after.size(), before.size() + 1);
    const Booking &added = after.last();
    const QDate tomorrow = QDate::currentDate().addDays(1);
    QCOMPARE(added.start.date(), tomorrow);
    QCOMPARE(added.start.time(), QTime(9, 0));
    QCOMPARE(added.end.date(), tomorrow);
    QCOMPARE(added.end.time(), QTime(17, 0));
    QVERIFY2(heard.contains(QStringLiteral("[Confirm]\n\"from\"  [From]\n")) && heard.contains(Spelled(added.location)),
             qPrintable(added.location + QLatin1Char('\n') + heard));
}

void tst_RingdeskJourney::checkinConfirmsAndMarks()
{
    const auto running = [this] {
        QList<Booking> now;
        for (const Booking &booking : bookingsOf(m_demo, QStringLiteral("Chen"), QStringLiteral("Li")))
            if (runsNow(booking))
                now.append(booking);
        return now;
    };
    const QList<Booking> before = running();
    QVERIFY(!before.isEmpty());
    const QString heard = call(QStringLiteral("Checkin"), QStringLiteral("checkin.call"));
    QVERIFY2(heard.contains(QStringLiteral("\"Your reservation is confirmed\"")), qPrintable(heard));
    QVERIFY2(!heard.contains(QStringLiteral("[Noo]")), qPrintable(heard));
    const QList<Booking> after = running();
    QCOMPARE(after.size(), before.size());
    for (const Booking &booking : after)
        QVERIFY2(booking.checkedIn, qPrintable(booking.location));
}

void tst_RingdeskJourney::callbackCallsTheAnswerBack()
{
    // Without an answer file the line says it calls no one.
    const QString idle = call(QStringLiteral("Callback"), QStringLiteral("callback.call"));
    QVERIFY2(idle.contains(QStringLiteral("no answer file is ready in ") + m_demo.dataDir()), qPrintable(idle));

    // With the README's answer file, written whole a while ago, the person is called back.
    const QString answer = QDir(m_demo.dataDir()).filePath(QStringLiteral("S0000001.ANS"));
    QVERIFY(WriteFile(answer, "[CHECKIN]\nUser Extension=4101\nDesk Extension=4003\nResult=OK\n"));
    const QString heard = call(QStringLiteral("Callback"), QStringLiteral("callback.call"));
    QVERIFY2(heard.startsWith(QStringLiteral("(the line dials 4101")), qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("[YourExtension]\nfour one zero one  [spelled]\n")), qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("[RingingAt]\nfour zero zero three  [spelled]\n")), qPrintable(heard));
    QVERIFY(!QFile::exists(answer));
}

void tst_RingdeskJourney::callbackSetsAsideAnOversizeAnswerOnce()
{
    // An older oversize answer set aside by an earlier look, and a new one of its name.
    const QDir data(m_demo.dataDir());
    const QString older = data.filePath(QStringLiteral("S0000095.ANS.too-large"));
    QVERIFY(WriteFile(older, "the older one"));
    QVERIFY(WriteFile(data.filePath(QStringLiteral("S0000095.ANS")), QByteArray(5 * 1024 * 1024, '\n')));

    const QString heard = call(QStringLiteral("Callback"), QStringLiteral("callback.call"));
    const QString aside = data.filePath(QStringLiteral("S0000095.ANS.2.too-large"));
    QVERIFY2(heard.contains(QStringLiteral("(Too Large Response S0000095.ANS, set aside as ") + aside + QLatin1Char(')')),
             qPrintable(heard));
    QVERIFY2(!heard.contains(QStringLiteral("stood unchanged")), qPrintable(heard));
    QVERIFY(!QFile::exists(data.filePath(QStringLiteral("S0000095.ANS"))));
    QCOMPARE(QFileInfo(aside).size(), 5 * 1024 * 1024);
    QCOMPARE(ReadFile(older), QByteArray("the older one"));

    // Met once: the next look has nothing to say about it.
    const QString again = call(QStringLiteral("Callback"), QStringLiteral("callback.call"));
    QVERIFY2(!again.contains(QStringLiteral("S0000095")), qPrintable(again));
    QVERIFY(QFile::remove(older) && QFile::remove(aside));
}

void tst_RingdeskJourney::immediateWorksTwice()
{
    // The second call meets the first one's booking: the caller holds Summit already and
    // keeps it two hours from now.
    for (int run = 1; run <= 2; ++run) {
        const QDateTime before = QDateTime::currentDateTime();
        const QString heard = call(QStringLiteral("Immediate"), QStringLiteral("immediate.call"));
        QVERIFY2(heard.contains(QStringLiteral("\"Your reservation is confirmed\"")), qPrintable(heard));
        QVERIFY2(heard.endsWith(QStringLiteral("S U M M I T  [spelled]\n(the line hangs up)\n")), qPrintable(heard));
        QCOMPARE(heard.contains(QStringLiteral("[Yourself]")), run == 2);
        QList<Booking> summit;
        QStringList held;
        for (const Booking &booking : bookingsOf(m_demo, QStringLiteral("Adams"), QStringLiteral("Grace"))) {
            held << booking.location + QLatin1Char(' ') + booking.start.toString(Qt::ISODate) + QLatin1Char(' ')
                        + booking.end.toString(Qt::ISODate);
            if (booking.location == QLatin1String("Summit") && runsNow(booking))
                summit.append(booking);
        }
        QVERIFY2(summit.size() == 1, qPrintable(held.join(QLatin1Char('\n'))));
        // Two hours from the call, to the minute the call took it.
        const qint64 hours = before.secsTo(QDateTime(summit.first().end.date(), summit.first().end.time()));
        QVERIFY2(hours > 2 * 3600 - 120 && hours <= 2 * 3600 + 60, qPrintable(summit.first().end.toString(Qt::ISODate)));
    }
}

QTEST_GUILESS_MAIN(tst_RingdeskJourney)
#include "tst_ringdeskjourney.moc"
