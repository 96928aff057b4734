// callhopc's pass over its request directory with a recorder in the adaptor's place: what is
// dialled, what each answer file holds, which names it takes, and what a killed pass, an
// answer not yet collected and files that are no requests leave.

#include "AdaptorResult.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "DataFolder.h"
#include "FakeAdaptor.h"
#include "LocalZone.h"
#include "McaAdaptor.h"
#include "RecordingDialler.h"
#include "RequestFiles.h"
#include "RequestHandler.h"
#include "SharedFolderFiles.h"
#include "Shutdown.h"
#include "ChildProcess.h"
#include "WatchedClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The request directory as callhopc judges it for a pass.
DataFolder judged(const QString &directory)
{
    // With GoesOn a refusal comes back as a failed Result instead of a folder. There is nothing to
    // test without a judged folder, so the reason goes to qFatal, which ends the program.
    Result<DataFolder> folder = JudgeGatewayFolder(directory, SiteFolder::OnRefusal::GoesOn);
    if (!folder)
        qFatal("%s", qPrintable(folder.reason()));
    return folder.take();
}

// The dialler records this request as "forward 5150 4111 4101": SCPW first, then the user's
// extension, then the desk's. The text ends in a line break, so tests can append further keys to
// its one section and can check with startsWith that an answer kept the request byte for byte.
const QByteArray Forward = "[CHECKIN]\r\nReservation=11\r\nUser Name=KOWALSKI, PIOTR\r\n"
                           "User Extension=4111\r\nDesk Extension=4101\r\nSCPW=5150\r\n";
// There is no SCPW here, so the password dialled comes from the settings: "cancel 8062 4117" with
// the defaults. Tests that mix both fixtures can therefore tell the request's own password from
// the default one.
const QByteArray Cancel = "[CHECKOUT]\r\nReservation=15\r\nUser Name=QUINN, OLIVIA\r\nUser Extension=4117\r\n";

// The child's mode: it claims the requests of the folder and stops inside the first dial
// until it is killed.
constexpr char ChildHoldClaim[] = "--hold-claim";

// argv[2] is the directory shared with the parent test; main has checked that it is there. The
// claim has to belong to a separate process, because the parent test kills its owner to see the
// claim taken over.
int holdClaimMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString directory = QString::fromLocal8Bit(argv[2]);
    ManualClock clock;
    CallHopLog log(directory, clock);
    RequestHandler handler(CallForwardSettings(), directory, log, clock);
    // The handler is given its judged folder before the first pass; init does the same for the
    // handler of the tests.
    handler.workIn(judged(directory));
    RecordingDialler dialler;
    // The hook runs inside the dial, when the request already bears its .dialling name but has no
    // answer yet. That is the state a killed pass leaves.
    dialler.during = [] {
        std::fputs("dialling\n", stdout);
        // Output to a pipe is held in a buffer, and this process never returns to flush it.
        // Without the flush the parent would wait in vain for the line.
        std::fflush(stdout);
        for (;;)
            ::pause(); // until the test kills this program
    };
    handler.answerRequests(dialler);
    return 0;
}
} // namespace

// Most tests put files into a temporary directory, run answerClaims or answerRequests by hand with
// a RecordingDialler, and then compare the calls, the directory listing and the log. The tests of
// runPass use a real McaAdaptor instead, since opening and closing the port is part of what they
// check.
class tst_RequestHandler : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<CallHopLog> m_log;
    // Declared after the log and the clock it was built with, so at the end of the object it is
    // destroyed before them.
    std::unique_ptr<RequestHandler> m_handler;
    // Handed to the handler when that is built. A test that changes a setting builds a new handler
    // afterwards and gives it its folder again.
    CallForwardSettings m_settings;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    bool write(const QString &name, const QByteArray &bytes) const { return WriteFile(path(name), bytes); }
    QByteArray read(const QString &name) const { return ReadFile(path(name), "<missing>"); }
    QStringList files() const
    {
        // System brings in pipes and links to nowhere, Hidden brings in names with a leading dot.
        // A test that compares the whole list therefore also proves that no claim, lock or refused
        // file was left behind. The order respects case: S0000011.ans comes before e0000015.ans.
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
    QString log() const { return QString::fromUtf8(read(QStringLiteral("CALLHOP.LOG"))); }
    QString value(const QString &name, const QString &section, const QString &key) const
    {
        return IniValue(path(name), section, key);
    }

private slots:
    // QtTest calls this before each test function and before each data row, so every row starts
    // with an empty directory and may use the same request names again.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<ManualClock>();
        m_log = std::make_unique<CallHopLog>(m_dir->path(), *m_clock);
        m_settings = CallForwardSettings();
        m_handler = std::make_unique<RequestHandler>(m_settings, m_dir->path(), *m_log, *m_clock);
        // answerRequests and answerClaims work in the folder set here. runPass is handed a judged
        // folder with each call.
        m_handler->workIn(judged(m_dir->path()));
    }

    // Follows one request all the way: S0000011.REQ is claimed, dialled, given its two answer keys
    // and renamed to S0000011.ans. The exact listing shows that neither the request's name nor the
    // claim's is left.
    void forwardIsDialledAnsweredAndRenamed()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls, QStringList{"forward 5150 4111 4101"});
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "S0000011.ans"}));
        // Every line of the request stays; Result and MESSAGE join its section.
        const QByteArray answer = read("S0000011.ans");
        QVERIFY2(answer.startsWith(Forward), answer.constData());
        QCOMPARE(value("S0000011.ans", "CHECKIN", "Result"), QStringLiteral("OK"));
        QCOMPARE(value("S0000011.ans", "CHECKIN", "MESSAGE"), QString());
        // MESSAGE has to come last, because its presence marks a finished answer: a claim with
        // Result alone is treated as interrupted. The check also fails if MESSAGE is absent, since
        // its index would then be -1; the comparison with an empty value above cannot tell the two
        // apart.
        QVERIFY(answer.indexOf("Result=") < answer.indexOf("MESSAGE="));
        const QString text = log();
        QVERIFY2(text.contains("Processing S0000011.REQ "), qPrintable(text));
        QVERIFY2(text.contains("Activate: 4111 to 4101 for KOWALSKI, PIOTR  "), qPrintable(text));
        QVERIFY2(text.contains("Rename S0000011.REQ as S0000011.ans "), qPrintable(text));
    }

    void cancelNeedsNoDesk()
    {
        // The extra line falls into [CHECKOUT], the one section of the request. Desk 4103 must not
        // appear in the recorded call.
        QVERIFY(write("E0000015.REQ", Cancel + "Desk Extension=4103\r\n"));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        // No password in the request: the DefaultPassword setting. The desk is not dialled.
        QCOMPARE(dialler.calls, QStringList{"cancel 8062 4117"});
        QCOMPARE(value("E0000015.ans", "CHECKOUT", "Result"), QStringLiteral("OK"));
        QVERIFY(log().contains("Deactivate: 4117 for QUINN, OLIVIA "));
    }

    void passwordsAreNeverLogged()
    {
        // The two passwords reach the dialler by different ways, 97531 from the settings for the
        // cancel and 5150 from the request for the forward. Neither may show in the log.
        m_settings.defaultPassword = QStringLiteral("97531");
        m_handler = std::make_unique<RequestHandler>(m_settings, m_dir->path(), *m_log, *m_clock);
        m_handler->workIn(judged(m_dir->path()));
        QVERIFY(write("S0000011.REQ", Forward));
        QVERIFY(write("E0000015.REQ", Cancel));
        RecordingDialler dialler;
        // A failed dial logs a longer line than a successful one, so the check covers the error
        // text as well.
        dialler.result = AdaptorResult::ContactLost;
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls, (QStringList{"cancel 97531 4117", "forward 5150 4111 4101"}));
        QVERIFY(!log().contains("5150"));
        QVERIFY(!log().contains("97531"));
    }

    // Each row pairs an adaptor result with the Result and MESSAGE of the answer file and with a
    // piece of the log. The column holds an int because the dialler's result is set as one.
    void answers_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("done") << int(AdaptorResult::Done) << "OK"
                              << ""
                              << "Activate: 4111 to 4101 for KOWALSKI, PIOTR ";
        // The same words serve both places: MESSAGE stops at "Unknown error for", while the log
        // line goes on with the extensions and the name.
        QTest::newRow("unknown") << int(AdaptorResult::Unknown) << "ERROR"
                                 << "Unknown error for"
                                 << "Activate:  Unknown error for 4111 to 4101 for KOWALSKI, PIOTR ";
        QTest::newRow("missing") << int(AdaptorResult::MissingInformation) << "ERROR"
                                 << "Missing Information"
                                 << "Activate:  Missing Information 4111 to 4101 for KOWALSKI, PIOTR ";
        QTest::newRow("contact lost") << int(AdaptorResult::ContactLost) << "ERROR"
                                      << "Contact Lost with MCA"
                                      << "Activate:  Contact Lost with MCA 4111 to 4101 for KOWALSKI, PIOTR ";
        // The wording is taken from AdaptorResult::text, so the row checks that the text is passed
        // on unchanged and does not fix the words themselves. Here the log piece starts with that
        // text, without "Activate:" before it.
        QTest::newRow("no telephone key") << int(AdaptorResult::InvalidDialString) << "ERROR"
                                          << AdaptorResult::text(AdaptorResult::InvalidDialString)
                                          << AdaptorResult::text(AdaptorResult::InvalidDialString) + " 4111 to 4101 for KOWALSKI, PIOTR ";
        QTest::newRow("port gone") << int(AdaptorResult::PortGone) << "ERROR" << AdaptorResult::text(AdaptorResult::PortGone)
                                   << AdaptorResult::text(AdaptorResult::PortGone) + " 4111 to 4101 for KOWALSKI, PIOTR ";
    }

    void answers()
    {
        QFETCH(int, result);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QVERIFY(write("S0000011.REQ", Forward));
        RecordingDialler dialler;
        dialler.result = result;
        m_handler->answerRequests(dialler);
        // Whatever the result, the request is answered once and not dialled again.
        QCOMPARE(dialler.calls.size(), 1);
        // Reading from the .ans name also proves that a request whose dial failed is still
        // renamed; an error is an answer like any other.
        QCOMPARE(value("S0000011.ans", "CHECKIN", "Result"), answer);
        QCOMPARE(value("S0000011.ans", "CHECKIN", "MESSAGE"), message);
        QVERIFY2(log().contains(logged), qPrintable(log()));
    }

    void twoRequestsInOnePass()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        // Written second and in lower case, yet dialled first, since e sorts before S once case is
        // ignored. The answer keeps the request's own case and becomes e0000015.ans.
        QVERIFY(write("e0000015.req", Cancel));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        // Name order without regard to case; a lower-case letter is a request too.
        QCOMPARE(dialler.calls, (QStringList{"cancel 8062 4117", "forward 5150 4111 4101"}));
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "S0000011.ans", "e0000015.ans"}));
        QCOMPARE(value("e0000015.ans", "CHECKOUT", "Result"), QStringLiteral("OK"));
    }

    // Each name breaks one part of the pattern: the first letter, the digits after it, the ending,
    // or a leading dot. The content is a valid forward, so the name alone decides. The listing
    // holds no CALLHOP.LOG, so passing over such files is not logged either.
    void namesThatAreNoRequestsStay()
    {
        QVERIFY(write("X0000011.REQ", Forward));
        QVERIFY(write("readme.req", Forward));
        QVERIFY(write("S0000011.txt", Forward));
        QVERIFY(write(".S0000012.REQ", Forward));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        QVERIFY(dialler.calls.isEmpty());
        QCOMPARE(files(), (QStringList{".S0000012.REQ", "S0000011.txt", "X0000011.REQ", "readme.req"}));
        // hasRequests must apply the same rule for names as the pass does; otherwise files like
        // these would look like work that no pass ever finishes.
        QVERIFY(!m_handler->hasRequests());
    }

    void linksAndHugeFilesAreNotDialled()
    {
        QVERIFY(write("elsewhere.txt", Forward));
        QVERIFY(QFile::link(path("elsewhere.txt"), path("S0000011.REQ")));
        // The section line adds 11 bytes to MaxRequestBytes, so the file is 11 bytes over the
        // limit.
        QVERIFY(write("S0000012.REQ", "[CHECKIN]\r\n" + QByteArray(RequestHandler::MaxRequestBytes, 'x')));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        QVERIFY(dialler.calls.isEmpty());
        // The link is left alone; the huge file is set aside, unanswered, and the pass ends.
        QVERIFY(QFileInfo(path("S0000011.REQ")).isSymLink());
        QCOMPARE(read("elsewhere.txt"), Forward);
        // The size is judged after the claim, which is why the log names S0000012.REQ.dialling.
        // The file moves from .REQ to .dialling to .refused, so later passes do not take it up as
        // a request again.
        QVERIFY(QFile::exists(path("S0000012.REQ.refused")));
        QVERIFY(log().contains("S0000012.REQ.dialling is larger than a request can be"));
    }

    // The rows are the three points at which a pass can die after its claim. Result=OK counts when
    // MESSAGE follows it; with Result alone the answer was cut short and becomes an ERROR,
    // although the number may have been dialled.
    void claimLeftByAKilledPass_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("killed before its answer") << Forward << "ERROR"
                                                  << "Interrupted: it may not have been dialled";
        QTest::newRow("killed before its rename") << Forward + "Result=OK\r\nMESSAGE=\r\n"
                                                  << "OK"
                                                  << "";
        QTest::newRow("killed between Result and MESSAGE") << Forward + "Result=OK\r\n"
                                                           << "ERROR"
                                                           << "Interrupted: it may not have been dialled";
    }

    void claimLeftByAKilledPass()
    {
        QFETCH(QByteArray, left);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QVERIFY(write("S0000011.REQ.dialling", left));
        // The lock file that a writer of the claim once left beside it goes as well.
        QVERIFY(write("S0000011.REQ.dialling.lock", "4242\ncallhopc\nhost\n"));
        RecordingDialler dialler;
        // Claims are settled before new requests are looked for. Once this call has renamed the
        // claim to its answer, answerRequests finds nothing to dial.
        m_handler->answerClaims();
        m_handler->answerRequests(dialler);
        // Never dialled a second time.
        QVERIFY(dialler.calls.isEmpty());
        // The lock file is not in the list, so it was removed together with the claim.
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "S0000011.ans"}));
        QCOMPARE(value("S0000011.ans", "CHECKIN", "Result"), result);
        QCOMPARE(value("S0000011.ans", "CHECKIN", "MESSAGE"), message);
    }

    // The earlier answer ends in .ANS and the new one would end in .ans. A file system that
    // respects case could hold both, so this passes only if the handler compares answer names
    // without regard to case.
    void uncollectedAnswerIsNeverWrittenOver()
    {
        const QByteArray earlier = "[CHECKIN]\r\nResult=OK\r\nMESSAGE=\r\n";
        QVERIFY(write("S0000011.ANS", earlier));
        QVERIFY(write("S0000011.REQ", Forward));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls.size(), 1);
        QCOMPARE(read("S0000011.ANS"), earlier);
        // The number has been dialled and the answer is complete, but it stays under the claim's
        // name. That is how a later pass knows that just the rename is outstanding.
        QVERIFY(QFile::exists(path("S0000011.REQ.dialling")));
        QVERIFY(log().contains("Answer S0000011.ans waits to be collected"));

        // The next pass still finds the earlier answer: nothing is dialled again.
        m_handler->answerClaims();
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls.size(), 1);

        // Once the switch interface has collected it, the waiting answer takes the name.
        QVERIFY(QFile::remove(path("S0000011.ANS")));
        // The claim already carries Result and MESSAGE, so it is renamed as it stands and no
        // second dial is needed.
        m_handler->answerClaims();
        QCOMPARE(dialler.calls.size(), 1);
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "S0000011.ans"}));
        QCOMPARE(value("S0000011.ans", "CHECKIN", "Result"), QStringLiteral("OK"));
    }

    // Whatever kind of entry holds the name, the answer must wait. The log text differs by kind
    // and gives the holder's name as it is on disk, s0000011.ANS.
    void answerNameTakenByAnythingMakesTheRequestWait_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("said");
        QTest::newRow("an answer not collected") << "file"
                                                 << "Answer S0000011.ans waits to be collected";
        QTest::newRow("a folder") << "folder"
                                  << "The answer name S0000011.ans is taken by a folder (s0000011.ANS)";
        QTest::newRow("a link to nowhere") << "link"
                                           << "The answer name S0000011.ans is taken by a link (s0000011.ANS)";
        QTest::newRow("a pipe") << "pipe"
                                << "The answer name S0000011.ans is taken by a special file (s0000011.ANS)";
    }

    void answerNameTakenByAnythingMakesTheRequestWait()
    {
        QFETCH(QString, holder);
        QFETCH(QString, said);
        // Differs from S0000011.ans both in its first letter and in its ending, so a comparison
        // that respects case would miss it.
        const QString taken = path(QStringLiteral("s0000011.ANS"));
        if (holder == QLatin1String("file"))
            QVERIFY(write("s0000011.ANS", "[CHECKIN]\r\nResult=OK\r\nMESSAGE=\r\n"));
        else if (holder == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(taken));
        else if (holder == QLatin1String("link"))
            QVERIFY(QFile::link(path(QStringLiteral("nowhere")), taken));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(taken).constData(), 0600), 0);
        QVERIFY(write("S0000011.REQ", Forward));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        // With the pass above, the taken name is met four times over. The counts below show that
        // this gave one dial and one line in the log.
        for (int pass = 0; pass < 3; ++pass) {
            m_handler->answerClaims();
            m_handler->answerRequests(dialler);
        }
        QCOMPARE(dialler.calls.size(), 1);
        QVERIFY(QFile::exists(path("S0000011.REQ.dialling")));
        // Said once, with what holds the name; no rename is logged that did not happen.
        QString text = log();
        QCOMPARE(text.count(said), 1);
        QVERIFY2(!text.contains("Rename ") && !text.contains("Cannot rename"), qPrintable(text));

        // Once the name is free, the answer takes it.
        if (holder == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(taken));
        else
            QVERIFY(QFile::remove(taken));
        // Settling the claims is enough to finish: the waiting answer is renamed now, and only now
        // is the rename logged. The earlier notice is not repeated, so its count stays at 1.
        m_handler->answerClaims();
        QCOMPARE(value("S0000011.ans", "CHECKIN", "Result"), QStringLiteral("OK"));
        text = log();
        QVERIFY2(text.contains("Rename S0000011.REQ as S0000011.ans"), qPrintable(text));
        QCOMPARE(text.count(said), 1);
    }

    void requestWrittenDuringThePassIsAnswered()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        RecordingDialler dialler;
        // The call is recorded before the hook runs, so the size is 1 during the first dial.
        // Without that condition the second dial would write E0000015.REQ afresh and the pass
        // would find one more request each time.
        dialler.during = [&] {
            if (dialler.calls.size() == 1)
                write("E0000015.REQ", Cancel);
        };
        m_handler->answerRequests(dialler);
        // E sorts before S but is dialled second, because it did not exist when the pass began.
        // The pass looks for requests again after it has answered one.
        QCOMPARE(dialler.calls, (QStringList{"forward 5150 4111 4101", "cancel 8062 4117"}));
    }

    // Ownership of a claim ends with the process that made it. The same answerClaims call has to
    // leave the claim alone while the child lives and answer it once the child is dead.
    void claimOfAKilledProgramIsTakenOver()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        const std::unique_ptr<QProcess> child = ChildProcess::startSelf({ChildHoldClaim, m_dir->path()});
        // The child prints the line from inside its dial, so after this wait the claim is known to
        // exist.
        QVERIFY(ChildProcess::waitForLine(*child, "dialling"));
        QVERIFY(QFile::exists(path("S0000011.REQ.dialling")));

        // While its owner lives, the claim is its owner's.
        RecordingDialler dialler;
        m_handler->answerClaims();
        m_handler->answerRequests(dialler);
        QVERIFY(dialler.calls.isEmpty());
        QVERIFY(QFile::exists(path("S0000011.REQ.dialling")));
        QVERIFY(!QFile::exists(path("S0000011.ans")));

        // The kill gives the child no chance to tidy up. The wait that follows matters, since a
        // child still on its way out could still count as the living owner.
        child->kill();
        QVERIFY(child->waitForFinished(20000));
        m_handler->answerClaims();
        QVERIFY(dialler.calls.isEmpty());
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "S0000011.ans"}));
        QCOMPARE(value("S0000011.ans", "CHECKIN", "Result"), QStringLiteral("ERROR"));
        QCOMPARE(value("S0000011.ans", "CHECKIN", "MESSAGE"), QStringLiteral("Interrupted: it may not have been dialled"));
        // The claim's content comes through whole; the answer keys are added after the request's
        // own lines.
        QVERIFY(read("S0000011.ans").startsWith(Forward));
    }

    // With the answer name free, the answer goes to S0000011.ans. With an earlier answer still
    // there it goes to S0000011.REQ.refused, so neither the link's target nor the earlier answer
    // is written over.
    void claimReplacedByALinkIsNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("answerWaits");
        QTest::newRow("answered at its name") << false;
        QTest::newRow("its name still taken") << true;
    }

    void claimReplacedByALinkIsNotWrittenThrough()
    {
        QFETCH(bool, answerWaits);
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("DKR.MDB"));
        // The length is given because the text holds a zero byte, at which the constructor would
        // otherwise stop. It is 15 characters, the zero, 19 more characters and the closing zero:
        // 36.
        const QByteArray site("SQLite format 3\0the site's own data", 36);
        QVERIFY(WriteFile(target, site));
        const QByteArray earlier = "[CHECKIN]\r\nResult=OK\r\nMESSAGE=\r\n";
        if (answerWaits)
            QVERIFY(write("S0000011.ANS", earlier));
        QVERIFY(write("S0000011.REQ", Forward));
        // A folder the site's group shares, and a maker whose umask leaves others to read.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 02770), 0);
        const mode_t was = ::umask(022);
        // The umask belongs to the whole process, and a failing check returns from the function
        // early. The guard puts the old value back on every way out, so later tests are not
        // affected.
        const auto restore = qScopeGuard([was] { ::umask(was); });
        RecordingDialler dialler;
        // The swap falls between the claim and the writing of its answer. A handler that opened
        // the claim by name again would write through the link into the target.
        dialler.during = [&] {
            QVERIFY(QFile::remove(path("S0000011.REQ.dialling")));
            QVERIFY(QFile::link(target, path("S0000011.REQ.dialling")));
        };
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls.size(), 1);
        QCOMPARE(ReadFile(target), site);
        // The link is left as it is; the answer, whole, is where the switch interface or a
        // person finds it.
        QVERIFY(QFileInfo(path("S0000011.REQ.dialling")).isSymLink());
        const QString answered = answerWaits ? QStringLiteral("S0000011.REQ.refused") : QStringLiteral("S0000011.ans");
        QVERIFY2(read(answered).startsWith(Forward), qPrintable(files().join(' ')));
        QCOMPARE(value(answered, "CHECKIN", "Result"), QStringLiteral("OK"));
        QCOMPARE(value(answered, "CHECKIN", "MESSAGE"), QString());
        // It holds the request's password: the site's group reads it, others get nothing.
        struct stat answer;
        // lstat looks at the entry itself, so a link at the answer's name could not pass with its
        // target's mode.
        QCOMPARE(::lstat(QFile::encodeName(path(answered)).constData(), &answer), 0);
        // A file created in the usual way with mode 0666 under umask 022 would end up as 0644,
        // readable by others and not writable by the group. The mode 0660 therefore has to be set
        // on purpose.
        QCOMPARE(int(answer.st_mode & 07777), 0660);
        if (answerWaits)
            QCOMPARE(read("S0000011.ANS"), earlier);
        QVERIFY2(log().contains("S0000011.REQ.dialling was replaced by what is not a plain file"), qPrintable(log()));

        // Nothing more is dialled or written at the next pass.
        m_handler->answerClaims();
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls.size(), 1);
        QCOMPARE(ReadFile(target), site);
    }

    void requestStillBeingWrittenIsLeftAlone()
    {
        // The half could be read as a complete request for desk 40. What it contains cannot show
        // that more is coming; only the time since it was last written can.
        const QByteArray half = "[CHECKIN]\r\nUser Name=KOWALSKI, PIOTR\r\nUser Extension=4111\r\nDesk Extension=40";
        QVERIFY(write("S0000011.REQ", Forward));
        RecordingDialler dialler;
        // A second request is being written while the first is dialled.
        dialler.during = [&] {
            // The stamp equals the clock's present time, so the file counts as still being
            // written. The condition on the size keeps a later dial from writing it again.
            if (dialler.calls.size() == 1)
                QVERIFY(WriteFileAt(path("S0000012.REQ"), half, m_clock->now()));
        };
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls, QStringList{"forward 5150 4111 4101"});
        QCOMPARE(read("S0000012.REQ"), half);

        // It grows to its end; until it has stood still for two seconds it is left as it is.
        QVERIFY(WriteFileAt(path("S0000012.REQ"), "1\r\n", m_clock->now(), QIODevice::Append));
        // The file is stamped at the clock's start, T. At T+1 it is left alone; at T+2 it has
        // stood still for two seconds and is dialled with its full desk 401 and the default
        // password 8062.
        m_clock->advance(1);
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls.size(), 1);
        QCOMPARE(read("S0000012.REQ"), half + "1\r\n");
        m_clock->advance(1);
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls, (QStringList{"forward 5150 4111 4101", "forward 8062 4111 401"}));
        QCOMPARE(value("S0000012.ans", "CHECKIN", "Result"), QStringLiteral("OK"));
    }

    // The last row holds a complete cancel under a name starting with S. The name's letter decides
    // which section is read, so without [CHECKIN] the request counts as incomplete.
    void requestWithoutItsKeysIsLeftAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("forward without its desk") << "S0000013.REQ" << QByteArray("[CHECKIN]\r\nUser Extension=4111\r\n");
        QTest::newRow("cancel without its extension") << "E0000013.REQ" << QByteArray("[CHECKOUT]\r\nUser Name=QUINN\r\n");
        QTest::newRow("forward in the cancel's section") << "S0000013.REQ" << Cancel;
    }

    void requestWithoutItsKeysIsLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, request);
        QVERIFY(write(name, request));
        RecordingDialler dialler;
        // Two passes show that the notice is given once and that an incomplete request is neither
        // claimed for good nor changed: it keeps its name and its bytes.
        for (int pass = 0; pass < 2; ++pass) {
            m_handler->answerClaims();
            m_handler->answerRequests(dialler);
        }
        QVERIFY(dialler.calls.isEmpty());
        QCOMPARE(read(name), request);
        QCOMPARE(log().count(name + " is incomplete; it is left until it is complete"), 1);
    }

    void requestIsJudgedInAbsoluteTime_data() { LocalZone::addClockChangeRows(); }

    // The file's stamp and the moment of looking are set as instants while the local zone has
    // clock changes. A difference taken from local wall time could be wrong by the size of the
    // change, taking a request too early or holding it back too long.
    void requestIsJudgedInAbsoluteTime()
    {
        QFETCH(QDateTime, stamp);
        QFETCH(QDateTime, look);
        QFETCH(bool, takenAtOnce);
        const LocalZone zone(LocalZone::ZoneWithClockChanges);
        QVERIFY(write("S0000011.REQ", Forward));
        QVERIFY(TestDataDir::setModifiedInstant(path("S0000011.REQ"), stamp));
        m_clock->setInstant(look);
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls.size(), takenAtOnce ? 1 : 0);
        // After the settling time every row must have been dialled, and exactly once, whether the
        // first look took it or not.
        m_clock->advance(FileStamp::SettleSeconds);
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls, QStringList{"forward 5150 4111 4101"});
        // A pause would mean that a stamp was taken to lie ahead of the clock, which none of these
        // rows may cause.
        QCOMPARE(m_clock->pausedMs(), 0);
    }

    // A desk (or a file server) whose clock runs ahead: the request is held back for seconds,
    // once a pass for all such requests, and the log says which and by how much.
    void requestStampedAheadIsTakenOnceSeenUnchanged()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        QVERIFY(write("E0000015.REQ", Cancel));
        // Both files are put 3600 seconds ahead, which the log reports as 3600.0 s. Waiting for
        // the clock to catch up would hold them for an hour; instead they are taken once a short
        // pause has shown them unchanged.
        for (const char *name : {"S0000011.REQ", "E0000015.REQ"})
            QVERIFY(TestDataDir::setModifiedInstant(path(name), m_clock->instant().addSecs(3600)));
        RecordingDialler dialler;
        m_handler->answerRequests(dialler);
        QCOMPARE(dialler.calls, (QStringList{"cancel 8062 4117", "forward 5150 4111 4101"}));
        // The total is one settling time, not two, so both requests shared the same pause.
        QCOMPARE(m_clock->pausedMs(), FileStamp::SettleSeconds * 1000);
        const QString text = log();
        for (const char *name : {"S0000011.REQ", "E0000015.REQ"})
            QVERIFY2(text.contains(QLatin1String(name) + QStringLiteral(" is stamped 3600.0 s ahead of this computer's clock")),
                     qPrintable(text));
    }

    // A member of the site puts a link to another folder of the site in the directory's place
    // while the pass waits for a request stamped ahead: the pass claims, answers and renames
    // the request of the directory it judged, and the other folder's request is neither
    // dialled nor renamed.
    void directorySwappedDuringTheWaitIsNotFollowed()
    {
        const QString gateway = path(QStringLiteral("GW"));
        const QString judgedAway = path(QStringLiteral("GW.judged"));
        const QString other = path(QStringLiteral("OTHER"));
        QVERIFY(QDir().mkpath(gateway) && QDir().mkpath(other));
        QVERIFY(WriteFile(other + QStringLiteral("/E0000015.REQ"), Cancel));
        WatchedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        // The stamp an hour ahead is what makes the pass pause, which gives the watch its moment
        // to swap the directory.
        QVERIFY(WriteFileAt(gateway + QStringLiteral("/S0000011.REQ"), Forward, clock.instant().addSecs(3600)));
        CallHopLog log(m_dir->path(), clock);
        RequestHandler handler(m_settings, gateway, log, clock);
        // The folder is judged before the swap. From here on the handler must work in that folder,
        // not look its path up again.
        handler.workIn(judged(gateway));
        bool swapped = false;
        clock.setWatch([&] {
            // The watch may be called several times. A second run would rename the link that by
            // then stands at the gateway's path, so the swap is done once.
            if (std::exchange(swapped, true))
                return;
            QVERIFY(QDir().rename(gateway, judgedAway));
            QVERIFY(QFile::link(other, gateway));
        });
        RecordingDialler dialler;
        handler.answerRequests(dialler);
        QVERIFY(swapped);
        QCOMPARE(dialler.calls, QStringList{"forward 5150 4111 4101"});
        // The judged directory is now found under GW.judged and holds just the answer, since this
        // test's log is kept in the directory above. The request in OTHER still has its own name,
        // so it was not even claimed.
        QCOMPARE(QDir(judgedAway).entryList(QDir::Files), QStringList{"S0000011.ans"});
        QCOMPARE(QDir(other).entryList(QDir::Files), QStringList{"E0000015.REQ"});
    }

    void passOnTheAdaptorNeverOverlaps()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        QVERIFY(write("E0000015.REQ", Cancel));
        const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
        WatchedClock clock(start);
        // The fake plays the device for the real adaptor: the watch hands it the bytes sent so far
        // along with the clock's time. Both start at the same instant so that their times agree.
        FakeAdaptor fake(SimulatedAdaptor::Probe::Correct, start);
        CallForwardSettings settings;
        settings.device = fake.device();
        McaAdaptor adaptor(settings, clock);
        CallHopLog log(m_dir->path(), clock);
        RequestHandler handler(settings, m_dir->path(), log, clock);
        QList<RequestHandler::PassOutcome> inner;
        // A tick that falls due while the pass dials runs no pass of its own.
        clock.setWatch([&] {
            fake.service(adaptor.bytesSent(), clock.now());
            // The inner pass is tried once, when more than three bytes have gone out and the outer
            // pass is thus in the middle of dialling. It must return StillRunning and leave the
            // port and the requests alone.
            if (inner.isEmpty() && fake.bytes().size() > 3)
                inner << handler.runPass(adaptor, judged(m_dir->path()));
        });
        QCOMPARE(handler.runPass(adaptor, judged(m_dir->path())), RequestHandler::PassOutcome::Answered);
        // The watch may not run after the last bytes are sent, so they are handed over here before
        // the sequences are compared.
        fake.service(adaptor.bytesSent(), clock.now());
        QCOMPARE(inner, QList<RequestHandler::PassOutcome>{RequestHandler::PassOutcome::StillRunning});
        // Both requests on one opening of the port, one after the other, never interleaved.
        QCOMPARE(fake.sequences(), (QStringList{"#7380624117", "#72515041114101#"}));
        QCOMPARE(fake.faults(), 0);
        QVERIFY(!adaptor.isOpen());
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "E0000015.ans", "S0000011.ans"}));
        // The next tick finds nothing, and the mark of the first pass is gone.
        QCOMPARE(handler.runPass(adaptor, judged(m_dir->path())), RequestHandler::PassOutcome::NothingFound);
    }

    void nothingFoundLeavesThePortAlone()
    {
        CallForwardSettings settings;
        // Opening this device fails, as adaptorFailureLeavesTheRequests shows. NothingFound
        // instead of AdaptorFailed therefore proves that the pass looked for requests before it
        // touched the port.
        settings.device = QStringLiteral("/nonexistent/tty");
        McaAdaptor adaptor(settings, *m_clock);
        QString shown;
        m_handler->setShow([&](const QString &text) { shown = text; });
        QCOMPARE(m_handler->runPass(adaptor, judged(m_dir->path())), RequestHandler::PassOutcome::NothingFound);
        QVERIFY(shown.startsWith("Nothing Found " + m_dir->path() + " at "));
        // Nothing logged, the port not touched.
        QVERIFY(!QFile::exists(path("CALLHOP.LOG")));
    }

    // A request this program may not open (another user's, made for its maker alone) is told
    // once, with the system's reason, over every pass while it stays, and left for a program
    // that may read it; the requests beside it are answered.
    void unopenableRequestIsToldOnceAndLeft()
    {
        QVERIFY(write("E0000015.REQ", Cancel));
        QVERIFY(write("S0000011.REQ", Forward));
        QVERIFY(QFile::setPermissions(path("E0000015.REQ"), QFileDevice::Permissions()));
        // Where the permission bits do not stop this user, the request could be opened and the
        // test would prove nothing, so it is run again without that privilege.
        if (::access(QFile::encodeName(path("E0000015.REQ")).constData(), R_OK) == 0)
            RERUN_WITHOUT_OVERRIDES(); // root reads it
        RecordingDialler dialler;
        for (int pass = 0; pass < 3; ++pass) {
            m_handler->answerClaims();
            m_handler->answerRequests(dialler);
        }
        // The unreadable request sorts first, yet the one after it is dialled: a claim that fails
        // does not end the pass.
        QCOMPARE(dialler.calls, QStringList{"forward 5150 4111 4101"});
        QCOMPARE(files(), (QStringList{"CALLHOP.LOG", "E0000015.REQ", "S0000011.ans"}));
        const QString text = log();
        QCOMPARE(text.count("E0000015.REQ cannot be opened (Permission denied); it is left where it is (75) while "
                            "Claiming E0000015.REQ"),
                 1);
    }

    void adaptorFailureLeavesTheRequests()
    {
        QVERIFY(write("S0000011.REQ", Forward));
        CallForwardSettings settings;
        settings.device = QStringLiteral("/nonexistent/tty");
        McaAdaptor adaptor(settings, *m_clock);
        QCOMPARE(m_handler->runPass(adaptor, judged(m_dir->path())), RequestHandler::PassOutcome::AdaptorFailed);
        // The request still has its .REQ name and not the claim's, so the port is opened before
        // anything is claimed. A later pass can dial it as if nothing had happened.
        QVERIFY(QFile::exists(path("S0000011.REQ")));
        QVERIFY(log().contains("Initialize Com: Error 8002: Invalid port number"));
    }
};

// A main of its own takes the place of QtTest's macro because this program is also started as its
// own child by claimOfAKilledProgramIsTakenOver.
int main(int argc, char **argv)
{
    // The child's mode is chosen before QtTest sees the arguments, which it would take for its
    // own. More than two are required because holdClaimMain reads argv[2]. Each branch makes its
    // own QCoreApplication, as a process may have just one.
    if (argc > 2 && std::strcmp(argv[1], ChildHoldClaim) == 0)
        return holdClaimMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_RequestHandler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_requesthandler.moc"
