// The programs that read their settings from DKR.INI, each started as its main() starts it
// on a site whose DKR.INI is no text, or no plain file (a pipe, which would hold a program
// that waited on it for good): each says in a box which file it cannot read and why, shows
// no other window and ends with exit code 1, never running on the settings' defaults.

#include "AppControl.h"
#include "BoxWatch.h"
#include "CaretrackStart.h"
#include "Database.h"
#include "DemoSite.h"
#include "DeskStart.h"
#include "ExInits.h"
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
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

QByteArray invalidUtf16()
{
    // A byte-order mark, then a surrogate without its partner.
    return QByteArray("\xff\xfe[\0F\0]\0\n\0\x3d\xd8", 12);
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray withNulBytes(const QString &dataDir)
{
    return "[Files]\r\nDatabase=" + dataDir.toUtf8() + "\r\n" + QByteArray(64, '\0');
}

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
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("why");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch"}) {
            QTest::addRow("%s, invalid UTF-16", program) << program << "UTF-16"
                                                         << "is not valid UTF-16";
            QTest::addRow("%s, NUL bytes", program) << program << "NUL"
                                                    << "holds NUL bytes";
            QTest::addRow("%s, a pipe", program) << program << "pipe"
                                                 << "not a plain file";
        }
    }

    void programEndsNamingTheFile()
    {
        QFETCH(QString, program);
        QFETCH(QString, content);
        QFETCH(QString, why);
        TestFixture fixture;
        demo->use();
        const QString dkrIni = QDir(demo->windowsDir()).filePath(QStringLiteral("DKR.INI"));
        const QByteArray original = readWhole(dkrIni);
        auto restore = qScopeGuard([&] {
            QFile::remove(dkrIni);
            QFile file(dkrIni);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(original) == original.size());
        });
        if (content == QLatin1String("pipe")) {
            QVERIFY(QFile::remove(dkrIni));
            QCOMPARE(::mkfifo(QFile::encodeName(dkrIni).constData(), 0600), 0);
        } else {
            QFile file(dkrIni);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content == QLatin1String("NUL") ? withNulBytes(demo->dataDir()) : invalidUtf16());
        }
        // The database the file names is there: what stops the program is the file alone.
        QVERIFY(QFile::exists(demo->databasePath()));

        if (program != QLatin1String("linewatch"))
            fixture.prompt.expectMessage(Prompt::AnswerOk, dkrIni);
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
            Linewatch::LinewatchProgram linewatch(QStringLiteral(DESKORA_BUILD_DIR "/bin"));
            QVERIFY(!linewatch.start(QStringLiteral("ACKI")));
            shown = linewatch.window();
        }
        QVERIFY(!shown);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), 1);

        QStringList said = boxes.texts;
        for (const ScriptedPrompt::Record &record : fixture.prompt.records())
            said << record.text;
        QVERIFY2(fixture.prompt.problems().isEmpty(), qPrintable(fixture.prompt.problems().join('\n')));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(dkrIni + QStringLiteral(": ")) && said.first().contains(why)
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
