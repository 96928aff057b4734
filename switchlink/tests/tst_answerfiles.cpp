// The answer pass: answer files read, logged, counted, mirrored and deleted, and what
// odd names, odd contents, missing directories and stubborn files do.

#include "AnswerPass.h"
#include "ChildProcess.h"
#include "LocalZone.h"
#include "SwitchTestSite.h"
#include "TestFixture.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Stands in a message between the error and the step that met it, as in "13: Type mismatch While
// Processing ANS Files in Task Finding Ans File Name".
const QString ErrorPhrase = QStringLiteral(" While Processing ANS Files in Task ");

// Makes an answer with both extensions filled in. The keys are appended as they are, so each must
// bring its own line end; a key left out reads as undefined in the logged line.
QByteArray answer(const char *section, const QByteArray &keys)
{
    return QByteArray("[") + section + "]\r\nDesk Extension=305\r\nUser Extension=201\r\n" + keys;
}
} // namespace

// Each test builds a site of its own, so no site is carried from one to the next. run() makes an
// answer pass alone; runPass() on the link makes the whole pass, requests included, and remembers
// between passes what it has told.
class tst_AnswerFiles : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void answersInNameOrder();
    void answerLine_data();
    void answerLine();
    void nameThatIsNotANumber();
    void unknownKind();
    void mirrorLeavesOutThePassword();
    void missingDirectoryEndsThePass();
    void emptyDirectoryIsSkipped();
    void undeletableFileTriedOncePerPass();
    void unreadableAnswerIsToldOnceAndKept();
    void namesStayInTheirDirectory();
    void hugeFileMovedAsideOnce_data();
    void hugeFileMovedAsideOnce();
    void nameThatIsNotText();
    void controlCharactersNeverReachTheLog();
    void mirrorRefusesAPlantedLink();
    void answerStillBeingWrittenWaits();
    void answerStillUnderItsClaimNameWaits();
    void answerWaitingForAnotherNameIsLoggedOnce_data();
    void answerWaitingForAnotherNameIsLoggedOnce();
    void leftTemporariesOfItsOwnWritesAreRemoved();
    void answerIsJudgedInAbsoluteTime_data();
    void answerIsJudgedInAbsoluteTime();
    void answerStampedAheadIsTakenAtTheNextPass();
    void noPassRunsOnARefusedSettingsFile();

private:
    // The pass is handed no Memory, so a second call starts without knowledge of what the first
    // one told.
    static void run(SwitchTestSite &site)
    {
        AnswerPass(*site.db, *site.link).ProcessAnswerFiles();
    }
    static QString gatewayFile(SwitchTestSite &site, const QString &name)
    {
        return QDir(site.gatewayDir).filePath(name);
    }
};

// Files are written in another order than their names sort in, and one has a small-letter ending:
// the pass must take the three answers by name and leave the request.
void tst_AnswerFiles::answersInNameOrder()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000011.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000010.ans")), answer("CHECKIN", "Result=OK\r\n")));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("E0000012.ANS")), answer("CHECKOUT", "Result=OK\r\n")));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000013.REQ")), "[CHECKIN]\r\n"));
    run(site);
    // E0000012 sorts before S0000010 and S0000011, so the check-out comes first although it was
    // written last. The two check-ins give the same text, so it is the check-out's place that
    // shows the order.
    QCOMPARE(site.sink.shown,
             (QStringList{QStringLiteral("SW1 Check-Out at <undefined>201 from  305 OK <undefined>"),
                          QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>"),
                          QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>")}));
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000013.REQ")});
    QCOMPARE(site.link->nErrorCount(), 0);
    // Every line is in the log, with the date and time after one blank.
    site.clock.set(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    const QByteArray log = readWhole(site.link->log().logPath());
    QVERIFY(log.startsWith("SW1 Check-Out at <undefined>201 from  305 OK <undefined> 1/5/2026 9:00:00 AM\r\n"));
    QCOMPARE(log.count("\r\n"), 3);
}

void tst_AnswerFiles::answerLine_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("errors");

    // A MESSAGE that is present but empty leaves the line ending in a blank; a missing one would
    // read undefined, as in the last row.
    QTest::newRow("callhopc answer, empty message")
        << QByteArray("Result=OK\r\nMESSAGE=\r\n") << "SW1 Check-In at <undefined>201 to  305 OK " << 0;
    // The stamp is set right before the user extension without a blank, so 09:01 and 201 make
    // 09:01201.
    QTest::newRow("time stamp and message")
        << QByteArray("Time Stamp=09:01\r\nResult=ERROR\r\nMESSAGE=Busy line\r\n")
        << "SW1 Check-In at 09:01201 to  305 ERROR Busy line" << 1;
    // The comparison with ERROR ignores case, while the line keeps the answer's own spelling.
    QTest::newRow("error in lower case counts") << QByteArray("Result=error\r\nMESSAGE=x\r\n")
                                                << "SW1 Check-In at <undefined>201 to  305 error x" << 1;
    QTest::newRow("other result is not counted") << QByteArray("Result=WARN\r\nMESSAGE=x\r\n")
                                                 << "SW1 Check-In at <undefined>201 to  305 WARN x" << 0;
    QTest::newRow("no result") << QByteArray() << "SW1 Check-In at <undefined>201 to  305 <undefined> <undefined>"
                               << 0;
}

void tst_AnswerFiles::answerLine()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, line);
    QFETCH(int, errors);
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    // The section name is in small letters here and in capitals in the other tests: both must be
    // known as a check-in.
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000010.ANS")), answer("checkin", keys)));
    run(site);
    QCOMPARE(site.sink.shown, QStringList{line});
    QCOMPARE(site.link->nErrorCount(), errors);
}

// A bad name costs the answer nothing but an error: S12.ANS has two digits after its letter where
// S0000010.ANS has seven, which is told and counted, and then the answer is logged and removed as
// usual.
void tst_AnswerFiles::nameThatIsNotANumber()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S12.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    run(site);
    QCOMPARE(site.sink.shown,
             (QStringList{QStringLiteral("13: Type mismatch") + ErrorPhrase + QStringLiteral("Finding Ans File Name"),
                          QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>")}));
    QCOMPARE(site.link->nErrorCount(), 1);
    QCOMPARE(site.gatewayFiles(), QStringList());
}

// A name that begins with neither S nor E gives no message and counts as no error, yet the file is
// removed. With mirroring on, its bytes are copied unchanged, control characters included.
void tst_AnswerFiles::unknownKind()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("X0000001.ANS")), "garbage\x01\x02"));
    site.link->setMirrorAnswers(true);
    run(site);
    QCOMPARE(site.sink.shown, QStringList());
    QCOMPARE(site.gatewayFiles(), QStringList());
    QCOMPARE(readWhole(QDir(site.dir.dataDir()).filePath(QStringLiteral("X0000001.ANS"))), QByteArray("garbage\x01\x02"));
}

// Both SCPW lines are dropped, whatever their case and the blanks around the key; what remains is
// copied byte for byte.
void tst_AnswerFiles::mirrorLeavesOutThePassword()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000010.ANS")),
                       answer("CHECKIN", "SCPW=4711\r\n scpw = 4711\r\nResult=OK\r\n")));
    // An ordinary file already at the copy's name is replaced, unlike the link in
    // mirrorRefusesAPlantedLink.
    QVERIFY(site.dir.writeDataFile(QStringLiteral("S0000010.ANS"), "older copy"));
    site.link->setMirrorAnswers(true);
    run(site);
    QCOMPARE(readWhole(QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000010.ANS"))),
             answer("CHECKIN", "Result=OK\r\n"));
    QCOMPARE(site.gatewayFiles(), QStringList());
    QVERIFY(!readWhole(site.link->log().logPath()).contains("4711"));
}

// A gateway directory that is named but does not exist ends the whole pass: A1 comes first, so
// B2's answer is left where it is.
void tst_AnswerFiles::missingDirectoryEndsThePass()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    const QString gone = site.gatewayDir + QStringLiteral("/gone");
    QVERIFY(site.addGateway(QStringLiteral("A1"), gone));
    QVERIFY(site.addGateway(QStringLiteral("B2"), site.gatewayDir));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000010.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    run(site);
    QCOMPARE(site.sink.shown, QStringList{QStringLiteral("76: Path not found: ") + gone + ErrorPhrase
                                          + QStringLiteral("Filling List of Files")});
    QCOMPARE(site.link->nErrorCount(), 1);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000010.ANS")});
}

// A gateway without a directory is no error, unlike one whose directory is gone: the pass goes on
// to B2.
void tst_AnswerFiles::emptyDirectoryIsSkipped()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("A1"), QVariant()));
    QVERIFY(site.addGateway(QStringLiteral("B2"), site.gatewayDir));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("E0000010.ANS")), answer("CHECKOUT", "Result=OK\r\n")));
    run(site);
    QCOMPARE(site.sink.shown, QStringList{QStringLiteral("B2 Check-Out at <undefined>201 from  305 OK <undefined>")});
    QCOMPARE(site.link->nErrorCount(), 0);
}

void tst_AnswerFiles::undeletableFileTriedOncePerPass()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    // Its name sorts first, so the other answer is reached only if the pass gets past the failed
    // removal.
    const QString stubborn = gatewayFile(site, QStringLiteral("E0000001.ANS"));
    QVERIFY(writeWhole(stubborn, answer("CHECKOUT", "Result=OK\r\n")));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000002.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    // An immutable file resists deletion even by the superuser; without chattr, a
    // directory that may not be written keeps it for other users.
    const bool immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stubborn}) == 0;
    // Taking write permission from the directory keeps its files from being removed. The trial
    // removal tells whether that holds for this user; it does not for root, and then the test is
    // skipped. Where it holds, the second answer is still there and is written again.
    if (!immutable) {
        QFile::setPermissions(site.gatewayDir, QFile::ReadOwner | QFile::ExeOwner);
        if (QFile::remove(gatewayFile(site, QStringLiteral("S0000002.ANS"))))
            QSKIP("no way to make a file that cannot be deleted here");
        QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000002.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    }
    // Declared after site, so it runs before the site is torn down, also when a failed check
    // returns early; otherwise the file or directory would stay locked.
    const auto undo = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stubborn});
        else
            QFile::setPermissions(site.gatewayDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    run(site);
    const QString deleteError = QStringLiteral("75: Path/File access error: ") + stubborn + ErrorPhrase
                                + QStringLiteral("Reading Message For ") + stubborn;
    QCOMPARE(site.sink.shown.count(deleteError), 1);
    // An immutable file gives three messages: the check-out, its failed removal and the check-in.
    // A read-only directory holds the second answer too, whose failed removal is the fourth.
    QCOMPARE(site.sink.shown.size(), immutable ? 3 : 4);
    run(site); // the next pass tries it once more
    QCOMPARE(site.sink.shown.count(deleteError), 2);
}

// An answer this program may not read (another user's, made for its maker alone, or left so
// by an outside gateway) holds a switch's result: it is told once, with the system's reason,
// over every pass while it stays, and never deleted unread; the answers beside it are handled.
void tst_AnswerFiles::unreadableAnswerIsToldOnceAndKept()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString closed = gatewayFile(site, QStringLiteral("S0000002.ANS"));
    // The closed answer sorts between two readable ones, so the pass has to go on after it.
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("E0000001.ANS")), answer("CHECKOUT", "Result=OK\r\n")));
    QVERIFY(writeWhole(closed, answer("CHECKIN", "Result=OK\r\n")));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000003.ANS")), answer("CHECKIN", "Result=ERROR\r\n")));
    // Without a permission bit the file cannot be opened by an ordinary user; root still can,
    // which access() finds out on the next line.
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    if (::access(QFile::encodeName(closed).constData(), R_OK) == 0)
        RERUN_WITHOUT_OVERRIDES(); // root reads it
    site.link->setMirrorAnswers(true);
    // The one object shared by the three passes; it is what lets the second and third keep quiet
    // about a file already told of.
    AnswerPass::Memory memory;
    for (int pass = 0; pass < 3; ++pass)
        AnswerPass(*site.db, *site.link, &memory).ProcessAnswerFiles();
    const QString told = QStringLiteral("75: Path/File access error: ") + closed
                         + QStringLiteral(" cannot be read (Permission denied); it is left where it is") + ErrorPhrase
                         + QStringLiteral("Processing ") + closed;
    // The first pass handles and removes both neighbours, so the later two meet the closed file
    // alone and add no line.
    QCOMPARE(site.sink.shown,
             (QStringList{QStringLiteral("SW1 Check-Out at <undefined>201 from  305 OK <undefined>"), told,
                          QStringLiteral("SW1 Check-In at <undefined>201 to  305 ERROR <undefined>")}));
    // Counted once: the answer that reports an error, and the one that cannot be read.
    QCOMPARE(site.link->nErrorCount(), 2);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000002.ANS")});
    // No copy is made of what could not be read, though mirroring is on.
    QVERIFY(!QFileInfo::exists(QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000002.ANS"))));
}

void tst_AnswerFiles::namesStayInTheirDirectory()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    // A name with backslashes is one name here, never a way out of the directory.
    const QString sneaky = QStringLiteral("E..\\..\\..\\x.ANS");
    QVERIFY(writeWhole(gatewayFile(site, sneaky), answer("CHECKOUT", "Result=OK\r\n")));
    // A link to a file elsewhere is not an answer the gateway left.
    QVERIFY(writeWhole(QDir(site.dir.root()).filePath(QStringLiteral("secret")), "secret"));
    QVERIFY(QFile::link(QDir(site.dir.root()).filePath(QStringLiteral("secret")),
                        gatewayFile(site, QStringLiteral("S0000001.ANS"))));
    site.link->setMirrorAnswers(true);
    run(site);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000001.ANS")});
    // The copy keeps the backslashes in its name and lies inside the data directory.
    QCOMPARE(QDir(site.dir.dataDir()).entryList({QStringLiteral("*.ANS")}, QDir::Files), QStringList{sneaky});
    QVERIFY(!QFile::exists(QDir(site.dir.root()).filePath(QStringLiteral("../x.ANS"))));
    QCOMPARE(readWhole(QDir(site.dir.root()).filePath(QStringLiteral("secret"))), QByteArray("secret"));
    QCOMPARE(site.link->nErrorCount(), 1); // the sneaky name is not a number
}

void tst_AnswerFiles::hugeFileMovedAsideOnce_data()
{
    QTest::addColumn<QStringList>("older");
    QTest::addColumn<QString>("asideName");
    QTest::newRow("name free") << QStringList() << "E0000001.ANS.too-large";
    // The number goes between the name and the ending and starts at 2.
    QTest::newRow("an older one set aside") << QStringList{"E0000001.ANS.too-large"} << "E0000001.ANS.2.too-large";
    // A folder takes a name as well as a file does, so 2 is passed over and 3 used. The slash at
    // the end tells the test to make a folder.
    QTest::newRow("two older ones, one a folder")
        << QStringList{"E0000001.ANS.too-large", "E0000001.ANS.2.too-large/"} << "E0000001.ANS.3.too-large";
}

void tst_AnswerFiles::hugeFileMovedAsideOnce()
{
    QFETCH(QStringList, older);
    QFETCH(QString, asideName);
    SwitchTestSite site;
    QVERIFY(site.ok);
    // At 09:00 this reservation has begun, so the pass owes a request for it: S and 5078 padded to
    // seven digits, S0005078.REQ.
    QVERIFY(site.addDeskReservation());
    // What an earlier pass set aside stays as it is.
    for (const QString &name : std::as_const(older)) {
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkdir(gatewayFile(site, name.chopped(1))));
        else
            QVERIFY(writeWhole(gatewayFile(site, name), "an older answer set aside"));
    }
    // 20 MB of blank lines where an answer of a few hundred bytes belongs.
    const QString huge = gatewayFile(site, QStringLiteral("E0000001.ANS"));
    // 20 * 1024 * 1024 is 20,971,520 bytes against a limit of 65,536.
    QVERIFY(writeWhole(huge, QByteArray(20 * 1024 * 1024, '\n')));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000002.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    site.link->setMirrorAnswers(true);
    // The whole pass is run, since the due request must be written as well as the answers handled.
    QVERIFY(site.link->runPass());

    const QString aside = gatewayFile(site, asideName);
    QCOMPARE(site.link->nErrorCount(), 1);
    QCOMPARE(site.sink.shown.first(), QStringLiteral("75: Path/File access error: ") + huge
                                          + QStringLiteral(" is larger than 65536 bytes, no answer; moved aside as ")
                                          + aside + ErrorPhrase + QStringLiteral("Processing ") + huge);
    // The pass went on: the next answer was logged and the due request written.
    QCOMPARE(site.sink.shown.at(1), QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>"));
    QStringList files = site.gatewayFiles();
    QVERIFY2(files.contains(asideName) && files.contains(QStringLiteral("S0005078.REQ")), qPrintable(files.join(' ')));
    QCOMPARE(QFileInfo(aside).size(), 20 * 1024 * 1024);
    QVERIFY(!QFile::exists(huge));
    QVERIFY(!QFile::exists(QDir(site.dir.dataDir()).filePath(QStringLiteral("E0000001.ANS"))));
    for (const QString &name : std::as_const(older)) {
        if (!name.endsWith(QLatin1Char('/')))
            QCOMPARE(readWhole(gatewayFile(site, name)), QByteArray("an older answer set aside"));
    }

    // Met once: the next pass has nothing more to say about it.
    QVERIFY(site.link->runPass());
    // The name it was given no longer ends in .ANS, and the count stays at 1.
    QCOMPARE(site.link->nErrorCount(), 1);
}

void tst_AnswerFiles::nameThatIsNotText()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    // Latin-1 bytes, not UTF-8: the name is still the file's, byte for byte.
    const QByteArray name("S0000010 J\xf6rg\xff.ans");
    // The bytes 0xF6 and 0xFF in the name are not valid UTF-8 here, so a name taken through text
    // and back could come out as other bytes and miss the file.
    const QByteArray path = QFile::encodeName(site.gatewayDir) + '/' + name;
    {
        // The C calls take the path as bytes, so the test itself does not run the odd name through
        // QString.
        FILE *file = std::fopen(path.constData(), "wb");
        QVERIFY(file);
        const QByteArray bytes = answer("CHECKIN", "Result=ERROR\r\nMESSAGE=busy\r\n");
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file), size_t(bytes.size()));
        std::fclose(file);
        // Written long ago: whole.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {TestDataDir::longAgo().toSecsSinceEpoch(), 0}};
        // UTIME_OMIT leaves the access time alone. The old modification time matters: an answer
        // stamped at the clock's time or ahead of it is left waiting.
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }
    site.link->setMirrorAnswers(true);
    run(site);
    QCOMPARE(site.sink.shown, QStringList{QStringLiteral("SW1 Check-In at <undefined>201 to  305 ERROR busy")});
    QCOMPARE(site.link->nErrorCount(), 1); // the answer's ERROR; the name's number reads
    // Looked up by its bytes again: the answer is gone, and the copy below bears the very same
    // name.
    QVERIFY(::access(path.constData(), F_OK) != 0);
    const QByteArray copy = QFile::encodeName(site.dir.dataDir()) + '/' + name;
    QVERIFY(::access(copy.constData(), F_OK) == 0);
}

void tst_AnswerFiles::controlCharactersNeverReachTheLog()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    QByteArray keys("Result=OK\r\nMESSAGE=a");
    // Appended by itself because a string literal given to the constructor ends at its first null
    // byte.
    keys.append('\0');
    // The literal is split after \x01 and \x7f because a hex escape takes in the hex digits that
    // follow: \x01c would be one character.
    keys.append("b\x01"
                "c\x1b[2Jd\x7f"
                "e\rf\r\n");
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("E0000010.ANS")), answer("CHECKOUT", keys)));
    run(site);
    const QByteArray log = readWhole(site.link->log().logPath());
    // Each control character has become one blank, the lone carriage return included; the
    // printable rest of the escape sequence stays.
    QVERIFY(log.contains("OK a b c [2Jd e f "));
    // The last two bytes are left out, being the line end the log itself writes.
    for (const char c : log.left(log.size() - 2))
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20, qPrintable(QString::number(int(c))));
    QCOMPARE(log.count("\r\n"), 1);
}

void tst_AnswerFiles::mirrorRefusesAPlantedLink()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString victim = QDir(site.dir.root()).filePath(QStringLiteral("victim"));
    QVERIFY(writeWhole(victim, "untouched"));
    // Two places are covered: the copy's own name and a hidden temporary name beside it. Writing
    // through either link would change victim.
    QVERIFY(QFile::link(victim, QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000010.ANS"))));
    QVERIFY(QFile::link(victim, QDir(site.dir.dataDir()).filePath(QStringLiteral(".S0000010.ANS.tmp"))));
    QVERIFY(writeWhole(gatewayFile(site, QStringLiteral("S0000010.ANS")), answer("CHECKIN", "Result=OK\r\n")));
    site.link->setMirrorAnswers(true);
    run(site);
    QCOMPARE(readWhole(victim), QByteArray("untouched"));
    // The link is neither written through nor replaced; the copy is refused and logged.
    const QFileInfo copy(QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000010.ANS")));
    QVERIFY(copy.isSymLink());
    QVERIFY(site.link->nErrorCount() > 0);
    // Nor does the log write through a link planted at its name.
    QVERIFY(QFile::remove(site.link->log().logPath()));
    // QFile::link fails where the name exists, and the pass had already created a log, so that one
    // had to be removed first.
    QVERIFY(QFile::link(victim, site.link->log().logPath()));
    site.link->PostMessage(QStringLiteral("a message"));
    QCOMPARE(readWhole(victim), QByteArray("untouched"));
}

void tst_AnswerFiles::answerStillBeingWrittenWaits()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    site.link->setMirrorAnswers(true);
    const QString path = gatewayFile(site, QStringLiteral("S0000010.ANS"));
    // Cut in the middle of a value: taken now, the extension would read 41 instead of 4101.
    const QByteArray half = "[CHECKIN]\r\nUser Extension=41";
    QVERIFY(writeWhole(path, half));
    // writeWhole dates the file long ago, so the stamp is set to the clock's time afterwards.
    QVERIFY(TestDataDir::setModified(path, site.clock.now()));
    run(site);
    QCOMPARE(site.sink.shown, QStringList());
    QCOMPARE(readWhole(path), half);
    QVERIFY(!QFile::exists(QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000010.ANS"))));

    // It grows to its end, and is taken once it has stood still for two seconds.
    const QByteArray whole = half + "01\r\nDesk Extension=305\r\nResult=OK\r\n";
    QVERIFY(writeWhole(path, whole));
    QVERIFY(TestDataDir::setModified(path, site.clock.now()));
    // One second after the stamp is still too soon; at exactly two the answer is taken.
    site.clock.set(site.clock.now().addSecs(1));
    run(site);
    QCOMPARE(site.sink.shown, QStringList());
    site.clock.set(site.clock.now().addSecs(1));
    run(site);
    QCOMPARE(site.sink.shown, QStringList{QStringLiteral("SW1 Check-In at <undefined>4101 to  305 OK <undefined>")});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readWhole(QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000010.ANS"))), whole);
}

// callhopc, on a file system that cannot rename without replacing, was killed after it gave
// its answer the answer's name and before it removed the claim's: the answer is one file
// under both names until callhopc's next pass finishes the rename. Taken meanwhile, it
// would be delivered again from the claim: it waits, and is taken once, afterwards.
void tst_AnswerFiles::answerStillUnderItsClaimNameWaits()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    site.link->setMirrorAnswers(true);
    const QByteArray path = QFile::encodeName(gatewayFile(site, QStringLiteral("S0000010.ans")));
    const QByteArray claim = QFile::encodeName(gatewayFile(site, QStringLiteral("S0000010.REQ.dialling")));
    QVERIFY(writeWhole(QFile::decodeName(path), answer("CHECKIN", "Result=OK\r\nMESSAGE=\r\n")));
    // A hard link: one file under two names, and the second name is what makes the answer wait.
    QCOMPARE(::link(path.constData(), claim.constData()), 0);
    // A writer's temporary left behind under a hidden name holds nothing back.
    QCOMPARE(::link(path.constData(), QFile::encodeName(gatewayFile(site, QStringLiteral(".dkr-x.part"))).constData()), 0);
    // The waiting must hold for more than one pass, without a message and without a copy.
    run(site);
    run(site);
    QCOMPARE(site.sink.shown, QStringList());
    QVERIFY(QFile::exists(QFile::decodeName(path)));
    QVERIFY(!QFile::exists(QDir(site.dir.dataDir()).filePath(QStringLiteral("S0000010.ans"))));

    // Just the claim's name goes. The hidden .dkr-x.part name is still there, and the answer is
    // taken all the same, which shows that such a name does not count.
    QCOMPARE(::unlink(claim.constData()), 0);
    run(site);
    QCOMPARE(site.sink.shown, QStringList{QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK ")});
    QVERIFY(!QFile::exists(QFile::decodeName(path)));
}

void tst_AnswerFiles::answerWaitingForAnotherNameIsLoggedOnce_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::newRow("its claim's name: callhopc killed halfway and not started again") << "S0000010.REQ.dialling";
    QTest::newRow("a second name someone made") << "S0000010.ans.bak";
}

// An answer that keeps another name for longer than a mover takes to finish waits for good
// unless someone removes that name: the wait is logged once, with the name, however many
// passes find it so; the answer is taken once the name is gone.
void tst_AnswerFiles::answerWaitingForAnotherNameIsLoggedOnce()
{
    QFETCH(QString, otherName);
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString path = gatewayFile(site, QStringLiteral("S0000010.ans"));
    const QString other = gatewayFile(site, otherName);
    QVERIFY(writeWhole(path, answer("CHECKIN", "Result=OK\r\nMESSAGE=\r\n")));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    // Within a mover's time: nothing said.
    QVERIFY(site.link->runPass());
    // One second later the time given to a mover is not over.
    site.clock.advance(1);
    QVERIFY(site.link->runPass());
    QCOMPARE(site.sink.shown, QStringList());
    const QString line = path + QStringLiteral(" has another name, ") + otherName
                         + QStringLiteral("; it is taken once that name is gone");
    // The first of these three passes tells of the wait; the other two find it unchanged and add
    // nothing.
    for (int pass = 0; pass < 3; ++pass) {
        site.clock.advance(FileStamp::SettleSeconds);
        QVERIFY(site.link->runPass());
    }
    QCOMPARE(site.sink.shown, QStringList{line});
    QVERIFY(readWhole(site.link->log().logPath()).startsWith(line.toUtf8()));
    QVERIFY(QFile::exists(path));

    QVERIFY(QFile::remove(other));
    // No time has to pass after the name is gone: the next pass takes the answer at once.
    QVERIFY(site.link->runPass());
    QCOMPARE(site.sink.shown, (QStringList{line, QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK ")}));
    QVERIFY(!QFile::exists(path));
}

// A pass removes the temporaries that pbxlink's own writes ended halfway left (its requests'
// in every gateway's directory, its answer copies' in the data directory) once they have
// stood long enough; the answering side's, and what is newer, stay.
void tst_AnswerFiles::leftTemporariesOfItsOwnWritesAreRemoved()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString dataDir = site.dir.dataDir();
    // The ages here are set against the computer's own clock, not the site's settable one, which
    // stands at 09:00 on 5 January 2026.
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-60);
    // writeWhole sets a date of its own, so the wanted one is set after it.
    const auto stage = [](const QString &path, const QDateTime &changed) {
        return writeWhole(path, "[CHECKIN]\r\n") && TestDataDir::setModifiedInstant(path, changed);
    };
    // A temporary is named .dkr-, the file it was to become, a dash, a tail of sixteen characters
    // and .part. The target's name and the place decide: S or E requests in the gateway's
    // directory, answers in the data directory.
    const QStringList removed{gatewayFile(site, QStringLiteral(".dkr-S0000011.REQ-aaaaaaaaaaaaaaaa.part")),
                              gatewayFile(site, QStringLiteral(".dkr-E0001234.REQ-bbbbbbbbbbbbbbbb.part")),
                              QDir(dataDir).filePath(QStringLiteral(".dkr-S0000010.ans-cccccccccccccccc.part"))};
    // None of these matches by name and place: a claim, an answer in the gateway's directory, a
    // request with an unknown letter, and a database in the data directory.
    const QStringList kept{gatewayFile(site, QStringLiteral(".dkr-S0000011.REQ.dialling-dddddddddddddddd.part")),
                           gatewayFile(site, QStringLiteral(".dkr-S0000011.ans-eeeeeeeeeeeeeeee.part")),
                           gatewayFile(site, QStringLiteral(".dkr-X0000011.REQ-ffffffffffffffff.part")),
                           QDir(dataDir).filePath(QStringLiteral(".dkr-DKR.MDB-gggggggggggggggg.part"))};
    // Its name would let it be removed; its age alone keeps it, since a write may still be going
    // on.
    const QString recent = gatewayFile(site, QStringLiteral(".dkr-S0000012.REQ-hhhhhhhhhhhhhhhh.part"));
    for (const QString &path : removed + kept)
        QVERIFY(stage(path, longAgo));
    QVERIFY(stage(recent, QDateTime::currentDateTimeUtc()));

    QVERIFY(site.link->runPass());
    for (const QString &path : removed)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    for (const QString &path : kept + QStringList{recent})
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

void tst_AnswerFiles::answerIsJudgedInAbsoluteTime_data()
{
    LocalZone::addClockChangeRows();
}

// pbxlink's passes, a minute apart or less, across the clock changes.
void tst_AnswerFiles::answerIsJudgedInAbsoluteTime()
{
    // stamp is when the answer was written, look when the first pass runs; takenAtOnce says
    // whether enough real time lies between them, whatever the local clock shows.
    QFETCH(QDateTime, stamp);
    QFETCH(QDateTime, look);
    QFETCH(bool, takenAtOnce);
    // Declared before site, so the zone is in force while the site is built, used and torn down.
    const LocalZone zone(LocalZone::ZoneWithClockChanges);
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString path = gatewayFile(site, QStringLiteral("S0000010.ANS"));
    QVERIFY(writeWhole(path, answer("CHECKIN", "Result=OK\r\n")));
    QVERIFY(TestDataDir::setModifiedInstant(path, stamp));
    site.clock.setInstant(look);
    QVERIFY(site.link->runPass());
    QCOMPARE(QFile::exists(path), !takenAtOnce);
    // Whatever the row, this further wait is enough, and the single line below shows that the
    // answer was taken once.
    site.clock.advance(FileStamp::SettleSeconds);
    QVERIFY(site.link->runPass());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(site.sink.shown, QStringList{QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>")});
}

// The side that wrote the answer has a clock an hour ahead: the pass says so and leaves the
// answer; the next pass, which has seen it unchanged since, takes it.
void tst_AnswerFiles::answerStampedAheadIsTakenAtTheNextPass()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString path = gatewayFile(site, QStringLiteral("S0000010.ANS"));
    QVERIFY(writeWhole(path, answer("CHECKIN", "Result=OK\r\n")));
    // 3600 seconds ahead of the site's clock, the figure that the message gives as 3600.0 s.
    QVERIFY(TestDataDir::setModifiedInstant(path, site.clock.instant().addSecs(3600)));
    QVERIFY(site.link->runPass());
    QVERIFY(QFile::exists(path));
    const QString held = path + QStringLiteral(" is stamped 3600.0 s ahead of this computer's clock; it is taken once it "
                                               "has stood unchanged for 2 s");
    QCOMPARE(site.sink.shown, QStringList{held});
    QVERIFY(readWhole(site.link->log().logPath()).startsWith(held.toUtf8()));

    // The stamp is still 3598 seconds ahead, so it cannot be the answer's age that lets it
    // through, but its having stood unchanged between the passes.
    site.clock.advance(FileStamp::SettleSeconds);
    QVERIFY(site.link->runPass());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(site.sink.shown.last(), QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK <undefined>"));
    QCOMPARE(site.link->nErrorCount(), 0);
}

// DKR.INI begins as UTF-16 but holds a lone surrogate: pbxlink logs it, once, and runs no
// pass until the file reads again.
void tst_AnswerFiles::noPassRunsOnARefusedSettingsFile()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    const QString path = gatewayFile(site, QStringLiteral("S0000010.ANS"));
    QVERIFY(writeWhole(path, answer("CHECKIN", "Result=OK\r\n")));
    const QString dkrIni = QDir(site.dir.windowsDir()).filePath(QStringLiteral("DKR.INI"));
    const QByteArray good = readWhole(dkrIni);
    QVERIFY(site.dir.writeWindowsFile(QStringLiteral("DKR.INI"), TestDataDir::refusedSettingsFile()));
    // runPass() gives false, and gives it again: the refusal holds while the file stays as it is.
    for (int pass = 0; pass < 2; ++pass)
        QVERIFY(!site.link->runPass());
    QVERIFY(QFile::exists(path));
    const QString refused = QStringLiteral("75: Cannot read ") + dkrIni
                            + QStringLiteral(": it begins as UTF-16 text but is not valid UTF-16");
    QCOMPARE(site.sink.shown, QStringList{refused});
    QVERIFY(readWhole(site.link->log().logPath()).startsWith(refused.toUtf8()));
    QCOMPARE(site.link->nErrorCount(), 1);

    QVERIFY(site.dir.writeWindowsFile(QStringLiteral("DKR.INI"), good));
    // The same link recovers with the settings file, with no restart, and takes the answer that
    // had been waiting.
    QVERIFY(site.link->runPass());
    QVERIFY(!QFile::exists(path));
}

// Runs without a display, on QCoreApplication. The .moc file below is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_AnswerFiles)
#include "tst_answerfiles.moc"
