#include "AtomicFile.h"
#include "CreationWatch.h"
#include "IniFile.h"
#include "Replacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What a Replacement promises every writer that puts a file in another's place: the temporary
// has the access it is to have from its first byte, nothing of it is left when it is not put
// in place, a writer killed between the steps leaves the target whole, and a link put at the
// target's name before the commit is replaced, never written through.
class tst_Replacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void accessFromTheFirstByte_data();
    void accessFromTheFirstByte();
    void aTemporaryIsMadeWithItsAccess_data();
    void aTemporaryIsMadeWithItsAccess();
    void nothingIsLeftWhenNotPutInPlace_data();
    void nothingIsLeftWhenNotPutInPlace();
    void aKillBetweenTheStepsLeavesTheTargetWhole_data();
    void aKillBetweenTheStepsLeavesTheTargetWhole();
    void aLinkAtTheNameIsReplacedNotWrittenThrough();
    void aTemporarySwappedForALinkIsNotPutInPlace();

private:
    QByteArray path(const QString &name) const { return QFile::encodeName(QDir(m_dir->path()).filePath(name)); }
    static QByteArray read(const QByteArray &path)
    {
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static bool write(const QByteArray &path, const QByteArray &bytes)
    {
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static int modeOf(const QByteArray &path)
    {
        struct stat info;
        return ::lstat(path.constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Replacement::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Replacement::accessFromTheFirstByte_data()
{
    QTest::addColumn<int>("folder");    // the folder's mode
    QTest::addColumn<int>("target");    // the mode of the file replaced; -1: none
    QTest::addColumn<bool>("people");   // SiteFile::Others::Nothing
    QTest::addColumn<int>("temporary"); // the temporary's mode before a byte is written
    QTest::addColumn<int>("expected");  // the file's in place
    QTest::newRow("the mode of the file it replaces") << 0700 << 0640 << false << 0640 << 0640;
    QTest::newRow("a file that keeps others out") << 0700 << 0600 << false << 0600 << 0600;
    QTest::newRow("a new file of a folder the group writes: others once it is whole")
        << 02770 << -1 << false << 0660 << 0664;
    QTest::newRow("a new file of a folder of its owner alone: others once it is whole")
        << 0700 << -1 << false << 0640 << 0644;
    QTest::newRow("names people: others get nothing of the file it replaces") << 0700 << 0664 << true << 0660 << 0660;
    QTest::newRow("names people, a new file of a folder the group writes") << 02770 << -1 << true << 0660 << 0660;
}

// The temporary is never readable by anyone the finished file is not: its mode is looked at
// before a byte is written, and the file in place has what it is to have.
void tst_Replacement::accessFromTheFirstByte()
{
    QFETCH(int, folder);
    QFETCH(int, target);
    QFETCH(bool, people);
    QFETCH(int, temporary);
    QFETCH(int, expected);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), mode_t(folder)), 0);
    const QByteArray file = path(QStringLiteral("Switch.Log"));
    if (target >= 0) {
        QVERIFY(write(file, "the old text"));
        QCOMPARE(::chmod(file.constData(), mode_t(target)), 0);
    }
    const mode_t before = ::umask(022);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    const SiteFile::Others others = people ? SiteFile::Others::Nothing : SiteFile::Others::AsUmaskLeaves;
    Result<Replacement> begun = Replacement::begin(file, "dkr-Switch.Log", others);
    QVERIFY2(begun, qPrintable(begun.reason()));
    Replacement replacement = begun.take();
    QCOMPARE(modeOf(replacement.temporary()), temporary);
    QCOMPARE(::write(replacement.fd(), "the new text", 12), ssize_t(12));
    const Outcome placed = replacement.commit();
    QVERIFY2(placed, qPrintable(placed.reason()));
    QCOMPARE(read(file), QByteArray("the new text"));
    QCOMPARE(modeOf(file), expected);
    QCOMPARE(entries(), QStringList{QStringLiteral("Switch.Log")});
}

void tst_Replacement::aTemporaryIsMadeWithItsAccess_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("target"); // the mode of the file it is to replace; -1: none
    QTest::addColumn<int>("made");   // the temporary's mode as it is made
    QTest::newRow("settings over a file others may not read") << "settings" << 0640 << 0640;
    QTest::newRow("new settings") << "settings" << -1 << 0640;
    QTest::newRow("a PDF over a file others may not read") << "pdf" << 0640 << 0640;
    QTest::newRow("an answer that holds a password") << "answer" << 0664 << 0640;
    QTest::newRow("a new answer") << "answer" << -1 << 0640;
    QTest::newRow("a repair's new database") << "repair" << 0640 << 0640;
    QTest::newRow("a migration's copy of the template") << "copy" << 0640 << 0640;
}

// The mode each kind of temporary has as it is made, read while its maker waits in the very
// open that makes it: nothing that narrows it a moment later counts. Under umask 022 a
// temporary made with what the umask leaves would be readable by others from its first byte,
// and whoever opened it then would read all that is written into it later.
void tst_Replacement::aTemporaryIsMadeWithItsAccess()
{
    QFETCH(QString, kind);
    QFETCH(int, target);
    QFETCH(int, made);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QByteArray file = path(QStringLiteral("DKR.ANS"));
    if (target >= 0) {
        QVERIFY(write(file, "the old text"));
        QCOMPARE(::chmod(file.constData(), mode_t(target)), 0);
    }
    CreationWatch watch(m_dir->path());
    QVERIFY2(watch.error().isEmpty(), qPrintable(watch.error()));
    const mode_t before = ::umask(022);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    Outcome written = Outcome::done();
    const QList<CreationWatch::Seen> seen = watch.run([&] {
        if (kind == QLatin1String("settings")) {
            written = IniFile(QFile::decodeName(file)).setValue(QStringLiteral("Options"), QStringLiteral("Key"), QStringLiteral("new"));
        } else if (kind == QLatin1String("pdf") || kind == QLatin1String("answer")) {
            const SiteFile::Others others = kind == QLatin1String("pdf") ? SiteFile::Others::AsUmaskLeaves
                                                                         : SiteFile::Others::Nothing;
            Result<Replacement> begun = Replacement::begin(file, "dkr-DKR.ANS", others);
            written = begun ? begun->commit() : begun.outcome();
        } else if (kind == QLatin1String("repair")) {
            const Result<QString> repaired =
                AtomicFile::createTemporary(m_dir->path(), QStringLiteral("DKR.MDB.repairing"));
            written = repaired ? Replacement::putInPlace(*repaired, QFile::decodeName(file)) : repaired.outcome();
        } else {
            const Result<QString> copy = AtomicFile::copyToTemporary(QFile::decodeName(file), m_dir->path(),
                                                                     QStringLiteral("DKR.MDB.dbmigrate"));
            written = copy ? Replacement::putInPlace(*copy, QFile::decodeName(file)) : copy.outcome();
        }
    });
    QVERIFY2(written, qPrintable(written.reason()));
    QList<int> temporaries;
    for (const CreationWatch::Seen &opened : seen) {
        if (opened.name.endsWith(".part"))
            temporaries.append(opened.mode);
    }
    QCOMPARE(temporaries, QList<int>{made});
}

void tst_Replacement::nothingIsLeftWhenNotPutInPlace_data()
{
    QTest::addColumn<bool>("commit"); // a commit that is refused, else none
    QTest::newRow("the writer gives up") << false;
    QTest::newRow("a name that must be free is taken") << true;
}

void tst_Replacement::nothingIsLeftWhenNotPutInPlace()
{
    QFETCH(bool, commit);
    const QByteArray file = path(QStringLiteral("S0000011.ANS"));
    QVERIFY(write(file, "the answer"));
    {
        Result<Replacement> begun = Replacement::begin(file, "dkr-S0000011.ANS", SiteFile::Others::Nothing);
        QVERIFY(begun);
        Replacement replacement = begun.take();
        QCOMPARE(::write(replacement.fd(), "another", 7), ssize_t(7));
        QCOMPARE(entries().size(), 2);
        if (commit)
            QVERIFY(replacement.commit(Replacement::Place::FreeName).isRefused());
    }
    QCOMPARE(entries(), QStringList{QStringLiteral("S0000011.ANS")});
    QCOMPARE(read(file), QByteArray("the answer"));
}

void tst_Replacement::aKillBetweenTheStepsLeavesTheTargetWhole_data()
{
    QTest::addColumn<bool>("committed"); // killed after the commit, else before it
    QTest::newRow("killed while it writes") << false;
    QTest::newRow("killed once it is in place") << true;
}

// A writer killed before the commit leaves the target as it was and a temporary nobody holds,
// which the leftover removal takes; one killed after it leaves the new file, and nothing else.
void tst_Replacement::aKillBetweenTheStepsLeavesTheTargetWhole()
{
    QFETCH(bool, committed);
    const QByteArray file = path(QStringLiteral("S0000011.ans"));
    QVERIFY(write(file, "the old answer"));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        Result<Replacement> begun = Replacement::begin(file, "dkr-S0000011.ans", SiteFile::Others::AsUmaskLeaves);
        if (!begun)
            ::_exit(1);
        Replacement replacement = begun.take();
        if (::write(replacement.fd(), "the new", 7) != 7)
            ::_exit(1);
        if (committed && !replacement.commit())
            ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(read(file), committed ? QByteArray("the new") : QByteArray("the old answer"));
    QCOMPARE(entries().size(), committed ? 1 : 2);
    AtomicFile::removeLeftoverTemporaries(
        m_dir->path(), [](QByteArrayView name) { return name == "S0000011.ans"; }, 0);
    QCOMPARE(entries(), QStringList{QStringLiteral("S0000011.ans")});
}

// A member of a shared folder puts a link at the target's name after the temporary was made:
// the link is replaced by the file, and the file it names stays as it was.
void tst_Replacement::aLinkAtTheNameIsReplacedNotWrittenThrough()
{
    const QByteArray file = path(QStringLiteral("S0005078.REQ"));
    const QByteArray victim = path(QStringLiteral("DKR.MDB"));
    QVERIFY(write(file, "[CHECKIN]"));
    QVERIFY(write(victim, "the database"));
    QCOMPARE(::chmod(victim.constData(), 0600), 0);
    Result<Replacement> begun = Replacement::begin(file, "dkr-S0005078.REQ", SiteFile::Others::AsUmaskLeaves);
    QVERIFY(begun);
    Replacement replacement = begun.take();
    QCOMPARE(::write(replacement.fd(), "[CHECKOUT]", 10), ssize_t(10));
    QCOMPARE(::unlink(file.constData()), 0);
    QCOMPARE(::symlink(victim.constData(), file.constData()), 0);
    const Outcome placed = replacement.commit();
    QVERIFY2(placed, qPrintable(placed.reason()));
    QVERIFY(!QFileInfo(QFile::decodeName(file)).isSymLink());
    QCOMPARE(read(file), QByteArray("[CHECKOUT]"));
    QCOMPARE(read(victim), QByteArray("the database"));
    QCOMPARE(modeOf(victim), 0600);
}

// The temporary's own name taken over (removed, a link put there) before the commit: what the
// name now holds is not put in place, and stays as it is.
void tst_Replacement::aTemporarySwappedForALinkIsNotPutInPlace()
{
    const QByteArray file = path(QStringLiteral("S0005078.REQ"));
    const QByteArray victim = path(QStringLiteral("DKR.MDB"));
    QVERIFY(write(file, "[CHECKIN]"));
    QVERIFY(write(victim, "the database"));
    Result<Replacement> begun = Replacement::begin(file, "dkr-S0005078.REQ", SiteFile::Others::AsUmaskLeaves);
    QVERIFY(begun);
    Replacement replacement = begun.take();
    const QByteArray temporary = replacement.temporary();
    QCOMPARE(::unlink(temporary.constData()), 0);
    QCOMPARE(::symlink(victim.constData(), temporary.constData()), 0);
    QVERIFY(!replacement.commit());
    QCOMPARE(read(file), QByteArray("[CHECKIN]"));
    QCOMPARE(read(victim), QByteArray("the database"));
    QVERIFY(QFileInfo(QFile::decodeName(temporary)).isSymLink());
}

QTEST_GUILESS_MAIN(tst_Replacement)
#include "tst_replacement.moc"
