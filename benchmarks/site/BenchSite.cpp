#include "BenchSite.h"

#include "LargeSite.h"

#include <QDir>
#include <QFile>

#include <algorithm>

bool BenchSite::readArguments(const QStringList &args, int smallIterations, int fullIterations)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--small"))
            m_small = true;
        else if (args[i] == QLatin1String("--iterations") && i + 1 < args.size())
            m_iterations = args[++i].toInt();
        else if (args[i].startsWith(QLatin1Char('-')))
            return false;
        else
            m_dataDir = args[i];
    }
    if (m_iterations <= 0)
        m_iterations = m_small ? smallIterations : fullIterations;
    return true;
}

QString BenchSite::mainPath() const
{
    return QDir(m_dataDir).filePath(QStringLiteral("DKR.MDB"));
}

bool BenchSite::prepare(const QDateTime &now, QTextStream &out, QString *error)
{
    if (!m_temp.isValid())
        return *error = QStringLiteral("no temporary folder"), false;
    const QDir temp(m_temp.path());
    if (m_dataDir.isEmpty())
        m_dataDir = temp.filePath(QStringLiteral("data"));
    m_dataDir = QDir(m_dataDir).absolutePath();
    const QString windows = temp.filePath(QStringLiteral("windows"));
    const QString config = temp.filePath(QStringLiteral("config"));
    QDir().mkpath(windows);
    QDir().mkpath(config);
    qputenv("DKR_WINDIR", QFile::encodeName(windows));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    {
        QFile ini(QDir(windows).filePath(QStringLiteral("DKR.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return *error = QStringLiteral("cannot write DKR.INI"), false;
        ini.write("[Files]\r\nDatabase=" + QFile::encodeName(m_dataDir) + "\r\n[Database]\r\nLogging=0\r\n");
    }

    if (QFile::exists(mainPath())) {
        out << "Using the site in " << m_dataDir << Qt::endl;
        return true;
    }
    LargeSite site(m_small ? LargeSite::small() : LargeSite::full(), now);
    out << "Generating the site in " << m_dataDir << " ..." << Qt::endl;
    QString why;
    if (!site.generate(m_dataDir, &why))
        return *error = QStringLiteral("generation failed: ") + why, false;
    out << QStringLiteral("Generated in %1 s (rows %2 s, indexes and sync %3 s)")
               .arg(site.seconds(), 0, 'f', 1)
               .arg(site.rowSeconds(), 0, 'f', 1)
               .arg(site.seconds() - site.rowSeconds(), 0, 'f', 1)
        << Qt::endl;
    return true;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}
