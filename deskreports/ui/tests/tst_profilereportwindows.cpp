/*
 * Drives the location and personal profile report dialogs with mouse clicks and checks what the
 * user sees and which text reaches the file. Both tests are data driven: the bool column "person"
 * picks the dialog through show(), so one test body covers both. The rows added in init() and the
 * fixed clock are the source of the expected report texts, so a change there must be matched in
 * the _data functions. The main database has to be set and filled before the reference lists load
 * from it, and both are detached again before the data directory goes.
 */
#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "PrinterControl.h"
#include "ProfileReportWindows.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "../../../reports/tests/ReportTestSupport.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmAssetProfileReport.h"
#include "frmProfileReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

// The two profile report dialogs as the main window opens them: one kept instance each,
// hidden by Close and by Run, and Run sending the report to the chosen destination.
class tst_ProfileReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The clock stands at 8:30 on 2 March 2026, which the location report prints as "3/2/2026
        // 8:30:00 AM" in the expected text.
        m_fixture = std::make_unique<TestFixture>(At(2026, 3, 2, 8, 30));
        m_dir = std::make_unique<TestDataDir>();
        SetMainDatabase(m_dir->openMain());
        addAsset(*dbMain(), {.id = 4, .name = QStringLiteral("Room 4"), .maxOccupancy = 6});
        // The person refers to asset 4, and that link is what gives the "Std. Location" line its
        // "Room 4".
        addPerson(*dbMain(), {.last = QStringLiteral("Lee"), .first = QStringLiteral("Bo"), .asset = 4});
        ReferenceLists::instance().setDatabase(dbMain());
        // Loaded only after addAsset, so that Room 4 is among the assets in the lists.
        QVERIFY(ReferenceLists::instance().LoadAssets().isDone());
    }
    void cleanup()
    {
        // The lists and the main database pointer are cleared before the directory the database
        // was opened from is destroyed.
        ReferenceLists::instance().setDatabase(nullptr);
        SetMainDatabase(nullptr);
        m_dir.reset();
        m_fixture.reset();
    }

    void dialogsAreKeptAndShownModeless_data();
    void dialogsAreKeptAndShownModeless();
    void runSendsTheReportToTheDestination_data();
    void runSendsTheReportToTheDestination();

private:
    std::unique_ptr<TestFixture> m_fixture;
    std::unique_ptr<TestDataDir> m_dir;
};

namespace {
// Returns the type both dialogs share, so the tests need no branch of their own.
ProfileReportWindow *show(bool person, QWidget *parent)
{
    if (person)
        return ProfileReportWindows::showPersonProfileReport(parent);
    return ProfileReportWindows::showAssetProfileReport(parent);
}
} // namespace

void tst_ProfileReportWindows::dialogsAreKeptAndShownModeless_data()
{
    QTest::addColumn<bool>("person");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("location") << false << QStringLiteral("frmAssetProfileReport") << QStringLiteral("Location Profile Report");
    QTest::newRow("person") << true << QStringLiteral("frmProfileReport") << QStringLiteral("Personal Profile Report");
}

void tst_ProfileReportWindows::dialogsAreKeptAndShownModeless()
{
    QFETCH(bool, person);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget owner;
    ProfileReportWindow *window = show(person, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->windowTitle(), caption);
    QVERIFY(!window->isModal());
    auto *run = window->findChild<QPushButton *>(QStringLiteral("cmdRun"));
    auto *close = window->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    // Found by object name, so renaming a control in the dialog breaks this test.
    QVERIFY(run && close && window->findChild<PrinterControl *>(QStringLiteral("PrinterControl1")));
    QCOMPARE(run->text(), QStringLiteral("Run Report"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // The user sees the printer choices and both buttons.
    const QImage image = window->grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(run->isVisible() && close->isVisible() && run->width() > 0);

    // Sets a destination as a mark: finding HtmlFile again after Close and a second show proves
    // that the choice outlived the hiding.
    window->printerControl()->setDestination(ReportJob::HtmlFile);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    // Shown again: the same dialog with the user's choices.
    QCOMPARE(show(person, &owner), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->printerControl()->Destination(), int(ReportJob::HtmlFile));
}

void tst_ProfileReportWindows::runSendsTheReportToTheDestination_data()
{
    QTest::addColumn<bool>("person");
    QTest::addColumn<QString>("expected");
    // The fragments pin tabs and CRLF line ends as well as the words, because the text file
    // separates its columns and lines with them.
    QTest::newRow("location") << false << QStringLiteral("Location Profile Report\t\r\n3/2/2026 8:30:00 AM");
    QTest::newRow("person") << true << QStringLiteral("\tStd. Location\tRoom 4\r\n");
}

void tst_ProfileReportWindows::runSendsTheReportToTheDestination()
{
    QFETCH(bool, person);
    QFETCH(QString, expected);
    QWidget owner;
    ProfileReportWindow *window = show(person, &owner);
    window->printerControl()->setDestination(ReportJob::TextFile);
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("profile.txt"));
    ScriptedChooser chooser;
    // The path must be queued before the click, because the run asks for its file name while the
    // click is being handled.
    chooser.answers << path;
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdRun")), Qt::LeftButton);
    // The run is over when mouseClick returns, so the outcome and the file can be checked at once
    // without waiting.
    QVERIFY(!window->isVisible());
    QVERIFY(window->lastOutcome().isDone());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(expected), qPrintable(text));
}

QTEST_MAIN(tst_ProfileReportWindows)
#include "tst_profilereportwindows.moc"
