#include "TestFixture.h"

#include "Prompt.h"
#include "Settings.h"
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <optional>

// The fixture every test starts with: what it pins while it lives, and that it lets the
// clock and the prompt go again, so a later test of the same program starts afresh.
class tst_TestFixture : public QObject
{
    Q_OBJECT

private slots:
    void pinsLocaleClockAndPromptWhileItLives()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QDateTime start(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        const void *fixturePrompt = nullptr;
        {
            TestFixture fixture(start);
            fixturePrompt = &fixture.prompt;
            QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
            QCOMPARE(Clock::instance().now(), start);
            // Waiting costs a test no time: the fixture's clock moves on instead.
            Clock::instance().pause(1500);
            QCOMPARE(fixture.clock.now(), start.addMSecs(1500));
            QCOMPARE(&Prompt::instance(), &fixture.prompt);
            fixture.prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Delete"));
            QCOMPARE(Prompt::instance().message(QStringLiteral("Delete the room?"), Prompt::YesNo, Prompt::Question, QString()), Prompt::AnswerYes);
            QVERIFY(fixture.prompt.problems().isEmpty());
        }
        QVERIFY(dynamic_cast<SystemClock *>(&Clock::instance()));
        QVERIFY(&Prompt::instance() != fixturePrompt);
        // The locale stays pinned: a test may read what it wrote after the fixture went.
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    }

    void defaultStartIsTheManualClocksOwn()
    {
        TestFixture fixture;
        QCOMPARE(Clock::instance().now(), ManualClock().now());
    }

    void systemTimeKeepsTheMachinesClock()
    {
        TestFixture fixture(TestFixture::SystemTime);
        QVERIFY(dynamic_cast<SystemClock *>(&Clock::instance()));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(&Prompt::instance(), &fixture.prompt);
    }

    void aClockHandedInIsTheProcessClock()
    {
        ManualClock own(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
        {
            TestFixture fixture(own);
            QCOMPARE(&Clock::instance(), &own);
            QCOMPARE(&Prompt::instance(), &fixture.prompt);
        }
        QVERIFY(dynamic_cast<SystemClock *>(&Clock::instance()));
    }

    // A data directory read before the fixture came is read again: the test sees its own site.
    void settingsAreReadAfresh()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        QCOMPARE(QDir(DataDirectory()), QDir(site.dataDir()));
        const QString moved = QDir(site.root()).filePath(QStringLiteral("moved"));
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(site.writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + QFile::encodeName(moved) + "\r\n"));
        QCOMPARE(QDir(DataDirectory()), QDir(site.dataDir()));
        std::optional<TestFixture> fixture(std::in_place);
        QCOMPARE(QDir(DataDirectory()), QDir(moved));
        QVERIFY(site.writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + QFile::encodeName(site.dataDir()) + "\r\n"));
        fixture.reset();
        QCOMPARE(QDir(DataDirectory()), QDir(site.dataDir()));
    }
};

QTEST_MAIN(tst_TestFixture)
#include "tst_testfixture.moc"
