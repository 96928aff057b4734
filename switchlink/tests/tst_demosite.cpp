// pbxlink on a freshly made demo site: its first pass writes requests into the gateway's
// folder, whatever the time of day the demo was made.

#include "BuildTree.h"
#include "SwitchTestSite.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_DemoSite : public QObject
{
    Q_OBJECT

private slots:
    void firstPassWritesRequests();
    void dkmainSaysNothingOfTheSession();
};

void tst_DemoSite::firstPassWritesRequests()
{
    const QString source = QStringLiteral(DESKORA_SOURCE_DIR);
    const QString build = BuildTree::dir();
    QTemporaryDir demo;
    QVERIFY(demo.isValid());
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKORA_BUILD_DIR"), build);
    // As from a shell without a login session, which sets no runtime folder.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    make.setProcessEnvironment(env);
    make.start(QStringLiteral("bash"), {QDir(source).filePath(QStringLiteral("scripts/make-demo.sh")), demo.path()});
    QVERIFY(make.waitForFinished(120000));
    const QByteArray errors = make.readAllStandardError();
    QVERIFY2(make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0, errors.constData());
    // Nothing but the script's own words: no warning of a tool it runs.
    QVERIFY2(!errors.contains("QStandardPaths"), errors.constData());
    // A start line for each program, with what it needs on its command line: the settings
    // folders, the data folder, the gateway's folder, the simulated adaptor.
    const QString said = QString::fromLocal8Bit(make.readAllStandardOutput());
    const QString bin = QDir(build).filePath(QStringLiteral("bin"));
    const QString settings = QStringLiteral("DKR_WINDIR=%1/windows XDG_CONFIG_HOME=%1/config ").arg(demo.path());
    const QString adaptor = QStringLiteral("DKR_ADAPTOR_DEVICE=%1/mca ").arg(demo.path());
    for (const QString &line : {settings + bin + QStringLiteral("/dkmain"),
                                settings + bin + QStringLiteral("/dbmigrate ") + demo.path() + QStringLiteral("/data"),
                                bin + QStringLiteral("/mcasim --link ") + demo.path() + QStringLiteral("/mca &"),
                                settings + adaptor + bin + QStringLiteral("/callhop "),
                                settings + adaptor + bin + QStringLiteral("/callhopc ") + demo.path() + QStringLiteral("/data/GW1")})
        QVERIFY2(said.contains(line), qPrintable(QStringLiteral("no start line %1 in:\n%2").arg(line, said)));
    QVERIFY2(!said.contains(QLatin1String("see the README")), qPrintable(said));

    const QString data = QDir(demo.path()).filePath(QStringLiteral("data"));
    const QString gateway = QDir(data).filePath(QStringLiteral("GW1"));
    QVERIFY(QFileInfo(gateway).isDir());

    // The gateway row as the editor shows it: every value in its lists or a number.
    Result<std::unique_ptr<Database>> opened = Database::open(QDir(data).filePath(QStringLiteral("DKR.MDB")));
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> db = opened.take();
    const DbRows gateways = *db->query(QStringLiteral("SELECT * FROM PbxGateway"));
    QCOMPARE(gateways.size(), 1);
    const DbRow &row = gateways.first();
    QCOMPARE(QDir(row.text(QStringLiteral("InterfaceDirectory"))).canonicalPath(), QDir(gateway).canonicalPath());
    QCOMPARE(row.text(QStringLiteral("InterfaceType")), QStringLiteral("Nortel M1"));
    QCOMPARE(row.text(QStringLiteral("InClass")), QStringLiteral("UNR"));
    QCOMPARE(row.text(QStringLiteral("OutClass")), QStringLiteral("TLD"));
    for (const char *number : {"UserNumber", "SiteID"}) {
        bool isNumber = false;
        const int value = row.text(QLatin1String(number)).toInt(&isNumber);
        QVERIFY2(isNumber && value >= 0 && value <= 32767, number);
    }

    // A booked site: each of the coming four weeks holds reservations across its locations,
    // some held permanently, some with linked blocks, notes and attendees; the wait list and
    // the search profiles have entries.
    const auto count = [&db](const char *sql, const QVariantMap &params = {}) {
        const DbRows rows = db->query(QString::fromLatin1(sql), params).valueOr({});
        return rows.isEmpty() ? -1 : rows.first().value(0).toInt();
    };
    const QDate today = QDate::currentDate();
    for (int week = 0; week < 4; ++week) {
        const QVariantMap period{{QStringLiteral("From"), Database::toSql(QDateTime(today.addDays(1 + 7 * week), QTime(0, 0), Qt::UTC))},
                                 {QStringLiteral("To"), Database::toSql(QDateTime(today.addDays(8 + 7 * week), QTime(0, 0), Qt::UTC))}};
        QVERIFY2(count("SELECT count(DISTINCT Asset) FROM Reservation WHERE Start < :To AND \"End\" > :From", period) >= 8,
                 qPrintable(QStringLiteral("week %1").arg(week + 1)));
    }
    const QVariantMap ahead{{QStringLiteral("Now"), Database::toSql(QDateTime(today, QTime(23, 59), Qt::UTC))}};
    QVERIFY(count("SELECT count(*) FROM Reservation WHERE Permanent <> 0 AND \"End\" > :Now", ahead) >= 2);
    QVERIFY(count("SELECT count(*) FROM Reservation WHERE Link > 0 AND Start > :Now", ahead) >= 4);
    QVERIFY(count("SELECT count(*) FROM \"Note\" N JOIN Reservation R ON R.ID = N.Reservation WHERE R.Start > :Now",
                  ahead)
            >= 4);
    QVERIFY(count("SELECT count(*) FROM Attendees A JOIN Reservation R ON R.ID = A.ReservationID WHERE R.Start > :Now",
                  ahead)
            >= 4);
    QVERIFY(count("SELECT count(*) FROM ExWaitList") >= 3);
    // The service center's board is full on the first day: moves in and out of offices and
    // desks today, some still to do.
    const QVariantMap day{{QStringLiteral("From"), Database::toSql(QDateTime(today, QTime(0, 0), Qt::UTC))},
                          {QStringLiteral("To"), Database::toSql(QDateTime(today.addDays(1), QTime(0, 0), Qt::UTC))}};
    QVERIFY(count("SELECT count(*) FROM Reservation WHERE Asset >= 256 AND Start >= :From AND Start < :To "
                  "AND SLockStart = 0 AND TLockStart = 0",
                  day)
            >= 2);
    QVERIFY(count("SELECT count(*) FROM Reservation WHERE Asset >= 256 AND \"End\" > :From AND \"End\" <= :To "
                  "AND SLockEnd = 0 AND TLockEnd = 0",
                  day)
            >= 2);
    QVERIFY(count("SELECT count(DISTINCT SearchProfile) FROM SearchProfile") >= 3);
    db.reset();

    RecordingSink sink;
    SwitchEnvironment environment;
    environment.readSetting = [](const QString &, const QString &, const QString &def) { return def; };
    environment.dataDirectory = data;
    environment.logDirectory = demo.path();
    SwitchLink link(environment, &sink);
    QVERIFY(link.runPass());
    QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.shown.join(QLatin1Char('\n'))));
    const QStringList requests = QDir(gateway).entryList({QStringLiteral("*.REQ")}, QDir::Files, QDir::Name);
    // Yesterday's desk checks out, the two desks taken since the last hour check in.
    QCOMPARE(requests, (QStringList{"E0000015.REQ", "S0000011.REQ", "S0000012.REQ"}));
    QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.shown.join(QLatin1Char('\n'))));
    QCOMPARE(link.nErrorCount(), 0);
}

// dkmain started from a shell without a login session (no runtime folder) says what is wrong
// with its site and nothing of Qt's about the session: here, where no database is.
void tst_DemoSite::dkmainSaysNothingOfTheSession()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid() && QDir(empty.path()).mkdir(QStringLiteral("windows")));
    QProcess dkmain;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DKR_WINDIR"), QDir(empty.path()).filePath(QStringLiteral("windows")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), empty.path());
    dkmain.setProcessEnvironment(env);
    dkmain.setWorkingDirectory(empty.path());
    dkmain.setReadChannel(QProcess::StandardError);
    dkmain.start(BuildTree::program(QStringLiteral("dkmain")), QStringList());
    QVERIFY2(dkmain.waitForStarted(), qPrintable(dkmain.errorString()));
    // It waits in its box for OK once it has said so.
    QByteArray errors;
    while (!errors.contains("cannot be found") && dkmain.waitForReadyRead(60000))
        errors += dkmain.readAllStandardError();
    dkmain.kill();
    dkmain.waitForFinished();
    errors += dkmain.readAllStandardError();
    QVERIFY2(errors.contains("cannot be found"), errors.constData());
    QVERIFY2(!errors.contains("XDG_RUNTIME_DIR"), errors.constData());
}

QTEST_GUILESS_MAIN(tst_DemoSite)
#include "tst_demosite.moc"
