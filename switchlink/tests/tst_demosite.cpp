// pbxlink on a freshly made demo site: its first pass writes requests into the gateway's
// folder, whatever the time of day the demo was made.

#include "SwitchTestSite.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_DemoSite : public QObject
{
    Q_OBJECT

private slots:
    void firstPassWritesRequests();
};

void tst_DemoSite::firstPassWritesRequests()
{
    const QString source = QStringLiteral(DESKORA_SOURCE_DIR);
    const QString build = QStringLiteral(DESKORA_BUILD_DIR);
    QTemporaryDir demo;
    QVERIFY(demo.isValid());
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKORA_BUILD_DIR"), build);
    make.setProcessEnvironment(env);
    make.start(QStringLiteral("bash"), {QDir(source).filePath(QStringLiteral("scripts/make-demo.sh")), demo.path()});
    QVERIFY(make.waitForFinished(120000));
    QVERIFY2(make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0,
             make.readAllStandardError().constData());

    const QString data = QDir(demo.path()).filePath(QStringLiteral("data"));
    const QString gateway = QDir(data).filePath(QStringLiteral("GW1"));
    QVERIFY(QFileInfo(gateway).isDir());

    // The gateway row as the editor shows it: every value in its lists or a number.
    DbError error;
    std::unique_ptr<Database> db = Database::open(QDir(data).filePath(QStringLiteral("DKR.MDB")), &error);
    QVERIFY2(db, qPrintable(error.text));
    const DbRows gateways = db->select(QStringLiteral("SELECT * FROM PbxGateway"));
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
    db.reset();

    RecordingSink sink;
    SwitchEnvironment environment;
    environment.readSetting = [](const QString &, const QString &, const QString &def) { return def; };
    environment.dataDirectory = data;
    environment.databasePath = QDir(data).filePath(QStringLiteral("DKR.MDB"));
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

QTEST_GUILESS_MAIN(tst_DemoSite)
#include "tst_demosite.moc"
