#include "AppendFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Logs in folders others share: appended to as plain files only, never through a link and
// never waiting on a pipe; what cannot be opened says why and leaves the file closed.
class tst_AppendFile : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyPlainFiles_data();
    void opensOnlyPlainFiles();
};

void tst_AppendFile::opensOnlyPlainFiles_data()
{
    QTest::addColumn<QString>("there"); // what lies at the log's name
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    const int done = Outcome::Done;
    const int refused = Outcome::Refused;
    QTest::newRow("nothing: created") << "nothing" << done << "";
    QTest::newRow("a log: appended to") << "file" << done << "";
    QTest::newRow("a link") << "link" << refused << "it is a link, which is not followed";
    QTest::newRow("a dangling link") << "dangling" << refused << "it is a link, which is not followed";
    QTest::newRow("a pipe nobody reads") << "pipe" << int(Outcome::Failed) << "";
    QTest::newRow("a pipe someone reads") << "read pipe" << refused << "it is not a plain file";
    QTest::newRow("a folder") << "folder" << int(Outcome::Failed) << "";
}

void tst_AppendFile::opensOnlyPlainFiles()
{
    QFETCH(QString, there);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("dbmigrate.LOG"));
    const QString victim = dir.filePath(QStringLiteral("DKR.INI"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("kept") == 4);
    }
    if (there == "file") {
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("first\r\n") == 7);
    } else if (there == "link") {
        QVERIFY(QFile::link(victim, log));
    } else if (there == "dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), log));
    } else if (there.endsWith("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    } else if (there == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dbmigrate.LOG")));
    }

    // A reader holding the pipe open lets a writer open it at once.
    const int reader = there == "read pipe" ? ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK) : -1;
    QFile file;
    const Outcome opened = AppendFile::open(file, log);
    if (reader >= 0)
        ::close(reader);
    QCOMPARE(int(opened.kind()), kind);
    QCOMPARE(file.isOpen(), opened.isDone());
    if (opened) {
        QCOMPARE(file.write("next\r\n"), qint64(6));
        file.close();
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray(there == "file" ? "first\r\nnext\r\n" : "next\r\n"));
        return;
    }
    if (reason.isEmpty())
        QVERIFY(!opened.reason().isEmpty());
    else
        QCOMPARE(opened.reason(), reason);
    // Nothing was written through a link, nor created where it points.
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

QTEST_GUILESS_MAIN(tst_AppendFile)
#include "tst_appendfile.moc"
