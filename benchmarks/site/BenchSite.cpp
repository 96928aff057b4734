/*
 * Sets up what a benchmark runs on: the arguments fill the members, prepare() builds the settings
 * folder and finds, generates or copies the site, and openMain() connects to the result. m_dataDir
 * carries the state between these steps and may change during prepare(), so paths taken from it
 * earlier can be out of date. The free functions at the end fix the process environment, give the
 * exit codes and measure time.
 */
#include "BenchSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <algorithm>

#include <time.h>

bool BenchSite::readArguments(const QStringList &args, int smallIterations, int fullIterations)
{
    // A value is consumed with ++i. An option that stands last without its value matches none of
    // the first branches and is refused for its leading dash.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--small"))
            m_small = true;
        else if (args[i] == QLatin1String("--iterations") && i + 1 < args.size())
            m_iterations = args[++i].toInt();
        else if (args[i] == QLatin1String("--ahead") && i + 1 < args.size()) {
            // toInt() gives 0 for text that is not a number, so the range check refuses that too.
            m_daysAhead = args[++i].toInt();
            if (m_daysAhead < 1)
                return false;
        } else if (args[i] == QLatin1String("--reservations") && i + 1 < args.size()) {
            m_reservations = args[++i].toInt();
            if (m_reservations < 1000)
                return false;
        } else if (args[i].startsWith(QLatin1Char('-')) || !m_dataDir.isEmpty())
            return false;
        else
            m_dataDir = args[i];
    }
    // Decided after the loop, so that --small counts wherever it stands. An unreadable count is 0
    // here and takes the default as well.
    if (m_iterations <= 0)
        m_iterations = m_small ? smallIterations : fullIterations;
    return true;
}

int BenchSite::start(const QStringList &args, int smallIterations, int fullIterations, const QString &usage,
                     const QDateTime &now, QTextStream &out)
{
    if (!readArguments(args, smallIterations, fullIterations))
        return BenchUsage(usage);
    QString error;
    if (!prepare(now, out, &error))
        return BenchFail(error);
    return 0;
}

LargeSite::Size BenchSite::size() const
{
    // A reservation count wins over --small, which then still sets the default number of
    // iterations.
    LargeSite::Size size = m_reservations > 0 ? LargeSite::scaled(m_reservations)
                                              : (m_small ? LargeSite::small() : LargeSite::full());
    // Bookings far ahead still leave a month of history before today.
    size.days = std::max(size.days, m_daysAhead + 30);
    // LargeSite counts the days back from the last bookable day: with --ahead 400 the site spans
    // at least 430 days and begins at least 30 days before today.
    return size;
}

QString BenchSite::mainPath() const
{
    return QDir(m_dataDir).filePath(QStringLiteral("DKR.MDB"));
}

namespace {

// Copies the plain files of `from` (the databases and their journals) into `to`.
bool copySite(const QString &from, const QString &to, QString *error)
{
    QDir().mkpath(to);
    // The journals must come along, since committed changes can still lie in a write-ahead log
    // beside the database. QFile::copy() does not overwrite, so `to` must not hold these names
    // yet.
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (!QFile::copy(file.absoluteFilePath(), QDir(to).filePath(file.fileName())))
            return *error = QStringLiteral("cannot copy %1").arg(file.absoluteFilePath()), false;
    }
    return true;
}

// DKR.INI in `windows`, naming the data directory, the action log off.
bool writeSettings(const QString &windows, const QString &dataDir, QString *error)
{
    QFile ini(QDir(windows).filePath(QStringLiteral("DKR.INI")));
    if (!ini.open(QIODevice::WriteOnly))
        return *error = QStringLiteral("cannot write DKR.INI"), false;
    ini.write("[Files]\r\nDatabase=" + QFile::encodeName(dataDir) + "\r\n[Database]\r\nLogging=0\r\n");
    return true;
}

} // namespace

bool BenchSite::prepare(const QDateTime &now, QTextStream &out, QString *error)
{
    if (!m_temp.isValid())
        return *error = QStringLiteral("no temporary folder"), false;
    const QDir temp(m_temp.path());
    // Noted before m_dataDir is filled in, as afterwards nothing tells a generated folder from a
    // given one.
    const bool ownFolder = m_dataDir.isEmpty();
    if (ownFolder)
        m_dataDir = temp.filePath(QStringLiteral("data"));
    m_dataDir = QDir(m_dataDir).absolutePath();
    const QString windows = temp.filePath(QStringLiteral("windows"));
    m_windows = windows;
    const QString config = temp.filePath(QStringLiteral("config"));
    QDir().mkpath(windows);
    QDir().mkpath(config);
    // Set for the whole process, so this has to come before code that looks up its settings
    // folder.
    qputenv("DKR_WINDIR", QFile::encodeName(windows));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    // Written before generation opens a database, and again at the end because m_dataDir may by
    // then name the copy.
    if (!writeSettings(windows, m_dataDir, error))
        return false;
    // An existing site is taken as it is; the size and --ahead options do not reshape it.
    if (QFile::exists(mainPath())) {
        out << "Using the site in " << m_dataDir << Qt::endl;
    } else {
        LargeSite site(size(), now, m_daysAhead);
        out << "Generating the site in " << m_dataDir << " ..." << Qt::endl;
        QString why;
        if (!site.generate(m_dataDir, &why))
            return *error = QStringLiteral("generation failed: ") + why, false;
        out << QStringLiteral("Generated in %1 s (rows %2 s, indexes and sync %3 s)")
                   .arg(site.seconds(), 0, 'f', 1)
                   .arg(site.rowSeconds(), 0, 'f', 1)
                   .arg(site.seconds() - site.rowSeconds(), 0, 'f', 1)
            << Qt::endl;
    }
    // A site in the temporary folder is fresh already.
    if (m_freshCopy && !ownFolder) {
        const QString copy = temp.filePath(QStringLiteral("copy"));
        if (!copySite(m_dataDir, copy, error))
            return false;
        out << "Working on a copy in " << copy << Qt::endl;
        // From here on mainPath() and openMain() lead to the copy, and the given folder stays as
        // it was.
        m_dataDir = copy;
    }

    return writeSettings(windows, m_dataDir, error);
}

std::unique_ptr<Database> BenchSite::openMain(QString *error) const
{
    Result<std::unique_ptr<Database>> opened = Database::open(mainPath());
    if (!opened) {
        // Callers that do not need the reason may pass null.
        if (error)
            *error = opened.reason();
        return nullptr;
    }
    return opened.take();
}

void BenchSite::waitForSettledSettings() const
{
    // IniFile keeps a reading whose stamps lie two seconds back; a little more for the clock's grain.
    constexpr qint64 SettledMs = 2100;
    const QFileInfo ini(QDir(m_windows).filePath(QStringLiteral("DKR.INI")));
    // A file changed 700 ms ago leaves 1400 ms to sleep; one older than the limit costs no wait.
    const qint64 since = ini.metadataChangeTime().msecsTo(QDateTime::currentDateTimeUtc());
    if (since < SettledMs)
        QThread::msleep(std::max<qint64>(SettledMs - since, 0));
}

bool BenchSite::rewriteSettings() const
{
    QFile ini(QDir(m_windows).filePath(QStringLiteral("DKR.INI")));
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    // Read in full before the file is opened again, because Truncate empties it.
    const QByteArray text = ini.readAll();
    ini.close();
    return ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(text) == text.size();
}

void PrepareBenchProcess()
{
    // Qt reads the platform when the application object is made, so a later change would have no
    // effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

double CpuMs()
{
    // Only differences between two readings are of use. Time spent sleeping does not count, and
    // several busy threads can add up to more than the elapsed time.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int BenchFail(const QString &text)
{
    QTextStream(stdout) << text << Qt::endl;
    return 1;
}

int BenchUsage(const QString &usage)
{
    QTextStream(stderr) << usage << Qt::endl;
    return 2;
}

// Takes a copy, because sorting would otherwise disturb the caller's order of runs.
double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cut rounds to the nearest rank: 20 values at 0.95 give 18.55, so index
    // 18; 4 values at 0.5 give index 2, the upper of the middle two. `p` must not be negative.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}
