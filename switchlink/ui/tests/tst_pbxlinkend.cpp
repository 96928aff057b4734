// pbxlink as a process on the demo and an X server of its own, as main() starts it: its window
// holds a changed period and the box that saves it to DKR.INI ticked, which only its Close
// writes. SIGTERM ends it without them, DKR.INI and the user's settings as they were, and
// names on standard error each value it leaves.

#include "ChildProcess.h"
#include "DemoSite.h"
#include "PbxlinkStart.h"
#include "PrivateXServer.h"
#include "RuntimeFolder.h"
#include "UpDown.h"
#include "frmMain.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

// The argument that makes this program pbxlink, ended by SIGTERM once its values are changed.
constexpr char EndingPbxlink[] = "--ending-pbxlink";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

class tst_PbxlinkEnd : public QObject
{
    Q_OBJECT

public:
    static int endingPbxlink(int argc, char **argv)
    {
        const RuntimeFolder runtime;
        QApplication app(argc, argv);
        Pbxlink::frmMain *window = Pbxlink::StartPbxlink();
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            ChildProcess::say(QStringLiteral("step missing: pbxlink did not start"));
            return 4;
        }
        QTimer::singleShot(0, window, [window] {
            // Process Every from 60 up three steps, to 105; Save Values to DKR.INI ticked.
            auto *period = window->findChild<UpDown *>(QStringLiteral("UpDown1"));
            for (int step = 0; period && step < 3; ++step)
                QTest::mouseClick(period->upButton(), Qt::LeftButton);
            auto *toIni = window->findChild<QCheckBox *>(QStringLiteral("chkSave"));
            if (!toIni || window->findChild<QLabel *>(QStringLiteral("lblSeconds"))->text() != QLatin1String("105")) {
                ChildProcess::say(QStringLiteral("step missing: the values changed"));
                ::_exit(4);
            }
            QTest::mouseClick(toIni, Qt::LeftButton);
            ChildProcess::say(QStringLiteral("changed"));
            ::kill(::getpid(), SIGTERM);
        });
        return ChildProcess::runUntilTheEnd();
    }

private slots:
    void aSignalLeavesWhatOnlyCloseStoresAndNamesIt()
    {
        DemoSite demo;
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        demo.use();
        const QString ini = QDir(demo.windowsDir()).filePath(QStringLiteral("DKR.INI"));
        const QString user = QDir(demo.configDir()).filePath(QStringLiteral("deskora/user/DKR.ini"));
        const QByteArray iniBefore = contents(ini);
        const QByteArray userBefore = contents(user);
        QVERIFY(!iniBefore.contains("Seconds"));

        const PrivateXServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QByteArray output;
        const int code = ChildProcess::runSelf({QLatin1String(EndingPbxlink)},
                                               server.environment(QProcessEnvironment::systemEnvironment()), &output);
        output += "exit code " + QByteArray::number(code);
        QVERIFY2(output.contains("changed\n") && !output.contains("step missing: ") && !output.contains("returned: ")
                     && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(code == 143, output.constData());
        QVERIFY2(output.contains("pbxlink: ending on SIGTERM."), output.constData());
        QVERIFY2(output.contains("Not stored, as the program ended: pbxlink's window \"DKR Auto Call Forward\": Process "
                                 "Every \"105\" Seconds; Save Values to DKR.INI instead of Registry \"ticked\". Only the "
                                 "window's Close stores them."),
                 output.constData());
        QCOMPARE(contents(ini), iniBefore);
        QCOMPARE(contents(user), userBefore);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], EndingPbxlink) == 0)
        return tst_PbxlinkEnd::endingPbxlink(argc, argv);
    QApplication app(argc, argv);
    tst_PbxlinkEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pbxlinkend.moc"
