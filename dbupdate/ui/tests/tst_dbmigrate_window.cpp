/*
 * Checks the update window from outside: its design before a run, what it shows after whole
 * updates, when it paints, and how the closing box breaks its text. The tests that run an update
 * fill a data directory of their own, set up the prompt that answers the closing box, and only
 * then call load(), which picks up the current prompt when it starts. Labels and bars are found by
 * object name and keep their last state once load() has hidden the window, so results are read
 * afterwards. The paint test runs no update and calls the progress interface itself.
 */
#include "Clock.h"
#include "QtPrompt.h"
#include "ScriptedPrompt.h"
#include "TestFixture.h"
#include "frmMain.h"

#include "../../tests/UpdateFixture.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextLayout>
#include <QTimer>
#include <QTest>

using namespace UpdateFixture;

class tst_DbMigrateWindow : public QObject
{
    Q_OBJECT

private slots:
    void designBeforeTheRun();
    void updateFillsBothBars();
    void firstInstallationShowsItsStep();
    void interruptedUpdateShowsWhatItDid();
    void progressDrawnOnlyAtRepaint_data();
    void progressDrawnOnlyAtRepaint();
    void theLastBoxKeepsTheLogsFolderNamesWhole();

private:
    TestFixture m_fixture;
    // Refers into m_fixture, so it must stay declared below it: members are initialised in the
    // order of their declaration.
    ManualClock &m_clock = m_fixture.clock;
};

void tst_DbMigrateWindow::designBeforeTheRun()
{
    // The directory need not exist: the constructor only stores both paths, and load() is what
    // hands them to the update.
    DbMigrate::frmMain window(QStringLiteral("/nowhere"), QString());
    QCOMPARE(window.windowTitle(), QStringLiteral("Data Update"));
    // At 15 twips to the pixel the form is 431 by 168 pixels.
    QCOMPARE(window.size(), QSize(6465 / 15, 2520 / 15));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // windowType() masks out the hints, so this compares the type alone although the window sets
    // hints as well.
    QCOMPARE(window.windowType(), Qt::Tool); // kept out of the task bar
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Label1"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3"))->text(),
             QStringLiteral("Transfering data from old files to new.  The old file, if any, will be saved as DKR.BAK."));
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("picInstall")));
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("Shape1")));
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("Shape2")));
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("Fill1")));
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("Fill2")));
    // The design text stays until load() clears it; Label1 keeps its own until the first step is
    // reported.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Label2"));
    QCOMPARE(window.overallTwips(), 15);
    QCOMPARE(window.tableTwips(), 15);
}

void tst_DbMigrateWindow::updateFillsBothBars()
{
    TestDataDir site(TestDataDir::Empty);
    QVERIFY(site.isValid());
    QVERIFY(makeTemplate(site.dataDir()));
    QVERIFY(makeOldDatabase(site.dataDir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions Encountered"));
    DbMigrate::frmMain window(site.dataDir(), QString());
    const auto result = window.load();
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);
    QCOMPARE(window.overallTwips(), 6000);
    QCOMPARE(window.tableTwips(), 6000);
    auto *shape = window.findChild<QFrame *>(QStringLiteral("Shape1"));
    auto *fill = window.findChild<QFrame *>(QStringLiteral("Fill1"));
    // At 6000 twips the fill's width is shape width * 6000 / 6000, so no pixel is lost to
    // rounding.
    QCOMPARE(fill->width(), shape->width());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("Clearing Reservation Translation Table"));
    // The last table with rows: the site's wait list, after the reservations' codes.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Wait List"));
    QVERIFY(!window.isVisible());
}

void tst_DbMigrateWindow::firstInstallationShowsItsStep()
{
    // With the template alone and no DKR.MDB beside it, the update takes the path of a first
    // installation.
    TestDataDir site(TestDataDir::Empty);
    QVERIFY(makeTemplate(site.dataDir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 0 Exceptions Encountered"));
    DbMigrate::frmMain window(site.dataDir(), QString());
    window.load();
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Renaming DKRBASE.MDB as DKR.MDB"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QString());
    QVERIFY(QFileInfo::exists(QDir(site.dataDir()).filePath(QStringLiteral("DKR.MDB"))));
    // The window as the user saw it at the end.
    window.show();
    // load() has hidden the window, hence the show() before the grab; the labels and bars still
    // hold the run's last state.
    const QImage picture = window.grab().toImage();
    QVERIFY(!picture.isNull());
    picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbmigrate_window.png")));
}

void tst_DbMigrateWindow::interruptedUpdateShowsWhatItDid()
{
    // An update that was killed between its renames: the marker, DKR.BAK, no DKR.MDB.
    TestDataDir site(TestDataDir::Empty);
    QVERIFY(makeTemplate(site.dataDir()));
    QVERIFY(makeOldDatabase(site.dataDir()));
    const QDir data(site.dataDir());
    // makeOldDatabase() leaves a DKR.MDB, so it has to run before this rename turns that file into
    // the backup.
    QVERIFY(QFile::rename(data.filePath(QStringLiteral("DKR.MDB")), data.filePath(QStringLiteral("DKR.BAK"))));
    QVERIFY(site.writeDataFile(QStringLiteral("DBMIGRATE.RUN"), "update of this folder"));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: DKR.BAK was put back as DKR.MDB. "
                                                          "Nothing was updated; run dbmigrate again"));
    DbMigrate::frmMain window(site.dataDir(), QString());
    // RunDbMigrate turns this end into exit code 2, not 0, because the update itself is still to
    // be run.
    QCOMPARE(window.load().end, DatabaseUpdate::UpdateEnd::Recovered);
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Restoring DKR.BAK as DKR.MDB"));
    // The marker and DKR.BAK are gone, and the template is still there for the next run. The sort
    // is by character code, so capitals come before "dbmigrate.LOG".
    QCOMPARE(data.entryList(QDir::Files, QDir::Name), (QStringList{"DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the window still paints while it is counted.
        return false;
    }
};

} // namespace

void tst_DbMigrateWindow::progressDrawnOnlyAtRepaint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("overall");
    QTest::addColumn<bool>("drawn");
    // Before each row the window shows "Assets" with the overall bar at 1000 twips.
    QTest::newRow("new step") << "Wait List" << 0 << 0 << "Wait List" << 1000 << true;
    // An empty text keeps the step: only the bar moves, to 3000 * 6000 / 6000 = 3000.
    QTest::newRow("overall bar only") << "" << 3000 << 6000 << "Assets" << 3000 << true;
    QTest::newRow("step and bar") << "Memorized Repeat" << 6000 << 6000 << "Memorized Repeat" << 6000 << true;
    // The amount is scaled to the bar's full width: 1 * 6000 / 4 = 1500.
    QTest::newRow("amount of another total") << "" << 1 << 4 << "Assets" << 1500 << true;
    // 9 * 6000 / 4 = 13500, which setOverall() limits to 6000.
    QTest::newRow("amount beyond the total") << "" << 9 << 4 << "Assets" << 6000 << true;
    // Text and bar both equal what is shown, so neither setter marks a change and repaint()
    // returns early.
    QTest::newRow("the same again") << "Assets" << 1000 << 6000 << "Assets" << 1000 << false;
    // A total of 0 leaves the bar alone, which also keeps showProgress() from dividing by zero.
    QTest::newRow("neither") << "" << 0 << 0 << "Assets" << 1000 << false;
}

void tst_DbMigrateWindow::progressDrawnOnlyAtRepaint()
{
    QFETCH(QString, text);
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, step);
    QFETCH(int, overall);
    QFETCH(bool, drawn);

    DbMigrate::frmMain window(QStringLiteral("/nowhere"), QString());
    window.show();
    // The window's first paint has to be over before the counter is installed, or it would be
    // counted too.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    UpdateProgress &progress = window; // as the update sees it
    progress.showProgress(QStringLiteral("Assets"), 1000, UpdateProgress::FullWidth);
    // Clears the change flag, so that only the row's own call decides whether the next repaint
    // draws.
    progress.repaint();
    PaintCounter counter;
    window.installEventFilter(&counter);

    progress.showProgress(text, done, total);
    // Changing a label or a fill only schedules painting for the event loop, which does not run
    // between these calls.
    QCOMPARE(counter.paints, 0); // nothing drawn until the update repaints
    progress.repaint();
    // QWidget::repaint() paints before it returns, so the count is final here without waiting.
    QCOMPARE(counter.paints, drawn ? 1 : 0);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), step);
    QCOMPARE(window.overallTwips(), overall);
    auto *shape = window.findChild<QFrame *>(QStringLiteral("Shape1"));
    // The same whole-number division as in placeFills(): a shape 400 pixels wide at 1500 twips has
    // a fill of 100.
    QCOMPARE(window.findChild<QFrame *>(QStringLiteral("Fill1"))->width(), int(qint64(shape->width()) * overall / 6000));
}

// The box at the end of a run names the log's path; where its text is too long for a line it
// is broken between words, or after a folder's separator, never inside a folder's name (at a
// hyphen or a space of it): the path can be read and typed as it stands.
void tst_DbMigrateWindow::theLastBoxKeepsTheLogsFolderNamesWhole()
{
    TestDataDir site(TestDataDir::Empty);
    QVERIFY(site.isValid());
    // The hyphens and the space are places where word wrap could otherwise break a folder's name.
    const QString folder = QDir(site.dataDir()).filePath(QStringLiteral("north-wing deskora-site/data-2026"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeTemplate(folder));
    QtPrompt boxes;
    Prompt::setInstance(&boxes);
    // Declared after `boxes`, so it runs first at the end of the test and no pointer to a
    // destroyed prompt stays installed.
    const auto scripted = qScopeGuard([] { Prompt::setInstance(nullptr); });
    QStringList lines;
    // Queued before load(), which blocks while the box is open: the box's own event loop runs
    // this.
    QTimer::singleShot(0, [&lines] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowExposed(box))
            return;
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        // The lines as the label draws its plain text: broken where the text's own rules allow,
        // to the label's width.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what decides where the line ends, so it comes before its start
            // and length are read.
            line.setLineWidth(label->contentsRect().width());
            lines.append(label->text().mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // Closes the box and lets load() go on; everything read from the label must come before
        // it.
        box->button(QMessageBox::Ok)->click();
    });
    DbMigrate::frmMain window(folder, QString());
    window.load();
    // A text that fits on one line would have no breaks to check.
    QVERIFY(lines.size() > 1);
    // The text as it reads, and where its lines begin.
    QString read;
    QList<qsizetype> breaks;
    for (const QString &line : std::as_const(lines)) {
        if (!read.isEmpty())
            breaks.append(read.size());
        // Word joiners are dropped and no-break spaces become plain ones, so that the path can be
        // found as typed. The breaks are positions in this cleaned text, not in the label's.
        read += QString(line).remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
    }
    const QString log = folder + QStringLiteral("/dbmigrate.LOG");
    const qsizetype start = read.indexOf(log);
    QVERIFY2(start >= 0, qPrintable(read));
    for (const qsizetype at : std::as_const(breaks)) {
        // A break exactly at `start` is fine, as the path may begin a line; one inside it must
        // directly follow a separator.
        if (at > start && at < start + log.size())
            QVERIFY2(read.at(at - 1) == QLatin1Char('/'), qPrintable(lines.join(QLatin1Char('|'))));
    }
}

QTEST_MAIN(tst_DbMigrateWindow)
#include "tst_dbmigrate_window.moc"
