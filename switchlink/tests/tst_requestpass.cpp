// The request pass: which reservations get a request, where it goes, what it says for
// the values a row may hold, when the reservation is marked, and what bad data does.

#include "AnswerPass.h"
#include "DataFolder.h"
#include "PhantomPool.h"
#include "RequestPass.h"
#include "SwitchTestSite.h"
#include "TestFixture.h"

#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <latch>

using namespace SwitchTestData;

namespace {
// Each counted error message in these tests reads number and text, then this phrase, then the step
// that failed, as in "94: Invalid use of Null", the phrase, "Checking if Start Reservation is
// applicable ". Tests that compare only the end of a message therefore build it from this phrase
// plus the step.
const QString ErrorPhrase = QStringLiteral(" While Processing REQ Files in Task ");

// The program around a pass of its own, for a second pbxlink that runs at the same time:
// what it posts is kept, its settings are the defaults, its clock stands still.
class SecondDesk : public PassHost
{
public:
    SecondDesk(const QString &dataDirectory, const QDateTime &now) : m_dataDirectory(dataDirectory), m_now(now) {}

    void PostMessage(const QString &message) override
    {
        const QMutexLocker lock(&m_mutex);
        posted << message;
    }
    void countError() override { ++errors; }
    // Section and key are ignored, so each setting the pass asks for comes back as the default
    // that the pass itself names.
    QString readSetting(const QString &, const QString &, const QString &def) override { return def; }
    QString dataDirectory() const override { return m_dataDirectory; }
    // This and instant() give the same fixed moment for the whole run, so no reservation can
    // become due or end while the two passes are working.
    QDateTime now() const override { return m_now; }
    QDateTime instant() const override { return m_now; }
    bool mirrorAnswers() const override { return false; }

    // Filled under the lock but read without it, so a test may look at it only once the thread
    // that runs the pass has finished.
    QStringList posted;
    std::atomic<int> errors = 0;

private:
    QMutex m_mutex;
    QString m_dataDirectory;
    QDateTime m_now;
};
// The program around a pass, which puts a link to another folder of the site in the gateway
// folder's place at the first moment the pass asks it for the phantom pool's setting (a
// request's, after its row's folder was judged) or for the time (an answer's, after the
// pass's folder was judged and listed), and is pbxlink itself otherwise.
class SwappingDesk : public PassHost
{
public:
    // The link is kept by reference and has to outlive this object; the swap is moved in and runs
    // at most once.
    SwappingDesk(SwitchLink &link, std::function<void()> swap) : m_link(link), m_swap(std::move(swap)) {}

    void PostMessage(const QString &message) override { m_link.PostMessage(message); }
    void countError() override { m_link.countError(); }
    QString readSetting(const QString &section, const QString &key, const QString &def) override
    {
        // Only the key is compared. The swap comes before the setting is read, so the work the
        // pass does after this call already meets the link in the folder's place.
        if (key == QLatin1String(PassSettings::TNPool.key))
            swapOnce();
        return m_link.readSetting(section, key, def);
    }
    QString dataDirectory() const override { return m_link.dataDirectory(); }
    QDateTime now() const override { return m_link.now(); }
    QDateTime instant() const override
    {
        swapOnce();
        return m_link.instant();
    }
    bool mirrorAnswers() const override { return m_link.mirrorAnswers(); }

private:
    // Emptying the member before the call is what makes this happen once: a second rename of the
    // gateway folder would fail, because a link then stands under its name and the target name is
    // taken.
    void swapOnce() const
    {
        if (m_swap)
            std::exchange(m_swap, nullptr)();
    }

    SwitchLink &m_link;
    // Mutable because instant() is const in the interface and still has to use up the swap.
    mutable std::function<void()> m_swap;
};
} // namespace

// Each test builds a SwitchTestSite of its own, so no database, folder or error count passes from
// one test to the next. Qt Test calls a slot ending in _data first and then runs the slot of the
// same name once for each row it added.
class tst_RequestPass : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void nothingDue();
    void dueOnlyWhenTheClockSaysSo();
    void endedReservationGetsOnlyItsCheckOut();
    void selectionsProbeOnlyAssetsWithAGateway_data();
    void selectionsProbeOnlyAssetsWithAGateway();
    void checkInWhateverTheLength_data();
    void checkInWhateverTheLength();
    void directoryWithTrailingSeparator_data();
    void directoryWithTrailingSeparator();
    void missingDirectory();
    void nullDirectory();
    void areaLimit_data();
    void areaLimit();
    void nameTest();
    void lineValues_data();
    void lineValues();
    void passwordFieldNotInTheRow();
    void quotesReachNoSql();
    void failedWriteMarksNothing();
    void olderFileIsNotThisRequest();
    void plantedLinksAreNotWrittenThrough();
    void lockedDatabaseEndsThePass();
    void poolCases_data();
    void poolCases();
    void noPoolFile();
    void poolThatCannotBeOpened();
    void poolThatCannotBeRead();
    void poolSharedByTwoPrograms();
    void missingPhoneQuery();
    void twoPassesAtOnceWriteEachRequestOnce();
    void gatewayFolderSwappedAfterItsJudgement_data();
    void gatewayFolderSwappedAfterItsJudgement();

private:
    static void makeSite(SwitchTestSite &site)
    {
        QVERIFY(site.ok);
        QVERIFY(site.addDeskReservation(QStringLiteral("North")));
    }
    // Latin-1 turns each byte into one character, so the tests can compare the request's text
    // exactly, line ends included.
    static QString requestText(SwitchTestSite &site, const QString &fileName)
    {
        return QString::fromLatin1(readWhole(QDir(site.gatewayDir).filePath(fileName)));
    }
    // The clock is set before the pass is made, and each call makes a new RequestPass. What one
    // run leaves for the next is only what lies in the database, the folders and the link.
    // Messages and the error count add up over the runs of one test, so later expectations are
    // totals.
    static void run(SwitchTestSite &site, const QDateTime &now)
    {
        site.clock.set(now);
        RequestPass(*site.db, *site.link).BuildRequestFiles();
    }
};

void tst_RequestPass::nothingDue()
{
    SwitchTestSite site;
    makeSite(site);
    // Before the start neither request is due, and a pass with nothing to do also posts nothing.
    run(site, Before);
    QCOMPARE(site.gatewayFiles(), QStringList());
    QCOMPARE(site.sink.shown, QStringList());
    QCOMPARE(site.link->nErrorCount(), 0);
}

void tst_RequestPass::dueOnlyWhenTheClockSaysSo()
{
    SwitchTestSite site;
    makeSite(site);
    // Both moments count from their very second: one second before Start gives nothing, Start
    // itself gives the check-in, and End itself gives the check-out.
    run(site, Start.addSecs(-1));
    QCOMPARE(site.gatewayFiles(), QStringList());
    run(site, Start);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0005078.REQ")});
    // The first flag is the mark for the check-in request, TLockStart in the table, and the second
    // the mark for the check-out, TLockEnd.
    QCOMPARE(site.flags(5078), std::make_pair(true, false));
    run(site, End);
    // The check-in file is still listed because nothing here reads the folder: a pass adds its
    // request and leaves the earlier one in place.
    QCOMPARE(site.gatewayFiles(), (QStringList{QStringLiteral("E0005078.REQ"), QStringLiteral("S0005078.REQ")}));
    QCOMPARE(site.flags(5078), std::make_pair(true, true));
}

void tst_RequestPass::endedReservationGetsOnlyItsCheckOut()
{
    SwitchTestSite site;
    makeSite(site);
    // The first pass to see this reservation runs after its end. A check-in would be too late, so
    // it is not written and its mark stays off, while the check-out is written and marked.
    run(site, After);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("E0005078.REQ")});
    QCOMPARE(site.flags(5078), std::make_pair(false, true));
    // The unset check-in mark must not bring a late check-in at the next pass either.
    run(site, After.addSecs(60));
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("E0005078.REQ")});
}

void tst_RequestPass::selectionsProbeOnlyAssetsWithAGateway_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("check-out") << QStringLiteral("SwitchEnd");
    QTest::newRow("check-in") << QStringLiteral("SwitchStart");
}

// The reservations of assets without a telephone are never marked: a selection that walked
// every unmarked reservation by its time would grow with their whole history. Each asset
// with a gateway is probed for its own instead.
void tst_RequestPass::selectionsProbeOnlyAssetsWithAGateway()
{
    QFETCH(QString, query);
    SwitchTestSite site;
    makeSite(site);
    // The text is taken from the saved query in the site's database, so the plan below is that of
    // the stored statement and not of a copy kept in this test.
    const DbRows sql =
        *site.db->query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = :Name"), {{QStringLiteral("Name"), query}});
    QCOMPARE(sql.size(), 1);
    // SQLite answers with the steps it would take, one row each, and does not run the selection.
    // The value for Now is bound as it would be for a real run.
    const Result<DbRows> plan = site.db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql.first().text(QStringLiteral("SQL")),
                                               {{QStringLiteral("Now"), Database::toSql(After)}});
    QVERIFY2(plan, qPrintable(plan.reason()));
    QStringList reservationSteps;
    for (const DbRow &step : *plan) {
        const QString detail = step.text(QStringLiteral("detail"));
        // Picks the steps that touch the table under the alias R, whether the alias stands inside
        // the text or ends it. A full walk such as "SCAN R" is let in here on purpose, so that the
        // check on the form of each step below can fail on it.
        if (detail.contains(QLatin1String(" R ")) || detail.endsWith(QLatin1String(" R")))
            reservationSteps.append(detail);
    }
    // The check-in looks in three groups by length, each probed the same way.
    QCOMPARE(reservationSteps.size(), query == QLatin1String("SwitchStart") ? 3 : 1);
    // The opening bracket matters: "(Asset=?" holds only when Asset is the first column by which
    // the index is searched. An index led by a time column, with Asset further on, would not pass.
    for (const QString &step : std::as_const(reservationSteps))
        QVERIFY2(step.startsWith(QLatin1String("SEARCH R USING ")) && step.contains(QLatin1String("(Asset=?")), qPrintable(step));
}

void tst_RequestPass::checkInWhateverTheLength_data()
{
    QTest::addColumn<qint64>("seconds");
    // The lengths stand on and one second beside a day (86400), on and one second over 31 days
    // (2678400), with a minute and twenty years of 365 days as the extremes. The qint64 casts give
    // the list a single element type.
    for (const qint64 seconds : {qint64(60), qint64(86400 - 1), qint64(86400), qint64(86400 + 1), qint64(86400 * 31),
                                 qint64(86400 * 31 + 1), qint64(86400) * 365 * 20})
        QTest::addRow("%lld s", seconds) << seconds;
}

// The check-in selection looks at a reservation's length to pick where it probes: every
// length is found, at its start and a second before its end.
void tst_RequestPass::checkInWhateverTheLength()
{
    QFETCH(qint64, seconds);
    // For a length of 60 the passes run at Start and at Start plus 59 seconds, the first and last
    // whole second in which a check-in is still due. Each gets a new site, since the first would
    // have marked the reservation.
    for (const qint64 late : {qint64(0), seconds - 1}) {
        SwitchTestSite site;
        makeSite(site);
        // The column name is in quotes because END is a keyword of SQL.
        QVERIFY(site.db->execute(QStringLiteral("UPDATE Reservation SET \"End\" = :End WHERE ID = 5078"),
                                 {{QStringLiteral("End"), Start.addSecs(seconds)}}));
        run(site, Start.addSecs(late));
        QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0005078.REQ")});
    }
}

void tst_RequestPass::directoryWithTrailingSeparator_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("slash") << "/";
    QTest::newRow("backslash") << "\\";
}

void tst_RequestPass::directoryWithTrailingSeparator()
{
    QFETCH(QString, suffix);
    SwitchTestSite site;
    QVERIFY(site.ok);
    // The separator goes into the gateway's row only. The request is then looked for in the folder
    // without it, so a backslash taken as part of a name would leave that list empty.
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir + suffix));
    QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(Last, First));
    QVERIFY(site.addReservation(5078, 301, Name, Last, First, Start, End));
    run(site, After);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("E0005078.REQ")});
    QCOMPARE(site.link->nErrorCount(), 0);
}

void tst_RequestPass::missingDirectory()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    // The folder's name is put in the gateway's row before it exists, and the test creates it
    // later to show that the request was only held back.
    const QString gone = site.gatewayDir + QStringLiteral("/gone");
    QVERIFY(site.addGateway(QStringLiteral("SW1"), gone));
    QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(Last, First));
    QVERIFY(site.addReservation(5078, 301, Name, Last, First, Start, End));
    const QString message = QStringLiteral("SW1: Interface Directory ") + gone + QStringLiteral(" Not Available");
    run(site, During);
    QCOMPARE(site.sink.shown, QStringList{message});
    // A reservation must not be marked while its request could not be delivered; the mark is what
    // would keep later passes from trying again.
    QCOMPARE(site.flags(5078), std::make_pair(false, false));
    // Still due: the message comes again at the next pass until the directory is there.
    run(site, During.addSecs(60));
    QCOMPARE(site.sink.shown, (QStringList{message, message}));
    // A missing folder is posted as a message but is not counted as an error, however often it
    // comes.
    QCOMPARE(site.link->nErrorCount(), 0);
    QVERIFY(QDir().mkpath(gone));
    // The third pass finds the folder and writes the check-in, with no change to the reservation
    // in between.
    run(site, During.addSecs(120));
    QCOMPARE(QDir(gone).entryList(QDir::Files), QStringList{QStringLiteral("S0005078.REQ")});
    QCOMPARE(site.flags(5078), std::make_pair(true, false));
}

void tst_RequestPass::nullDirectory()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    // An invalid QVariant stands for a null in the row, which is a different case from an empty
    // path.
    QVERIFY(site.addGateway(QStringLiteral("SW1"), QVariant()));
    QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(Last, First));
    QVERIFY(site.addReservation(5078, 301, Name, Last, First, Start, End));
    run(site, During);
    // The null is logged first, and the pass then goes on with an empty path. That is why two
    // blanks follow each other in "Interface Directory  Not Available". Only the first message
    // counts as an error.
    QCOMPARE(site.sink.shown,
             (QStringList{QStringLiteral("94: Invalid use of Null") + ErrorPhrase
                              + QStringLiteral("Checking if Start Reservation is applicable "),
                          QStringLiteral("SW1: Interface Directory  Not Available")}));
    QCOMPARE(site.link->nErrorCount(), 1);
    QCOMPARE(site.flags(5078), std::make_pair(false, false));
}

void tst_RequestPass::areaLimit_data()
{
    // The limit belongs to the gateway and area3 to the person. The comparison is exact, so
    // "north" and "North " both lie outside "North", while an empty or null limit lets everyone
    // in, even a person whose own area is null.
    QTest::addColumn<QVariant>("limit");
    QTest::addColumn<QVariant>("area3");
    QTest::addColumn<bool>("inside");
    QTest::newRow("third area equals") << QVariant("North") << QVariant("North") << true;
    QTest::newRow("case counts") << QVariant("North") << QVariant("north") << false;
    QTest::newRow("blanks count") << QVariant("North") << QVariant("North ") << false;
    QTest::newRow("no limit") << QVariant("") << QVariant("East") << true;
    QTest::newRow("null limit") << QVariant() << QVariant() << true;
}

void tst_RequestPass::areaLimit()
{
    QFETCH(QVariant, limit);
    QFETCH(QVariant, area3);
    QFETCH(bool, inside);
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir, limit));
    QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(Last, First, area3));
    QVERIFY(site.addReservation(5078, 301, Name, Last, First, Start, End));
    run(site, During);
    if (inside) {
        QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0005078.REQ")});
        QCOMPARE(site.sink.shown, QStringList());
    } else {
        // A person outside the limit gets no file and no mark. The message says why, but it is no
        // error, as the count at the end shows for both outcomes.
        QCOMPARE(site.gatewayFiles(), QStringList());
        QCOMPARE(site.sink.shown,
                 QStringList{QStringLiteral("SW1: Person Smith-Johnson, Alexandra from outside of interface area "
                                            "limit North")});
        QCOMPARE(site.flags(5078), std::make_pair(false, false));
    }
    QCOMPARE(site.link->nErrorCount(), 0);
}

void tst_RequestPass::nameTest()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    // One asset for each reservation, as all three cover the same time and must be judged apart
    // from each other.
    QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
    QVERIFY(site.addAsset(302, QStringLiteral("SW1")));
    QVERIFY(site.addAsset(303, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(Last, First));
    QVERIFY(site.addReservation(1, 301, QStringLiteral("Board Meeting"), Last, First, Start, End));
    // The third value is the reservation's name, here null; the person is still given by last and
    // first name.
    QVERIFY(site.addReservation(2, 302, QVariant(), Last, First, Start, End));
    QVERIFY(site.addReservation(3, 303, QStringLiteral("smith-johnson, alexandra"), Last, First, Start, End));
    run(site, During);
    // A meeting and a name in other letter case are not the person's own desk; no name at all is.
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000002.REQ")});
    // The two reservations passed over are not reported, unlike a person outside the area limit.
    QCOMPARE(site.sink.shown, QStringList());
    QCOMPARE(site.flags(1), std::make_pair(false, false));
}

void tst_RequestPass::lineValues_data()
{
    // Each row changes one column of the finished site and names the key whose line is looked for.
    // An empty expected line means that the key must not appear at all, which differs from a line
    // that has the key and no value.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line"); // expected line, or empty: no line of this key
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("errors");

    QTest::newRow("out class empty") << "OutClass" << QVariant("") << ""
                                     << "Call Class=" << 0;
    QTest::newRow("out class null") << "OutClass" << QVariant() << ""
                                    << "Call Class=" << 0;
    // A value of two quote characters is not the same as an empty one: it is written out as it
    // stands, where empty and null leave the line out.
    QTest::newRow("out class do not change") << "OutClass" << QVariant("\"\"") << "Call Class=\"\""
                                             << "Call Class="
                                             << 0;
    QTest::newRow("second extension empty") << "DefaultExtension2" << QVariant("") << ""
                                            << "Extension2=" << 0;
    QTest::newRow("second extension 0") << "DefaultExtension2" << QVariant("0") << ""
                                        << "Extension2=" << 0;
    // Zero, a negative number and text that is no number all drop the line without an error; only
    // a number above zero is written.
    QTest::newRow("second extension -3") << "DefaultExtension2" << QVariant("-3") << ""
                                         << "Extension2=" << 0;
    QTest::newRow("second extension abc") << "DefaultExtension2" << QVariant("abc") << ""
                                          << "Extension2=" << 0;
    QTest::newRow("second extension 4512") << "DefaultExtension2" << QVariant("4512") << "Extension2=4512"
                                           << "Extension2=" << 0;
    // 40000 is more than a signed 16-bit number can hold (32767). The step logs one error, and the
    // line is written with the value all the same.
    QTest::newRow("second extension overflow") << "DefaultExtension2" << QVariant("40000") << "Extension2=40000"
                                               << "Extension2=" << 1;
    QTest::newRow("len empty") << "Len" << QVariant("") << ""
                               << "Software Len=" << 0;
    QTest::newRow("key 0") << "Key" << QVariant("0") << ""
                           << "Software Key=" << 0;
    // Empty and null act differently from "0": "0" drops the line quietly, while these two log an
    // error and leave the key with nothing after it.
    QTest::newRow("key empty") << "Key" << QVariant("") << "Software Key="
                               << "Software Key=" << 1;
    QTest::newRow("key null") << "Key" << QVariant() << "Software Key="
                              << "Software Key=" << 1;
    QTest::newRow("key 7") << "Key" << QVariant("7") << "Software Key=7"
                           << "Software Key=" << 0;
    // The leading blank is dropped and the name put in capitals, so " van Dijk" with the first
    // name Alexandra gives "VAN DIJK, ALEXANDRA".
    QTest::newRow("name trimmed") << "LastName" << QVariant(" van Dijk") << "User Name=VAN DIJK, ALEXANDRA"
                                  << "User Name=" << 0;
    // A null port keeps its line with no value and logs nothing, unlike a null call class, whose
    // line goes away.
    QTest::newRow("null port") << "Port" << QVariant() << "Port="
                               << "Port=" << 0;
}

void tst_RequestPass::lineValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(int, errors);

    SwitchTestSite site;
    makeSite(site);
    // The call class is a column of the gateway and the second extension and port are columns of
    // the asset; the remaining columns in the table of rows belong to the person.
    const QString table = column == QLatin1String("OutClass")                                                 ? QStringLiteral("PbxGateway")
                          : (column == QLatin1String("DefaultExtension2") || column == QLatin1String("Port")) ? QStringLiteral("Asset")
                                                                                                              : QStringLiteral("Person");
    // The last name ties the reservation to its person, and the reservation's own name must match
    // it as well. All three are changed together, or the reservation would no longer count as the
    // person's own desk and no request would be written.
    if (column == QLatin1String("LastName")) {
        QVERIFY(site.execute(QStringLiteral("UPDATE Person SET LastName = :V"), {{"V", value}}));
        QVERIFY(site.execute(QStringLiteral("UPDATE Reservation SET LastName = :V, Name = :N"),
                             {{"V", value}, {"N", value.toString() + QStringLiteral(", ") + First}}));
    } else {
        // Table and column names cannot be bound as parameters, so they are set into the text;
        // they come from the rows of this test. The value itself is bound.
        QVERIFY(site.execute(QStringLiteral("UPDATE %1 SET \"%2\" = :V").arg(table, column), {{"V", value}}));
    }
    // After the end only the check-out is due, so the lines are read from the E file.
    run(site, After);
    const QStringList lines = requestText(site, QStringLiteral("E0005078.REQ")).split(QStringLiteral("\r\n"));
    // The key is escaped and tied to the start of the line. All lines with that key are kept, so
    // the comparison below also fails when a line appears twice.
    const QStringList keyed = lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(key)));
    QCOMPARE(keyed, line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(site.link->nErrorCount(), errors);
    // The second extension and the software key are handled under the same step name, so one
    // ending fits each row that expects an error.
    if (errors)
        QVERIFY(site.sink.shown.first().endsWith(ErrorPhrase + QStringLiteral("Setting User Extension for 5078")));
}

void tst_RequestPass::passwordFieldNotInTheRow()
{
    SwitchTestSite site;
    makeSite(site);
    // The setting names the column that holds the password. This text is no column of the row and
    // would drop a table if it were ever run as SQL; reading the marks at the end needs that table
    // to be there still.
    site.setSetting(QStringLiteral("CallForward/PasswordField"), QStringLiteral("Pin; DROP TABLE Reservation"));
    run(site, During);
    // The line stays in the request with an empty value, and the request is written and marked in
    // spite of the two errors.
    QVERIFY(requestText(site, QStringLiteral("S0005078.REQ")).contains(QStringLiteral("\r\nSCPW=\r\n")));
    QCOMPARE(site.link->nErrorCount(), 2);
    QVERIFY(site.sink.shown.first().endsWith(
        QStringLiteral("Setting SCPW for CALLHOP installations from Field Pin; DROP TABLE Reservation")));
    QCOMPARE(site.flags(5078), std::make_pair(true, false));
}

void tst_RequestPass::quotesReachNoSql()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    // Both characters that SQL uses for quoting stand in the gateway's name, and below in the last
    // name too. Any statement put together from these values would break, and that would show as
    // an error.
    QVERIFY(site.addGateway(QStringLiteral("SW\"1'"), site.gatewayDir));
    QVERIFY(site.addAsset(301, QStringLiteral("SW\"1'")));
    const QString last = QStringLiteral("O'Brien \"Bo\"");
    QVERIFY(site.addPerson(last, First));
    QVERIFY(site.addReservation(5078, 301, last + QStringLiteral(", ") + First, last, First, Start, End));
    // Each test here that checks a MADN line first puts this empty file in the data folder.
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
    QVERIFY(site.addPhone(last, First, QStringLiteral("Global TN"), QStringLiteral("1")));
    run(site, During);
    QVERIFY(requestText(site, QStringLiteral("S0005078.REQ")).contains(QStringLiteral("User Name=O'BRIEN \"BO\", ALEXA")));
    // The phone was stored under the quoted last name, so MADN=Y shows that the lookup by that
    // name found it.
    QVERIFY(requestText(site, QStringLiteral("S0005078.REQ")).contains(QStringLiteral("MADN=Y")));
    QCOMPARE(site.link->nErrorCount(), 0);
}

void tst_RequestPass::failedWriteMarksNothing()
{
    SwitchTestSite site;
    makeSite(site);
    // A directory in the way of the file's name: the request cannot be written.
    QVERIFY(QDir(site.gatewayDir).mkdir(QStringLiteral("S0005078.REQ")));
    run(site, During);
    const QString path = QDir(site.gatewayDir).filePath(QStringLiteral("S0005078.REQ"));
    QCOMPARE(site.link->nErrorCount(), 1);
    // Two messages but one error: the failed write is counted, and the report that the file was
    // not found afterwards is only posted.
    QCOMPARE(site.sink.shown.size(), 2);
    QVERIFY(site.sink.shown.at(0).startsWith(QStringLiteral("75: ")));
    // This message joins folder and file with a backslash, while the next one uses the path as
    // QDir builds it.
    QVERIFY(site.sink.shown.at(0).endsWith(ErrorPhrase + QStringLiteral("Updating Reservation Record for ")
                                           + site.gatewayDir + QStringLiteral("\\S0005078.REQ")));
    QCOMPARE(site.sink.shown.at(1), path + QStringLiteral(" Created but not Found!"));
    QCOMPARE(site.flags(5078), std::make_pair(false, false));
    // Hidden files are listed as well, so a temporary file left under a name with a leading dot
    // would be noticed. The directory in the way is not a file and does not appear.
    QCOMPARE(QDir(site.gatewayDir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_RequestPass::olderFileIsNotThisRequest()
{
    SwitchTestSite site;
    makeSite(site);
    const QString older = QDir(site.gatewayDir).filePath(QStringLiteral("S0005078.REQ"));
    QVERIFY(writeWhole(older, "old"));
    // An immutable file cannot be replaced, even by the superuser.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), older}) != 0)
        QSKIP("no way to make a file that cannot be replaced here");
    // Runs on every way out, a failed check included, and before the site goes away, as it was
    // made later. Left immutable, the file could not be deleted with the site's folder.
    const auto undo = qScopeGuard([&] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), older}); });
    run(site, During);
    QCOMPARE(site.link->nErrorCount(), 1);
    // A file of the right name is already there, but it is not the one this pass tried to write.
    // Its being there must not be taken for success, or the reservation would be marked and its
    // request never sent.
    QCOMPARE(site.flags(5078), std::make_pair(false, false));
    QCOMPARE(readWhole(older), QByteArray("old"));
}

void tst_RequestPass::plantedLinksAreNotWrittenThrough()
{
    SwitchTestSite site;
    makeSite(site);
    // Links where the request or its temporary file would go, to a file the pass must never
    // touch: at the request's name, at the temporary name of old, at a guessed new one.
    const QString victim = QDir(site.dir.root()).filePath(QStringLiteral("victim"));
    QVERIFY(writeWhole(victim, "not a request"));
    // The first name blocks the check-out itself. The other two are possible temporary names for
    // the check-in, which must still be written, so the two runs below end differently.
    for (const char *name : {"E0005078.REQ", ".S0005078.REQ.tmp", ".dkr-S0005078.REQ-aaaaaaaaaaaaaaaa.part"})
        QVERIFY(QFile::link(victim, QDir(site.gatewayDir).filePath(QLatin1String(name))));
    run(site, During);
    run(site, After);
    QCOMPARE(readWhole(victim), QByteArray("not a request"));
    const QFileInfo start(QDir(site.gatewayDir).filePath(QStringLiteral("S0005078.REQ")));
    // isFile() follows a link to its target, so it alone would accept a link; the second test
    // rules that out.
    QVERIFY(start.isFile() && !start.isSymLink());
    QVERIFY(readWhole(start.filePath()).startsWith("[CHECKIN]"));
    // The link at the check-out's name is neither written through nor replaced: that
    // request is refused, counted, and left unmarked for a later pass.
    const QString end = QDir(site.gatewayDir).filePath(QStringLiteral("E0005078.REQ"));
    QVERIFY(QFileInfo(end).isSymLink());
    QCOMPARE(site.flags(5078), std::make_pair(true, false));
    QCOMPARE(site.link->nErrorCount(), 1);

    // Once the link is gone, the next pass writes it.
    QVERIFY(QFile::remove(end));
    run(site, After);
    QVERIFY(QFileInfo(end).isFile() && !QFileInfo(end).isSymLink());
    QVERIFY(readWhole(end).startsWith("[CHECKOUT]"));
    QCOMPARE(site.flags(5078), std::make_pair(true, true));
    QCOMPARE(readWhole(victim), QByteArray("not a request"));
}

void tst_RequestPass::lockedDatabaseEndsThePass()
{
    SwitchTestSite site;
    makeSite(site);
    // A second desk and person give the pass two due reservations, so that the test can tell a
    // pass that ends at the first failure from one that goes on to the next.
    QVERIFY(site.addAsset(302, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(QStringLiteral("Lee"), QStringLiteral("Kim")));
    QVERIFY(site.addReservation(6000, 302, QStringLiteral("Lee, Kim"), QStringLiteral("Lee"), QStringLiteral("Kim"),
                                Start, End));
    // Another program holds the write lock for longer than the busy time-out.
    std::unique_ptr<Database> other = site.dir.openMain();
    QVERIFY(other && other->begin());
    // The update inside the open transaction makes sure that the write lock is held, however the
    // transaction was begun.
    QVERIFY(other->execute(QStringLiteral("UPDATE Reservation SET Attendees = 1 WHERE ID = 6000")));
    // With no waiting time the pass meets the lock at once, and the test need not wait for a
    // time-out.
    site.db->setBusyTimeout(0);
    run(site, During);
    // One error for the first reservation, and nothing written for either.
    QCOMPARE(site.link->nErrorCount(), 1);
    QCOMPARE(site.sink.shown.size(), 1);
    QVERIFY2(site.sink.shown.first().startsWith(QStringLiteral("3260: ")), qPrintable(site.sink.shown.first()));
    QVERIFY(site.sink.shown.first().endsWith(ErrorPhrase + QStringLiteral("Updating Reservation Record for ")
                                             + site.gatewayDir + QStringLiteral("\\S0005078.REQ")));
    // The failure to mark must leave no request behind, hidden temporary files included. A file
    // without its mark would be written a second time by the next pass.
    QCOMPARE(QDir(site.gatewayDir).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(other->rollback());

    // Once the lock is gone the next pass writes each request, and marks it, once.
    run(site, During.addSecs(60));
    QCOMPARE(site.gatewayFiles(), (QStringList{QStringLiteral("S0005078.REQ"), QStringLiteral("S0006000.REQ")}));
    QCOMPARE(site.flags(5078), std::make_pair(true, false));
    QCOMPARE(site.flags(6000), std::make_pair(true, false));
    // With the files gone, the next pass would have to create them again if it went by the folder.
    // The empty list after it shows that the marks decide.
    for (const QString &name : site.gatewayFiles())
        QVERIFY(QFile::remove(QDir(site.gatewayDir).filePath(name)));
    run(site, During.addSecs(120));
    QCOMPARE(site.gatewayFiles(), QStringList());
    // Still the one error from the locked pass, as the count runs over the whole test.
    QCOMPARE(site.link->nErrorCount(), 1);
}

void tst_RequestPass::poolCases_data()
{
    // The number is taken from the pool of the person's site, not the gateway's. A holder of 0
    // means that the number is free; otherwise it is the ID of the reservation that has it.
    QTest::addColumn<QString>("personSite");
    QTest::addColumn<QString>("gatewaySite");
    QTest::addColumn<QStringList>("poolBefore"); // "TN:site:holder"
    QTest::addColumn<int>("passes");
    QTest::addColumn<QStringList>("poolAfter"); // "TN:holder"
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("errors");

    // A is free but belongs to site 2, the gateway's. The person is of site 1, so B is the first
    // that fits and gets holder 5078.
    QTest::newRow("first free number of the site")
        << "1"
        << "2" << QStringList{"A:2:0", "B:1:0", "C:1:0"} << 1 << QStringList{"A:0", "B:5078", "C:0"}
        << QStringList() << 0;
    // The second pass finds B already held by 5078 and uses it again. Taking a new number each
    // time would hand out C as well and drain the pool.
    QTest::newRow("built again keeps its number")
        << "1"
        << "2" << QStringList{"B:1:0", "C:1:0"} << 2 << QStringList{"B:5078", "C:0"} << QStringList() << 0;
    // The only number of site 1 is held by reservation 77 and stays with it. The warning names the
    // gateway's site, 2, and comes only when the two sites differ, as the next row shows.
    QTest::newRow("none free, other site warns")
        << "1"
        << "2" << QStringList{"B:1:77"} << 1 << QStringList{"B:77"}
        << QStringList{"WARNING: Available Pool Phantom TN Not Found for Site: 2"} << 1;
    QTest::newRow("none free, same site is quiet")
        << "1"
        << "1" << QStringList{"B:1:77"} << 1 << QStringList{"B:77"} << QStringList() << 0;
    QTest::newRow("site with a quote")
        << "1\""
        << "1\"" << QStringList{"B:1:0", "Q:1\":0"} << 1 << QStringList{"B:0", "Q:5078"} << QStringList()
        << 0;
}

void tst_RequestPass::poolCases()
{
    QFETCH(QString, personSite);
    QFETCH(QString, gatewaySite);
    QFETCH(QStringList, poolBefore);
    QFETCH(int, passes);
    QFETCH(QStringList, poolAfter);
    QFETCH(QStringList, shown);
    QFETCH(int, errors);

    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir, QVariant(), QStringLiteral("12"),
                            QStringLiteral("TLD"), gatewaySite));
    QVERIFY(site.addAsset(301, QStringLiteral("SW1")));
    QVERIFY(site.addPerson(Last, First, QStringLiteral("North"), QStringLiteral("12"), personSite));
    QVERIFY(site.addReservation(5078, 301, Name, Last, First, Start, End));
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
    QList<QVariantList> rows;
    for (const QString &row : poolBefore) {
        // "B:1:0" becomes number B, its companion "B.1", site 1 and holder 0. A quote in the site,
        // as in the last row, does not disturb the split.
        const QStringList parts = row.split(QLatin1Char(':'));
        rows.append({parts[0], parts[0] + QStringLiteral(".1"), parts[1], parts[2].toInt()});
    }
    QVERIFY(site.makePool(rows));
    for (int pass = 0; pass < passes; ++pass) {
        // Clears the check-in mark, so that a second pass in the same test builds the same request
        // again instead of passing over it.
        QVERIFY(site.execute(QStringLiteral("UPDATE Reservation SET TLockStart = 0")));
        run(site, During);
    }
    QCOMPARE(site.poolRows(), poolAfter);
    // A row with two passes would show its messages twice, because the messages of both passes are
    // kept together.
    QCOMPARE(site.sink.shown, QStringList(shown + (passes > 1 ? shown : QStringList())));
    QCOMPARE(site.link->nErrorCount(), errors);
    // The check-in says MADN=N in each row, whether a number was found or not.
    QVERIFY(requestText(site, QStringLiteral("S0005078.REQ")).contains(QStringLiteral("MADN=N\r\n")));
}

void tst_RequestPass::noPoolFile()
{
    SwitchTestSite site;
    makeSite(site);
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
    // No Global TN and no TNPool.MDB: the check-in says "MADN=N" and names no number, the
    // check-out names neither; nothing is reported, and both reservations' flags are set.
    run(site, During);
    // The name is cut short: "SMITH-JOHNSON, ALEX" is 19 characters, where the full first name is
    // Alexandra. Matching the lines in one piece also proves that no phantom number line stands
    // between them.
    QVERIFY(requestText(site, QStringLiteral("S0005078.REQ"))
                .contains(QStringLiteral("\r\nCheckeeName=SMITH-JOHNSON, ALEX\r\nMADN=N\r\nDeskSite=2\r\n")));
    run(site, After);
    const QString checkOut = requestText(site, QStringLiteral("E0005078.REQ"));
    QVERIFY(checkOut.contains(QStringLiteral("\r\nCheckeeName=SMITH-JOHNSON, ALEX\r\nDeskSite=2\r\n")));
    QVERIFY(!checkOut.contains(QStringLiteral("MADN=")));
    QCOMPARE(site.sink.shown, QStringList());
    QCOMPARE(site.link->nErrorCount(), 0);
    QCOMPARE(site.flags(5078), std::make_pair(true, true));
}

void tst_RequestPass::poolThatCannotBeOpened()
{
    SwitchTestSite site;
    makeSite(site);
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
    // 4096 bytes of the letter x are no SQLite database. The name is in small letters, unlike
    // TNPool.MDB in the next test, and the errors below show that the file is found all the same.
    QVERIFY(site.dir.writeDataFile(QStringLiteral("tnpool.mdb"), QByteArray(4096, 'x')));
    run(site, During);
    const QString text = requestText(site, QStringLiteral("S0005078.REQ"));
    QVERIFY(text.contains(QStringLiteral("MADN=N\r\nCheckeePhantomTN=\r\nCheckeePhantomDN=\r\nDeskSite=2\r\n")));
    // The errors belong to steps that each go on after failing, so the request is still completed,
    // written and marked. The check-out below adds another eight, which makes sixteen.
    QCOMPARE(site.link->nErrorCount(), 8);
    QCOMPARE(site.flags(5078), std::make_pair(true, false));

    // The check-out of the same reservation: the same errors, and "MADN=N" after the empty lines.
    run(site, After);
    QVERIFY(requestText(site, QStringLiteral("E0005078.REQ"))
                .contains(QStringLiteral("CheckeePhantomTN=\r\nCheckeePhantomDN=\r\nMADN=N\r\nDeskSite=2\r\n")));
    QCOMPARE(site.link->nErrorCount(), 16);
}

// A pool file that opens but cannot be read: the step's one failure is logged, no number is
// named, and the pass goes on to write the request and mark it.
void tst_RequestPass::poolThatCannotBeRead()
{
    SwitchTestSite site;
    makeSite(site);
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
    QVERIFY(site.makePool({}));
    {
        // The inner block closes this connection again before the pass opens the pool. Dropping
        // the table leaves a file that is a proper database but has nothing to read.
        Result<std::unique_ptr<Database>> pool =
            Database::open(QDir(site.dir.dataDir()).filePath(QStringLiteral("TNPool.MDB")));
        QVERIFY(pool);
        QVERIFY((*pool)->execute(QStringLiteral("DROP TABLE TNPool")));
    }
    run(site, During);
    QVERIFY(requestText(site, QStringLiteral("S0005078.REQ"))
                .contains(QStringLiteral("\r\nCheckeeName=SMITH-JOHNSON, ALEX\r\nMADN=N\r\nDeskSite=2\r\n")));
    // The check-in counts both the failed read and the warning that no number was found. The
    // check-out adds only one more error, so the total at the end is three.
    QCOMPARE(site.sink.shown.size(), 2);
    QVERIFY(site.sink.shown.at(0).contains(QStringLiteral("no such table: TNPool")));
    QCOMPARE(site.sink.shown.at(1), QStringLiteral("WARNING: Available Pool Phantom TN Not Found for Site: 2"));
    QCOMPARE(site.link->nErrorCount(), 2);
    QCOMPARE(site.flags(5078), std::make_pair(true, false));

    run(site, After);
    QVERIFY(requestText(site, QStringLiteral("E0005078.REQ"))
                .contains(QStringLiteral("\r\nCheckeeName=SMITH-JOHNSON, ALEX\r\nDeskSite=2\r\n")));
    QCOMPARE(site.link->nErrorCount(), 3);
    QCOMPARE(site.flags(5078), std::make_pair(true, true));
}

// Two programs with the pool open at once (two pbxlink desks on one site): each takes a
// number of its own, a reservation keeps the number it holds whichever program asks, and a
// number given back by one is free for the other.
void tst_RequestPass::poolSharedByTwoPrograms()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    // C belongs to site 2, so site 1 has just two numbers and a third reservation there must go
    // without.
    QVERIFY(site.makePool({{"A", "A.1", "1", 0}, {"B", "B.1", "1", 0}, {"C", "C.1", "2", 0}}));
    const Result<DataFolder> data = DataFolder::judge(site.dir.dataDir());
    QVERIFY2(data && PhantomPool::isIn(*data), qPrintable(data.reason()));
    Result<std::unique_ptr<PhantomPool>> first = PhantomPool::open(*data);
    Result<std::unique_ptr<PhantomPool>> second = PhantomPool::open(*data);
    QVERIFY(first && second);
    // Gives an empty string both for a failed call and for one that found no number. Where that
    // difference matters, the result is tested by itself, as for reservation 12 below.
    const auto number = [](const Result<PhantomPool::Taken> &taken) {
        return taken && *taken ? (*taken)->tn : QString();
    };
    QCOMPARE(number((*first)->take(QStringLiteral("1"), 10)), QStringLiteral("A"));
    QCOMPARE(number((*second)->take(QStringLiteral("1"), 11)), QStringLiteral("B"));
    // Reservation 10 took A through the first connection. Asking through the second returns A
    // again, because the holder is kept in the shared file and not in either object.
    QCOMPARE(number((*second)->take(QStringLiteral("1"), 10)), QStringLiteral("A"));
    // With A held by 10 and B by 11 the call itself succeeds but carries no number; an empty pool
    // is not an error.
    const Result<PhantomPool::Taken> none = (*first)->take(QStringLiteral("1"), 12);
    QVERIFY(none);
    QVERIFY(!*none);
    // Giving a number back returns which one it was. A is then free, and reservation 12 gets it
    // through the other connection.
    QCOMPARE(number((*second)->release(QStringLiteral("1"), 10)), QStringLiteral("A"));
    QCOMPARE(number((*first)->take(QStringLiteral("1"), 12)), QStringLiteral("A"));
    QCOMPARE(site.poolRows(), (QStringList{QStringLiteral("A:12"), QStringLiteral("B:11"), QStringLiteral("C:0")}));
}

void tst_RequestPass::missingPhoneQuery()
{
    SwitchTestSite site;
    makeSite(site);
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
    QVERIFY(site.execute(QStringLiteral("DELETE FROM SavedQueries WHERE Name = 'PersonPhoneType'")));
    std::unique_ptr<Database> db = site.dir.openMain(); // a connection that never saw the query
    site.clock.set(After);
    // The pass is made by hand because run() would use the site's own connection. Messages and
    // errors still go to the site's link.
    RequestPass(*db, *site.link).BuildRequestFiles();
    QVERIFY(requestText(site, QStringLiteral("E0005078.REQ"))
                .contains(QStringLiteral("MADN=Y\r\nCheckeePhantomTN=\r\nCheckeePhantomDN=5012 7\r\n"
                                         "CheckeePhantomDN=\r\nDeskForward=\r\nDeskSite=2\r\n")));
    // The lost query costs three errors, yet the check-out is written with the lines that can be
    // filled.
    QCOMPARE(site.link->nErrorCount(), 3);
}

// Two desks' pbxlink passes over the same due reservations at the same time: each request is
// written once and each reservation marked once, whichever pass gets to it.
void tst_RequestPass::twoPassesAtOnceWriteEachRequestOnce()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    QVERIFY(site.addPerson(Last, First));
    constexpr int Due = 300;
    // One transaction around all the rows spares a commit for each single insert.
    QVERIFY(site.db->begin());
    for (int i = 0; i < Due; ++i) {
        // Reservations 20000 to 20299 lie on assets 1000 to 1299, one on each, all for the same
        // person and time, so every one is due at once.
        QVERIFY(site.addAsset(1000 + i, QStringLiteral("SW1")));
        QVERIFY(site.addReservation(20000 + i, 1000 + i, Name, Last, First, Start, End));
    }
    QVERIFY(site.db->commit());

    // Each pass has a connection and a desk of its own, as two separate programs would; the two
    // meet only in the database file and the gateway folder.
    struct Pass
    {
        std::unique_ptr<Database> db;
        std::unique_ptr<SecondDesk> desk;
        int written = 0;
        int marked = 0;
    };
    Pass passes[2];
    for (Pass &pass : passes) {
        pass.db = site.dir.openMain();
        QVERIFY(pass.db);
        // The passes are meant to block each other. Waiting up to 60 seconds for the lock keeps
        // that from ending a pass with an error, as a time-out of 0 does in
        // lockedDatabaseEndsThePass().
        pass.db->setBusyTimeout(60000);
        pass.desk = std::make_unique<SecondDesk>(site.dir.dataDir(), During);
    }
    std::latch ready(2);
    const auto run = [&ready](Pass *pass) {
        // Neither thread goes on until both have arrived. Without this the first could finish all
        // 300 before the second had started, and nothing would be tested.
        ready.arrive_and_wait();
        RequestPass request(*pass->db, *pass->desk);
        request.BuildRequestFiles();
        pass->written = request.filesWritten();
        pass->marked = request.marked();
    };
    std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(QThread::create(run, &passes[0])),
                                           std::unique_ptr<QThread>(QThread::create(run, &passes[1]))};
    for (const auto &thread : threads)
        thread->start();
    // The results are plain integers written by the threads, so they may be read only after both
    // waits have succeeded.
    for (const auto &thread : threads)
        QVERIFY(thread->wait(120000));

    for (const Pass &pass : passes)
        QVERIFY2(pass.desk->errors == 0, qPrintable(pass.desk->posted.join(QLatin1Char('\n'))));
    // How the work divides is a matter of chance, 300 and 0 being as good as 150 and 150, so only
    // the sums are fixed. A request written by both passes would bring the sum above 300.
    QCOMPARE(passes[0].written + passes[1].written, Due);
    QCOMPARE(passes[0].marked + passes[1].marked, Due);
    QCOMPARE(site.gatewayFiles().size(), Due);
    // The database is asked as well, since the passes' own counts could add up while a row was
    // left unmarked or had its check-out marked too.
    const Result<DbRows> marked =
        site.db->query(QStringLiteral("SELECT COUNT(*) FROM Reservation WHERE TLockStart <> 0 AND TLockEnd = 0"));
    QVERIFY(marked && !marked->isEmpty());
    QCOMPARE(marked->first().value(0).toInt(), Due);
}

void tst_RequestPass::gatewayFolderSwappedAfterItsJudgement_data()
{
    QTest::addColumn<bool>("request");
    QTest::newRow("request written") << true;
    QTest::newRow("answer read and removed") << false;
}

// A member of the site puts a link to another folder of the site in the gateway folder's
// place after the pass judged it: the pass works on in the folder it judged, and the other
// folder's files are neither read, removed nor joined by a request.
void tst_RequestPass::gatewayFolderSwappedAfterItsJudgement()
{
    QFETCH(bool, request);
    SwitchTestSite site;
    QVERIFY(site.ok);
    const QString judged = site.gatewayDir + QStringLiteral(".judged");
    // The path must be cleaned: a link in the gateway folder's place whose target still ran
    // through that folder's own path would lead back to itself.
    const QString other = QDir::cleanPath(site.gatewayDir + QStringLiteral("/../OTHER"));
    QVERIFY(QDir().mkpath(other));
    // The decoy has the same file name and extensions as the real answer further down and differs
    // only in its result, ERROR against OK. The message that is shown therefore tells which of the
    // two files was read.
    const QByteArray decoy = "[CHECKIN]\r\nDesk Extension=305\r\nUser Extension=201\r\nResult=ERROR\r\n";
    QVERIFY(writeWhole(QDir(other).filePath(QStringLiteral("S0000010.ANS")), decoy));
    // Called from inside the pass, at the moment the desk picks. The folder is first moved away
    // under its new name and then replaced by the link, so the judged folder lives on under
    // another path.
    SwappingDesk desk(*site.link, [&] {
        QVERIFY(QDir().rename(site.gatewayDir, judged));
        QVERIFY(QFile::link(other, site.gatewayDir));
    });

    if (request) {
        // The phantom pool's setting is read while the request is put together.
        QVERIFY(site.dir.writeDataFile(QStringLiteral("DKRGLOBAL.TXT"), QByteArray()));
        QVERIFY(site.addDeskReservation());
        site.clock.set(During);
        RequestPass pass(*site.db, desk);
        pass.BuildRequestFiles();
        // The request counts as delivered because it went into the judged folder, which is now
        // found under its new name.
        QCOMPARE(pass.marked(), 1);
        QCOMPARE(QDir(judged).entryList(QDir::Files), QStringList{QStringLiteral("S0005078.REQ")});
    } else {
        QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
        QVERIFY(writeWhole(QDir(site.gatewayDir).filePath(QStringLiteral("S0000010.ANS")),
                           "[CHECKIN]\r\nDesk Extension=305\r\nUser Extension=201\r\nResult=OK\r\n"));
        AnswerPass(*site.db, desk).ProcessAnswerFiles();
        // "OK" shows that the answer came from the judged folder, and the empty list after it that
        // the answer was removed there.
        QCOMPARE(site.sink.shown, QStringList{QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>")});
        QCOMPARE(QDir(judged).entryList(QDir::Files), QStringList());
    }
    // Proves that the swap took place during the pass; without it the checks on the other folder
    // would hold for no reason.
    QVERIFY(QFileInfo(site.gatewayDir).isSymLink());
    // The decoy must be the only file here: a missing one would mean it was removed, and another
    // beside it that a request had followed the link.
    QCOMPARE(QDir(other).entryList(QDir::Files), QStringList{QStringLiteral("S0000010.ANS")});
    QCOMPARE(readWhole(QDir(other).filePath(QStringLiteral("S0000010.ANS"))), decoy);
    QCOMPARE(site.link->nErrorCount(), 0);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// there because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_RequestPass)
#include "tst_requestpass.moc"
