#include "DemoSite.h"

#include "BuildTree.h"
#include "TestDataDir.h"

#include "Settings.h"
#include "Shutdown.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The demo script builds nothing; it runs the schema and floor tools, a few seconds in all,
// but a loaded CI machine running the sanitized tools in parallel may take much longer.
constexpr int MakeTimeoutMs = 300000;
const char AdaptorPauses[] = "[CallForward]\r\nKeyPause=0.05\r\nRecordPause=0\r\n";

// The floor pictures follow from the demo's locations alone, the same in every demo: drawn
// for a test program's first demo and taken from there for the next ones (a test program
// makes up to forty demos, and drawing them took a third of making one).
class FloorPictures
{
public:
    static FloorPictures &kept()
    {
        static FloorPictures pictures;
        return pictures;
    }
    // The folder of the pictures kept, or empty while none are.
    QString folder() const { return m_kept ? m_dir.path() : QString(); }
    void keep(const QString &from)
    {
        if (m_kept || !m_dir.isValid())
            return;
        const QStringList pictures = QDir(from).entryList({QStringLiteral("Level*.png")}, QDir::Files);
        for (const QString &picture : pictures) {
            if (!QFile::copy(QDir(from).filePath(picture), m_dir.filePath(picture)))
                return;
        }
        m_kept = !pictures.isEmpty();
    }

private:
    QTemporaryDir m_dir;
    bool m_kept = false;
};

} // namespace

DemoSite::DemoSite()
{
    make({});
}

DemoSite::DemoSite(const QDateTime &madeAt)
{
    make(madeAt);
}

void DemoSite::make(const QDateTime &madeAt)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the demo");
        return;
    }
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKORA_BUILD_DIR"), BuildTree::dir());
    if (madeAt.isValid())
        env.insert(QStringLiteral("DESKORA_DEMO_NOW"), madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    else
        env.remove(QStringLiteral("DESKORA_DEMO_NOW"));
    const QString floors = FloorPictures::kept().folder();
    if (floors.isEmpty())
        env.remove(QStringLiteral("DESKORA_DEMO_FLOORS"));
    else
        env.insert(QStringLiteral("DESKORA_DEMO_FLOORS"), floors);
    make.setProcessEnvironment(env);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("bash"), {QStringLiteral(DESKORA_SOURCE_DIR "/scripts/make-demo.sh"), m_dir.path()});
    if (!make.waitForFinished(MakeTimeoutMs) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        m_error = QStringLiteral("make-demo.sh failed: %1").arg(QString::fromLocal8Bit(make.readAll()));
        return;
    }
    FloorPictures::kept().keep(QDir(dataDir()).filePath(QStringLiteral("floors")));
    // The adaptor's pauses at the pace of the simulator rather than of a telephone set:
    // callhopc keys the same, in seconds instead of half a minute. The key pause stays long
    // enough for the simulator's answer to a probe to have come on a busy machine.
    QFile settings(QDir(windowsDir()).filePath(QStringLiteral("DKR.INI")));
    if (!settings.open(QIODevice::Append) || settings.write(AdaptorPauses) != qint64(sizeof AdaptorPauses - 1))
        m_error = QStringLiteral("cannot add the adaptor's pauses to ") + settings.fileName();
}

DemoSite::~DemoSite()
{
    if (!m_used)
        return;
    m_hadWinDir ? qputenv(TestDataDir::WinDirVariable, m_oldWinDir) : qunsetenv(TestDataDir::WinDirVariable);
    m_hadXdg ? qputenv(TestDataDir::XdgVariable, m_oldXdg) : qunsetenv(TestDataDir::XdgVariable);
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
        m_oldWinDir = qgetenv(TestDataDir::WinDirVariable);
        m_oldXdg = qgetenv(TestDataDir::XdgVariable);
        m_hadWinDir = qEnvironmentVariableIsSet(TestDataDir::WinDirVariable);
        m_hadXdg = qEnvironmentVariableIsSet(TestDataDir::XdgVariable);
        m_used = true;
    }
    qputenv(TestDataDir::WinDirVariable, QFile::encodeName(windowsDir()));
    qputenv(TestDataDir::XdgVariable, QFile::encodeName(configDir()));
    ResetSettingsCaches();
    ResetShutdownState();
}
