// dkmain itself, the built program, on a demo site of its own, as the README starts it: while it
// ends by itself (its timer's check found the database gone: it says so on standard error,
// shows why for ten seconds and ends with the exit code of an error), SIGTERM and then SIGINT
// come, as a logout sends them. The end under way goes on as it began: neither signal starts an
// end of its own ("ending on SIGTERM", exit code 143) in the middle of it.

#include "BuildTree.h"
#include "Database.h"
#include "DemoSite.h"
#include "ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

class tst_SignalDuringEnd : public QObject
{
    Q_OBJECT

private slots:
    void aSignalDuringTheProgramsOwnEndChangesNothing();
};

void tst_SignalDuringEnd::aSignalDuringTheProgramsOwnEndChangesNothing()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    // The demo's settings folders, as the start line names them, for dkmain to inherit; headless.
    demo.use();
    QProcess dkmain;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    dkmain.setProcessEnvironment(environment);
    dkmain.setWorkingDirectory(demo.root());
    dkmain.setReadChannel(QProcess::StandardError);
    dkmain.start(BuildTree::program(QStringLiteral("dkmain")), QStringList());
    QVERIFY2(dkmain.waitForStarted(), qPrintable(dkmain.errorString()));
    const auto stop = qScopeGuard([&dkmain] {
        dkmain.kill();
        dkmain.waitForFinished();
    });

    // Started once it holds the database open, SQLite's open done (its write-ahead log made):
    // the program's lock on the file comes first, and a database taken away between the two
    // is one that dkmain never opened. Then the database goes, as a careless copy by hand
    // takes it away.
    const QString wal = demo.databasePath() + QStringLiteral("-wal");
    QTRY_VERIFY_WITH_TIMEOUT((Database::isOpenElsewhere(demo.databasePath()) && QFile::exists(wal))
                                 || dkmain.state() != QProcess::Running,
                             180000);
    QVERIFY2(dkmain.state() == QProcess::Running, dkmain.readAllStandardError().constData());
    QVERIFY(QFile::rename(demo.databasePath(), demo.databasePath() + QStringLiteral(".away")));

    // Its timer's next check (every half minute) tells the end on standard error before the
    // ten seconds in which it shows why.
    QByteArray said;
    while (!said.contains("cannot be found") && dkmain.waitForReadyRead(120000))
        said += dkmain.readAllStandardError();
    QVERIFY2(said.contains("cannot be found. DKR will shut down."), said.constData());
    QCOMPARE(::kill(pid_t(dkmain.processId()), SIGTERM), 0);
    QCOMPARE(::kill(pid_t(dkmain.processId()), SIGINT), 0);

    QVERIFY(dkmain.waitForFinished(120000));
    said += dkmain.readAllStandardError();
    QVERIFY2(!said.contains("ending on SIG"), said.constData());
    QCOMPARE(dkmain.exitStatus(), QProcess::NormalExit);
    QVERIFY2(dkmain.exitCode() == ErrorExitCode, qPrintable(QString::number(dkmain.exitCode()) + QLatin1Char(' ')
                                                            + QString::fromLocal8Bit(said)));
}

QTEST_GUILESS_MAIN(tst_SignalDuringEnd)
#include "tst_signalduringend.moc"
