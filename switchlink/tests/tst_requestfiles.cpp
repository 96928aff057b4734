// Request files byte for byte: check-out and check-in, person and guest, with and without
// the multi-site marker, and with a phantom number taken from and given back to the pool.

#include "RequestPass.h"
#include "SwitchTestSite.h"
#include "TestFixture.h"

#include <QTest>

using namespace SwitchTestData;

// Runs the request pass against a small switch site and compares the files it leaves in the
// gateway folder, byte for byte, with stored golden files. Each test builds its own site, sets the
// site's clock to a moment during or after the reservation, runs a pass and then checks the file,
// the stored state and the error count. The table-driven test covers single passes. The phantom
// test runs two passes on one site, because the check-out depends on the pool row the check-in
// filled.
class tst_RequestFiles : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void golden_data();
    void golden();
    void phantomRoundTrip();

private:
    // Reservation 5078 of Smith-Johnson, Alexandra on desk 301 of gateway SW1 (area North).
    // A guest lives in South only and has guest extension 6001.5 reserved with it.
    static void makeSite(SwitchTestSite &site, bool guest, bool globalNumbers)
    {
        QVERIFY(site.ok);
        QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir, QStringLiteral("North")));
        QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
        // Asset 900 is added for a person too, but a reservation on it, 5079 linked to 5078,
        // exists just for a guest.
        QVERIFY(site.addAsset(900, QVariant(), QStringLiteral("6001.5"), QVariant()));
        QVERIFY(site.addPerson(Last, First, guest ? QVariant() : QVariant(QStringLiteral("North"))));
        QVERIFY(site.addReservation(5078, 301, Last + QStringLiteral(", ") + First, Last, First, Start, End));
        if (guest)
            QVERIFY(site.addReservation(5079, 900, Last + QStringLiteral(", ") + First, Last, First, Start, End, 5078,
                                        QStringLiteral("Guest Extension")));
        // Without these three numbers the person has no global ones, which is how phantomRoundTrip
        // gets a number drawn from the pool.
        if (globalNumbers) {
            QVERIFY(site.addPhone(Last, First, QStringLiteral("Global TN"), QStringLiteral("TN-77")));
            QVERIFY(site.addPhone(Last, First, QStringLiteral("Global DN"), QStringLiteral("8800")));
            QVERIFY(site.addPhone(Last, First, QStringLiteral("Global Forward"), QStringLiteral("9-555-0100")));
        }
        site.setSetting(QStringLiteral("CallForward/PasswordField"), QStringLiteral("Code1"));
    }

    // The clock must be set before the pass, as the same reservation yields a check-in at During
    // and a check-out at After.
    static void runPass(SwitchTestSite &site, const QDateTime &now)
    {
        site.clock.set(now);
        RequestPass(*site.db, *site.link).BuildRequestFiles();
    }

    static void compareWithGolden(const QString &path, const QString &golden)
    {
        const QByteArray expected = readWhole(switchSourceFile(QStringLiteral("switchlink/tests/golden/") + golden));
        // Without this check an empty golden file would match an empty request file and the test
        // would pass.
        QVERIFY2(!expected.isEmpty(), qPrintable(golden));
        const QByteArray actual = readWhole(path);
        // Prints the whole request, since QCOMPARE shortens long byte arrays in its failure
        // report.
        if (actual != expected)
            qWarning("%s:\n%s", qPrintable(golden), actual.constData());
        QCOMPARE(actual, expected);
    }
};

void tst_RequestFiles::golden_data()
{
    QTest::addColumn<bool>("checkOut");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("golden");

    for (const bool marker : {false, true}) {
        for (const bool guest : {false, true}) {
            for (const bool checkOut : {true, false}) {
                // The row name is also the golden file's name: guest, check-out and no marker give
                // checkout_guest.REQ.
                const QString name = QStringLiteral("%1_%2%3.REQ")
                                         .arg(checkOut ? "checkout" : "checkin", guest ? "guest" : "person",
                                              marker ? "_multisite" : "");
                QTest::newRow(qPrintable(name)) << checkOut << guest << marker << name;
            }
        }
    }
}

void tst_RequestFiles::golden()
{
    QFETCH(bool, checkOut);
    QFETCH(bool, guest);
    QFETCH(bool, marker);
    QFETCH(QString, golden);

    SwitchTestSite site;
    makeSite(site, guest, true);
    if (marker)
        QVERIFY(site.dir.writeDataFile(QStringLiteral("dkrglobal.txt"), QByteArray()));

    runPass(site, checkOut ? After : During);

    const QString fileName = checkOut ? QStringLiteral("E0005078.REQ") : QStringLiteral("S0005078.REQ");
    // The whole folder listing is compared, so a second file, such as one for the linked
    // reservation 5079, fails the test.
    QCOMPARE(site.gatewayFiles(), QStringList{fileName});
    compareWithGolden(QDir(site.gatewayDir).filePath(fileName), golden);
    QCOMPARE(site.link->nErrorCount(), 0);
    QCOMPARE(site.sink.shown, QStringList());
    // The file is there, so the reservation is marked and no longer due.
    QCOMPARE(site.flags(5078), std::make_pair(!checkOut, checkOut));
    // With the file gone and the clock unchanged, a file found after the second pass could come
    // from that pass alone.
    QFile::remove(QDir(site.gatewayDir).filePath(fileName));
    RequestPass(*site.db, *site.link).BuildRequestFiles();
    QCOMPARE(site.gatewayFiles(), QStringList());
}

void tst_RequestFiles::phantomRoundTrip()
{
    SwitchTestSite site;
    makeSite(site, false, false);
    // Upper-case name and some content here, lower-case and empty in golden(): both are expected
    // to give the multi-site form.
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), "any text"));
    // Two free numbers of the person's site 1, one of site 2.
    QVERIFY(site.makePool({{QStringLiteral("PH-1"), QStringLiteral("7001.2"), QStringLiteral("1"), 0},
                           {QStringLiteral("PH-2"), QStringLiteral("7002.2"), QStringLiteral("1"), 0},
                           {QStringLiteral("PH-9"), QStringLiteral("7009"), QStringLiteral("2"), 0}}));

    runPass(site, During);
    compareWithGolden(QDir(site.gatewayDir).filePath(QStringLiteral("S0005078.REQ")),
                      QStringLiteral("checkin_phantom_multisite.REQ"));
    // The last column holds the reservation that has the number, 0 when free. PH-1 goes to 5078,
    // while PH-2 stays free and PH-9 belongs to site 2.
    QCOMPARE(site.poolRows(), (QStringList{"PH-1:5078", "PH-2:0", "PH-9:0"}));

    runPass(site, After);
    compareWithGolden(QDir(site.gatewayDir).filePath(QStringLiteral("E0005078.REQ")),
                      QStringLiteral("checkout_phantom_multisite.REQ"));
    QCOMPARE(site.poolRows(), (QStringList{"PH-1:0", "PH-2:0", "PH-9:0"}));
    QCOMPARE(site.link->nErrorCount(), 0);
}

QTEST_GUILESS_MAIN(tst_RequestFiles)
#include "tst_requestfiles.moc"
