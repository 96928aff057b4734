// A failure of the database told through the layers that say what was being done: the
// service report's dates (caretrack's reports write them first), a report file's run and
// the reservation confirmation.
// Each keeps the database's number on its way, so the box the user sees words it as the
// error box does (the disk is full, another program holds the database, the file is
// read-only), never with SQLite's own words or a function's name; the statement goes to
// standard error.

#include "ChildProcess.h"
#include "ConfirmationReport.h"
#include "Database.h"
#include "ErrorBox.h"
#include "MailText.h"
#include "ReferenceLists.h"
#include "ReportControl.h"
#include "ReportJob.h"
#include "ReservationTextDates.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "SmallDisk.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What stands in the way: the database file may not be written, the disk that holds it is
// full, or another program holds it locked.
enum class Cause {
    ReadOnly,
    DiskFull,
    Locked
};

// The layer the failure passes through, shown as its program shows it.
enum class Wrapper {
    ServiceReportDates, // caretrack's service reports: ReservationTextDates::refresh
    ReportFile,         // dkmain's and caretrack's report files: ReportControl
    Confirmation,       // dkmain's reservation confirmation: ConfirmationReport
};

const QString kReport = QStringLiteral("Deskora Report Definition 1\n"
                                       "Title = Bookings\n"
                                       "Source = Reservation\n"
                                       "Column = No. | ID\n"
                                       "Column = Event | Name\n");

} // namespace

Q_DECLARE_METATYPE(Cause)
Q_DECLARE_METATYPE(Wrapper)

class tst_FailureWords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFixture> m_fixture;
    std::unique_ptr<TestDataDir> m_site;
    QString m_mount;                    // the small disk holding the database, while mounted
    std::unique_ptr<Database> m_locker; // another program's connection, holding the database

    QString databasePath() const
    {
        return QDir(m_mount.isEmpty() ? m_site->dataDir() : m_mount).filePath(QStringLiteral("DKR.MDB"));
    }

    // Moves DKR.MDB onto a small disk of its own; false, with why, where this machine does
    // not let the test mount one.
    bool moveOntoSmallDisk(QString *why)
    {
        const QString mount = QDir(m_site->root()).filePath(QStringLiteral("small"));
        if (!SmallDisk::mount(mount, 8, why))
            return false;
        m_mount = mount;
        if (!QFile::copy(m_site->databasePath(), databasePath())) {
            *why = QStringLiteral("DKR.MDB could not be copied onto the small disk");
            return false;
        }
        return true;
    }

    // The program's connection with `cause` in place; null when the cause could not be put
    // there (the test has failed or been skipped then).
    std::unique_ptr<Database> openWith(Cause cause)
    {
        if (cause == Cause::DiskFull) {
            Result<std::unique_ptr<Database>> db = Database::open(databasePath());
            // The write-ahead log emptied first, so that a write must make it grow.
            if (!db || !(*db)->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))
                || !SmallDisk::fill(QDir(m_mount).filePath(QStringLiteral("filler"))))
                return nullptr;
            return db.take();
        }
        if (cause == Cause::Locked) {
            // As on a shared folder of the network, where the databases keep the rollback
            // journal: another program's write lock keeps readers out too.
            Result<std::unique_ptr<Database>> db = Database::open(databasePath(), Database::Journal::Rollback);
            Result<std::unique_ptr<Database>> other = Database::open(databasePath(), Database::Journal::Rollback);
            if (!db || !other || !(*other)->execute(QStringLiteral("BEGIN EXCLUSIVE")))
                return nullptr;
            m_locker = other.take();
            (*db)->setBusyTimeout(300); // the program's own wait, shortened for the test
            return db.take();
        }
        Result<std::unique_ptr<Database>> db = Database::open(databasePath());
        return db ? db.take() : nullptr;
    }

    static QString wordsOf(Cause cause)
    {
        switch (cause) {
        case Cause::ReadOnly:
            return QStringLiteral("The database file is read-only, so nothing can be stored in it.");
        case Cause::DiskFull:
            return QStringLiteral("The disk that holds the database is full. Make room on it, then try again.");
        case Cause::Locked:
            break;
        }
        return QStringLiteral("The database is in use by another program. Try again in a moment.");
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<TestFixture>(At(2026, 3, 2, 12, 0));
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        std::unique_ptr<Database> setup = m_site->openMain();
        QVERIFY(setup);
        addAsset(*setup, {.id = 1, .name = "Board Room"});
        // Dates whose texts are out of date, so that the service report must write them.
        for (int day = 2; day <= 6; ++day)
            addReservation(*setup, {.asset = 1, .start = At(2026, 3, day, 9), .end = At(2026, 3, day, 17), .name = "Review", .more = {{"TextStart", "stale"}, {"TextEnd", "stale"}}});
        QVERIFY(m_site->writeDataFile(QStringLiteral("Bookings.RPT"), kReport.toUtf8()));
    }
    void cleanup()
    {
        m_locker.reset();
        if (!m_mount.isEmpty())
            SmallDisk::unmount(m_mount);
        m_mount.clear();
        m_site.reset();
        m_fixture.reset();
    }

    void failureInTheErrorBoxsWords_data()
    {
        QTest::addColumn<Wrapper>("wrapper");
        QTest::addColumn<Cause>("cause");
        QTest::newRow("service report dates, read-only database") << Wrapper::ServiceReportDates << Cause::ReadOnly;
        QTest::newRow("service report dates, full disk") << Wrapper::ServiceReportDates << Cause::DiskFull;
        QTest::newRow("service report dates, locked database") << Wrapper::ServiceReportDates << Cause::Locked;
        // A report only reads: neither a full disk nor a read-only file stops it.
        QTest::newRow("report file, locked database") << Wrapper::ReportFile << Cause::Locked;
        QTest::newRow("confirmation, locked database") << Wrapper::Confirmation << Cause::Locked;
    }
    void failureInTheErrorBoxsWords()
    {
        QFETCH(Wrapper, wrapper);
        QFETCH(Cause, cause);
        if (cause == Cause::ReadOnly) {
            QVERIFY(QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            if (const int fd = ::open(QFile::encodeName(databasePath()).constData(), O_RDWR); fd >= 0) {
                ::close(fd);
                RERUN_WITHOUT_OVERRIDES(); // root writes into it
            }
        } else if (QString why; cause == Cause::DiskFull && !moveOntoSmallDisk(&why)) {
            QSKIP(qPrintable(why));
        }
        std::unique_ptr<Database> db = openWith(cause);
        QVERIFY(db);

        // The statement is written to standard error, for whoever mends the program.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: ")));
        QString shown;
        if (wrapper == Wrapper::ServiceReportDates) {
            const Outcome refreshed = ReservationTextDates::refresh(*db, QDate(2026, 3, 1), QDate(2026, 3, 31));
            QVERIFY(refreshed.isFailed());
            shown = InUsersWords(refreshed);
        } else if (wrapper == Wrapper::Confirmation) {
            ReferenceLists lists;
            ReportJob job;
            job.SetOutputMode(ReportJob::TextFile);
            MailText mail;
            const Outcome printed = ConfirmationReport(*db, lists).print(job, 1, ConfirmationReport::SelectName, mail);
            QVERIFY(printed.isFailed());
            // As the confirmation window shows it, in the error box, which logs the statement.
            const AppError error = FromOutcome(printed);
            LogErrorDetail(error);
            shown = error.description;
        } else {
            ReportControl report;
            report.setDatabase(db.get());
            report.ReportFileName = JoinPath(m_site->dataDir(), QStringLiteral("Bookings.RPT"));
            report.Destination = ReportControl::ToHtml;
            // The database's own number, not one of the report's.
            QCOMPARE(report.run(), ErrorNumber::Busy);
            QVERIFY(report.lastError().isFailed());
            // The name of the report is kept for the log.
            QVERIFY2(report.LastErrorString().contains(QStringLiteral("Bookings.RPT")), qPrintable(report.LastErrorString()));
            shown = InUsersWords(report.lastError());
        }
        QCOMPARE(shown, wordsOf(cause));
    }
};

QTEST_MAIN(tst_FailureWords)
#include "tst_failurewords.moc"
