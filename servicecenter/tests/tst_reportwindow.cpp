/*
 * Checks the parts the reports have in common without running a whole report. The date tests work
 * on plain values: a day option and a given "today" go in, and a half-open window with its printed
 * text comes out. The prefix tests cover both forms of the filter, the escaped pattern and the
 * comparison in memory, which have to agree. The guard tests build a site of their own, open a
 * guard in an inner block and look at state and job once the block has ended, because the guard
 * does its resetting in its destructor.
 */
#include "AppControl.h"
#include "DailyReport.h"
#include "LocationPrefix.h"
#include "ReportRunGuard.h"
#include "ReportWindow.h"
#include "ServiceReportSite.h"
#include "TestFixture.h"

// What the service center's reports share: the days a day option covers and how the date
// line names them, the location-name prefix, and the one-report-at-a-time guard.
class tst_ReportWindow : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void nextWorkingDay_data();
    void nextWorkingDay();
    void otherDaysRunFromTheChosenDate_data();
    void otherDaysRunFromTheChosenDate();
    void dateLineNamesThePrintingMoment();
    void reportKindSplitsIntoReportAndDay_data();
    void reportKindSplitsIntoReportAndDay();

    void prefixPatternEscapesWildcards_data();
    void prefixPatternEscapesWildcards();
    void prefixComparesLetterCase_data();
    void prefixComparesLetterCase();

    void guardRefusesASecondReport();
    void guardEndsTheJobAndResetsOnEveryPath();
    void cancelIsAskedOnlyWhileAReportRuns();
    void abortEndingTheProgramDeliversNothing();
};

void tst_ReportWindow::nextWorkingDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("dailyStart");
    // The end is exclusive, the midnight after the last day covered, whereas the period text names
    // the last day itself.
    QTest::addColumn<QDate>("dailyEnd");
    QTest::addColumn<QString>("dailyPeriod");
    QTest::addColumn<QDate>("occupancyStart");
    // 2 March 2026 is a Monday.
    QTest::newRow("Sunday") << QDate(2026, 3, 1) << QDate(2026, 3, 2) << QDate(2026, 3, 3) << " for 3/2/2026"
                            << QDate(2026, 3, 2);
    QTest::newRow("Monday") << QDate(2026, 3, 2) << QDate(2026, 3, 3) << QDate(2026, 3, 4) << " for 3/3/2026"
                            << QDate(2026, 3, 3);
    QTest::newRow("Thursday") << QDate(2026, 3, 5) << QDate(2026, 3, 6) << QDate(2026, 3, 7) << " for 3/6/2026"
                              << QDate(2026, 3, 6);
    // The daily window starts on the very next day and reaches through the next working day: from
    // Friday 6 March it covers the 7th, 8th and 9th and ends at midnight of the 10th. The
    // occupancy window skips the weekend and takes Monday the 9th alone.
    QTest::newRow("Friday covers the weekend") << QDate(2026, 3, 6) << QDate(2026, 3, 7) << QDate(2026, 3, 10)
                                               << " for 3/7/2026 to 3/9/2026" << QDate(2026, 3, 9);
    // From Saturday only Sunday and Monday remain for the daily window, while the occupancy day is
    // the same Monday as from Friday.
    QTest::newRow("Saturday") << QDate(2026, 3, 7) << QDate(2026, 3, 8) << QDate(2026, 3, 10)
                              << " for 3/8/2026 to 3/9/2026" << QDate(2026, 3, 9);
}

void tst_ReportWindow::nextWorkingDay()
{
    QFETCH(QDate, today);
    QFETCH(QDate, dailyStart);
    QFETCH(QDate, dailyEnd);
    QFETCH(QString, dailyPeriod);
    QFETCH(QDate, occupancyStart);
    const ReportWindow daily = ReportWindow::daily({}, today);
    // The bounds are marked as UTC. The same wall-clock time built as local time would be a
    // different instant and fail the comparison wherever the local zone is not UTC.
    QCOMPARE(daily.start, QDateTime(dailyStart, QTime(0, 0), Qt::UTC));
    QCOMPARE(daily.end, QDateTime(dailyEnd, QTime(0, 0), Qt::UTC));
    QCOMPARE(daily.period, dailyPeriod);
    // The occupant and directory reports take the one next working day.
    const ReportWindow occupancy = ReportWindow::occupancy({}, today);
    QCOMPARE(occupancy.start, QDateTime(occupancyStart, QTime(0, 0), Qt::UTC));
    QCOMPARE(occupancy.end, occupancy.start.addDays(1));
    QCOMPARE(occupancy.period, QStringLiteral(" for ") + QLocale().toString(occupancyStart, QStringLiteral("M/d/yyyy")));

    // With Today the chosen date is left invalid on purpose: the window must come from the today
    // argument.
    const ReportWindow todays = ReportWindow::daily(ReportWindow::Day{ReportWindow::Today, QDate(), 1}, today);
    QCOMPARE(todays.start.date(), today);
    QCOMPARE(todays.end.date(), today.addDays(1));
    QCOMPARE(ReportWindow::occupancy(ReportWindow::Day{ReportWindow::Today, QDate(), 1}, today).start, todays.start);
}

void tst_ReportWindow::otherDaysRunFromTheChosenDate_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("period");
    QTest::newRow("one day") << 1 << QDate(2026, 4, 11) << " for 4/10/2026 Through 4/10/2026";
    // Three days from 10 April cover the 10th, 11th and 12th; the exclusive end is the 13th and
    // the text says "Through 4/12/2026".
    QTest::newRow("three days") << 3 << QDate(2026, 4, 13) << " for 4/10/2026 Through 4/12/2026";
    // A count of zero is raised to one, so the window is never empty.
    QTest::newRow("no days count as one") << 0 << QDate(2026, 4, 11) << " for 4/10/2026 Through 4/10/2026";
}

void tst_ReportWindow::otherDaysRunFromTheChosenDate()
{
    QFETCH(int, days);
    QFETCH(QDate, end);
    QFETCH(QString, period);
    const ReportWindow::Day day{ReportWindow::OtherDay, QDate(2026, 4, 10), days};
    // Both kinds of window must give the same result for a chosen day. The today passed in is a
    // Friday weeks earlier, so a window still depending on it, or stretching over a weekend, would
    // show up.
    for (const ReportWindow &window :
         {ReportWindow::daily(day, QDate(2026, 3, 6)), ReportWindow::occupancy(day, QDate(2026, 3, 6))}) {
        QCOMPARE(window.start, QDateTime(QDate(2026, 4, 10), QTime(0, 0), Qt::UTC));
        QCOMPARE(window.end, QDateTime(end, QTime(0, 0), Qt::UTC));
        QCOMPARE(window.period, period);
    }
}

void tst_ReportWindow::dateLineNamesThePrintingMoment()
{
    const ReportWindow window = ReportWindow::daily({}, QDate(2026, 3, 5));
    QCOMPARE(window.dateLine(At(2026, 3, 5, 16, 30)), QStringLiteral("Printed at: 3/5/2026 4:30:00 PM for 3/6/2026"));
    // The two date lines differ in wording: this one has no colon after "Printed at". The
    // exception listing expects it that way, so they cannot be merged into one text.
    QCOMPARE(ReportWindow::dayLine(At(2026, 3, 5, 16, 30), QDate(2026, 3, 9)),
             QStringLiteral("Printed at 3/5/2026 4:30:00 PM for 3/9/2026"));
}

// The rows fit a sum: 1 selects Ends, 2 Today, 4 OtherDay and 8 Combined, with Starts and
// NextWorkingDay at zero. So 3 is Ends for Today (1 + 2) and 12 is Combined for OtherDay (8 + 4).
void tst_ReportWindow::reportKindSplitsIntoReportAndDay_data()
{
    QTest::addColumn<int>("reportKind");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("option");
    QTest::newRow("0") << 0 << int(DailyReport::Starts) << int(ReportWindow::NextWorkingDay);
    QTest::newRow("3") << 3 << int(DailyReport::Ends) << int(ReportWindow::Today);
    QTest::newRow("4") << 4 << int(DailyReport::Starts) << int(ReportWindow::OtherDay);
    QTest::newRow("5") << 5 << int(DailyReport::Ends) << int(ReportWindow::OtherDay);
    QTest::newRow("8") << 8 << int(DailyReport::Combined) << int(ReportWindow::NextWorkingDay);
    QTest::newRow("10") << 10 << int(DailyReport::Combined) << int(ReportWindow::Today);
    QTest::newRow("12") << 12 << int(DailyReport::Combined) << int(ReportWindow::OtherDay);
}

void tst_ReportWindow::reportKindSplitsIntoReportAndDay()
{
    QFETCH(int, reportKind);
    QFETCH(int, kind);
    QFETCH(int, option);
    // Compared as plain integers because the table columns hold the enum values as int.
    QCOMPARE(int(DailyReport::kindOf(reportKind)), kind);
    QCOMPARE(int(DailyReport::dayOf(reportKind)), option);
}

void tst_ReportWindow::prefixPatternEscapesWildcards_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("blanks");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("none") << "" << int(LocationPrefix::AsGiven) << "%";
    QTest::newRow("plain") << "B12" << int(LocationPrefix::AsGiven) << "B12%";
    QTest::newRow("wildcards") << "5%_a\\" << int(LocationPrefix::AsGiven) << "5\\%\\_a\\\\%";
    QTest::newRow("blanks kept") << " B " << int(LocationPrefix::AsGiven) << " B %";
    QTest::newRow("blanks trimmed") << " B " << int(LocationPrefix::Trimmed) << "B%";
    // Trimming comes before the pattern is built, so blanks alone give the same pattern as no
    // prefix.
    QTest::newRow("only blanks, trimmed") << "   " << int(LocationPrefix::Trimmed) << "%";
}

void tst_ReportWindow::prefixPatternEscapesWildcards()
{
    QFETCH(QString, commandLine);
    QFETCH(int, blanks);
    QFETCH(QString, pattern);
    QCOMPARE(LocationPrefix(commandLine, LocationPrefix::Blanks(blanks)).pattern(), pattern);
}

void tst_ReportWindow::prefixComparesLetterCase_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("blanks");
    QTest::addColumn<QString>("name");
    // A missing name is passed as a flag of its own, since the name text is empty in that case
    // too.
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<bool>("matches");
    QTest::newRow("no prefix keeps all") << "" << int(LocationPrefix::AsGiven) << "x" << false << true;
    // Without a prefix nothing is filtered, not even a location whose name is missing. Once there
    // is a prefix, a missing name never matches, as the row further down shows.
    QTest::newRow("no prefix keeps a missing name") << "" << int(LocationPrefix::AsGiven) << "" << true << true;
    QTest::newRow("same case") << "B" << int(LocationPrefix::AsGiven) << "B12" << false << true;
    QTest::newRow("other case") << "b" << int(LocationPrefix::AsGiven) << "B12" << false << false;
    QTest::newRow("blanks count as given") << " B" << int(LocationPrefix::AsGiven) << "B12" << false << false;
    QTest::newRow("blanks trimmed") << " B " << int(LocationPrefix::Trimmed) << "B12" << false << true;
    QTest::newRow("missing name") << "B" << int(LocationPrefix::Trimmed) << "" << true << false;
    // The comparison in memory takes the prefix literally, which is the counterpart of the
    // escaping in the pattern: "5A" does not begin with "5%".
    QTest::newRow("percent is a letter") << "5%" << int(LocationPrefix::AsGiven) << "5A" << false << false;
}

void tst_ReportWindow::prefixComparesLetterCase()
{
    QFETCH(QString, commandLine);
    QFETCH(int, blanks);
    QFETCH(QString, name);
    QFETCH(bool, isNull);
    QFETCH(bool, matches);
    QCOMPARE(LocationPrefix(commandLine, LocationPrefix::Blanks(blanks)).matches(name, isNull), matches);
}

void tst_ReportWindow::guardRefusesASecondReport()
{
    ServiceReportSite site;
    QVERIFY(site.isValid());
    ReportRunGuard first(site.state, site.job);
    QVERIFY(first.started());
    QVERIFY(site.state.ReportRunning);
    // Announced before the second guard is created, because its constructor is what brings up the
    // message.
    site.prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Already Printing, wait or cancel exisitng report"));
    {
        // The inner block ends the refused guard before the checks, so its destructor is tested
        // too: it must leave the running report's state alone.
        ReportRunGuard second(site.state, site.job);
        QVERIFY(!second.started());
    }
    // The refused one changed nothing of the running one.
    QVERIFY(site.state.ReportRunning);
    QCOMPARE(site.runningChanges, QList<bool>{true});
    QVERIFY(site.prompt.problems().isEmpty());
}

void tst_ReportWindow::guardEndsTheJobAndResetsOnEveryPath()
{
    ServiceReportSite site;
    QVERIFY(site.isValid());
    const QString path = QDir(site.dir.dataDir()).filePath(QStringLiteral("partial.txt"));
    // Prepares the answer to the save dialog, which the text file mode needs to deliver its
    // output.
    site.chooser.answers = {path};
    site.job.SetOutputMode(ReportJob::TextFile);
    // Leaves a status text behind, so that the empty text expected at the end proves that the
    // guard cleared it.
    site.state.status(QStringLiteral("Preparing Report"), 40);
    {
        ReportRunGuard guard(site.state, site.job);
        // Set directly instead of through a request, and never polled, so the flag is still up
        // when the guard ends and only the guard can clear it.
        site.state.CancelRequested = true;
        site.job.BeginPrintJob();
        site.job.PrintParagraph(QStringLiteral("printed before the failure"));
        // The run leaves here without ending its job, as a failure does.
    }
    QVERIFY(!site.job.isOpen());
    QVERIFY(!site.state.ReportRunning);
    QVERIFY(!site.state.CancelRequested);
    QCOMPARE(site.statusText, QString());
    QCOMPARE(site.runningChanges, (QList<bool>{true, false}));
    QVERIFY(!site.prompt.busy());
    // Ending the open job on the way out also delivers it: the paragraph printed before the run
    // broke off is found in the chosen file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("printed before the failure"));
}

void tst_ReportWindow::cancelIsAskedOnlyWhileAReportRuns()
{
    ServiceReportState state;
    // A request while no report runs is refused and leaves no flag behind; otherwise it would
    // cancel the next report started.
    QVERIFY(!state.requestCancel());
    QVERIFY(!state.CancelRequested);
    state.ReportRunning = true;
    int events = 0;
    state.processEvents = [&] { ++events; };
    QVERIFY(!state.stopRequested());
    QVERIFY(state.requestCancel());
    // Acting on the request takes it back, so one request stops one report.
    QVERIFY(state.stopRequested());
    QVERIFY(!state.CancelRequested); // cleared when acted on
    // Each of the two polls handled events once; requesting a cancel handles none.
    QCOMPARE(events, 2);
    struct ShownPercent : Progress
    {
        void showProgress(const QString &, int done, int) override { percent = done; }
        // Starts at -1, a value no progress call is expected to give, so the 100 below can only
        // come from the display being called.
        int percent = -1;
    } shown;
    state.statusDisplay = &shown;
    // A value above 100 is cut to 100 before it reaches the display.
    state.status(QStringLiteral("Preparing Report"), 150);
    QCOMPARE(shown.percent, 100);
}

void tst_ReportWindow::abortEndingTheProgramDeliversNothing()
{
    ServiceReportSite site;
    QVERIFY(site.isValid());
    site.job.SetOutputMode(ReportJob::TextFile);
    {
        ReportRunGuard guard(site.state, site.job);
        site.job.BeginPrintJob();
        // Asked for while the guard is still alive, so its destructor finds the program ending and
        // drops the open job rather than delivering it, unlike after a mere failure.
        AppControl::requestQuit();
    }
    // The quit request belongs to the whole program, not to the site. It is taken back before the
    // checks because a failing check leaves the function at once and would carry it into later
    // tests.
    AppControl::reset();
    QVERIFY(site.chooser.captions.isEmpty()); // no save dialog
    QVERIFY(!site.state.ReportRunning);
    QCOMPARE(site.runningChanges, (QList<bool>{true, false}));
}

QTEST_MAIN(tst_ReportWindow)
#include "tst_reportwindow.moc"
