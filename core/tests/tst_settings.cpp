/*
 * Tests the settings layer against real files in a throwaway folder. A read looks in DKR.INI in
 * the Windows directory, then in the per-user store, then takes a default; the tests write one or
 * both files, make the call and compare the answer, or write through the API and compare the bytes
 * left on disk. The environment variables set before each test steer both locations, so no path is
 * passed to the calls. A large part covers what is kept between reads: file contents are reused
 * until a change shows, while a data directory that is not empty stays fixed until
 * ResetSettingsCaches.
 */
#include "IniFile.h"
#include "LocatorSettings.h"
#include "Settings.h"
#include "TestFixture.h"
#include "WriterLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

// Where settings come from and how the data locations derive from them.
class tst_Settings : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    // QtTest finds these two by name and runs them around each test function, and around each row
    // of one that has data, so no row sees the files or cached values of the row before it.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending; the
    // pairing is by name alone, so both must be renamed together.
    void dkrIniBeforeStore_data();
    void dkrIniBeforeStore();
    void dkrIniFoundWithoutRegardToCase();
    void saveSettingWritesTheStore();
    void writeDkrIniOnlyTouchesItsLine();
    void settingWriteFailureIsReported_data();
    void settingWriteFailureIsReported();
    void severalKeysAreWrittenAsOne_data();
    void severalKeysAreWrittenAsOne();

    void readSettingInt_data();
    void readSettingInt();
    void declaredSettings();
    void declaredSettingWithComputedDefault();
    void boundedSettingsAreHeldToTheirRange_data();
    void boundedSettingsAreHeldToTheirRange();
    void utf16DkrIniIsRead();
    void unchangedFilesAreReadOnce();
    void settingChangedOnItsPathIsReadAtOnce_data();
    void settingChangedOnItsPathIsReadAtOnce();
    void settingFollowsTheEnvironment_data();
    void settingFollowsTheEnvironment();
    void locatorNumberedKeys_data();
    void locatorNumberedKeys();

    void dataDirectoryDefaultIsFirstCurrentDirectory();
    void dataDirectoryCachedForTheRun();
    void emptyDataDirectoryIsReadAgain();
    void databasePath_data();
    void databasePath();
    void databasePathFindsFileWithoutRegardToCase();
    void helpDirectoryReadAtEveryCall();
    void dataFile();

    void readPrivateWithoutFileUsesProgramName();
    void readWinIniSetsProfileFile();
    void writePrivateAndSetPrivate();

    void checkLooksAtTheDeclaredFilesAlone_data();
    void checkLooksAtTheDeclaredFilesAlone();

private:
    // A failed check inside these helpers returns from the helper only. QtTest still records the
    // failure, but the calling test runs on, so later mismatches in the same test may merely
    // follow from a file that was not written.
    void writeWindowsFile(const QString &name, const QByteArray &bytes);
    void writeStore(const QByteArray &bytes);
    // Built from m_dir and not from DKR_WINDIR, so it still names this test's own folder after a
    // test has pointed the variable elsewhere, as settingWriteFailureIsReported does.
    QString winDir() const { return m_dir->filePath(QStringLiteral("win")); }

    // Owns the folder in which a test keeps its files; replaced in init and deleted with its
    // contents in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory found at the start of a test, put back in cleanup because the data
    // directory tests change it.
    QString m_cwd;
};

// The variables are set before the caches are dropped, so nothing a test reads can stem from the
// earlier locations. Only the Windows directory is created here: the store's folder does not exist
// until writeStore or a save makes it, which lets tests start from a missing store. If a check
// fails here, QtTest skips the test function.
void tst_Settings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Never the developer's own settings: every test gets its own Windows directory and store.
    qputenv("DKR_WINDIR", winDir().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("xdg")).toUtf8());
    QVERIFY(QDir().mkpath(winDir()));
    m_cwd = QDir::currentPath();
    ResetSettingsCaches();
}

// Runs also after a failed test, whose checks return early. The process leaves the temporary
// folder before that folder is deleted, so it is never left with a working directory that no
// longer exists.
void tst_Settings::cleanup()
{
    QDir::setCurrent(m_cwd);
    ResetSettingsCaches();
    m_dir.reset();
}

// Opening with WriteOnly truncates, so a second call with the same name replaces the content. The
// name is used exactly as given, which lets tests create DKR.INI in other spellings on a
// case-sensitive file system.
void tst_Settings::writeWindowsFile(const QString &name, const QByteArray &bytes)
{
    QFile file(winDir() + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The path is asked of IniFile, so the helper follows XDG_CONFIG_HOME as the code under test does.
// It must be called before a test points that variable at a place where no folder can be made.
void tst_Settings::writeStore(const QByteArray &bytes)
{
    const QString path = IniFile::userStorePath(QStringLiteral("DKR"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Each row gives the content of both files and the one value that must win. The store spells the
// key "logging" and the first row the section "DATABASE", while the test asks for
// Database/Logging, so matching without regard to case is covered along the way.
void tst_Settings::dkrIniBeforeStore_data()
{
    QTest::addColumn<QByteArray>("dkrIni"); // empty: no DKR.INI
    QTest::addColumn<QByteArray>("store");  // empty: no store file
    QTest::addColumn<QString>("expected");

    const QByteArray store = "[Database]\r\nlogging=store\r\n";
    // An uppercase ZZZZZZZZ in DKR.INI means "not set here" and sends the read on to the store.
    // The match is exact in case, and quotes are taken off before it is made. An empty value is
    // different: it counts as set, so the store is not asked.
    QTest::newRow("DKR.INI wins") << QByteArray("[DATABASE]\r\nLogging=ini\r\n") << store << "ini";
    QTest::newRow("marker falls back to the store") << QByteArray("[Database]\r\nLogging=ZZZZZZZZ\r\n") << store << "store";
    QTest::newRow("quoted marker is the marker") << QByteArray("[Database]\r\nLogging=\"ZZZZZZZZ\"\r\n") << store << "store";
    QTest::newRow("lower-case marker is a value") << QByteArray("[Database]\r\nLogging=zzzzzzzz\r\n") << store << "zzzzzzzz";
    QTest::newRow("empty value is the setting") << QByteArray("[Database]\r\nLogging=\r\n") << store << "";
    QTest::newRow("missing key falls back") << QByteArray("[Database]\r\nComments=1\r\n") << store << "store";
    QTest::newRow("missing section falls back") << QByteArray("[Files]\r\nLogging=1\r\n") << store << "store";
    QTest::newRow("missing DKR.INI falls back") << QByteArray() << store << "store";
    QTest::newRow("missing everywhere gives default") << QByteArray("[Database]\r\n") << QByteArray() << "DEF";
    // The value has 300 characters, 254 times a and then 46 times b. The expected text holds no b,
    // which pins the cut to exactly 254 characters.
    QTest::newRow("value cut to 254 characters")
        << "[Database]\r\nLogging=" + QByteArray(254, 'a') + QByteArray(46, 'b') + "\r\n"
        << store
        << QString(254, QLatin1Char('a'));
    // The limit belongs to DKR.INI alone: the same length of 300 comes back whole when the value
    // is found in the store.
    QTest::newRow("store value is not cut")
        << QByteArray() << "[Database]\r\nLogging=" + QByteArray(300, 's') + "\r\n"
        << QString(300, QLatin1Char('s'));
}

void tst_Settings::dkrIniBeforeStore()
{
    QFETCH(QByteArray, dkrIni);
    QFETCH(QByteArray, store);
    QFETCH(QString, expected);
    if (!dkrIni.isEmpty())
        writeWindowsFile(QStringLiteral("DKR.INI"), dkrIni);
    if (!store.isEmpty())
        writeStore(store);
    // Asked by names first, then through the declared key. The default handed over here is used in
    // place of the declared one: declaredSettings shows "0" for DatabaseLogging, yet the row with
    // the key in neither file expects "DEF" from both calls.
    const QString value = ReadSetting(QStringLiteral("DKR"), QStringLiteral("Database"), QStringLiteral("Logging"),
                                      QStringLiteral("DEF"));
    QCOMPARE(value, expected);
    // The declared setting the same, read again from what its first read kept.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(ReadSetting(SettingKeys::DatabaseLogging, QStringLiteral("DEF")), expected);
}

// The file is named dkr.ini and its section is in lower case, and lines end in a bare line feed;
// the read still finds the value under the usual spelling.
void tst_Settings::dkrIniFoundWithoutRegardToCase()
{
    writeWindowsFile(QStringLiteral("dkr.ini"), "[files]\ndatabase=/srv/dkr\n");
    QCOMPARE(ReadSetting(QStringLiteral("DKR"), QStringLiteral("Files"), QStringLiteral("Database"), QString()),
             QStringLiteral("/srv/dkr"));
}

// The blanks around 120 must survive the trip through the file, since a reader that trims would
// return "120". The section and key are asked for in other spellings than they were saved in,
// through both GetSetting and ReadSetting.
void tst_Settings::saveSettingWritesTheStore()
{
    const Outcome saved = SaveSetting(QStringLiteral("DKR"), QStringLiteral("Window"), QStringLiteral("Left"),
                                      QStringLiteral(" 120 "));
    QVERIFY2(saved, qPrintable(saved.reason()));
    QVERIFY(saved.reason().isEmpty());
    QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("WINDOW"), QStringLiteral("left")), QStringLiteral(" 120 "));
    QCOMPARE(ReadSetting(QStringLiteral("DKR"), QStringLiteral("window"), QStringLiteral("LEFT"), QString()),
             QStringLiteral(" 120 "));
    // Other applications keep their own store.
    QCOMPARE(GetSetting(QStringLiteral("Other"), QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("none")),
             QStringLiteral("none"));
    // Pins the place below XDG_CONFIG_HOME, so that a change to the store's layout, which would
    // leave existing users' settings unread, does not go unnoticed.
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("xdg/deskora/user/DKR.ini"))));
}

// The write must find the file, section and key in whatever case they have and swap only the text
// after the equals sign. "Help" keeps its spelling though "help" was asked for, and the comment,
// the CR LF line ends and the Database value ending in a backslash stay byte for byte. Creating a
// second file named DKR.INI beside Dkr.Ini would fail the listing at the end.
void tst_Settings::writeDkrIniOnlyTouchesItsLine()
{
    const QByteArray before = "; shared by all workstations\r\n[Files]\r\nDatabase=\\\\srv\\dkr\\\r\nHelp=/h\r\n";
    writeWindowsFile(QStringLiteral("Dkr.Ini"), before);
    const Outcome written = WriteDkrIni(QStringLiteral("files"), QStringLiteral("help"), QStringLiteral("/usr/share/dkr"));
    QVERIFY2(written, qPrintable(written.reason()));
    QFile file(winDir() + QStringLiteral("/Dkr.Ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(before).replace("Help=/h", "Help=/usr/share/dkr"));
    // Beside it only its writers' lock file, which stays.
    QCOMPARE(QDir(winDir()).entryList(QDir::Files), (QStringList{QStringLiteral("Dkr.Ini"), QStringLiteral("Dkr.Ini.lock")}));
}

void tst_Settings::settingWriteFailureIsReported_data()
{
    QTest::addColumn<bool>("atTheBound");
    QTest::newRow("a file where the folder should be") << false;
    QTest::newRow("the files one byte short of the most a settings file may hold") << true;
}

// Three ways to write, SaveSetting, WriteDkrIni and INIEntry::SetPrivate, meet the same obstacle
// and must each give a failure with a reason. The obstacle is either a path that cannot be created
// or a file that the new value would push over the size limit.
void tst_Settings::settingWriteFailureIsReported()
{
    QFETCH(bool, atTheBound);
    QByteArray full;
    if (atTheBound) {
        // Written, the files would be refused by every program from then on: they stay as they are.
        full = "[S]\r\nk=1\r\n" + QByteArray(IniFile::MaxFileBytes - 1 - 10, '\n');
        writeWindowsFile(QStringLiteral("DKR.INI"), full);
        writeWindowsFile(QStringLiteral("app.ini"), full);
        writeStore(full);
    } else {
        // A regular file where the folder should be makes every write fail, also for root.
        writeWindowsFile(QStringLiteral("dummy"), "x");
        qputenv("XDG_CONFIG_HOME", (winDir() + QStringLiteral("/dummy")).toUtf8());
    }
    const Outcome saved = SaveSetting(QStringLiteral("DKR"), QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two"));
    QVERIFY(!saved);
    QVERIFY(!saved.reason().isEmpty());

    // The store was already blocked through XDG_CONFIG_HOME. The Windows directory now gets a path
    // below the regular file as well, which blocks WriteDkrIni and SetPrivate, since a file cannot
    // contain a folder.
    if (!atTheBound)
        qputenv("DKR_WINDIR", (winDir() + QStringLiteral("/dummy/sub")).toUtf8());
    const Outcome written = WriteDkrIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two"));
    QVERIFY(!written);
    QVERIFY(!written.reason().isEmpty());

    INIEntry entry;
    entry.ProfileFile = QStringLiteral("app.ini");
    entry.ProfileSection = QStringLiteral("S");
    const Outcome set = entry.SetPrivate(QStringLiteral("k"), QStringLiteral("two"));
    QVERIFY(!set);
    QVERIFY(!set.reason().isEmpty());

    if (atTheBound) {
        // Told as the failure of the call, as every failure of a settings write is.
        for (const Outcome &refused : {saved, written, set})
            QVERIFY2(refused.isFailed() && refused.reason().contains(QString::number(IniFile::MaxFileBytes)),
                     qPrintable(refused.reason()));
        // The whole content is compared, since a truncated or half-written file could still give
        // the old value for one key. The path is the failure message, so a failing run says which
        // of the three files was touched.
        for (const QString &path : {IniFile::profilePath(QStringLiteral("DKR.INI")), IniFile::profilePath(QStringLiteral("app.ini")),
                                    IniFile::userStorePath(QStringLiteral("DKR"))}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == full, qPrintable(path));
        }
        // One byte below the limit the file is still accepted, so the refused write has not cost
        // the reader the old value.
        QCOMPARE(ReadSetting(QStringLiteral("DKR"), QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")),
                 QStringLiteral("1"));
    } else {
        QVERIFY(saved.isFailed());
        QVERIFY(written.isFailed());
        QVERIFY(set.isFailed());
    }
}

// The line break is the refused value: a value takes one line of the file, so "two\nlines" cannot
// be stored. It is given to the middle key, with a good value before and after it, so a write that
// stopped halfway would show as A=1.
void tst_Settings::severalKeysAreWrittenAsOne_data()
{
    QTest::addColumn<bool>("dkrIni");     // DKR.INI, else the per-user store
    QTest::addColumn<bool>("held");       // another program holds the file's writers' lock
    QTest::addColumn<QString>("second");  // the second key's value
    QTest::addColumn<QString>("refused"); // what the failure says; empty: written
    const QString lineBreak = QStringLiteral("two\nlines");
    QTest::newRow("DKR.INI") << true << false << "2"
                             << "";
    QTest::newRow("the per-user store") << false << false << "2"
                                        << "";
    QTest::newRow("DKR.INI, the second value refused") << true << false << lineBreak << "P/B";
    QTest::newRow("the per-user store, the second value refused") << false << false << lineBreak << "P/B";
    QTest::newRow("DKR.INI, locked by another program") << true << true << "2"
                                                        << "another program keeps it locked";
}

// A window's values, three keys of one file, go in one write: all or none. A file another
// program keeps locked is waited for once, not once a key, and its refusal, like the refusal
// of one value, leaves every key as it was.
void tst_Settings::severalKeysAreWrittenAsOne()
{
    QFETCH(bool, dkrIni);
    QFETCH(bool, held);
    QFETCH(QString, second);
    QFETCH(QString, refused);
    const QByteArray before = "; kept\r\n[P]\r\nA=0\r\nB=0\r\nC=0\r\n";
    QString path;
    if (dkrIni) {
        writeWindowsFile(QStringLiteral("DKR.INI"), before);
        path = IniFile::profilePath(QStringLiteral("DKR.INI"));
    } else {
        writeStore(before);
        path = IniFile::userStorePath(QStringLiteral("DKR"));
    }
    // The lock file is the settings file's path with ".lock" added, the name SettingsWrite must
    // use as well for the two to exclude each other. The object is made in each row but takes the
    // lock only where the row asks for it.
    WriterLock other(path + QStringLiteral(".lock"), path, WriterLock::DefaultStaleMs);
    if (held)
        QVERIFY(other.take(0));

    // The count runs on for the whole process, so only the difference across the write is
    // compared. Three keys against a held lock must add 1: a lock taken per key would add 3 and
    // make the user wait three times as long.
    const quint64 waits = WriterLock::waitsRunOut();
    // The set calls only gather values; the file is changed, or refused, by write at the end of
    // the chain. That is why a bad second value can still leave the first key untouched.
    SettingsWrite write = dkrIni ? SettingsWrite::dkrIni() : SettingsWrite::userStore(QStringLiteral("DKR"));
    const Outcome written =
        write.set(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("1")).set(QStringLiteral("P"), QStringLiteral("B"), second).set(QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("3")).write();
    QCOMPARE(WriterLock::waitsRunOut() - waits, held ? 1u : 0u);

    // Read while the other lock may still be held, which shows that the lock stands between
    // writers and does not keep readers out.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (refused.isEmpty()) {
        QVERIFY2(written, qPrintable(written.reason()));
        QCOMPARE(file.readAll(), QByteArray("; kept\r\n[P]\r\nA=1\r\nB=2\r\nC=3\r\n"));
    } else {
        // A failure the user may retry; the file named, and the key where a value was refused.
        QVERIFY(written.isFailed());
        QVERIFY2(written.reason().contains(path) && written.reason().contains(refused), qPrintable(written.reason()));
        QCOMPARE(file.readAll(), before);
    }
}

// The rows fix what counts as a number: blanks, a sign, an exponent, a comma between digits and
// the prefixes &H and &o are accepted. Halves go to the even neighbour, so 2.5 gives 2, 3.5 gives
// 4 and -1.5 gives -2. Text that is no number, or one beyond 32 bits, gives the default 77 with ok
// false, whereas a missing key gives 77 with ok true.
void tst_Settings::readSettingInt_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: key missing
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("missing gives default") << QByteArray() << 77 << true;
    QTest::newRow("whole number") << QByteArray("600") << 600 << true;
    QTest::newRow("blanks and sign") << QByteArray("  -42  ") << -42 << true;
    QTest::newRow("plus sign") << QByteArray("+5") << 5 << true;
    QTest::newRow("half rounds to even, down") << QByteArray("2.5") << 2 << true;
    QTest::newRow("half rounds to even, up") << QByteArray("3.5") << 4 << true;
    QTest::newRow("negative half") << QByteArray("-1.5") << -2 << true;
    QTest::newRow("exponent") << QByteArray("1e3") << 1000 << true;
    QTest::newRow("thousands separator") << QByteArray("1,440") << 1440 << true;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, and the minus
    // sign would be applied only after it had been given a wider type.
    QTest::newRow("smallest") << QByteArray("-2147483648") << -2147483647 - 1 << true;
    QTest::newRow("hex") << QByteArray("&H1F") << 31 << true;
    // A hex value is taken as the 32 bits of a signed number, so eight F digits mean -1 and not an
    // overflow, unlike the decimal 2147483648 below.
    QTest::newRow("hex 32-bit pattern") << QByteArray("&HFFFFFFFF") << -1 << true;
    QTest::newRow("octal") << QByteArray("&o17") << 15 << true;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647 << true;
    QTest::newRow("text") << QByteArray("abc") << 77 << false;
    QTest::newRow("number then text") << QByteArray("12abc") << 77 << false;
    QTest::newRow("empty value") << QByteArray("") << 77 << false;
    QTest::newRow("overflow") << QByteArray("2147483648") << 77 << false;
    QTest::newRow("bad hex") << QByteArray("&HXYZ") << 77 << false;
    QTest::newRow("not a number") << QByteArray("nan") << 77 << false;
}

void tst_Settings::readSettingInt()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QFETCH(bool, ok);
    // Null and empty differ here: QByteArray() writes no file, while QByteArray("") is not null
    // and writes the line "Lookback=", which is a value that cannot be converted.
    if (!stored.isNull())
        writeWindowsFile(QStringLiteral("DKR.INI"), "[Database]\r\nLookback=" + stored + "\r\n");
    // Starts as the opposite of the expected flag, so the last check fails if the call leaves the
    // flag alone.
    bool converted = !ok;
    QCOMPARE(ReadSettingInt(QStringLiteral("Database"), QStringLiteral("Lookback"), 77, QStringLiteral("DKR"), &converted),
             expected);
    QCOMPARE(converted, ok);
}

// First with no file at all, where the declared defaults apply and count as converted, then with a
// store holding both keys. The store appears after the first reads, so finding no file must not be
// remembered as the answer.
void tst_Settings::declaredSettings()
{
    QCOMPARE(ReadSetting(SettingKeys::ActionsLogoff), QStringLiteral("16000"));
    QCOMPARE(ReadSetting(SettingKeys::DatabaseLogging), QStringLiteral("0"));
    bool ok = false;
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback, &ok), 0);
    QVERIFY(ok);
    QCOMPARE(ReadSettingInt(SettingKeys::ActionsLogoff, &ok), 16000);

    writeStore("[Actions]\nLogoff=600\n[Database]\nLookback=30\n");
    QCOMPARE(ReadSettingInt(SettingKeys::ActionsLogoff, &ok), 600);
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback, &ok), 30);
}

// A key whose default the reader computes is read from DKR.INI, then the store, and only
// then takes the reader's default.
void tst_Settings::declaredSettingWithComputedDefault()
{
    const QString fallback = QStringLiteral("/computed");
    QCOMPARE(ReadSetting(SettingKeys::FilesHelp, fallback), fallback);
    writeStore("[Files]\nHelp=/from/store\n");
    QCOMPARE(ReadSetting(SettingKeys::FilesHelp, fallback), QStringLiteral("/from/store"));
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\nHelp=/from/ini\n");
    QCOMPARE(ReadSetting(SettingKeys::FilesHelp, fallback), QStringLiteral("/from/ini"));
}

// With no Database setting, the working directory at the first call becomes the data directory and
// stays so. Later moves of the process, such as to the second folder here, must not make it look
// for its database elsewhere.
void tst_Settings::dataDirectoryDefaultIsFirstCurrentDirectory()
{
    const QString first = m_dir->filePath(QStringLiteral("first"));
    const QString second = m_dir->filePath(QStringLiteral("second"));
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    QVERIFY(QDir::setCurrent(first));
    // Compared with currentPath and not with first, because the system may report the directory in
    // resolved form when the temporary folder is reached through a link.
    QCOMPARE(DataDirectory(), QDir::currentPath());
    const QString atStart = DataDirectory();
    QVERIFY(QDir::setCurrent(second));
    QCOMPARE(DataDirectory(), atStart);
    QCOMPARE(DatabasePath(), atStart + QStringLiteral("/DKR.MDB"));
}

// Unlike other settings, the data directory does not follow a change of DKR.INI: /srv/one stays in
// force after the file says /srv/two, for the folder and for the database path derived from it.
// Only the reset lets the new value in, so a running program does not switch databases halfway.
void tst_Settings::dataDirectoryCachedForTheRun()
{
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=/srv/one\r\n");
    QCOMPARE(DataDirectory(), QStringLiteral("/srv/one"));
    QCOMPARE(DatabasePath(), QStringLiteral("/srv/one/DKR.MDB"));
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=/srv/two\r\n");
    QCOMPARE(DataDirectory(), QStringLiteral("/srv/one"));
    QCOMPARE(DatabasePath(), QStringLiteral("/srv/one/DKR.MDB"));
    ResetSettingsCaches();
    QCOMPARE(DatabasePath(), QStringLiteral("/srv/two/DKR.MDB"));
}

// An empty Database entry is returned as empty, not replaced by the working directory, and it is
// not kept. The next call reads the setting again and picks up /srv/later without a reset.
void tst_Settings::emptyDataDirectoryIsReadAgain()
{
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=\r\n");
    QCOMPARE(DataDirectory(), QString());
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=/srv/later\r\n");
    QCOMPARE(DataDirectory(), QStringLiteral("/srv/later"));
}

// Backslashes become slashes in both results. A slash at the end stays in the data directory but
// is not doubled in the database path: "/srv/dkr\" gives "/srv/dkr/" and "/srv/dkr/DKR.MDB".
void tst_Settings::databasePath_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("dataDirectory");
    QTest::addColumn<QString>("databasePath");
    QTest::newRow("plain") << QByteArray("/srv/dkr") << "/srv/dkr"
                           << "/srv/dkr/DKR.MDB";
    QTest::newRow("trailing slash") << QByteArray("/srv/dkr/") << "/srv/dkr/"
                                    << "/srv/dkr/DKR.MDB";
    QTest::newRow("trailing backslash") << QByteArray("/srv/dkr\\") << "/srv/dkr/"
                                        << "/srv/dkr/DKR.MDB";
    QTest::newRow("backslashes") << QByteArray("\\srv\\dkr") << "/srv/dkr"
                                 << "/srv/dkr/DKR.MDB";
}

void tst_Settings::databasePath()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, dataDirectory);
    QFETCH(QString, databasePath);
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + stored + "\r\n");
    // DatabasePath is asked first, straight after the reset in init, so it must work out the data
    // directory by itself and not rely on an earlier DataDirectory call.
    QCOMPARE(DatabasePath(), databasePath);
    QCOMPARE(DataDirectory(), dataDirectory);
}

// The result carries the name as it is on disk, dkr.mdb, not the default spelling DKR.MDB. On a
// case-sensitive file system the default spelling would name a file that does not exist, which the
// last check would catch.
void tst_Settings::databasePathFindsFileWithoutRegardToCase()
{
    const QString data = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QFile mdb(data + QStringLiteral("/dkr.mdb"));
    QVERIFY(mdb.open(QIODevice::WriteOnly));
    mdb.close();
    writeStore("[Files]\nDatabase=" + data.toUtf8() + "\\\n");
    QCOMPARE(DatabasePath(), data + QStringLiteral("/dkr.mdb"));
    QVERIFY(QFileInfo::exists(DatabasePath()));
}

// The help folder is not fixed for the run as the data directory is: each change of DKR.INI shows
// at the next call, with no reset. Without a setting it is the folder of the executable.
// Backslashes are turned here too.
void tst_Settings::helpDirectoryReadAtEveryCall()
{
    QCOMPARE(HelpDirectory(), QCoreApplication::applicationDirPath());
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nHelp=/srv/help\r\n");
    QCOMPARE(HelpDirectory(), QStringLiteral("/srv/help"));
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nHelp=\\srv\\help2\r\n");
    QCOMPARE(HelpDirectory(), QStringLiteral("/srv/help2"));
}

void tst_Settings::dataFile()
{
    const QString data = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QFile hold(data + QStringLiteral("/Hold.txt"));
    QVERIFY(hold.open(QIODevice::WriteOnly));
    hold.close();
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + data.toUtf8() + "\r\n");
    // DataFile looks in the folder and returns the spelling found there; for a file that is
    // missing it keeps the name as asked, so that path can be used to create it. JoinPath only
    // joins text: it leaves HOLD.TXT alone although Hold.txt exists, and turns the trailing
    // backslash into the single separator.
    QCOMPARE(DataFile(QStringLiteral("HOLD.TXT")), data + QStringLiteral("/Hold.txt"));
    QCOMPARE(DataFile(QStringLiteral("DKRLOG.MDB")), data + QStringLiteral("/DKRLOG.MDB"));
    QCOMPARE(JoinPath(data + QLatin1Char('\\'), QStringLiteral("HOLD.TXT")), data + QStringLiteral("/HOLD.TXT"));
}

void tst_Settings::readPrivateWithoutFileUsesProgramName()
{
    const QString programIni = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini");
    // Ties the test to the name of its executable: built under another name, this check fails
    // before the lookup is tried.
    QCOMPARE(programIni, QStringLiteral("tst_settings.ini"));
    writeWindowsFile(programIni, "[Window]\r\nTop=15\r\n");

    INIEntry entry;
    entry.ProfileSection = QStringLiteral("window");
    entry.ProfileKey = QStringLiteral("TOP");
    entry.DefaultValue = QStringLiteral("none");
    QCOMPARE(entry.ReadPrivate(), QStringLiteral("15"));
    // The read has a side effect: the file name it fell back to is stored in the entry, so the
    // second read uses it too. That one asks for a key that is not in the file and gets
    // DefaultValue.
    QCOMPARE(entry.ProfileFile, programIni);
    entry.ProfileKey = QStringLiteral("Left");
    QCOMPARE(entry.ReadPrivate(), QStringLiteral("none"));
}

// ReadWinIni ignores the file name in the entry and overwrites it. Both files hold Other/x with
// different values, so the later ReadPrivate tells them apart: "1" comes from win.ini, "own" would
// mean that the old name was still in use.
void tst_Settings::readWinIniSetsProfileFile()
{
    writeWindowsFile(QStringLiteral("WIN.INI"), "[intl]\r\nsLanguage=DEU\r\n[Other]\r\nx=1\r\n");
    writeWindowsFile(QStringLiteral("own.ini"), "[Other]\r\nx=own\r\n");

    INIEntry entry;
    entry.ProfileFile = QStringLiteral("own.ini");
    entry.ProfileSection = QStringLiteral("Intl");
    entry.ProfileKey = QStringLiteral("sLanguage");
    entry.DefaultValue = QStringLiteral("ENU");
    QCOMPARE(entry.ReadWinIni(), QStringLiteral("DEU"));
    QCOMPARE(entry.ProfileFile, QStringLiteral("win.ini"));

    // The same object now reads win.ini privately too.
    entry.ProfileSection = QStringLiteral("Other");
    entry.ProfileKey = QStringLiteral("x");
    QCOMPARE(entry.ReadPrivate(), QStringLiteral("1"));

    INIEntry missing;
    missing.ProfileSection = QStringLiteral("Intl");
    missing.ProfileKey = QStringLiteral("sCountry");
    missing.DefaultValue = QStringLiteral("ENU");
    QCOMPARE(missing.ReadWinIni(), QStringLiteral("ENU"));
}

// The entry's fields are both the input and a record of the last write: SetPrivate stores the key
// and value it was given in them, and WritePrivate takes them from there. The file does not exist
// at first and is created with its section; a new key goes to the end of that section.
void tst_Settings::writePrivateAndSetPrivate()
{
    INIEntry entry;
    entry.ProfileFile = QStringLiteral("app.ini");
    entry.ProfileSection = QStringLiteral("Grid");
    entry.ProfileKey = QStringLiteral("Width");
    entry.ProfileValue = QStringLiteral("1200");
    const Outcome written = entry.WritePrivate();
    QVERIFY(written.isDone());
    QVERIFY(written.reason().isEmpty());
    QVERIFY(entry.SetPrivate(QStringLiteral("Height"), QStringLiteral("800")).isDone());
    QCOMPARE(entry.ProfileKey, QStringLiteral("Height"));
    QCOMPARE(entry.ProfileValue, QStringLiteral("800"));

    QFile file(winDir() + QStringLiteral("/app.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Grid]\r\nWidth=1200\r\nHeight=800\r\n"));

    // An unset value stores an empty one instead of removing the key.
    entry.ProfileKey = QStringLiteral("Width");
    entry.ProfileValue = QString();
    QVERIFY(entry.WritePrivate().isDone());
    entry.DefaultValue = QStringLiteral("gone");
    // The empty text, and not "gone", shows that the key is still in the file, since DefaultValue
    // is used only for a missing key.
    QCOMPARE(entry.ReadPrivate(), QString());

    INIEntry win;
    win.ProfileSection = QStringLiteral("Intl");
    win.ProfileKey = QStringLiteral("sLanguage");
    win.ProfileValue = QStringLiteral("FRA");
    QVERIFY(win.WriteWinIni().isDone());
    QCOMPARE(win.ProfileFile, QStringLiteral("win.ini"));
    // Emptied before the read, so "FRA" has to come from the file and not from the value left in
    // the entry by the write.
    win.ProfileValue.clear();
    QCOMPARE(win.ReadWinIni(), QStringLiteral("FRA"));
}

void tst_Settings::boundedSettingsAreHeldToTheirRange_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("logged");
    QTest::newRow("inside") << QByteArray("30") << 30 << QString();
    QTest::newRow("at the top") << QByteArray("36600") << 36600 << QString();
    QTest::newRow("above") << QByteArray("99999999") << 36600
                           << "Setting Database/Lookback=99999999 is outside 0 to 36600; 36600 is used";
    QTest::newRow("below") << QByteArray("-5") << 0 << "Setting Database/Lookback=-5 is outside 0 to 36600; 0 is used";
}

// A number outside the range is replaced by the nearest limit and still counts as converted:
// 99999999 gives 36600 and -5 gives 0, both with ok true. The log line names the key, the stored
// number, the range and the number used, so an administrator can find the entry to correct.
void tst_Settings::boundedSettingsAreHeldToTheirRange()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, used);
    QFETCH(QString, logged);
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Database]\r\nLookback=" + stored + "\r\n");
    QStringList lines;
    SetSettingsLog([&](const QString &line) { lines << line; });
    // Read twice: said once.
    bool ok = false;
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback, &ok), used);
    QVERIFY(ok);
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), used);
    SetSettingsLog(nullptr);
    // An empty expected text stands for no line at all, so the rows inside the range also prove
    // that nothing is logged for them, the upper limit 36600 included.
    QCOMPARE(lines, logged.isEmpty() ? QStringList() : QStringList{logged});
    // A key without a range is taken as it stands.
    QCOMPARE(HoldToRange(SettingKeys::DatabaseLogging, 1e9), 1e9);
}

// In this encoding each of these characters has a zero byte beside it. The mark in front is what
// tells such text from the stray NUL bytes for which checkLooksAtTheDeclaredFilesAlone expects a
// refusal.
void tst_Settings::utf16DkrIniIsRead()
{
    // As Notepad saves a file as "Unicode": little-endian, byte-order mark first.
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeWindowsFile(QStringLiteral("DKR.INI"), encode(QStringLiteral("[TeleCallback]\r\nWeekday=1\r\n")));
    QCOMPARE(ReadSetting(QStringLiteral("DKR"), QStringLiteral("TeleCallback"), QStringLiteral("Weekday"), QStringLiteral("0")),
             QStringLiteral("1"));
}

// Says which LocatorSettings calls a row exercises. An entry and a picture share the key LevelN
// and the same write, and differ in what they give when it is absent: the entry a text such as
// "Level 3 Not Defined", the picture an empty string.
enum class LocatorReader {
    LevelEntry,
    LevelPicture,
    WeekdayHour,
    WeekendHour
};

// Guards against reading the files again for each setting, which would be slow with a file of
// about a million bytes. The keys are spread on purpose: Lookback stands behind the blank lines in
// DKR.INI, PartDays is only in the store, and ExtendedDefaultEnd is in neither, so both files are
// searched before its default 24 is given.
void tst_Settings::unchangedFilesAreReadOnce()
{
    // A large DKR.INI (near the most a settings file may hold), most of it blank lines, and a
    // store: every setting read from one reading of each while they stay unchanged.
    writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=/data\r\n" + QByteArray("\r\n").repeated(500000)
                                                    + "[Database]\r\nLookback=30\r\n");
    writeStore("[Database]\r\nPartDays=4\r\n");
    QTest::qSleep(2100); // stamps far enough back to tell a later change by (IniFile::current)
    const quint64 reads = IniFile::diskReads();
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), 30);
        QCOMPARE(ReadSetting(SettingKeys::DatabasePartDays), QStringLiteral("4"));
        QCOMPARE(ReadSetting(SettingKeys::FilesDatabase), QStringLiteral("/data"));
        QCOMPARE(ReadSetting(SettingKeys::ExtendedDefaultEnd), QStringLiteral("24"));
        QVERIFY(CheckSettingsFiles(SettingsFile::DkrIni | SettingsFile::DkrStore));
    }
    // Two readings, one per file, serve 40 rounds of five calls. The check of the files draws on
    // the same readings as the settings do.
    QCOMPARE(IniFile::diskReads() - reads, 2u);

    // A write of this program's own is read back at once.
    QVERIFY(WriteDkrIni(SettingKeys::DatabaseLookback, QStringLiteral("31")));
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), 31);
    QVERIFY(SaveSetting(SettingKeys::DatabasePartDays, QStringLiteral("5")));
    QCOMPARE(ReadSetting(SettingKeys::DatabasePartDays), QStringLiteral("5"));
}

void tst_Settings::settingChangedOnItsPathIsReadAtOnce_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("the Windows directory a link, pointed at another site") << "windows link";
    QTest::newRow("a folder above the store replaced") << "store folder replaced";
    QTest::newRow("DKR.INI written in place through a hard link elsewhere") << "hard link";
}

// An administrator changes the settings while the programs run, the ways sites do: the next
// read of a setting, through each of the calls that read one, gives the new value, though
// every file changed keeps its size and its last change.
void tst_Settings::settingChangedOnItsPathIsReadAtOnce()
{
    QFETCH(QString, shape);
    QDir root(m_dir->path());
    // Both texts are 35 bytes long and differ only in "30" against "45" and "a" against "b", so
    // the size gives nothing away. A change to one must keep the lengths equal or the test loses
    // its point.
    const QByteArray before = "[Database]\r\nLookback=30\r\n[S]\r\nk=a\r\n";
    const QByteArray after = "[Database]\r\nLookback=45\r\n[S]\r\nk=b\r\n";
    // A failed check in these lambdas returns from the lambda only; the failure is recorded and
    // the test goes on.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QVERIFY(root.mkpath(QFileInfo(root.filePath(name)).path()));
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    // Opened with ReadWrite because the time is set through an open file, and this mode does not
    // truncate the content just written.
    const auto sameStamp = [&](const QString &name, const QString &like) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QFileInfo(like).lastModified(), QFileDevice::FileModificationTime));
    };
    const bool inStore = shape == QLatin1String("store folder replaced");
    if (shape == QLatin1String("windows link")) {
        write(QStringLiteral("siteA/DKR.INI"), before);
        // The target is a relative name, which the system resolves from the folder that holds the
        // link, so it leads to siteA beside it.
        QVERIFY(QFile::link(QStringLiteral("siteA"), root.filePath(QStringLiteral("windows"))));
        qputenv("DKR_WINDIR", root.filePath(QStringLiteral("windows")).toUtf8());
    } else if (inStore) {
        write(QStringLiteral("xdg/deskora/user/DKR.ini"), before);
    } else {
        write(QStringLiteral("win/DKR.INI"), before);
        QVERIFY(root.mkpath(QStringLiteral("backup")));
        QCOMPARE(::link(QFile::encodeName(root.filePath(QStringLiteral("win/DKR.INI"))).constData(),
                        QFile::encodeName(root.filePath(QStringLiteral("backup/DKR.INI"))).constData()),
                 0);
    }
    const QString path = inStore ? IniFile::userStorePath(QStringLiteral("DKR")) : IniFile::profilePath(QStringLiteral("DKR.INI"));
    INIEntry entry;
    entry.ProfileFile = QStringLiteral("DKR.INI");
    entry.ProfileSection = QStringLiteral("S");
    entry.ProfileKey = QStringLiteral("k");
    entry.DefaultValue = QStringLiteral("none");
    // Covers the declared key, the read by names and the private read. The last one looks in the
    // Windows directory only, so in the store case, where no DKR.INI exists, it gives its default
    // "none" before and after the change.
    const auto readsAs = [&](int lookback, const QString &k) {
        QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), lookback);
        QCOMPARE(ReadSetting(QStringLiteral("DKR"), QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")), k);
        QCOMPARE(entry.ReadPrivate(), inStore ? QStringLiteral("none") : k);
    };
    QTest::qSleep(2100); // stamps far enough back for the readings to be kept
    readsAs(30, QStringLiteral("a"));
    const quint64 reads = IniFile::diskReads();
    // This second round must cost no disk read. Without that proof the final check would also pass
    // for code that simply reads the files every time.
    readsAs(30, QStringLiteral("a"));
    QCOMPARE(IniFile::diskReads(), reads);

    if (shape == QLatin1String("windows link")) {
        write(QStringLiteral("siteB/DKR.INI"), after);
        // The time is copied while path still leads to the old file. After the swap the same path
        // would name the new one, and its time would be copied onto itself.
        sameStamp(QStringLiteral("siteB/DKR.INI"), path);
        QVERIFY(QFile::link(QStringLiteral("siteB"), root.filePath(QStringLiteral("windows.new"))));
        // The system call replaces the existing link in one step, so the path is never missing in
        // between. QFile::rename would refuse because the target name exists.
        QCOMPARE(::rename(QFile::encodeName(root.filePath(QStringLiteral("windows.new"))).constData(),
                          QFile::encodeName(root.filePath(QStringLiteral("windows"))).constData()),
                 0);
    } else if (inStore) {
        write(QStringLiteral("xdg/next/user/DKR.ini"), after);
        sameStamp(QStringLiteral("xdg/next/user/DKR.ini"), path);
        QVERIFY(root.rename(QStringLiteral("xdg/deskora"), QStringLiteral("xdg/old")));
        QVERIFY(root.rename(QStringLiteral("xdg/next"), QStringLiteral("xdg/deskora")));
    } else {
        // Taken before the write, which changes it. The bytes then go through the other name of
        // the same file, opened without truncation, so DKR.INI's own folder sees no entry added,
        // removed or renamed.
        const QDateTime modified = QFileInfo(path).lastModified();
        QFile file(root.filePath(QStringLiteral("backup/DKR.INI")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(after), after.size());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    readsAs(45, QStringLiteral("b"));
}

void tst_Settings::settingFollowsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("file"); // under the folder the variable names
    QTest::newRow("DKR_WINDIR, DKR.INI") << QByteArray("DKR_WINDIR") << "DKR.INI";
    QTest::newRow("XDG_CONFIG_HOME, the store") << QByteArray("XDG_CONFIG_HOME") << "deskora/user/DKR.ini";
    QTest::newRow("HOME, the store") << QByteArray("HOME") << ".config/deskora/user/DKR.ini";
}

// The files a setting is read from are where the environment names them at each read: a
// variable changed while the program runs moves the next read to the other file, though both
// files stand unchanged.
void tst_Settings::settingFollowsTheEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, file);
    const QByteArray home = qgetenv("HOME");
    // The guard also runs when a check returns early. HOME needs this because init does not set
    // it, unlike the other two variables, which the next init sets afresh.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    // XDG_CONFIG_HOME takes precedence over HOME for the store, and init has set it; it has to go
    // for the .config folder below HOME to be used.
    if (variable == "HOME")
        qunsetenv("XDG_CONFIG_HOME");
    QDir root(m_dir->path());
    for (const QString &site : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QString path = root.filePath(site + QLatin1Char('/') + file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\r\nLookback=" + (site == QLatin1String("a") ? QByteArray("10") : QByteArray("20")) + "\r\n");
    }
    QTest::qSleep(2100); // stamps far enough back for the readings to be kept
    qputenv(variable.constData(), QFile::encodeName(root.filePath(QStringLiteral("a"))));
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), 10);
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), 10);
    qputenv(variable.constData(), QFile::encodeName(root.filePath(QStringLiteral("b"))));
    QCOMPARE(ReadSettingInt(SettingKeys::DatabaseLookback), 20);
    QCOMPARE(ReadSetting(SettingKeys::DatabaseLookback), QStringLiteral("20"));
}

// An hour counts as barred only if "0" is stored: absent or unreadable text such as "x" means
// allowed. The number goes into the key without leading zeros, as in Level0 and WeekdayHour5. The
// last two rows store a value under the other kind of day, to show that weekday and weekend hours
// do not mix.
void tst_Settings::locatorNumberedKeys_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // null: absent
    QTest::addColumn<LocatorReader>("reader");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("writtenKey"); // where the matching write goes
    QTest::addColumn<QString>("written");    // and what it leaves there

    const QString none;
    const QString levels = QStringLiteral("Levels");
    const QString database = QStringLiteral("Database");
    QTest::newRow("level entry absent") << levels << "Level3" << none << LocatorReader::LevelEntry << 3
                                        << "Level 3 Not Defined"
                                        << "Level3"
                                        << "/maps/new.png";
    QTest::newRow("level entry stored") << levels << "Level3"
                                        << "/maps/3.png" << LocatorReader::LevelEntry << 3
                                        << "/maps/3.png"
                                        << "Level3"
                                        << "/maps/new.png";
    QTest::newRow("level picture absent") << levels << "Level0" << none << LocatorReader::LevelPicture << 0 << ""
                                          << "Level0"
                                          << "/maps/new.png";
    QTest::newRow("level picture twelve") << levels << "Level12"
                                          << "/maps/12.png" << LocatorReader::LevelPicture
                                          << 12 << "/maps/12.png"
                                          << "Level12"
                                          << "/maps/new.png";
    QTest::newRow("weekday hour absent is allowed") << database << "WeekdayHour0" << none << LocatorReader::WeekdayHour
                                                    << 0 << "1"
                                                    << "WeekdayHour0"
                                                    << "0";
    QTest::newRow("weekday hour barred") << database << "WeekdayHour12"
                                         << "0" << LocatorReader::WeekdayHour << 12
                                         << "0"
                                         << "WeekdayHour12"
                                         << "0";
    QTest::newRow("weekend hour not a number is allowed") << database << "WeekendHour23"
                                                          << "x"
                                                          << LocatorReader::WeekendHour << 23 << "1"
                                                          << "WeekendHour23"
                                                          << "0";
    QTest::newRow("weekend hour is not the weekday's") << database << "WeekdayHour5"
                                                       << "0"
                                                       << LocatorReader::WeekendHour << 5 << "1"
                                                       << "WeekendHour5"
                                                       << "0";
    QTest::newRow("weekday hour is not the weekend's") << database << "WeekendHour5"
                                                       << "0"
                                                       << LocatorReader::WeekdayHour << 5 << "1"
                                                       << "WeekdayHour5"
                                                       << "0";
}

// The keys that come one per floor or hour are read and written under the names and
// defaults the locator, the desk and the administration share.
void tst_Settings::locatorNumberedKeys()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(LocatorReader, reader);
    QFETCH(int, n);
    QFETCH(QString, read);
    QFETCH(QString, writtenKey);
    QFETCH(QString, written);

    const QString app = QString::fromLatin1(LocatorKeys::App);
    if (!stored.isNull())
        QVERIFY(SaveSetting(app, section, key, stored).isDone());

    // Both kinds of hour go through one branch of the switch; this flag picks the key, WeekendHour
    // or WeekdayHour. The write bars the hour, which is why the hour rows expect "0" afterwards.
    const bool weekend = reader == LocatorReader::WeekendHour;
    switch (reader) {
    case LocatorReader::LevelEntry:
        QCOMPARE(LocatorSettings::levelEntry(n), read);
        QVERIFY(LocatorSettings::setLevelPicture(n, written).isDone());
        break;
    case LocatorReader::LevelPicture:
        QCOMPARE(LocatorSettings::levelPicture(n), read);
        QVERIFY(LocatorSettings::setLevelPicture(n, written).isDone());
        break;
    case LocatorReader::WeekdayHour:
    case LocatorReader::WeekendHour:
        QCOMPARE(LocatorSettings::hourAllowed(weekend, n) ? QStringLiteral("1") : QStringLiteral("0"), read);
        QVERIFY(LocatorSettings::setHourAllowed(weekend, n, false).isDone());
        break;
    }
    QCOMPARE(GetSetting(app, section, writtenKey), written);
    // Only the two mixed rows get here. For weekend hour 5, WeekdayHour5=0 is stored, the read
    // gives "1", the write puts "0" under WeekendHour5, and the weekday's entry must still be
    // there as it was stored.
    if (writtenKey != key)
        QCOMPARE(GetSetting(app, section, key), stored);
}

void tst_Settings::checkLooksAtTheDeclaredFilesAlone_data()
{
    QTest::addColumn<int>("refused"); // the one file that holds NUL bytes
    QTest::addColumn<QString>("path");
    QTest::newRow("DKR.INI") << int(SettingsFile::DkrIni) << QStringLiteral("DKR.INI");
    QTest::newRow("win.ini") << int(SettingsFile::WinIni) << QStringLiteral("win.ini");
    QTest::newRow("DKR's store") << int(SettingsFile::DkrStore) << QStringLiteral("DKR");
    QTest::newRow("the locator's store") << int(SettingsFile::LocatorStore) << QStringLiteral("DKRLOCAT");
}

// One file is damaged per row while the other three do not exist. The check over all four must
// fail and name the damaged file; with that file taken out of the set it must pass, which also
// shows that a missing file is no error.
void tst_Settings::checkLooksAtTheDeclaredFilesAlone()
{
    QFETCH(int, refused);
    QFETCH(QString, path);
    // The table gives a file name for the two files in the Windows directory and an application
    // name for the two stores, and the ending decides which path function applies. "win.ini" is
    // matched as well because case is ignored.
    const bool inWindows = path.endsWith(QLatin1String(".INI"), Qt::CaseInsensitive);
    const QString file = inWindows ? IniFile::profilePath(path) : IniFile::userStorePath(path);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    bytes.write(QByteArray("[Files]\r\nDatabase=/data\r\n") + QByteArray(8, '\0'));
    bytes.close();

    const SettingsFiles all =
        SettingsFile::DkrIni | SettingsFile::DkrStore | SettingsFile::WinIni | SettingsFile::LocatorStore;
    const Outcome checked = CheckSettingsFiles(all);
    QVERIFY(checked.isFailed());
    QVERIFY2(checked.reason().startsWith(QStringLiteral("Cannot read ") + file + QStringLiteral(": ")),
             qPrintable(checked.reason()));
    // A program that does not read the file is not stopped by it.
    QVERIFY(CheckSettingsFiles(all & ~SettingsFiles(SettingsFile(refused))).isDone());
}

// The main function made here creates a QCoreApplication without a display. The application object
// must exist before the tests run, since several ask it for the path of the executable. The
// include below it brings in the generated code that a Q_OBJECT class declared in a source file
// needs.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
