// The administrative hold: which files in the data directory hold the site.

#include "AdministrativeHold.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_AdministrativeHold : public QObject
{
    Q_OBJECT

private:
    // True only when every byte was taken. An empty array passes too, as 0 bytes written equals
    // its size, and the open alone has then created the file.
    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private slots:
    // Qt Test runs this before the test of the same name and then calls that test once per row.
    // Each row must stream its values in the order of the columns, with the types QFETCH asks for.
    void whatHoldsTheSite_data()
    {
        QTest::addColumn<QString>("kind"); // file, folder, link, dangling link
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("updating");
        QTest::newRow("nothing") << ""
                                 << "" << false << false;
        QTest::newRow("the hold file") << "file"
                                       << "HOLD.TXT" << true << false;
        QTest::newRow("lower case") << "file"
                                    << "hold.txt" << true << false;
        QTest::newRow("mixed case") << "file"
                                    << "Hold.Txt" << true << false;
        // The file's presence counts, not what is in it.
        QTest::newRow("an empty hold file") << "empty"
                                            << "HOLD.TXT" << true << false;
        // This row and the next show that the whole name must match: neither a leading dot nor an
        // added ending holds the site.
        QTest::newRow("a hidden file") << "file"
                                       << ".HOLD.TXT" << false << false;
        QTest::newRow("a longer name") << "file"
                                       << "HOLD.TXT.bak" << false << false;
        QTest::newRow("a folder of that name") << "folder"
                                               << "HOLD.TXT" << false << false;
        QTest::newRow("a link to a file") << "link"
                                          << "HOLD.TXT" << true << false;
        // A link counts by what it leads to: the row above has a target and holds, this one has
        // none and does not.
        QTest::newRow("a link to nothing") << "dangling link"
                                           << "hold.txt" << false << false;
        // The marker holds the writers as the hold file does, with no hold file to show.
        QTest::newRow("the update marker") << "file" << UpdateMarkerName << true << true;
        QTest::newRow("the update marker in lower case") << "file" << QString::fromLatin1(UpdateMarkerName).toLower() << true << true;
        QTest::newRow("an empty update marker") << "empty" << UpdateMarkerName << true << true;
        QTest::newRow("a folder named as the update marker") << "folder" << UpdateMarkerName << false << false;
    }
    void whatHoldsTheSite()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, held);
        QFETCH(bool, updating);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Each row has a database beside the file under test, so the "nothing" row also proves
        // that an ordinary file places no hold.
        QVERIFY(write(dir.filePath("DKR.MDB"), "a database"));
        const QString path = dir.filePath(name);
        const QString elsewhere = dir.filePath("elsewhere.txt");
        // The "nothing" row matches no branch, so its empty name, which would make the path the
        // folder itself, is never written to. For the dangling link the target is left unwritten.
        if (kind == "file")
            QVERIFY(write(path, "Backup"));
        else if (kind == "empty")
            QVERIFY(write(path, QByteArray()));
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(name));
        else if (kind == "link")
            QVERIFY(write(elsewhere, "Backup") && QFile::link(elsewhere, path));
        else if (kind == "dangling link")
            QVERIFY(QFile::link(elsewhere, path));

        QCOMPARE(AdministrativeHold::isPlaced(dir.path()), held);
        // The marker rows are both held and updating, so holdFile is false for them: isPlaced must
        // say true while file() comes back empty.
        const bool holdFile = held && !updating;
        QCOMPARE(AdministrativeHold::file(dir.path()).isEmpty(), !holdFile);
        // The name must come back as it is spelled on disk: "Hold.Txt" is expected for that row,
        // not "HOLD.TXT".
        if (holdFile)
            QCOMPARE(QFileInfo(AdministrativeHold::file(dir.path())).fileName(), name);
        QCOMPARE(AdministrativeHold::updating(dir.path()), updating);
    }

    // Needs a file system that tells letter case apart; elsewhere the second write would replace
    // the first file and leave no choice to test.
    void theExactNameComesFirst()
    {
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath("hold.txt"), "old"));
        QVERIFY(write(dir.filePath("HOLD.TXT"), "new"));
        // The full paths are compared with regard to case, so an answer of hold.txt would fail
        // here.
        QCOMPARE(AdministrativeHold::file(dir.path()), dir.filePath("HOLD.TXT"));
    }
};

// Runs the test under a QCoreApplication, so it needs no display.
QTEST_GUILESS_MAIN(tst_AdministrativeHold)
#include "tst_administrativehold.moc"
