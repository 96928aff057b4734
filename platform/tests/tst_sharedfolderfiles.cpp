#include "SharedFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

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

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SharedFolderFiles::init()
{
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
    QTest::addColumn<QString>("error");

    const int read = BoundedRead::Read;
    const int tooLarge = BoundedRead::TooLarge;
    const int unreadable = BoundedRead::Unreadable;
    const QByteArray ten("0123456789");
    QTest::newRow("under the limit") << "file" << QByteArray("abc") << false << read << QByteArray("abc") << QString();
    QTest::newRow("at the limit") << "file" << ten << false << read << ten << QString();
    QTest::newRow("one byte over the limit") << "file" << ten + 'x' << false << tooLarge << QByteArray() << QString();
    QTest::newRow("empty") << "file" << QByteArray() << true << read << QByteArray() << QString();
    QTest::newRow("nothing there") << "nothing" << QByteArray() << true << unreadable << QByteArray()
                                   << "No such file or directory";
    QTest::newRow("a folder") << "folder" << QByteArray() << true << unreadable << QByteArray() << QString();
    QTest::newRow("a pipe") << "pipe" << QByteArray() << false << unreadable << QByteArray() << QString();
    QTest::newRow("a link followed") << "link" << QByteArray("abc") << true << read << QByteArray("abc") << QString();
    QTest::newRow("a link refused") << "link" << QByteArray("abc") << false << unreadable << QByteArray() << QString();
    QTest::newRow("a link to a large file") << "link" << ten + ten << true << tooLarge << QByteArray() << QString();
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
    QCOMPARE(::read(fd, first, sizeof first), ssize_t(sizeof first));

    const BoundedRead whole = ReadBoundedFile(fd, 100);
    QCOMPARE(int(whole.status), int(BoundedRead::Read));
    QCOMPARE(whole.bytes, QByteArray("whole answer"));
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
    QVERIFY(write(QStringLiteral("req"), "no name before the extension"));
    QVERIFY(QFile::link(path(QStringLiteral("A.req")), path(QStringLiteral("d.req"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("e.req")));
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("f.req"))).constData(), 0600), 0);

    const Result<QList<QByteArray>> names = ListFiles(m_dir->path(), ".Req");
    QVERIFY(names);
    QCOMPARE(*names, (QList<QByteArray>{"A.req", "b.REQ"}));
    QVERIFY(ListFiles(path(QStringLiteral("missing")), ".req").isFailed());
}

void tst_SharedFolderFiles::listedEntryPathStaysInItsFolder_data()
{
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("a name") << QByteArray("/data") << QByteArray("A.ANS") << QByteArray("/data/A.ANS");
    QTest::newRow("a folder with its separator") << QByteArray("/data/") << QByteArray("A.ANS") << QByteArray("/data/A.ANS");
    QTest::newRow("a backslash is part of the name") << QByteArray("/data") << QByteArray("..\\A.ANS")
                                                     << QByteArray("/data/..\\A.ANS");
    QTest::newRow("empty") << QByteArray("/data") << QByteArray() << QByteArray();
    QTest::newRow("this folder") << QByteArray("/data") << QByteArray(".") << QByteArray();
    QTest::newRow("the folder above") << QByteArray("/data") << QByteArray("..") << QByteArray();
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
    QTest::addColumn<QList<int>>("lookAt");
    QTest::addColumn<QStringList>("fileIs");
    QTest::addColumn<QStringList>("judged");
    QTest::addColumn<qint64>("firstAheadMs");
    QTest::newRow("written long ago") << -3600.0 << QList<int>{0} << QStringList{"same"} << QStringList{"settled"} << qint64(0);
    QTest::newRow("written two seconds ago") << -2.0 << QList<int>{0} << QStringList{"same"} << QStringList{"settled"} << qint64(0);
    QTest::newRow("written a second ago, then stood still")
        << -1.0 << QList<int>{0, 1} << QStringList{"same", "same"} << QStringList{"changing", "settled"} << qint64(0);
    QTest::newRow("an hour ahead, seen unchanged for two seconds")
        << 3600.0 << QList<int>{0, 1, 2} << QStringList{"same", "same", "same"}
        << QStringList{"ahead", "ahead", "settled"} << qint64(3600000);
    QTest::newRow("an hour ahead, written again in between")
        << 3600.0 << QList<int>{0, 1, 2, 4} << QStringList{"same", "changed", "same", "same"}
        << QStringList{"ahead", "ahead", "ahead", "settled"} << qint64(3600000);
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
    const QDateTime first(QDate(2026, 11, 1), QTime(6, 0, 5), Qt::UTC);
    QVERIFY(write(QStringLiteral("S0000001.ANS"), "[CHECKIN]\n"));
    const QByteArray file = QFile::encodeName(path(QStringLiteral("S0000001.ANS")));
    QFile stamped(path(QStringLiteral("S0000001.ANS")));
    QVERIFY(stamped.open(QIODevice::ReadWrite | QIODevice::Append));
    QVERIFY(stamped.setFileTime(first.addMSecs(qint64(stampAhead * 1000)), QFileDevice::FileModificationTime));
    SettleWatch watch;
    for (int i = 0; i < lookAt.size(); ++i) {
        if (fileIs.at(i) == QLatin1String("changed"))
            QVERIFY(stamped.write("x") == 1 && stamped.flush());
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
    if (stampAhead > 0)
        QVERIFY(!watch.isSettled(file, *stamp, first.addSecs(lookAt.last())));
}

QTEST_GUILESS_MAIN(tst_SharedFolderFiles)
#include "tst_sharedfolderfiles.moc"
