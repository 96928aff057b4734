/*
 * Checks helper functions for period texts, paths, collection keys and text files, plus a few
 * small value holders. Qt Test runs the private slots in declaration order, and a slot paired with
 * a "_data" function runs once per row of that table, fetching its columns by name. Two things are
 * shared between tests: the process-wide default locale, on which the expected period texts
 * depend, and one temporary folder that the file tests fill with real files. A test that changes
 * the locale has to put it back, and files written by one test are still there for the next.
 */
#include "FolderFiles.h"
#include "GuiMisc.h"
#include "MiscData.h"
#include "MiscString.h"
#include "NameData.h"
#include "SiteBuilder.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// True only if the file opened and write() accepted every byte. The open mode has no Text flag, so
// "\r\n" and raw bytes reach the disk unchanged, and the QFile destructor closes the file before
// the caller reads it back.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

class tst_GuiMisc : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, so none of them runs without a
        // usable folder.
        QVERIFY(m_dir.isValid());
    }

    void periodText_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<QString>("expected");

        // Periods are judged by clock minute, not by elapsed time: 9:00:00 to 9:00:59 has no
        // duration, while 9:00:59 to 9:01:00 below, a single second, shows an end time.
        QTest::newRow("same minute") << At(2026, 1, 5, 9, 0) << At(2026, 1, 5, 9, 0, 59) << false
                                     << "1/5/2026 9:00:00 AM - No Duration";
        QTest::newRow("permanent whatever the end") << At(2026, 1, 5, 9, 0) << At(2026, 1, 5, 9, 0) << true
                                                    << "1/5/2026 9:00:00 AM - Permanent";
        QTest::newRow("permanent, later end") << At(2026, 1, 5, 9, 0) << At(2026, 1, 9, 17, 0) << true
                                              << "1/5/2026 9:00:00 AM - Permanent";
        QTest::newRow("across a minute boundary") << At(2026, 1, 5, 9, 0, 59) << At(2026, 1, 5, 9, 1) << false
                                                  << "1/5/2026 9:00:59 AM - 09:01 AM";
        QTest::newRow("same day") << At(2026, 1, 5, 9, 0) << At(2026, 1, 5, 17, 30) << false
                                  << "1/5/2026 9:00:00 AM - 05:30 PM";
        // A start at midnight is shown as the bare date, without 12:00:00 AM.
        QTest::newRow("midnight start") << At(2026, 1, 5, 0, 0) << At(2026, 1, 5, 8, 5) << false << "1/5/2026 - 08:05 AM";
        // An end at midnight is exclusive, so the text names the last day covered: ending 1/6 at
        // 0:00 gives "Through 1/5/2026", and in the next row 1/8 at 0:00 gives 1/7.
        QTest::newRow("ends at midnight") << At(2026, 1, 5, 9, 0) << At(2026, 1, 6, 0, 0) << false
                                          << "1/5/2026 9:00:00 AM Through 1/5/2026";
        QTest::newRow("several days to midnight") << At(2026, 1, 5, 0, 0) << At(2026, 1, 8, 0, 0) << false
                                                  << "1/5/2026 Through 1/7/2026";
        // An end soon after midnight still counts to the day before: 00:30 on the 6th is expected
        // with the date 1/5. The 23:00 row keeps its own date and reads "Until" instead of
        // "Through".
        QTest::newRow("ends at 00:30 next day") << At(2026, 1, 5, 9, 0) << At(2026, 1, 6, 0, 30) << false
                                                << "1/5/2026 9:00:00 AM Through 1/5/2026 12:30:00 AM";
        QTest::newRow("ends at 23:00 later") << At(2026, 1, 5, 9, 0) << At(2026, 1, 8, 23, 0) << false
                                             << "1/5/2026 9:00:00 AM Until 1/8/2026 11:00:00 PM";
    }
    void periodText()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, permanent);
        QFETCH(QString, expected);
        QCOMPARE(FormatPeriodText(start, end, permanent), expected);
    }

    // Both ends of a period on one clock: a 24-hour locale gets no AM/PM at the end.
    void periodTextFollowsTheLocalesClock_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        // Day 13 cannot be a month, so each expected text shows unambiguously which order the
        // locale puts day and month in.
        QTest::newRow("C") << QLocale::c() << "13 Dec 2026 08:00:00 - 10:00";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "13/12/2026 08:00:00 - 10:00";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "13.12.2026 08:00:00 - 10:00";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/13/2026 8:00:00 AM - 10:00 AM";
    }
    void periodTextFollowsTheLocalesClock()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // The text is built before the locale is restored and compared only afterwards. QTEST
        // returns from the function on a mismatch, so comparing first would leave the wrong
        // default locale for the tests that follow.
        const QString text = FormatPeriodText(QDateTime(QDate(2026, 12, 13), QTime(8, 0), Qt::UTC),
                                              QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC), false);
        TestFixture::pinLocale();
        QTEST(text, "expected");
    }

    void withBackslash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // An empty path is not left empty; it becomes a lone backslash.
        QTest::newRow("empty") << ""
                               << "\\";
        QTest::newRow("plain") << "C:\\DKR"
                               << "C:\\DKR\\";
        QTest::newRow("already ends") << "C:\\DKR\\"
                                      << "C:\\DKR\\";
        QTest::newRow("slash is not a backslash") << "/srv/dkr/"
                                                  << "/srv/dkr/\\";
    }
    void withBackslash()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(WithBackslash(path), expected);
    }

    void collectionKey_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Text that reads as a number is wrapped in angle brackets, which keeps it distinct from a
        // plain name. The original characters stay inside, so " 101" keeps its blank and gives a
        // different key from "101".
        QTest::newRow("numeric name") << QVariant(QStringLiteral("101")) << "<101>";
        QTest::newRow("blank kept") << QVariant(QStringLiteral(" 101")) << "< 101>";
        QTest::newRow("decimal") << QVariant(QStringLiteral("12.5")) << "<12.5>";
        QTest::newRow("text") << QVariant(QStringLiteral("Room 101")) << "Room 101";
        QTest::newRow("number then letter") << QVariant(QStringLiteral("12a")) << "12a";
        // In Qt 6 a variant holding a null QString is not itself null, so this is a valid empty
        // key, unlike the Null field in collectionKeyOfNullFails.
        QTest::newRow("empty") << QVariant(QString()) << "";
        QTest::newRow("integer") << QVariant(7) << "<7>";
        QTest::newRow("double") << QVariant(3.0) << "<3>";
        QTest::newRow("16-bit") << QVariant::fromValue<qint16>(-4) << "<-4>";
    }
    void collectionKey()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // Starts false so that the check below proves the call set it; the test for null starts
        // from true for the same reason.
        bool ok = false;
        QCOMPARE(CollectionKey(value, &ok), expected);
        QVERIFY(ok);
    }

    void collectionKeyOfNullFails()
    {
        bool ok = true;
        QCOMPARE(CollectionKey(QVariant(), &ok), QString());
        QVERIFY(!ok);
        ok = true;
        // This variant has the type QString but no value, so isValid() is true and only isNull()
        // tells it apart from an empty text.
        CollectionKey(QVariant(QMetaType::fromType<QString>()), &ok); // a Null field of a row
        QVERIFY(!ok);
    }

    void fileExists()
    {
        const QDir dir(m_dir.path());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Footer.txt")), "f"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral(".hidden.txt")), "h"));
        // A folder whose name looks like a text file, to show that the kind of entry counts and
        // not just its name.
        QVERIFY(dir.mkpath(QStringLiteral("folder.txt")));

        QVERIFY(FileExists(dir.filePath(QStringLiteral("Footer.txt"))));
        QVERIFY(FileExists(dir.filePath(QStringLiteral("FOOTER.TXT")))); // name without regard to case
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("Header.txt"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral(".hidden.txt"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("folder.txt"))));
        QVERIFY(!FileExists(m_dir.path()));
        QVERIFY(!FileExists(QString()));
        // Wildcards in the last component: any normal file that matches.
        QVERIFY(FileExists(dir.filePath(QStringLiteral("*.txt"))));
        QVERIFY(FileExists(dir.filePath(QStringLiteral("F?oter.*"))));
        // Holds only while no earlier test has left an .rpt file in the shared folder.
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("*.rpt"))));
        // Hidden files stay out even when the pattern itself begins with the dot.
        QVERIFY(!FileExists(dir.filePath(QStringLiteral(".h*"))));
        // A backslash is a separator in paths the programs build.
        QVERIFY(FileExists(m_dir.path() + QStringLiteral("\\Footer.txt")));
        // Regular-expression characters are plain characters.
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("Footer.tx."))));
    }

    // How a name with wildcards finds a file: "*" any run of characters, "?" one, the rest
    // without regard to case.
    void wildcardMatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same name") << "HOLD.TXT"
                                   << "HOLD.TXT" << true;
        QTest::newRow("another case") << "hold.txt"
                                      << "HOLD.TXT" << true;
        // Case is ignored for accented letters too, so folding only A to Z would fail this row.
        QTest::newRow("a letter beyond ASCII in another case") << "\u00e9t\u00e9.rpt"
                                                               << "\u00c9T\u00c9.RPT" << true;
        QTest::newRow("longer name") << "HOLD.TXT.bak"
                                     << "HOLD.TXT" << false;
        QTest::newRow("shorter name") << "HOLD.TX"
                                      << "HOLD.TXT" << false;
        QTest::newRow("star takes nothing") << "HOLD.TXT"
                                            << "HOLD*.TXT" << true;
        QTest::newRow("star takes the rest") << "Level12.png"
                                             << "Level*" << true;
        // One split that works: the first star takes "X", the second takes "YbZ", and the final
        // "c" matches. Without that last letter, as in the next row, no split succeeds because the
        // whole name must be used up.
        QTest::newRow("star must step back") << "aXbYbZc"
                                             << "a*b*c" << true;
        QTest::newRow("star cannot make it") << "aXbYbZ"
                                             << "a*b*c" << false;
        QTest::newRow("question mark is one") << "Footer"
                                              << "F?oter" << true;
        QTest::newRow("question mark is not none") << "Fter"
                                                   << "F?ter" << false;
        QTest::newRow("stars only") << "x"
                                    << "**" << true;
        QTest::newRow("empty pattern") << "x"
                                       << "" << false;
        QTest::newRow("dot is a dot") << "Footerxtxt"
                                      << "Footer.txt" << false;
    }
    void wildcardMatch()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(FolderFiles::matches(name, pattern), matches);
    }

    void readTextFile()
    {
        const QDir dir(m_dir.path());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("utf8.htm")), "<p>Grüße</p>\r\n"));
        // A hex escape swallows every hex digit that follows. "Z" is not one, so \xBF ends where
        // it should; a letter from A to F there would change the byte.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("bom.htm")), "\xEF\xBB\xBFZürich"));
        // The byte FC followed by "r" is not valid UTF-8, so the reader has to fall back to
        // Windows-1252, where FC is "ü" and 80 is "€". In Latin-1, 80 would be a control
        // character.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ansi.txt")), "Z\xFCrich \x80 5"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("empty.txt")), QByteArray()));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("full.txt")), QByteArray(MaxTextFileBytes, 'x')));
        // The limit is inclusive: a file of exactly MaxTextFileBytes is read whole, and one byte
        // more gives an empty text, not a shortened one.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("huge.txt")), QByteArray(MaxTextFileBytes + 1, 'x')));

        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("utf8.htm"))), QStringLiteral("<p>Grüße</p>\r\n"));
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("bom.htm"))), QStringLiteral("Zürich"));
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("ansi.txt"))), QStringLiteral("Zürich € 5"));
        // Empty, missing and oversized files all compare equal to QString(), since QString treats
        // null and empty as the same.
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("EMPTY.TXT"))), QString());
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("none.txt"))), QString());
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("full.txt"))).size(), MaxTextFileBytes);
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("huge.txt"))), QString());

        // A link is read only when it leads to a file of the same folder.
        QTemporaryDir outside;
        QVERIFY(writeFile(QDir(outside.path()).filePath(QStringLiteral("secret.txt")), "not here"));
        // QFile::link takes the target first and the new link's name second.
        QVERIFY(QFile::link(QDir(outside.path()).filePath(QStringLiteral("secret.txt")),
                            dir.filePath(QStringLiteral("away.txt"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("ansi.txt")), dir.filePath(QStringLiteral("near.txt"))));
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("away.txt"))), QString());
        QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("near.txt"))), QStringLiteral("Zürich € 5"));
    }

    void holders()
    {
        const NameData pair;
        QCOMPARE(pair.Name, QStringLiteral("<none>"));
        // The type is checked as well as the value, because an int 0 would also pass the toInt()
        // comparison.
        QCOMPARE(pair.Value.typeId(), QMetaType::Short);
        QCOMPARE(pair.Value.toInt(), 0);
        MiscData data;
        QVERIFY(!data.Data.isValid());
        data.Data = 42;
        QCOMPARE(data.Data.toInt(), 42);
        MiscString text;
        QVERIFY(text.Data.isEmpty());
        NotifyStandardNotes(QStringLiteral("Bring ID")); // does nothing, never fails
    }

private:
    // Lives as long as the test object and is deleted with its contents when that object is
    // destroyed.
    QTemporaryDir m_dir;
};

// Runs the tests under QCoreApplication, so no display is needed. The .moc include after it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_GuiMisc)
#include "tst_guimisc.moc"
