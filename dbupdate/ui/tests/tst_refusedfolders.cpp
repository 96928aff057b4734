// Every program that uses the data folder (or, callhopc, a gateway's folder) refuses at its start
// a folder with the sticky bit and one that users outside the site may write: it names the
// folder, what is wrong with it and the command that mends it, through its own way of telling
// (a box, Switch.Log and its window, standard error), shows no window of its work and ends
// with exit code 1. The programs with windows start as their main() starts them; those
// without run as the built programs, in processes of their own.

#include "AppControl.h"
#include "BoxWatch.h"
#include "CaretrackStart.h"
#include "Clock.h"
#include "DemoSite.h"
#include "DeskStart.h"
#include "ExInits.h"
#include "LinewatchProgram.h"
#include "LocatorStart.h"
#include "PbxlinkStart.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "TestFixture.h"
#include "frmProgress.h"
#include "frmScmain.h"
#include "../../../dbupdate/ui/frmMain.h"
#include "../../../desk/ui/frmMain.h"
#include "../../../launcher/ui/frmMain.h"
#include "../../../locator/ui/frmMain.h"
#include "../../../switchlink/ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

class tst_RefusedFolders : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> demo;

    // What the program said when started on the demo, and its exit code.
    struct Said
    {
        QString text;
        int code = -1;
    };
    Said startInProcess(const QString &program, TestFixture &fixture);
    Said runBuilt(const QString &program, const QString &gateway);

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
    }

    void programRefusesTheFolder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("added");   // the bits given to the folder
        QTest::addColumn<QString>("why"); // what the refusal says is wrong
        QTest::addColumn<QString>("mend");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch", "pbxlink",
                                    "dbmigrate", "ringdesk", "callhop", "callhopc"}) {
            QTest::addRow("%s, a sticky folder", program)
                << program << int(S_ISVTX) << "it has the sticky bit"
                << "chmod -t";
            QTest::addRow("%s, a folder others may write", program)
                << program << int(S_IWOTH) << "users outside the site may write it"
                << "chmod o-w";
        }
    }

    void programRefusesTheFolder()
    {
        QFETCH(QString, program);
        QFETCH(int, added);
        QFETCH(QString, why);
        QFETCH(QString, mend);
        TestFixture fixture;
        demo->use();
        // callhopc answers a gateway's folder, the demo's GW1; every other program works in the
        // data folder.
        const bool gateway = program == QLatin1String("callhopc");
        const QString folder = QDir::cleanPath(gateway ? QDir(demo->dataDir()).filePath(QStringLiteral("GW1"))
                                                       : demo->dataDir());
        const QByteArray native = QFile::encodeName(folder);
        struct stat before;
        QCOMPARE(::stat(native.constData(), &before), 0);
        // The folder as the demo made it passes: only the bit under test is wrong.
        QCOMPARE(before.st_mode & (S_ISVTX | S_IWOTH), mode_t(0));
        QCOMPARE(::chmod(native.constData(), (before.st_mode & 07777) | mode_t(added)), 0);
        const auto restore = qScopeGuard([&] { ::chmod(native.constData(), before.st_mode & 07777); });
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        const bool built = program == QLatin1String("ringdesk") || program.startsWith(QLatin1String("callhop"));
        const Said said = built ? runBuilt(program, folder) : startInProcess(program, fixture);
        const QString named = QStringLiteral("The %1 %2 may not be used: ")
                                  .arg(gateway ? QStringLiteral("gateway folder") : QStringLiteral("data folder"), folder);
        QVERIFY2(said.text.contains(named + why), qPrintable(said.text));
        QVERIFY2(said.text.contains(mend + QLatin1Char(' ') + folder), qPrintable(said.text));
        QCOMPARE(said.code, 1);
        // Nothing was made or removed there (callhopc's log of the refusal aside).
        QStringList filesAfter = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (gateway && !filesBefore.contains(QStringLiteral("CALLHOP.LOG")))
            filesAfter.removeAll(QStringLiteral("CALLHOP.LOG"));
        QCOMPARE(filesAfter, filesBefore);
    }
};

tst_RefusedFolders::Said tst_RefusedFolders::startInProcess(const QString &program, TestFixture &fixture)
{
    Said said;
    ScriptedPrompt prompt;
    if (program != QLatin1String("linewatch") && program != QLatin1String("pbxlink"))
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("may not be used"));
    // linewatch installs Qt's prompt itself as it starts, pbxlink asks in Qt's boxes.
    BoxWatch boxes;
    QString shown; // pbxlink's window, which shows the refusal while it waits to end
    fixture.clock.setWatch([&shown] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *label = window->findChild<QLabel *>(QStringLiteral("lblMessage")); label && window->isVisible())
                shown = label->text();
        }
    });
    // The programs of the splash have their progress window, as StartSplashProgram gives it.
    const bool splash = program == QLatin1String("dkmain") || program == QLatin1String("caretrack")
                        || program.startsWith(QLatin1String("wherabout"));
    if (splash)
        InstallProgressWindow();
    const auto noProgress = qScopeGuard([] {
        SetProgressDisplay(nullptr);
        Clock::setPaintHook(nullptr);
    });
    QWidget *window = nullptr;
    if (program == QLatin1String("dkmain")) {
        window = Desk::StartDesk();
    } else if (program == QLatin1String("caretrack")) {
        window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
    } else if (program.startsWith(QLatin1String("wherabout"))) {
        window = Locator::StartLocator(program.split(QLatin1Char(' ')), {});
    } else if (program == QLatin1String("linewatch")) {
        Linewatch::LinewatchProgram linewatch(QStringLiteral(DESKORA_BUILD_DIR "/bin"));
        if (linewatch.start(QStringLiteral("ACKI")))
            window = linewatch.window();
    } else if (program == QLatin1String("pbxlink")) {
        window = Pbxlink::StartPbxlink();
    } else {
        DbMigrate::frmMain migrate(demo->dataDir(), QString());
        const DatabaseUpdate::UpdateReport report = migrate.load();
        said.code = report.end == DatabaseUpdate::UpdateEnd::Stopped ? 1 : 0;
    }
    fixture.clock.setWatch({});
    if (program != QLatin1String("dbmigrate")) {
        // The program's work never started: no window of it, the quit asked with the error's code.
        if (window)
            said.text = QStringLiteral("(the program showed its window) ");
        said.code = AppControl::quitRequested() ? AppControl::exitCode() : -1;
    }
    QStringList texts = boxes.texts;
    for (const ScriptedPrompt::Record &record : prompt.records())
        texts << record.text;
    // One box says it; pbxlink, which runs unattended, says it in its window (and Switch.Log).
    if (program == QLatin1String("pbxlink"))
        texts << shown;
    else if (texts.size() != 1)
        said.text += QStringLiteral("(%1 boxes) ").arg(texts.size());
    said.text += texts.join(QLatin1Char('\n'));
    if (!prompt.problems().isEmpty())
        said.text += QStringLiteral("\n(prompt: ") + prompt.problems().join(QLatin1Char(' ')) + QLatin1Char(')');
    CloseAllDatabases();
    AppControl::reset();
    TestFixture::forgetProgramQuit();
    return said;
}

tst_RefusedFolders::Said tst_RefusedFolders::runBuilt(const QString &program, const QString &gateway)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    if (program == QLatin1String("ringdesk"))
        arguments << QStringLiteral("--call") << QStringLiteral("Immediate")
                  << QStringLiteral(DESKORA_SOURCE_DIR "/data/calls/immediate.call");
    else if (program == QLatin1String("callhopc"))
        arguments << gateway << QStringLiteral("--once");
    child.start(QStringLiteral(DESKORA_BUILD_DIR "/bin/") + program, arguments);
    Said said;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        said.text = QStringLiteral("(did not end) ");
    }
    said.text += QString::fromLocal8Bit(child.readAll());
    said.code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    return said;
}

QTEST_MAIN(tst_RefusedFolders)
#include "tst_refusedfolders.moc"
