/*
 * Runs the check-in line and the call-back line on a simulated phone line and compares what they
 * play, dial, log and leave in the data folder. Test functions seed reservations or answer files
 * first, then start a line and drive it with ring() for check-in or SendCommand() for call-back.
 * Waiting is done by advancing the site's clock, except where the separate ringdesk program is
 * run, which goes by the computer's clock. The executable is also its own child process: main()
 * turns to holdAnswerMain() when given the child's mode, so that a claim can be held by a process
 * that is then killed.
 */
#include "AnswerFile.h"
#include "BuildTree.h"
#include "CallSite.h"
#include "ChildProcess.h"
#include "LocalZone.h"
#include "RenameShimEnvironment.h"
#include "SharedFolderFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <optional>
#include <cstring>
#include <unistd.h>

namespace {
// The child's mode: a call-back line of another program that claims the first answer of
// the folder and stops, holding it, until it is killed.
constexpr char ChildHoldAnswer[] = "--hold-answer";

// Expects the folder in argv[2], which main() has checked is there. The claim lives in this
// function's frame and the function does not return once it has one, so the claim ends only with
// the process.
int holdAnswerMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SettleWatch watch;
    // The tag 999-line1 becomes part of the claimed file's name, S0000001.ANS.999-line1.claimed,
    // which the tests below spell out; changing it here means changing it there.
    const auto claimed = Telephony::AnswerFile::claimNext(QString::fromLocal8Bit(argv[2]), QStringLiteral("999-line1"), watch,
                                                          QDateTime(QDate(2026, 1, 6), QTime(10, 0), Qt::UTC));
    // The result has two layers: the outer one may be empty, or it may hold an optional with no
    // answer in it. Both end the child with 2, so "claimed" is printed only while an answer is
    // really held.
    if (!claimed || !claimed->has_value())
        return 2;
    std::fputs("claimed\n", stdout);
    // Standard output to a pipe is buffered in full and this process does not exit normally, so
    // without the flush the parent would wait in vain for the line.
    std::fflush(stdout);
    // pause() returns after a handled signal, hence the loop.
    for (;;)
        ::pause(); // until the test kills this program
}
} // namespace

// The check-in line and the call-back line.
class tst_CheckinCallback : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of its data,
    // so no row sees another row's files, settings or log.
    void init();
    void cleanup();
    void checksInRunningReservations();
    void nothingRunning();
    void endOfDaySpoken();
    void callsBackAboutAnAnswer_data();
    void callsBackAboutAnAnswer();
    void answersOneFileACommand();
    void badAnswersAreDisposedOf();
    void unreadableAnswerIsToldOnceAndKept();
    void answerStillBeingWrittenIsLeftAlone();
    void answerWithoutItsKeysIsLeftAlone();
    void answerIsJudgedInAbsoluteTime_data();
    void answerIsJudgedInAbsoluteTime();
    void answerStampedAheadIsTakenAtTheNextCommand();
    void noOneIsCalledOnARefusedSettingsFile();
    void claimOfAKilledLineIsCalledBack();
    void claimOfALineKilledInItsRenameIsCalledBackOnce_data();
    void claimOfALineKilledInItsRenameIsCalledBackOnce();
    void answerThatCannotBeSetAsideSaysWhy();
    void answerWithANameSomeoneElseGaveItIsToldOnce();
    void ringdeskSaysWhenNoAnswerIsReady_data();
    void ringdeskSaysWhenNoAnswerIsReady();

private:
    // Returns the full path of the file, or a null string when it could not be written or dated.
    QString writeAnswer(const QString &name, const QByteArray &text);
    // Lists answers and claims on them by name. Files set aside as .too-large and the .bak link
    // match none of the patterns, so tests that care about those look for them separately.
    QStringList answersLeft() const;

    std::unique_ptr<CallSite> m_site;
};

void tst_CheckinCallback::init()
{
    // Built anew for each test and dropped in cleanup(); the database, clock, service and log used
    // below are all reached through it.
    m_site = std::make_unique<CallSite>();
    Database &db = *m_site->db;
    // This is the person the check-in tests identify by keying 3#, and the reservations they add
    // are under the same name.
    addPerson(db, {.last = "Chen", .first = "Li", .more = {{"ID", 3}}});
    addAsset(db, {.id = 5, .name = "Harbor"});
    addAsset(db, {.id = 301, .name = "Desk 1"});
}

void tst_CheckinCallback::cleanup()
{
    m_site.reset();
}

// Two reservations are running and two are not: one starts at 10:10 and one ended at 9:30, so the
// site's clock has to stand between those times. Only the running ones may be spoken and marked.
void tst_CheckinCallback::checksInRunningReservations()
{
    Database &db = *m_site->db;
    const qint64 desk = addReservation(db, {.asset = 301, .start = Today(8), .end = Today(17), .last = "Chen", .first = "Li"});
    const qint64 room = addReservation(db, {.asset = 5, .start = Today(9), .end = Today(11), .last = "Chen", .first = "Li"});
    const qint64 later = addReservation(db, {.asset = 5, .start = Today(10, 10), .end = Today(12), .last = "Chen", .first = "Li"});
    const qint64 other = addReservation(db, {.asset = 301, .start = Today(8), .end = Today(9, 30), .last = "Chen", .first = "Li"});
    // Opening for writing creates an empty Harbor.wav, and its existence is enough to have the
    // asset played as a file. Desk 1 has no recording, so its name is spelled out.
    QVERIFY(QFile(m_site->programFile(QStringLiteral("Harbor.wav"))).open(QIODevice::WriteOnly));

    // The service is named CheckIn here and Checkin in the tests that follow; either spelling has
    // to start the line.
    SimulatedLine *line = m_site->start(QStringLiteral("CheckIn"));
    QVERIFY(line);
    // The keys are queued before the ring because ring() carries the call through; what was played
    // is read as soon as it returns.
    line->addKeys(QStringLiteral("3#"));
    line->ring();
    QStringList played = line->played();
    // Rows come in the database's order: compare the two reservations' parts as a set.
    const QStringList head{"CheckInGreet", "EnterIDnum", "Wait"};
    QCOMPARE(played.mid(0, 3), head);
    QVERIFY(played.contains(QStringLiteral("date:h:n a/p 2026-01-06 17:00")));
    QVERIFY(played.contains(QStringLiteral("file:Harbor.wav")));
    QVERIFY(played.contains(QStringLiteral("spell:Desk 1")));
    // One Confirm is played for each reservation checked in, so a count of 2 also rules out that
    // the later or the ended one was spoken.
    QCOMPARE(played.count(QStringLiteral("Confirm")), 2);
    // Asks the database again at each use, so it sees what the call stored and not a value kept
    // from before it.
    const auto marked = [&](qint64 id) {
        return m_site->db->query(QStringLiteral("SELECT SLockStart FROM Reservation WHERE ID = :id"), {{"id", id}})
            ->first()
            .flag("SLockStart");
    };
    QVERIFY(marked(desk));
    QVERIFY(marked(room));
    QVERIFY(!marked(later));
    QVERIFY(!marked(other));
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Ready to Checkin")));
}

// The only reservation starts at 10:10 and is not running yet. The caller is told there is none,
// and no row may be marked, not even the one that is about to begin.
void tst_CheckinCallback::nothingRunning()
{
    addReservation(*m_site->db, {.asset = 5, .start = Today(10, 10), .end = Today(12), .last = "Chen", .first = "Li"});
    SimulatedLine *line = m_site->start(QStringLiteral("Checkin"));
    line->addKeys(QStringLiteral("3#"));
    line->ring();
    QCOMPARE(line->played(), (QStringList{"CheckInGreet", "EnterIDnum", "Wait", "YouHave", "Noo", "Roomres"}));
    QCOMPARE(m_site->count(QStringLiteral("SELECT count(*) FROM Reservation WHERE SLockStart <> 0")), 0);
}

// The same reservation is spoken three ways as the Hours setting changes under a running line,
// which shows that the setting is read again for each call.
void tst_CheckinCallback::endOfDaySpoken()
{
    // The third argument counts days ahead: the end is noon of the next day, heard below as
    // 2026-01-07 12:00.
    addReservation(*m_site->db, {.asset = 301, .start = Today(8), .end = Today(12, 0, 1), .last = "Chen", .first = "Li"});
    SimulatedLine *line = m_site->start(QStringLiteral("Checkin"));
    line->addKeys(QStringLiteral("3#"));
    line->ring();
    // mid(3) drops the greeting, the prompt for the number and the wait, which the first test has
    // checked already.
    QCOMPARE(line->played().mid(3), (QStringList{"Confirm", "Through", "Today", "In", "spell:Desk 1"}));

    m_site->set("TeleCheckin", "Hours", "1");
    // Each call uses up its keys, so they are queued again. The record is cleared as well, or
    // mid(3) would cut into the prompts of the call before.
    line->addKeys(QStringLiteral("3#"));
    line->clearRecord();
    line->ring();
    // The short entry is only a marker: replaceInStrings() swaps it for the full date entry, so
    // the list compared holds "date:ddd h:n a/p 2026-01-07 12:00".
    QCOMPARE(line->played().mid(3), (QStringList{"Confirm", "Until", "ddd h:n a/p", "In", "spell:Desk 1"}).replaceInStrings("ddd h:n a/p", "date:ddd h:n a/p 2026-01-07 12:00"));
    // A setting that is no number fails the step after the mark: the rows stay marked.
    m_site->set("TeleCheckin", "Hours", "x");
    line->addKeys(QStringLiteral("3#"));
    line->clearRecord();
    line->ring();
    QCOMPARE(line->played().mid(3), QStringList{"Error"});
    // The failed call must not end the line: its last log entry shows it waiting for the next
    // caller.
    QVERIFY(m_site->logTexts().last() == QStringLiteral("Waiting for Call"));
}

// Gives the file an old modification time, because an answer changed within the last two seconds
// is left alone. Tests about that wait stamp the file again after this call.
QString tst_CheckinCallback::writeAnswer(const QString &name, const QByteArray &text)
{
    const QString path = QDir(m_site->site.dataDir()).filePath(name);
    // Written long ago: whole.
    if (!m_site->site.writeDataFile(name, text) || !TestDataDir::setModified(path, TestDataDir::longAgo()))
        return QString();
    return path;
}

QStringList tst_CheckinCallback::answersLeft() const
{
    return QDir(m_site->site.dataDir()).entryList({QStringLiteral("*.ans"), QStringLiteral("*.ANS"), QStringLiteral("*.claimed")}, QDir::Files);
}

// The result column is the code the simulated line reports for the dialled call: with 8 the
// prompts are played, with 9 the call is logged as busy and nothing is played.
void tst_CheckinCallback::callsBackAboutAnAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("alternate");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QString>("logged");
    // This answer ends its lines with CR LF and the rows below use a bare LF, so both line ends
    // are covered.
    const QByteArray in = "[CHECKIN]\r\nUser Extension=4711\r\nDesk Extension=2233\r\nResult=OK\r\n";
    QTest::newRow("check-in") << in << "0" << 8 << "4711"
                              << QStringList{"YourExtension", "spell:4711", "IsNow", "RingingAt", "spell:2233"}
                              << "Finished Call 4711 (User Ext. = 4711 Desk Ext. = 2233)";
    QTest::newRow("check-out, small ok")
        << QByteArray("[CHECKOUT]\nUser Extension=4711\nDesk Extension=2233\nResult=ok\n") << "0" << 8 << "4711"
        << QStringList{"YourExtension", "spell:4711", "IsNow", "NotRingingAt", "spell:2233"} << "Check Out Response ";
    // With Alternate set to 1, a failed result goes to AlternateNumber, 100, and not to the user.
    // The prompts still spell 4711, since whoever answers at 100 has to hear which extension it is
    // about.
    QTest::newRow("failed, alternate") << QByteArray("[CHECKIN]\nUser Extension=4711\nDesk Extension=2233\nResult=ERROR\n")
                                       << "1" << 8 << "100"
                                       << QStringList{"YourExtension", "spell:4711", "ReportedError", "RingingAt", "spell:2233"}
                                       << "Connected to 100 (User Ext. = 4711 Desk Ext. = 2233)";
    // With Alternate at 0 the failure is dialled to the user's own extension. The busy result then
    // shows that an answer is used up even when nobody was reached.
    QTest::newRow("failed, no alternate") << QByteArray("[CHECKIN]\nUser Extension=4711\nDesk Extension=2233\nResult=ERROR\n")
                                          << "0" << 9 << "4711" << QStringList{}
                                          << "Busy Signal When Calling 4711 (User Ext. = 4711 Desk Ext. = 2233)";
}

void tst_CheckinCallback::callsBackAboutAnAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, alternate);
    QFETCH(int, result);
    QFETCH(QString, dialled);
    QFETCH(QStringList, played);
    QFETCH(QString, logged);
    // Both settings are in place before the line starts, so the answer is handled under them from
    // the first command.
    m_site->set("TeleCallback", "Alternate", alternate);
    m_site->set("TeleCallback", "AlternateNumber", "100");
    // The extension is in small letters here and in capitals in the other tests; the line has to
    // find both.
    QVERIFY(!writeAnswer(QStringLiteral("S0000042.ans"), answer).isEmpty());
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    QVERIFY(line);
    // A ring on a call-back line is not answered.
    line->ring();
    QCOMPARE(line->pickUps(), 0);
    // The outcome of the call is queued before the command, because dialling and playing take
    // place inside SendCommand() and are checked right after it.
    line->addCallResult(result);
    QVERIFY(m_site->service.SendCommand(m_site->instance, QStringLiteral("Process")));
    QCOMPARE(line->dialled(), QStringList{dialled});
    QCOMPARE(line->played(), played);
    QVERIFY2(m_site->logTexts().contains(logged), qPrintable(m_site->logTexts().join('\n')));
    QVERIFY(!line->offHook());
    // The patterns of answersLeft() include .claimed, so this also proves that no claim was left
    // behind.
    QVERIFY(answersLeft().isEmpty());
}

// E0000002.ANS is written second but answered first, as its name sorts before S0000001.ANS. The
// text of the command does not matter: "anything" makes the line look for an answer just as
// "Process" does.
void tst_CheckinCallback::answersOneFileACommand()
{
    writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=11\nDesk Extension=1\nResult=OK\n");
    writeAnswer(QStringLiteral("E0000002.ANS"), "[CHECKOUT]\nUser Extension=22\nDesk Extension=2\nResult=OK\n");
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"), 4);
    m_site->service.SendCommand(m_site->instance, QStringLiteral("anything"));
    QCOMPARE(line->dialled(), QStringList{"22"});
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS"});
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), (QStringList{"22", "11"}));
    // With the folder empty a command dials nothing and logs only that it checked and went back to
    // waiting.
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled().size(), 2);
    QCOMPARE(m_site->logTexts().mid(m_site->logTexts().size() - 2), (QStringList{"Checking", "Waiting"}));
}

void tst_CheckinCallback::badAnswersAreDisposedOf()
{
    writeAnswer(QStringLiteral("A.ANS"), "[CHECKIN]\nUser Extension=0\nDesk Extension=1\nResult=OK\n");   // unrecognized
    writeAnswer(QStringLiteral("B.ANS"), "[CHECKIN]\nUser Extension=abc\nDesk Extension=1\nResult=OK\n"); // not a number
    writeAnswer(QStringLiteral("C.ANS"), QByteArray(200 * 1024, '\x01'));                                 // garbage, too large
    // The link points out of the data folder. It has to be neither followed nor removed, so D.ANS
    // is the one name still listed at the end.
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), QDir(m_site->site.dataDir()).filePath("D.ANS")));
    writeAnswer(QStringLiteral("E.ANS"), "[CHECKIN]\nUser Extension=55\nDesk Extension=1\nResult=OK\n");
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    // Five files and five commands: there are enough even if each bad file takes a command of its
    // own before E.ANS gets its turn.
    for (int i = 0; i < 5; ++i)
        m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    // Only the good answer calls anyone; the bad ones are gone, the one too large to read is
    // set aside under a name of its own, and the link is not touched.
    QCOMPARE(line->dialled(), QStringList{"55"});
    QCOMPARE(answersLeft(), QStringList{"D.ANS"});
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Unrecognized Response A.ANS")));
    const QString aside = QDir(m_site->site.dataDir()).filePath(QStringLiteral("C.ANS.too-large"));
    // The file set aside still has all its 204800 bytes, so it was kept whole under the new name
    // and not cut to what was read.
    QCOMPARE(QFileInfo(aside).size(), 200 * 1024);
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Too Large Response C.ANS, set aside as ") + aside));
}

// A copy this program may not read (another user's, made for its maker alone) is told once,
// with the system's reason, while it stays, and never disposed of unread: its person is called
// back once a line that may read it takes it. The answers beside it are called back.
void tst_CheckinCallback::unreadableAnswerIsToldOnceAndKept()
{
    writeAnswer(QStringLiteral("E0000001.ANS"), "[CHECKOUT]\nUser Extension=22\nDesk Extension=2\nResult=OK\n");
    const QString closed =
        writeAnswer(QStringLiteral("S0000002.ANS"), "[CHECKIN]\nUser Extension=11\nDesk Extension=1\nResult=OK\n");
    writeAnswer(QStringLiteral("S0000003.ANS"), "[CHECKIN]\nUser Extension=33\nDesk Extension=3\nResult=OK\n");
    // An empty permission set gives mode 0, which closes the file even to its owner.
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    // Permission bits do not stop a process with root's rights. Such a process would call 11 as
    // well, and the expectations below would not hold.
    if (::access(QFile::encodeName(closed).constData(), R_OK) == 0)
        RERUN_WITHOUT_OVERRIDES(); // root reads it
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    // Two commands serve the readable answers on either side of the closed one. The third finds
    // only the closed one and must not log it again.
    for (int i = 0; i < 3; ++i)
        m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), (QStringList{"22", "33"}));
    QCOMPARE(answersLeft(), QStringList{"S0000002.ANS"});
    const QString told = QStringLiteral("Unreadable Response S0000002.ANS (Permission denied), left where it is");
    QVERIFY2(m_site->logTexts().count(told) == 1, qPrintable(m_site->logTexts().join(QLatin1Char('\n'))));
}

void tst_CheckinCallback::answerStillBeingWrittenIsLeftAlone()
{
    const QString path = QDir(m_site->site.dataDir()).filePath(QStringLiteral("S0000001.ANS"));
    // The text breaks off inside a number: taken now it would call extension 41, while the
    // finished file says 4101.
    const QByteArray half = "[CHECKIN]\nUser Extension=41";
    QVERIFY(m_site->site.writeDataFile(QStringLiteral("S0000001.ANS"), half));
    // The file system stamps by the computer's clock, but the line judges age by the site's clock,
    // so the time is set by hand after each write.
    QVERIFY(TestDataDir::setModified(path, m_site->clock.now()));
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QVERIFY(line->dialled().isEmpty());
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS"});

    // It grows to its end; until it has stood still for two seconds nobody is called.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("01\nDesk Extension=2233\nResult=OK\n");
    // Closing writes the buffered text out. Were the stamp set before that, the late write would
    // replace it with the computer's time.
    file.close();
    QVERIFY(TestDataDir::setModified(path, m_site->clock.now()));
    // The file is now one second old, which is too young. The second advance makes it two seconds
    // old, and the same command then calls 4101.
    m_site->clock.advance(1);
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QVERIFY(line->dialled().isEmpty());
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS"});
    m_site->clock.advance(1);
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(answersLeft().isEmpty());
}

// The answer is old enough to be taken but has no Result line. It must be logged as incomplete and
// stay byte for byte as it was, so that its writer can still finish it.
void tst_CheckinCallback::answerWithoutItsKeysIsLeftAlone()
{
    const QByteArray half = "[CHECKIN]\nUser Extension=41\nDesk Extension=2233\n";
    writeAnswer(QStringLiteral("S0000001.ANS"), half);
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    for (int i = 0; i < 2; ++i)
        m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QVERIFY(line->dialled().isEmpty());
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS"});
    QFile file(QDir(m_site->site.dataDir()).filePath(QStringLiteral("S0000001.ANS")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), half);
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Incomplete Response S0000001.ANS")));
}

void tst_CheckinCallback::answerIsJudgedInAbsoluteTime_data()
{
    LocalZone::addClockChangeRows();
}

// The call-back line's commands, five seconds apart, across the clock changes.
void tst_CheckinCallback::answerIsJudgedInAbsoluteTime()
{
    // stamp is when the answer was last changed and look is when the line first checks;
    // takenAtOnce says whether that first command must already call.
    QFETCH(QDateTime, stamp);
    QFETCH(QDateTime, look);
    QFETCH(bool, takenAtOnce);
    // The zone is set before the file is stamped and the line started, and held to the end of the
    // test, so that both commands are judged under the same clock change.
    const LocalZone zone(LocalZone::ZoneWithClockChanges);
    const QString path =
        writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=4101\nDesk Extension=2233\nResult=OK\n");
    QVERIFY(TestDataDir::setModifiedInstant(path, stamp));
    m_site->clock.setInstant(look);
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled().size(), takenAtOnce ? 1 : 0);
    m_site->clock.advance(FileStamp::SettleSeconds);
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    // One call in total is right for both kinds of row: an answer taken by the first command is
    // gone by the second, and one left alone has settled by then.
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(answersLeft().isEmpty());
}

// The switch interface's computer has a clock an hour ahead: the line says so and leaves the
// answer; at the next command, having seen it unchanged since, it calls back.
void tst_CheckinCallback::answerStampedAheadIsTakenAtTheNextCommand()
{
    const QString path =
        writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=4101\nDesk Extension=2233\nResult=OK\n");
    // Replaces the old stamp from writeAnswer() with one 3600 seconds ahead of the site's clock,
    // the figure the log line below repeats.
    QVERIFY(TestDataDir::setModifiedInstant(path, m_site->clock.instant().addSecs(3600)));
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QVERIFY(line->dialled().isEmpty());
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS"});
    QVERIFY2(m_site->logTexts().contains(QStringLiteral("S0000001.ANS is stamped 3600.0 s ahead of this computer's clock; "
                                                        "it is taken once it has stood unchanged for 2 s")),
             qPrintable(m_site->logTexts().join(QLatin1Char('\n'))));
    // After this advance the stamp still lies almost an hour ahead, so its age cannot release the
    // answer. What does is that the same running line saw the file earlier and finds it unchanged.
    m_site->clock.advance(FileStamp::SettleSeconds);
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(answersLeft().isEmpty());
}

// DKR.INI begins as UTF-16 but holds a lone surrogate: the line names it in its trace, once,
// and calls no one until the file reads again.
void tst_CheckinCallback::noOneIsCalledOnARefusedSettingsFile()
{
    writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=4101\nDesk Extension=2233\nResult=OK\n");
    const QString dkrIni = QDir(m_site->site.windowsDir()).filePath(QStringLiteral("DKR.INI"));
    QFile file(dkrIni);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The valid contents are kept so that the same file can be put back below.
    const QByteArray good = file.readAll();
    file.close();
    QVERIFY(m_site->site.writeWindowsFile(QStringLiteral("DKR.INI"), TestDataDir::refusedSettingsFile()));
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    // Two commands meet the refused file, but its message may be logged only once.
    for (int i = 0; i < 2; ++i)
        m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QVERIFY(line->dialled().isEmpty());
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS"});
    const QString refused = QStringLiteral("Settings Refused: Cannot read ") + dkrIni
                            + QStringLiteral(": it begins as UTF-16 text but is not valid UTF-16");
    QCOMPARE(m_site->logTexts().count(refused), 1);

    QVERIFY(m_site->site.writeWindowsFile(QStringLiteral("DKR.INI"), good));
    // The line was not restarted: it has to notice by itself that the settings can be read again,
    // and the answer it left alone is still there to be called back.
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), QStringList{"4101"});
}

// A claim belongs to its holder for as long as that process lives. The child makes a real claim
// from another process, so killing it leaves just what a crashed line would leave.
void tst_CheckinCallback::claimOfAKilledLineIsCalledBack()
{
    writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=4101\nDesk Extension=2233\nResult=OK\n");
    const std::unique_ptr<QProcess> child = ChildProcess::startSelf({ChildHoldAnswer, m_site->site.dataDir()});
    // The line must not be started before the child has its claim, or it could take the answer
    // itself.
    QVERIFY(ChildProcess::waitForLine(*child, "claimed"));
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS.999-line1.claimed"});

    // While the other line lives, the answer is its own.
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QVERIFY(line->dialled().isEmpty());
    QCOMPARE(answersLeft(), QStringList{"S0000001.ANS.999-line1.claimed"});

    child->kill();
    // Waits until the child has ended; a command sent while it was still dying could find the
    // claim in use and call nobody.
    QVERIFY(child->waitForFinished(20000));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(answersLeft().isEmpty());
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Taken Over S0000001.ANS")));
}

// The two rows stop the child at neighbouring points, and both leave the same picture: the link
// has been made and the old name is not yet removed.
void tst_CheckinCallback::claimOfALineKilledInItsRenameIsCalledBackOnce_data()
{
    QTest::addColumn<int>("kill");
    QTest::newRow("killed after the link") << int(RenameShim::Kill::AfterLink);
    QTest::newRow("killed before the old name's removal") << int(RenameShim::Kill::BeforeUnlink);
}

// On a file system that cannot rename without replacing, another line is killed between the
// two steps of its claim: the answer is one file under its own name and the claim's. The
// line that takes the claim over finishes the rename first: the person is called once.
void tst_CheckinCallback::claimOfALineKilledInItsRenameIsCalledBackOnce()
{
    QFETCH(int, kill);
    writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=4101\nDesk Extension=2233\nResult=OK\n");
    RenameShim::Step step;
    // The shim acts at the name the claim is renamed to, so this has to match the tag used in
    // holdAnswerMain().
    step.at = QStringLiteral("/S0000001.ANS.999-line1.claimed");
    step.kill = RenameShim::Kill(kill);
    // The expected -2 stands for a child that was killed. A child that found nothing to claim
    // would have ended with 2.
    QCOMPARE(ChildProcess::runSelf({ChildHoldAnswer, m_site->site.dataDir()}, RenameShim::environment(step)), -2);
    QCOMPARE(answersLeft(), (QStringList{"S0000001.ANS", "S0000001.ANS.999-line1.claimed"}));

    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    // One command is enough for the call. The other two would call 4101 again if the answer's own
    // name had outlived the takeover.
    for (int i = 0; i < 3; ++i)
        m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(answersLeft().isEmpty());
}

// An answer also named by someone else (a backup's hard link) waits until that name is gone,
// as a line's claim name halfway through its rename does; once the wait outlasts a rename's,
// the log says so once, with the name, however many commands find it so.
void tst_CheckinCallback::answerWithANameSomeoneElseGaveItIsToldOnce()
{
    const QString path =
        writeAnswer(QStringLiteral("S0000001.ANS"), "[CHECKIN]\nUser Extension=4101\nDesk Extension=2233\nResult=OK\n");
    const QString other = path + QStringLiteral(".bak");
    // A hard link and not a copy: both names lead to one file, whose link count tells that a
    // second name exists.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QString told = path + QStringLiteral(" has another name, S0000001.ANS.bak; it is taken once that name is gone");
    SimulatedLine *line = m_site->start(QStringLiteral("Callback"));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    m_site->clock.advance(1);
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    // Two commands, one second apart, are still within the time a rename may take, so nothing is
    // logged yet. The three that follow, each a settle time later, outlast it and must add one
    // message between them.
    QVERIFY(!m_site->logTexts().contains(told));
    for (int i = 0; i < 3; ++i) {
        m_site->clock.advance(FileStamp::SettleSeconds);
        m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    }
    QVERIFY(line->dialled().isEmpty());
    QVERIFY2(m_site->logTexts().count(told) == 1, qPrintable(m_site->logTexts().join(QLatin1Char('\n'))));

    // Only the extra name is removed. The clock is not advanced, so the very next command has to
    // take the answer.
    QVERIFY(QFile::remove(other));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(answersLeft().isEmpty());
}

// Every name the answer could be set aside under is taken: the log says so, and why.
void tst_CheckinCallback::answerThatCannotBeSetAsideSaysWhy()
{
    writeAnswer(QStringLiteral("C.ANS"), QByteArray(200 * 1024, '\x01'));
    // The first name has no number and the next is C.ANS.2.too-large, so n = 1 is a case of its
    // own and there is no .1. name.
    for (int n = 1; n <= MaxSetAsideNames; ++n)
        QVERIFY(m_site->site.writeDataFile(n == 1 ? QStringLiteral("C.ANS.too-large") : QStringLiteral("C.ANS.%1.too-large").arg(n),
                                           "older"));
    m_site->start(QStringLiteral("Callback"));
    m_site->service.SendCommand(m_site->instance, QStringLiteral("Process"));
    const QString said = QStringLiteral("Too Large Response C.ANS, which cannot be set aside: its name followed by "
                                        ".too-large and by .2.too-large to .%1.too-large are all taken")
                             .arg(MaxSetAsideNames);
    QVERIFY2(m_site->logTexts().contains(said), qPrintable(m_site->logTexts().join('\n')));
    // With no free name the answer stays whole under its own, and none of the older files is
    // overwritten to make room.
    QCOMPARE(QFileInfo(QDir(m_site->site.dataDir()).filePath(QStringLiteral("C.ANS"))).size(), 200 * 1024);
}

void tst_CheckinCallback::ringdeskSaysWhenNoAnswerIsReady_data()
{
    // The answer (none when empty), when it was last changed (seconds from now; none: long
    // ago), a DKR.INI put in place of the site's (none when empty), and what ringdesk says:
    // its exit code, lines its output holds, whether it calls back and which files it leaves.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<std::optional<int>>("changed");
    QTest::addColumn<QByteArray>("dkrIni");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<bool>("callsBack");
    QTest::addColumn<QStringList>("left");
    const QByteArray answer("[CHECKIN]\r\nUser Extension=4711\r\nDesk Extension=2233\r\nResult=OK\r\n");
    // {data} and {ini} stand for paths known only when the test runs; the test function fills them
    // in before it compares.
    const QString none = QStringLiteral("(no answer file is ready in {data}: an answer file is taken once it has stood "
                                        "unchanged for two seconds; the call-back line calls no one)");
    QTest::newRow("no answer file") << QByteArray() << std::optional<int>() << QByteArray() << 0 << QStringList{none}
                                    << false << QStringList();
    QTest::newRow("an answer") << answer << std::optional<int>() << QByteArray() << 0 << QStringList() << true
                               << QStringList();
    // A value of 0 means changed at this moment, unlike an empty optional, which keeps the old
    // stamp from writeAnswer().
    QTest::newRow("an answer written just now")
        << answer << std::optional<int>(0) << QByteArray() << 0
        << QStringList{QStringLiteral("(Still Being Written S0000001.ANS)"), none} << false << QStringList{"S0000001.ANS"};
    // The expected text is split around the number because real time passes between stamping and
    // looking: the program may say 3600 seconds or slightly less, and only the leading 3 is fixed.
    QTest::newRow("an answer stamped an hour ahead")
        << answer << std::optional<int>(3600) << QByteArray() << 0
        << QStringList{QStringLiteral("(S0000001.ANS is stamped 3"), QStringLiteral(" s ahead of this computer's clock; "),
                       none}
        << false << QStringList{"S0000001.ANS"};
    // A call-back at its start, then megabytes of what no answer holds.
    QTest::newRow("an answer too large to read")
        << answer + QByteArray(5 * 1024 * 1024, ';') << std::optional<int>() << QByteArray() << 0
        << QStringList{QStringLiteral("(Too Large Response S0000001.ANS, set aside as {data}/S0000001.ANS.too-large)\n"
                                      "(no answer file is ready in {data}; the call-back line calls no one)")}
        << false << QStringList{"S0000001.ANS.too-large"};
    // UTF-16 by its byte-order mark, with a lone surrogate in it.
    QTest::newRow("a settings file that is refused")
        << answer << std::optional<int>() << TestDataDir::refusedSettingsFile() << 1
        << QStringList{QStringLiteral("ringdesk: Cannot read {ini}: it begins as UTF-16 text but is not valid UTF-16")}
        << false << QStringList{"S0000001.ANS"};
}

// The program a user starts: its call-back run either calls someone or says why it did not.
void tst_CheckinCallback::ringdeskSaysWhenNoAnswerIsReady()
{
    QFETCH(QByteArray, answer);
    QFETCH(std::optional<int>, changed);
    QFETCH(QByteArray, dkrIni);
    QFETCH(int, exitCode);
    QFETCH(QStringList, says);
    QFETCH(bool, callsBack);
    QFETCH(QStringList, left);
    const QString data = DataDirectory();
    if (!answer.isEmpty()) {
        const QString path = writeAnswer(QStringLiteral("S0000001.ANS"), answer);
        QVERIFY(!path.isEmpty());
        // Tests whether a value is present, so 0 counts as one. The stamp is taken from the real
        // clock because ringdesk is a separate program that does not see the site's clock.
        if (changed)
            QVERIFY(TestDataDir::setModifiedInstant(path, QDateTime::currentDateTimeUtc().addSecs(*changed)));
    }
    const QString dkrIniPath = QDir(m_site->site.windowsDir()).filePath(QStringLiteral("DKR.INI"));
    if (!dkrIni.isEmpty())
        QVERIFY(m_site->site.writeWindowsFile(QStringLiteral("DKR.INI"), dkrIni));
    const QString script = QDir(m_site->site.windowsDir()).filePath(QStringLiteral("callback.call"));
    {
        // The block closes the file before ringdesk starts, so that the whole script is on disk
        // when it is read.
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plays the part that addCallResult() has in the other tests: it tells the program how the
        // dialled call turns out.
        file.write("call-result connected\n");
    }
    QProcess ringdesk;
    ringdesk.start(BuildTree::program(QStringLiteral("ringdesk")), {QStringLiteral("--call"), QStringLiteral("Callback"), script});
    QVERIFY(ringdesk.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(ringdesk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ringdesk.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(ringdesk.readAllStandardOutput());
    // The loop variable is a copy because replace() changes the string in place.
    for (QString line : std::as_const(says))
        QVERIFY2(out.contains(line.replace(QLatin1String("{data}"), data).replace(QLatin1String("{ini}"), dkrIniPath)),
                 qPrintable(line + QLatin1Char('\n') + out));
    // The extension 4711 appears in the output digit by digit when it is spoken, so these words
    // show whether the call was made.
    QCOMPARE(out.contains(QStringLiteral("four seven one one")), callsBack);
    if (says.isEmpty() && !callsBack)
        QCOMPARE(out, QString());
    // The pattern takes in whatever was added to the answer's name, so a .too-large file is listed
    // here although answersLeft() would miss it.
    QStringList files = QDir(data).entryList({QStringLiteral("S0000001*")}, QDir::Files);
    QCOMPARE(files, left);
}

int main(int argc, char **argv)
{
    // Comes before the application object is made, because holdAnswerMain() makes its own and a
    // process may have only one. Asking for more than two arguments ensures that argv[2] exists.
    if (argc > 2 && std::strcmp(argv[1], ChildHoldAnswer) == 0)
        return holdAnswerMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_CheckinCallback test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_checkincallback.moc"
