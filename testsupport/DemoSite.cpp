#include "DemoSite.h"

#include "Settings.h"
#include "Shutdown.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const char WinDirVariable[] = "DKR_WINDIR";
const char XdgVariable[] = "XDG_CONFIG_HOME";
// The demo script builds nothing; it runs the schema and floor tools, a few seconds in all,
// but a loaded CI machine running the sanitized tools in parallel may take much longer.
constexpr int MakeTimeoutMs = 300000;

} // namespace

DemoSite::DemoSite()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the demo");
        return;
    }
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKORA_BUILD_DIR"), QStringLiteral(DESKORA_BUILD_DIR));
    make.setProcessEnvironment(env);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("bash"), {QStringLiteral(DESKORA_SOURCE_DIR "/scripts/make-demo.sh"), m_dir.path()});
    if (!make.waitForFinished(MakeTimeoutMs) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        m_error = QStringLiteral("make-demo.sh failed: %1").arg(QString::fromLocal8Bit(make.readAll()));
}

DemoSite::~DemoSite()
{
    if (!m_used)
        return;
    m_hadWinDir ? qputenv(WinDirVariable, m_oldWinDir) : qunsetenv(WinDirVariable);
    m_hadXdg ? qputenv(XdgVariable, m_oldXdg) : qunsetenv(XdgVariable);
    ResetSettingsCaches();
}

DemoSite &DemoSite::shared()
{
    static DemoSite site;
    return site;
}

QString DemoSite::dataDir() const
{
    return QDir(root()).filePath(QStringLiteral("data"));
}

QString DemoSite::windowsDir() const
{
    return QDir(root()).filePath(QStringLiteral("windows"));
}

QString DemoSite::configDir() const
{
    return QDir(root()).filePath(QStringLiteral("config"));
}

QString DemoSite::databasePath() const
{
    return QDir(dataDir()).filePath(QStringLiteral("DKR.MDB"));
}

QString DemoSite::outboxDir() const
{
    return QDir(root()).filePath(QStringLiteral("outbox"));
}

void DemoSite::use()
{
    if (!m_used) {
        m_oldWinDir = qgetenv(WinDirVariable);
        m_oldXdg = qgetenv(XdgVariable);
        m_hadWinDir = qEnvironmentVariableIsSet(WinDirVariable);
        m_hadXdg = qEnvironmentVariableIsSet(XdgVariable);
        m_used = true;
    }
    qputenv(WinDirVariable, QFile::encodeName(windowsDir()));
    qputenv(XdgVariable, QFile::encodeName(configDir()));
    ResetSettingsCaches();
    ResetShutdownState();
}
