/*
 * Exercises bounded reads, listings, path joining, the settled judgement and the setting aside of
 * files, on real files, links, folders and pipes in a temporary folder. The program runs in two
 * modes: main() either runs the Qt tests or, started with "--set-aside" and a path, sets that one
 * file aside and prints the outcome. Two of the set-aside tests start this same program as a child
 * under an environment from RenameShim, so that a kill at a chosen step ends the child and not the
 * test run. The parent then judges by what the child printed and by the names and bytes left in
 * the folder.
 */
#include "ChildProcess.h"
#include "RenameShimEnvironment.h"
#include "SharedFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// The child's mode: sets its argument aside as too large and prints where to, or why not.
constexpr char ChildSetAside[] = "--set-aside";

// Returns 0 when the setting aside fails too, so the parent tells the outcomes apart by the text
// alone: "aside as " and the new path, or "failed: " and the reason. No text at all means that the
// child ended before it could print.
int setAsideMain(char **argv)
{
    // main() has checked argc > 2 before it calls this, so argv[2] is there.
    const Result<QString> aside = SetAsideTooLarge(argv[2]);
    std::printf("%s\n", qPrintable(aside ? QStringLiteral("aside as ") + *aside : QStringLiteral("failed: ") + aside.reason()));
    return 0;
}
} // namespace

// The files of shared folders, which anyone may make huge or replace with a link, a folder
// or a pipe: a read never takes more than its limit, never waits, and follows a link only
// where its caller says so; a listing holds the plain files alone.
class tst_SharedFolderFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void boundedReadOfWhatLiesAtAName_data();
    void boundedReadOfWhatLiesAtAName();
    void boundedReadOfADescriptorStartsAtItsStart();
    void listingHoldsThePlainFilesInNameOrder();
    void listedEntryPathStaysInItsFolder_data();
    void listedEntryPathStaysInItsFolder();
    void settledByTheStampOrBySeeingIt_data();
    void settledByTheStampOrBySeeingIt();
    void setAsideEndedHalfwayIsFinishedByTheNextPass_data();
    void setAsideEndedHalfwayIsFinishedByTheNextPass();
    void setAsideKeepsAFileMovedOntoTheName();
    void setAsideSaysWhyItCannot();
    void otherNamesInTheFolder();

private:
    // Only joins the name to the folder and does not look whether anything lies there. It needs
    // the m_dir that init() makes.
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        // WriteOnly empties a file that is already there. A failed open and a short write both
        // give false, so callers wrap the call in QVERIFY.
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QByteArray native(const QString &name) const { return QFile::encodeName(path(name)); }
    QByteArray read(const QString &name) const
    {
        // The marker keeps a file that cannot be opened apart from an empty one, which would
        // otherwise both compare as no bytes.
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        // Hidden and System bring in dot files, pipes and dangling links too, so a comparison with
        // this list also catches a leftover temporary. Sorting by name gives the list a fixed
        // order to compare with.
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Sets the file aside in a child program on a file system without a rename that refuses
    // to replace; what it printed.
    QByteArray setAsideInChild(const QString &name, const RenameShim::Step &step) const
    {
        // Stays empty when the child is killed before its printf. What runSelf returns is not
        // looked at; the callers go by this text, trimmed of its line end.
        QByteArray said;
        ChildProcess::runSelf({ChildSetAside, path(name)}, RenameShim::environment(step), &said);
        return said.trimmed();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SharedFolderFiles::init()
{
    // Qt Test calls init() before each data row as well as before each test function, so every row
    // starts with an empty folder. The assignment destroys the folder of the row before, with all
    // that was left in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SharedFolderFiles::boundedReadOfWhatLiesAtAName_data()
{
    QTest::addColumn<QString>("put");        // what lies at the name: file, link, folder, pipe, link to a pipe, nothing
    QTest::addColumn<QByteArray>("content"); // of the file, or of the file the link leads to
    QTest::addColumn<bool>("followLink");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    // A part of the reason that must appear in the result; empty where the row asks for no
    // particular text.
    QTest::addColumn<QString>("error");

    // Qt Test matches the type of a value to that of its column, so the enum's values go into the
    // int column as int.
    const int read = BoundedRead::Read;
    const int tooLarge = BoundedRead::TooLarge;
    const int unreadable = BoundedRead::Unreadable;
    // Exactly the limit of 10 that the test passes: 10 bytes are read whole, 11 are too large, and
    // so are the 20 behind the link. A file that is too large gives no bytes at all, not its first
    // 10.
    const QByteArray ten("0123456789");
    QTest::newRow("under the limit") << "file" << QByteArray("abc") << false << read << QByteArray("abc") << QString();
    QTest::newRow("at the limit") << "file" << ten << false << read << ten << QString();
    QTest::newRow("one byte over the limit") << "file" << ten + 'x' << false << tooLarge << QByteArray() << QString();
    QTest::newRow("empty") << "file" << QByteArray() << true << read << QByteArray() << QString();
    // The one row that asks for the system's own text; the other unreadable rows need only some
    // reason that is not empty.
    QTest::newRow("nothing there") << "nothing" << QByteArray() << true << unreadable << QByteArray()
                                   << "No such file or directory";
    QTest::newRow("a folder") << "folder" << QByteArray() << true << unreadable << QByteArray() << QString();
    QTest::newRow("a pipe") << "pipe" << QByteArray() << false << unreadable << QByteArray() << QString();
    QTest::newRow("a link followed") << "link" << QByteArray("abc") << true << read << QByteArray("abc") << QString();
    QTest::newRow("a link refused") << "link" << QByteArray("abc") << false << unreadable << QByteArray() << QString();
    QTest::newRow("a link to a large file") << "link" << ten + ten << true << tooLarge << QByteArray() << QString();
    // Permission to follow the link does not extend to waiting on what it leads to: the pipe at
    // its end is refused just as one lying at the name itself.
    QTest::newRow("a link to a pipe") << "link to a pipe" << QByteArray() << true << unreadable << QByteArray() << QString();
}

void tst_SharedFolderFiles::boundedReadOfWhatLiesAtAName()
{
    QFETCH(QString, put);
    QFETCH(QByteArray, content);
    QFETCH(bool, followLink);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    const QString name = path(QStringLiteral("ANSWER.ANS"));
    // The value "nothing" matches none of these branches, which leaves the name free.
    if (put == QLatin1String("file")) {
        QVERIFY(write(QStringLiteral("ANSWER.ANS"), content));
    } else if (put == QLatin1String("link")) {
        QVERIFY(write(QStringLiteral("target"), content));
        QVERIFY(QFile::link(path(QStringLiteral("target")), name));
    } else if (put == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ANSWER.ANS")));
    } else if (put == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else if (put == QLatin1String("link to a pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(QFile::link(path(QStringLiteral("pipe")), name));
    }

    // A pipe with no writer would hold a blocking read for ever: the test's time-out says so.
    const BoundedRead result = ReadBoundedFile(name, 10, followLink ? LinkAtName::Follow : LinkAtName::Refuse);
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.bytes, bytes);
    if (status == BoundedRead::Unreadable)
        QVERIFY2(!result.error.isEmpty(), "an unreadable file says why");
    if (!error.isEmpty())
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
    // The native-path form reads the same.
    const BoundedRead native = ReadBoundedFile(QFile::encodeName(name), 10, followLink ? LinkAtName::Follow : LinkAtName::Refuse);
    QCOMPARE(int(native.status), status);
    QCOMPARE(native.bytes, bytes);
}

void tst_SharedFolderFiles::boundedReadOfADescriptorStartsAtItsStart()
{
    QVERIFY(write(QStringLiteral("claimed"), "whole answer"));
    const int fd = ::open(QFile::encodeName(path(QStringLiteral("claimed"))).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    char first[5];
    // Moves the descriptor's offset to 5. A read that went on from there would give " answer", 7
    // of the file's 12 bytes.
    QCOMPARE(::read(fd, first, sizeof first), ssize_t(sizeof first));

    const BoundedRead whole = ReadBoundedFile(fd, 100);
    QCOMPARE(int(whole.status), int(BoundedRead::Read));
    QCOMPARE(whole.bytes, QByteArray("whole answer"));
    // The same descriptor once more, after a read of the whole file. Were the offset left at the
    // end and used, nothing would remain to read and the 12 bytes would pass under the limit of 5.
    const BoundedRead tooLarge = ReadBoundedFile(fd, 5);
    QCOMPARE(int(tooLarge.status), int(BoundedRead::TooLarge));
    QVERIFY(tooLarge.bytes.isEmpty());
    ::close(fd);
}

void tst_SharedFolderFiles::listingHoldsThePlainFilesInNameOrder()
{
    QVERIFY(write(QStringLiteral("b.REQ"), "b"));
    QVERIFY(write(QStringLiteral("A.req"), "a"));
    QVERIFY(write(QStringLiteral(".hidden.req"), "h"));
    QVERIFY(write(QStringLiteral("c.txt"), "c"));
    // The extension asked for includes its dot, so a file named just "req" does not match.
    QVERIFY(write(QStringLiteral("req"), "no name before the extension"));
    // Each of the next three carries the right extension and is left out for its kind alone: a
    // link, even to a file that is itself listed, a folder and a pipe.
    QVERIFY(QFile::link(path(QStringLiteral("A.req")), path(QStringLiteral("d.req"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("e.req")));
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("f.req"))).constData(), 0600), 0);

    // The mixed case is deliberate input: ".Req" has to match both ".REQ" and ".req", while the
    // names come back spelt as they are on disk.
    const Result<QList<QByteArray>> names = ListFiles(m_dir->path(), ".Req");
    QVERIFY(names);
    QCOMPARE(*names, (QList<QByteArray>{"A.req", "b.REQ"}));
    // A folder that is not there is a failure, not an empty list, so a caller can tell it from a
    // folder without requests.
    QVERIFY(ListFiles(path(QStringLiteral("missing")), ".req").isFailed());
}

void tst_SharedFolderFiles::listedEntryPathStaysInItsFolder_data()
{
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QByteArray>("name");
    // An empty path stands for a refused name.
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("a name") << QByteArray("/data") << QByteArray("A.ANS") << QByteArray("/data/A.ANS");
    QTest::newRow("a folder with its separator") << QByteArray("/data/") << QByteArray("A.ANS") << QByteArray("/data/A.ANS");
    // The C++ literal is the name ..\A.ANS. Only '/' separates folders here, so this is one plain
    // name and does not lead upwards.
    QTest::newRow("a backslash is part of the name") << QByteArray("/data") << QByteArray("..\\A.ANS")
                                                     << QByteArray("/data/..\\A.ANS");
    QTest::newRow("empty") << QByteArray("/data") << QByteArray() << QByteArray();
    QTest::newRow("this folder") << QByteArray("/data") << QByteArray(".") << QByteArray();
    QTest::newRow("the folder above") << QByteArray("/data") << QByteArray("..") << QByteArray();
    // Refused because a listed entry is a single name: one with a separator in it could lead out
    // of the folder.
    QTest::newRow("a path") << QByteArray("/data") << QByteArray("../etc/passwd") << QByteArray();
}

void tst_SharedFolderFiles::listedEntryPathStaysInItsFolder()
{
    QFETCH(QByteArray, directory);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);
    QCOMPARE(ListedEntryPath(directory, name), path);
}

void tst_SharedFolderFiles::settledByTheStampOrBySeeingIt_data()
{
    // Looks at one file by the reader's clock: seconds after the first look, and what the
    // file is then ("same", "changed": written again). The stamp lies `stampAhead` seconds
    // ahead of the first look (below 0: behind it).
    QTest::addColumn<double>("stampAhead");
    // lookAt, fileIs and judged run in parallel, one entry for each look, and must be equally
    // long, because the test indexes all three with the same i.
    QTest::addColumn<QList<int>>("lookAt");
    QTest::addColumn<QStringList>("fileIs");
    QTest::addColumn<QStringList>("judged");
    // Checked at the first look only; 0 for a stamp that is not ahead.
    QTest::addColumn<qint64>("firstAheadMs");
    QTest::newRow("written long ago") << -3600.0 << QList<int>{0} << QStringList{"same"} << QStringList{"settled"} << qint64(0);
    QTest::newRow("written two seconds ago") << -2.0 << QList<int>{0} << QStringList{"same"} << QStringList{"settled"} << qint64(0);
    // At the first look the stamp is 1 s old, which is too fresh; at the second it is 2 s old, the
    // age at which the row above is settled at once.
    QTest::newRow("written a second ago, then stood still")
        << -1.0 << QList<int>{0, 1} << QStringList{"same", "same"} << QStringList{"changing", "settled"} << qint64(0);
    // The stamp stays ahead through all the looks, so its age never settles the file. Having been
    // seen unchanged from 0 to 2 s does.
    QTest::newRow("an hour ahead, seen unchanged for two seconds")
        << 3600.0 << QList<int>{0, 1, 2} << QStringList{"same", "same", "same"}
        << QStringList{"ahead", "ahead", "settled"} << qint64(3600000);
    // The looks at 2 and 4 come 1 s and 3 s after the write at 1, so by the two-second wait only
    // the last one may settle.
    QTest::newRow("an hour ahead, written again in between")
        << 3600.0 << QList<int>{0, 1, 2, 4} << QStringList{"same", "changed", "same", "same"}
        << QStringList{"ahead", "ahead", "ahead", "settled"} << qint64(3600000);
    // At the look at 2 s the stamp is only 1.5 s old, too fresh to settle by age; the file is
    // settled because it was seen unchanged for two seconds.
    QTest::newRow("half a second ahead") << 0.5 << QList<int>{0, 2} << QStringList{"same", "same"}
                                         << QStringList{"ahead", "settled"} << qint64(500);
}

void tst_SharedFolderFiles::settledByTheStampOrBySeeingIt()
{
    QFETCH(double, stampAhead);
    QFETCH(QList<int>, lookAt);
    QFETCH(QStringList, fileIs);
    QFETCH(QStringList, judged);
    QFETCH(qint64, firstAheadMs);
    // The reader's time is a value handed to judge(), so the looks can lie seconds apart without
    // the test waiting.
    const QDateTime first(QDate(2026, 11, 1), QTime(6, 0, 5), Qt::UTC);
    QVERIFY(write(QStringLiteral("S0000001.ANS"), "[CHECKIN]\n"));
    const QByteArray file = QFile::encodeName(path(QStringLiteral("S0000001.ANS")));
    QFile stamped(path(QStringLiteral("S0000001.ANS")));
    // Append keeps the text already written and puts each later "x" after it. The file stays open
    // because setFileTime() needs an open file and the loop writes through the same object.
    QVERIFY(stamped.open(QIODevice::ReadWrite | QIODevice::Append));
    QVERIFY(stamped.setFileTime(first.addMSecs(qint64(stampAhead * 1000)), QFileDevice::FileModificationTime));
    SettleWatch watch;
    for (int i = 0; i < lookAt.size(); ++i) {
        if (fileIs.at(i) == QLatin1String("changed"))
            QVERIFY(stamped.write("x") == 1 && stamped.flush());
        // Taken anew at every look, so that the watch gets the file as it is then.
        const std::optional<FileStamp> stamp = FileStamp::of(file);
        QVERIFY(stamp);
        const QDateTime now = first.addSecs(lookAt.at(i));
        const SettleWatch::Judgement judgement = watch.judge(file, *stamp, now);
        const QString state = judgement.state == SettleWatch::State::Settled ? QStringLiteral("settled")
                              : judgement.state == SettleWatch::State::Ahead ? QStringLiteral("ahead")
                                                                             : QStringLiteral("changing");
        QCOMPARE(state, judged.at(i));
        // A second look at the same moment judges alike, without adding to what was seen.
        QCOMPARE(watch.isSettled(file, *stamp, now), state == QLatin1String("settled"));
        if (i == 0)
            QCOMPARE(judgement.aheadMs, firstAheadMs);
    }
    // Forgotten once gone from the folder: a file ahead is seen anew.
    watch.keepOnly({});
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    // Only a stamp ahead shows the forgetting: a file with an old enough stamp is settled at a
    // first look too, whether the watch remembers it or not.
    if (stampAhead > 0)
        QVERIFY(!watch.isSettled(file, *stamp, first.addSecs(lookAt.last())));
}

void tst_SharedFolderFiles::setAsideEndedHalfwayIsFinishedByTheNextPass_data()
{
    QTest::addColumn<int>("kill");
    QTest::newRow("killed after the link") << int(RenameShim::Kill::AfterLink);
    QTest::newRow("killed before the old name's removal") << int(RenameShim::Kill::BeforeUnlink);
}

// The reader that set a file aside was killed between the two steps of the rename's
// fallback: its next pass finishes that rename, under the same name, and the file is not
// met again under its old name.
void tst_SharedFolderFiles::setAsideEndedHalfwayIsFinishedByTheNextPass()
{
    QFETCH(int, kill);
    QVERIFY(write("S0000011.ANS", "too large"));
    RenameShim::Step step;
    step.at = QStringLiteral("/S0000011.ANS.too-large");
    step.kill = RenameShim::Kill(kill);
    // No output: the child was ended inside the set-aside, before setAsideMain() could print.
    QCOMPARE(setAsideInChild("S0000011.ANS", step), QByteArray());
    // The link was made and the old name not yet removed, so both names now lead to the same file.
    QVERIFY(NameOneFile(native("S0000011.ANS"), native("S0000011.ANS.too-large")));
    // Until then a reader of answers leaves it: it is still being moved.
    QVERIFY(HasOtherName(native("S0000011.ANS")));

    // The second child runs to its end, still under the shim's environment, and starts from the
    // two names that the first one left.
    step.kill = RenameShim::Kill::Never;
    // The target name is already taken, but by this very file, so the pass keeps it and does not
    // go on to a numbered name such as "S0000011.ANS.2.too-large".
    QCOMPARE(setAsideInChild("S0000011.ANS", step), "aside as " + native("S0000011.ANS.too-large"));
    QCOMPARE(entries(), QStringList{"S0000011.ANS.too-large"});
    QCOMPARE(read("S0000011.ANS.too-large"), QByteArray("too large"));
}

// Another program moves its file onto the name between the fallback's link and its removal
// of the old name: that file is not removed.
void tst_SharedFolderFiles::setAsideKeepsAFileMovedOntoTheName()
{
    QVERIFY(write("S0000011.ANS", "too large"));
    QVERIFY(write(".gateway-1.tmp", "the next answer"));
    RenameShim::Step step;
    step.at = QStringLiteral("/S0000011.ANS.too-large");
    // The hidden file plays the other program's finished write, to be moved onto the old name
    // during the set-aside.
    step.moveOntoOld = path(".gateway-1.tmp");
    // Still a success: the large file has its new name, whatever now lies at the old one.
    QCOMPARE(setAsideInChild("S0000011.ANS", step), "aside as " + native("S0000011.ANS.too-large"));
    // The temporary is gone from the list because it was moved, not copied, onto the answer's
    // name.
    QCOMPARE(entries(), (QStringList{"S0000011.ANS", "S0000011.ANS.too-large"}));
    QCOMPARE(read("S0000011.ANS"), QByteArray("the next answer"));
    QCOMPARE(read("S0000011.ANS.too-large"), QByteArray("too large"));
}

void tst_SharedFolderFiles::setAsideSaysWhyItCannot()
{
    const Result<QString> gone = SetAsideTooLarge(native("S0000011.ANS"));
    QVERIFY(!gone);
    QCOMPARE(gone.outcome().number(), ErrorNumber::NotFound);
    QVERIFY(!gone.reason().isEmpty());

    QVERIFY(write("S0000011.ANS", "too large"));
    // Takes every name a set-aside may use: the first has no number, "S0000011.ANS.too-large", the
    // second is "S0000011.ANS.2.too-large", and so on up to MaxSetAsideNames.
    for (int n = 1; n <= MaxSetAsideNames; ++n)
        QVERIFY(write(n == 1 ? QStringLiteral("S0000011.ANS.too-large") : QStringLiteral("S0000011.ANS.%1.too-large").arg(n), "older"));
    const Result<QString> full = SetAsideTooLarge(native("S0000011.ANS"));
    QVERIFY(!full);
    // The reason has to name the last candidate, which shows that the names were tried up to the
    // limit.
    QVERIFY2(full.reason().contains(QStringLiteral(".%1.too-large").arg(MaxSetAsideNames)), qPrintable(full.reason()));
    // With no free name left, the file stays where it was, with its bytes untouched.
    QCOMPARE(read("S0000011.ANS"), QByteArray("too large"));
}

void tst_SharedFolderFiles::otherNamesInTheFolder()
{
    QVERIFY(write("S0000011.ans", "an answer"));
    QVERIFY(!HasOtherName(native("S0000011.ans")));
    // A name made hidden (a write's temporary left by a killed writer) is none a reader or a
    // mover comes back to.
    QCOMPARE(::link(native("S0000011.ans").constData(), native(".dkr-aaaa.part").constData()), 0);
    // The file has two hard links by now, so the link count alone cannot answer the question; the
    // names in the folder have to be looked at.
    QVERIFY(!HasOtherName(native("S0000011.ans")));
    QVERIFY(QDir().mkdir(path("elsewhere")));
    QCOMPARE(::link(native("S0000011.ans").constData(), native("elsewhere/S0000011.ans").constData()), 0);
    // A third link, but in another folder: only names beside the file count.
    QVERIFY(!HasOtherName(native("S0000011.ans")));
    QCOMPARE(::link(native("S0000011.ans").constData(), native("S0000011.REQ.dialling").constData()), 0);
    QVERIFY(HasOtherName(native("S0000011.ans")));
    // It holds from either side: each of the two visible names has the other beside it.
    QVERIFY(HasOtherName(native("S0000011.REQ.dialling")));
    QVERIFY(NameOneFile(native("S0000011.ans"), native("S0000011.REQ.dialling")));
    // A name that does not exist gives a plain no.
    QVERIFY(!NameOneFile(native("S0000011.ans"), native("missing")));
}

int main(int argc, char **argv)
{
    // Comes before the Qt set-up because qExec() would take "--set-aside" for one of its own
    // options and reject it. The child therefore runs without a QCoreApplication.
    if (argc > 2 && std::strcmp(argv[1], ChildSetAside) == 0)
        return setAsideMain(argv);
    QCoreApplication app(argc, argv);
    tst_SharedFolderFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sharedfolderfiles.moc"
