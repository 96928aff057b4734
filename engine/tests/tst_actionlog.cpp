// The action log: one row in DKRLOG.MDB for each add, change, move and delete, while
// Database/Logging is on.

#include "AppControl.h"
#include "Reservation.h"
#include "ReservationSite.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_ActionLog : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    QString logPath() const { return QDir(site->dir().dataDir()).filePath(QStringLiteral("DKRLOG.MDB")); }
    DbRows logRows()
    {
        const Result<std::unique_ptr<Database>> log = Database::open(logPath());
        return log ? (*log)->query(QStringLiteral("SELECT * FROM Log ORDER BY ChangeID")).valueOr({}) : DbRows();
    }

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

    void loggingOffTouchesNothing()
    {
        site->setting("[Database]\r\nLogging=0\r\nComments=1\r\n");
        QVERIFY(QFile::remove(logPath())); // it need not even exist
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        r.setStrCode1(QStringLiteral("x"));
        QVERIFY(r.Save());
        QVERIFY(r.Delete());
        QVERIFY(prompt->records().isEmpty());
        QVERIFY(!QFile::exists(logPath()));
    }

    void oneNamePromptPerRecord()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        prompt->expectInput(QStringLiteral("Ann"), false, QStringLiteral("Enter your name for the log file"));
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        r.setStrCode1(QStringLiteral("x"));
        QVERIFY(r.Save());
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(r.Save());
        QVERIFY(r.Delete());
        QCOMPARE(prompt->records().size(), 1);
        QCOMPARE(prompt->records().first().title, QStringLiteral("Deskora Action Log"));

        const DbRows rows = logRows();
        QCOMPARE(rows.size(), 4);
        const QStringList changes{QStringLiteral("Add"), QStringLiteral("Changed"), QStringLiteral("Moved"),
                                  QStringLiteral("Delete")};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].text("Change"), changes[i]);
            QCOMPARE(rows[i].text("User"), QStringLiteral("Ann"));
            QCOMPARE(rows[i].text("Comment"), QStringLiteral("<none>"));
            QCOMPARE(rows[i].integer("ID"), id);
        }
        const DbRow &add = rows.first();
        QCOMPARE(add.dateTime("Date"), site->clock().now());
        QCOMPARE(add.dateTime("Start"), At(2026, 3, 3, 9, 0));
        QCOMPARE(add.text("Name"), QStringLiteral("Review"));
        QCOMPARE(add.text("LastName"), QStringLiteral("Smith"));
        QCOMPARE(add.integer("Asset"), 1);
        // Empty texts stay unwritten.
        QVERIFY(add.isNull("Area"));
        QVERIFY(add.isNull("Code1"));
        QCOMPARE(rows[1].text("Code1"), QStringLiteral("x"));
        QCOMPARE(rows[3].dateTime("End"), At(2026, 3, 3, 12, 0));

        // Another record asks again.
        prompt->expectInput(QStringLiteral("Bo"));
        Reservation other(*site->db);
        QVERIFY(site->addMeeting(other, 1, At(2026, 3, 5, 9, 0), At(2026, 3, 5, 10, 0)) > 0);
        QCOMPARE(logRows().last().text("User"), QStringLiteral("Bo"));
    }

    void emptyOrCancelledNameAsksAgain()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        prompt->expectInput(QString());
        prompt->expectInput(QStringLiteral("typed"), true);
        prompt->expectInput(QStringLiteral("Cy"));
        Reservation r(*site->db);
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(logRows().first().text("User"), QStringLiteral("Cy"));
    }

    void presetNameAsksNobody()
    {
        site->setting("[Database]\r\nLogging=1\r\nComments=1\r\n");
        Reservation r(*site->db, UnattendedReservationRules);
        r.setLogName(QStringLiteral("Tele-Reservation"));
        QVERIFY(site->addMeeting(r) > 0);
        QVERIFY(prompt->records().isEmpty());
        QCOMPARE(logRows().first().text("User"), QStringLiteral("Tele-Reservation"));
        QCOMPARE(logRows().first().text("Comment"), QStringLiteral("<none>"));
    }

    void commentsAreAskedForEachAction()
    {
        site->setting("[Database]\r\nLogging=1\r\nComments=1\r\n");
        prompt->expectInput(QStringLiteral("Di"));
        prompt->expectInput(QStringLiteral("booked by phone"), false, QStringLiteral("Enter Comment for the log file"));
        prompt->expectInput(QString());
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QCOMPARE(prompt->records().at(1).title, QStringLiteral("Add"));
        QVERIFY(r.Delete());
        QCOMPARE(prompt->records().at(2).title, QStringLiteral("Delete"));
        const DbRows rows = logRows();
        QCOMPARE(rows[0].text("Comment"), QStringLiteral("booked by phone"));
        QCOMPARE(rows[1].text("Comment"), QStringLiteral("<none>"));
    }

    void actionWordIsCutToTenCharacters()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Ed"));
        r.setTranslator([](const QString &text) {
            return text == QLatin1String("Add") ? QStringLiteral("Hinzugefuegt") : text;
        });
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(logRows().first().text("Change"), QStringLiteral("Hinzugefue"));
    }

    void copyLogsEachStoredRowAfterItsTransaction()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Fay"));
        const int id = site->addMeeting(r);
        site->asset(3, QStringLiteral("Room 3"));
        site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Guest Extension"), id);
        r.setDtmStart(At(2026, 3, 9, 9, 0));
        r.setDtmEnd(At(2026, 3, 9, 10, 0));
        const int copyId = r.Copy().valueOr(-1);
        QVERIFY(copyId > 0);
        const DbRows rows = logRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].integer("ID"), copyId);
        QCOMPARE(rows[2].text("EventType"), QStringLiteral("Guest Extension"));
        QCOMPARE(rows[2].integer("Link"), copyId);
    }

    void settingThatIsNoNumberIsReported()
    {
        site->setting("[Database]\r\nLogging=often\r\n");
        prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Procedure = Add"));
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        // The reservation was stored before the log was reached, and stays.
        QVERIFY(id > 0);
        QCOMPARE(site->count(), 1);
    }

    void missingLogDatabaseEndsTheProgram()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        QVERIFY(QFile::remove(logPath()));
        prompt->expectMessage(Prompt::AnswerIgnore);
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Gil"));
        QVERIFY(site->addMeeting(r) > 0);
        QVERIFY(AppControl::quitRequested());
        QVERIFY(!QFile::exists(logPath())); // never created by the programs
    }

    void damagedLogAsksToRepairAndEndsWhenDeclined()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("This is a note, not a database.\r\n").repeated(200));
        file.close();
        prompt->expectMessage(Prompt::AnswerNo);
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Gil"));
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(prompt->records().size(), 1);
        QCOMPARE(prompt->records().first().text,
                 QStringLiteral("dkrlog.mdb  appears to be corrupted, attempt to repair?"));
        QCOMPARE(prompt->records().first().icon, Prompt::Question);
        QVERIFY(AppControl::quitRequested());
    }

    void unattendedProgramSkipsAMissingLog()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        QVERIFY(QFile::remove(logPath()));
        Reservation r(*site->db, UnattendedReservationRules);
        QStringList failures;
        r.setErrorSink([&](const Reservation::Failure &f) { failures.append(f.procedure); });
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(failures, QStringList{QStringLiteral("Log Write")});
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(prompt->records().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ActionLog)
#include "tst_actionlog.moc"
