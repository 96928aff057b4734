// The programs that open through the splash, each started as its main() starts it on a site
// where one settings file it reads is no text, or no plain file (DKR.INI, DKR's per-user
// store, win.ini, the locator's store; a pipe would hold a program that waited on it for
// good): each says in a box which file it cannot read and why before anything else, asks
// nothing, shows no other window and ends with exit code 1, never running on the settings'
// defaults.

#include "AppControl.h"
#include "BoxWatch.h"
#include "BuildTree.h"
#include "CaretrackStart.h"
#include "Database.h"
#include "DemoSite.h"
#include "DeskStart.h"
#include "ExInits.h"
#include "IniFile.h"
#include "LinewatchProgram.h"
#include "LocatorStart.h"
#include "TestFixture.h"
#include "frmScmain.h"
#include "../../../desk/ui/frmMain.h"
#include "../../../launcher/ui/frmMain.h"
#include "../../../locator/ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

QByteArray invalidUtf16()
{
    // A byte-order mark, then a surrogate without its partner.
    return QByteArray("\xff\xfe[\0F\0]\0\n\0\x3d\xd8", 12);
}

// The file as a site has it, NUL bytes after its lines: what it names (the data folder, the
// floors) is all there.
QByteArray withNulBytes(const QByteArray &lines)
{
    return lines + QByteArray(64, '\0');
}

// A question is the fault under test: it fails the test, and ends the program as an Abort
// would, so that a question asked again and again (the number of levels) cannot hang it.
class NoQuestions : public ScriptedPrompt
{
public:
    QString input(const QString &prompt, const QString &title, const QString &defaultText, bool *ok) override
    {
        AppControl::requestQuit(0);
        return ScriptedPrompt::input(prompt, title, defaultText, ok);
    }
};

} // namespace

class tst_RefusedSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> demo;

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
    }

    void programEndsNamingTheFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("file");    // a file of the Windows directory, or an application's store
        QTest::addColumn<QString>("content"); // "UTF-16", "NUL" or "pipe"
        QTest::addColumn<QString>("why");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch"}) {
            QTest::addRow("%s, DKR.INI, invalid UTF-16", program) << program << "DKR.INI"
                                                                  << "UTF-16"
                                                                  << "is not valid UTF-16";
            QTest::addRow("%s, DKR.INI, NUL bytes", program) << program << "DKR.INI"
                                                             << "NUL"
                                                             << "holds NUL bytes";
            QTest::addRow("%s, DKR.INI, a pipe", program) << program << "DKR.INI"
                                                          << "pipe"
                                                          << "not a plain file";
            QTest::addRow("%s, DKR's store, NUL bytes", program) << program << "DKR"
                                                                 << "NUL"
                                                                 << "holds NUL bytes";
        }
        // The kiosk's own settings: their number of levels is asked for when it reads none.
        for (const char *program : {"wherabout K", "wherabout", "dkmain"})
            QTest::addRow("%s, the locator's store, NUL bytes", program) << program << "DKRLOCAT"
                                                                         << "NUL"
                                                                         << "holds NUL bytes";
        for (const char *program : {"wherabout K", "dkmain"})
            QTest::addRow("%s, win.ini, NUL bytes", program) << program << "win.ini"
                                                             << "NUL"
                                                             << "holds NUL bytes";
    }

    void programEndsNamingTheFile()
    {
        QFETCH(QString, program);
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(QString, why);
        TestFixture fixture;
        NoQuestions prompt;
        demo->use();
        const QString path = file.contains(QLatin1Char('.')) ? IniFile::profilePath(file) : IniFile::userStorePath(file);
        QFile settings(path);
        const bool existed = settings.exists();
        QVERIFY(!existed || settings.open(QIODevice::ReadOnly));
        const QByteArray before = existed ? settings.readAll() : QByteArray();
        settings.close();
        // The demo stays as it was for the next program.
        const auto restore = qScopeGuard([&] {
            QFile::remove(path); // a pipe is no file to write into
            if (existed && settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                settings.write(before);
                settings.close();
            }
        });
        if (content == QLatin1String("pipe")) {
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write(content == QLatin1String("NUL") ? withNulBytes(before) : invalidUtf16());
            settings.close();
        }
        // The database the settings name is there: what stops the program is the file alone.
        QVERIFY(QFile::exists(demo->databasePath()));

        if (program != QLatin1String("linewatch"))
            prompt.expectMessage(Prompt::AnswerOk, path);
        // linewatch installs Qt's prompt itself as it starts.
        BoxWatch boxes;
        QWidget *shown = nullptr;
        if (program == QLatin1String("dkmain")) {
            shown = Desk::StartDesk();
        } else if (program == QLatin1String("caretrack")) {
            shown = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        } else if (program.startsWith(QLatin1String("wherabout"))) {
            shown = Locator::StartLocator(program.split(QLatin1Char(' ')), {});
        } else {
            Linewatch::LinewatchProgram linewatch(BuildTree::programFolder());
            QVERIFY(!linewatch.start(QStringLiteral("ACKI")));
            shown = linewatch.window();
        }
        QVERIFY(!shown);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), 1);

        QStringList said = boxes.texts;
        for (const ScriptedPrompt::Record &record : prompt.records())
            said << record.text;
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(path + QStringLiteral(": ")) && said.first().contains(why)
                     && said.first().contains(QStringLiteral("DKR will shut down")),
                 qPrintable(said.first()));
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible() || qobject_cast<QMessageBox *>(window), qPrintable(window->objectName()));

        CloseAllDatabases();
        AppControl::reset();
        TestFixture::forgetProgramQuit();
    }
};

QTEST_MAIN(tst_RefusedSettings)
#include "tst_refusedsettings.moc"
