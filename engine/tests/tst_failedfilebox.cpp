// The error box of a reservation's write that a database file refuses: it says what failed
// in the error box's words, names the file the user must mend, and for the action log says
// that the change itself is stored and only its entry waits.

#include "ActionLog.h"
#include "AppControl.h"
#include "ChildProcess.h"
#include "Reservation.h"
#include "ReservationSite.h"
#include "ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kReadOnly = QStringLiteral("The database file is read-only, so nothing can be stored in it.");

// Makes the file at `path` read-only; false when this process may write it all the same
// (root passes over the permissions).
bool makeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

} // namespace

class tst_FailedFileBox : public QObject, protected ReservationFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        AppControl::reset();
        QVERIFY(startSite({QStringLiteral("Room 1")}));
    }
    void cleanup()
    {
        const QString problems = finishSite();
        AppControl::reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Only DKRLOG.MDB may not be written: the reservation is stored, and the "Log Write" box
    // says so, says its log entry waits and names the log; its captions are the log's own.
    // A read-only DKR.MDB: nothing is stored, and the "Add" box names DKR.MDB.
    void boxNamesTheFileThatRefusedTheWrite_data()
    {
        QTest::addColumn<QString>("readOnly"); // the file made read-only
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("says");  // what the box says after the failure's words
        QTest::addColumn<qint64>("stored"); // reservations stored afterwards
        QTest::newRow("DKRLOG.MDB, log on")
            << "DKRLOG.MDB"
            << "Log Write"
            << "The change is stored; its entry for the action log waits, as the log %1 could not take it. "
               "Retry writes it now; Ignore goes on without it."
            << qint64(1);
        QTest::newRow("DKR.MDB") << "DKR.MDB"
                                 << "Add"
                                 << "Database file: %1" << qint64(0);
    }
    void boxNamesTheFileThatRefusedTheWrite()
    {
        QFETCH(QString, readOnly);
        QFETCH(QString, procedure);
        QFETCH(QString, says);
        QFETCH(qint64, stored);
        site->setting("[Database]\r\nLogging=1\r\n");
        const QString path = QDir(site->dir().dataDir()).filePath(readOnly);
        if (!makeReadOnly(path))
            RERUN_WITHOUT_OVERRIDES();
        // The program's connection, opened once the file is as the user finds it.
        std::unique_ptr<Database> db = site->dir().openMain();
        QVERIFY(db);
        prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Procedure = ") + procedure);
        Reservation r(*db);
        r.setLogName(QStringLiteral("Ida"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error ")));
        site->addMeeting(r);
        QVERIFY(prompt->allAnswered());
        QCOMPARE(prompt->records().size(), 1);

        const ScriptedPrompt::Record &box = prompt->records().first();
        QCOMPARE(box.buttons, Prompt::AbortRetryIgnore);
        const QString expected = kReadOnly + QStringLiteral("\r\n") + says.arg(QDir::toNativeSeparators(path))
                                 + QStringLiteral("\r\nModule = Reservation Class\r\nProcedure = ") + procedure
                                 + QStringLiteral("\r\nTask = ");
        QVERIFY2(box.text.startsWith(expected), qPrintable(box.text));
        if (procedure == QLatin1String("Log Write"))
            QCOMPARE(box.text, expected + QStringLiteral("Log File"));
        QCOMPARE(site->count(), stored);
    }
};

QTEST_GUILESS_MAIN(tst_FailedFileBox)
#include "tst_failedfilebox.moc"
