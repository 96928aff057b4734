/*
 * Exercises the quick reports' parts one after the other in the order a run passes through them. A
 * QuickReportSelection turns a period and options into bound SQL and rows, QuickValueList narrows
 * the run to ticked values, and BriefReport or NameBadgeReport prints it and uses up its rows.
 * init() gives each test its own data directory, main database and five rooms, and cleanup() lets
 * go of the database before the directory. Label drawing is checked directly through AttendLabels
 * on a recording surface, and the stored label layout through the settings functions.
 */
#include "AttendLabels.h"
#include "BriefReport.h"
#include "Database.h"
#include "ExInits.h"
#include "LabelLayoutSettings.h"
#include "NameBadgeReport.h"
#include "PageRecorder.h"
#include "QuickReportRun.h"
#include "QuickReportSelection.h"
#include "QuickValueList.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "../../reports/tests/ReportTestSupport.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QTest>

// The quick reports below their dialog: which rows a run selects, its value list, the brief
// report's text and the name badges' places on the label sheet.
class tst_QuickSelection : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void init();
    void cleanup();

    void selectionFilter_data();
    void selectionFilter();
    void valuesReachTheDatabaseBound();
    void sortByPersonOrdersTheRows();
    void dateLineNamesThePeriod_data();
    void dateLineNamesThePeriod();
    void valueListListsEachValueOnceAndKeepsTheTicks();

    void briefReportGroupsByOrganizationWithNotes();
    void briefReportByStartTimeShowsDatesAndTimes();
    void briefReportWithNoLineIsItsHeading();
    void briefReportRuleIsHeavyBeforeTheFirstGroupOnly();
    void briefReportStoppedPrintsWhatItGathered();

    void labelGrid_data();
    void labelGrid();
    void labelsFillColumnsThenPages();
    void namesOnOneOrTwoLines();
    void linesCoverThePrintableArea();
    void fontSizesRoundHalfToEven();
    void labelThatDoesNotFitIsRefused_data();
    void labelThatDoesNotFitIsRefused();
    void badgesFollowTheValueListAndKeepNamelessFirsts();

    void layoutSpinRules_data();
    void layoutSpinRules();
    void layoutStoreDefaultsAndBadValues();
    void layoutStoreIsBounded_data();
    void layoutStoreIsBounded();

private:
    // The tests share the main database that init() installs, so this may be used only between
    // init() and cleanup().
    Database &db() { return *dbMain(); }
    qint64 reserve(int asset, const QDateTime &start, const QDateTime &end, const QString &org,
                   const QString &last, const QString &name = QStringLiteral("Meeting"));
    QString runBrief(QuickReportRun &run);
    QList<QSqlRecord> select(const QuickReportSelection &selection);
    // A run of `type` over 1 to 7 March with the rows it selects.
    QuickReportRun runOver(QuickReportRun::Type type, QuickReportRun::Sort sort = QuickReportRun::ByAsset);
    static QString readFile(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    std::unique_ptr<TestDataDir> m_dir;
    ReportPrinter m_printer;
};

// Runs before every test and data row. The settings caches are cleared first, so that values
// cached from an earlier test's directory do not show up in the new one.
void tst_QuickSelection::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>();
    QVERIFY(m_dir->isValid());
    SetMainDatabase(m_dir->openMain());
    // The printer is a member and outlives a single test, so it is put back to its initial state
    // before the PDF printer is chosen.
    m_printer = ReportPrinter();
    m_printer.setPrinterName(ReportPrinter::pdfFileName());
    // Asset numbers 256 and 257 lie on either side of the limit used by the option that leaves
    // conference rooms out. Rooms 300 and 301 are clear of it and serve the other tests.
    for (int id : {5, 256, 257, 300, 301})
        addAsset(db(), {.id = id, .name = QStringLiteral("Room %1").arg(id)});
}

// The main database is released first, because its files lie in the directory that is destroyed
// next.
void tst_QuickSelection::cleanup()
{
    SetMainDatabase(nullptr);
    m_dir.reset();
}

// Shortens the common case: the contact's first name is "Ann" and the event type is "Meeting".
// Tests that need a null, a link or the private flag insert their row directly instead.
qint64 tst_QuickSelection::reserve(int asset, const QDateTime &start, const QDateTime &end, const QString &org,
                                   const QString &last, const QString &name)
{
    return addReservation(db(), {.asset = asset,
                                 .start = start,
                                 .end = end,
                                 .name = name,
                                 .organization = org,
                                 .last = last,
                                 .first = QStringLiteral("Ann"),
                                 .eventType = QStringLiteral("Meeting")});
}

// A failed query is logged and comes back as an empty list, so the calling test fails on its row
// count with the reason in the output.
QList<QSqlRecord> tst_QuickSelection::select(const QuickReportSelection &selection)
{
    const Result<QList<QSqlRecord>> rows = selection.select(db());
    if (!rows)
        qWarning() << rows.reason();
    return rows.valueOr({});
}

// Performs the selection and builds the run without the dialog. The sort goes into both the
// selection and the run: the first orders the rows, the second tells the report what to group by,
// and the two have to agree.
QuickReportRun tst_QuickSelection::runOver(QuickReportRun::Type type, QuickReportRun::Sort sort)
{
    QuickReportSelection s;
    s.type = type;
    s.sort = sort;
    s.start = At(2026, 3, 1);
    // The end is the first instant after the period, so 8 March at midnight includes the whole of
    // 7 March.
    s.end = At(2026, 3, 8);
    QuickReportRun run;
    run.type = type;
    run.sort = sort;
    run.rows = select(s);
    // heading() expects exactly this text, so the two must be changed together.
    run.dateLine = QStringLiteral("the date line");
    return run;
}

// One reservation per row and whether it should be selected. The selection numbers are cast to
// SelectionType: 0 goes by the start, 1 by the end, 2 wants the reservation wholly inside, 3
// accepts an overlap. Most rows sit on a boundary or differ from a neighbour in a single field.
void tst_QuickSelection::selectionFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("asset");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QVariant>("eventType");
    QTest::addColumn<QVariant>("link");
    QTest::addColumn<bool>("isPrivate");
    QTest::addColumn<QString>("options"); // letters: c conference rooms out, p private out, b brief / d detailed no linked
    QTest::addColumn<bool>("included");

    const QVariant meeting(QStringLiteral("Meeting"));
    // A link of 0 means the reservation is not linked; a null link, used in one row below, has to
    // mean the same.
    const QVariant none(0);
    const int brief = QuickReportRun::Brief, detailed = QuickReportRun::Detailed, badges = QuickReportRun::NameBadges;
    // The period is 1 to 7 March: StartDate 1 March, EndDate 8 March.
    QTest::newRow("start inside") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 11) << meeting << none << false << "" << true;
    // The start of the period is included and its end is not, so adjoining periods never list the
    // same start twice.
    QTest::newRow("start at the first instant") << brief << 0 << 300 << At(2026, 3, 1) << At(2026, 3, 1, 1) << meeting << none << false << "" << true;
    QTest::newRow("start at the end instant") << brief << 0 << 300 << At(2026, 3, 8) << At(2026, 3, 8, 1) << meeting << none << false << "" << false;
    QTest::newRow("end time inside, start before") << brief << 1 << 300 << At(2026, 2, 20) << At(2026, 3, 2) << meeting << none << false << "" << true;
    // The same half-open rule applies to end times: a reservation that ends at midnight of 8 March
    // belongs to the next period here, although it took place on the 7th.
    QTest::newRow("end time at the end instant") << brief << 1 << 300 << At(2026, 3, 7) << At(2026, 3, 8) << meeting << none << false << "" << false;
    // For an enclosed reservation the end of the period is included, unlike above: midnight of 8
    // March is still inside and one minute later is not.
    QTest::newRow("enclosed ending at midnight of the end") << brief << 2 << 300 << At(2026, 3, 7, 9) << At(2026, 3, 8) << meeting << none << false << "" << true;
    QTest::newRow("enclosed ending after") << brief << 2 << 300 << At(2026, 3, 7, 9) << At(2026, 3, 8, 0, 1) << meeting << none << false << "" << false;
    QTest::newRow("enclosed starting before") << brief << 2 << 300 << At(2026, 2, 28, 23) << At(2026, 3, 2) << meeting << none << false << "" << false;
    // An overlap needs some common time. Ending one minute into the period is enough, ending at
    // its first instant is not.
    QTest::newRow("overlap across the start") << brief << 3 << 300 << At(2026, 2, 28) << At(2026, 3, 1, 0, 1) << meeting << none << false << "" << true;
    QTest::newRow("overlap ending at the start") << brief << 3 << 300 << At(2026, 2, 28) << At(2026, 3, 1) << meeting << none << false << "" << false;
    // Excluding conference rooms drops asset 256 and keeps asset 257.
    QTest::newRow("asset 256 without conference rooms") << brief << 0 << 256 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << none << false << "c" << false;
    QTest::newRow("asset 257 without conference rooms") << brief << 0 << 257 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << none << false << "c" << true;
    QTest::newRow("asset 256 with conference rooms") << brief << 0 << 256 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << none << false << "" << true;
    // Event type UNAVAILABLE is left out whatever the report type or options. The comparison is
    // exact, so "Unavailable" in other letters stays in.
    QTest::newRow("UNAVAILABLE never") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << QVariant(QStringLiteral("UNAVAILABLE")) << none << false << "" << false;
    QTest::newRow("UNAVAILABLE never on badges") << badges << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << QVariant(QStringLiteral("UNAVAILABLE")) << none << false << "" << false;
    QTest::newRow("unavailable in other letters is kept") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << QVariant(QStringLiteral("Unavailable")) << none << false << "" << true;
    // In SQL a comparison with null is neither true nor false, so a plain "not equal" condition
    // would silently drop this row. The selection has to let null through explicitly.
    QTest::newRow("no event type is kept") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << QVariant() << none << false << "" << true;
    QTest::newRow("private out") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << none << true << "p" << false;
    QTest::newRow("private kept") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << none << true << "" << true;
    QTest::newRow("public with private out") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << none << false << "p" << true;
    QTest::newRow("linked out of brief") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << QVariant(1) << false << "b" << false;
    QTest::newRow("null link is not linked") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << QVariant() << false << "b" << true;
    // The two options on linked reservations are independent. Each applies to its own report type,
    // and the name badges ignore both, as the last row shows.
    QTest::newRow("brief's option leaves detailed") << detailed << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << QVariant(1) << false << "b" << true;
    QTest::newRow("detailed's option leaves brief") << brief << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << QVariant(1) << false << "d" << true;
    QTest::newRow("linked out of detailed") << detailed << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << QVariant(1) << false << "d" << false;
    QTest::newRow("brief's option leaves badges") << badges << 0 << 300 << At(2026, 3, 2, 9) << At(2026, 3, 2, 10) << meeting << QVariant(1) << false << "bd" << true;
}

// Inserts the one reservation described by the data row and counts what the selection returns.
void tst_QuickSelection::selectionFilter()
{
    QFETCH(int, type);
    QFETCH(int, selection);
    QFETCH(int, asset);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QVariant, eventType);
    QFETCH(QVariant, link);
    QFETCH(bool, isPrivate);
    QFETCH(QString, options);
    QFETCH(bool, included);

    // InsertRow() is used directly because the event type and the link may be null here. The times
    // go through Database::toSql() so that they are stored in the form the selection compares
    // with.
    const qint64 id = InsertRow(db(), QStringLiteral("Reservation"),
                                {{QStringLiteral("Asset"), asset},
                                 {QStringLiteral("Start"), Database::toSql(start)},
                                 {QStringLiteral("End"), Database::toSql(end)},
                                 {QStringLiteral("Name"), QStringLiteral("Board")},
                                 {QStringLiteral("LastName"), QStringLiteral("Smith")},
                                 {QStringLiteral("FirstName"), QStringLiteral("Ann")},
                                 {QStringLiteral("EventType"), eventType},
                                 {QStringLiteral("Link"), link},
                                 {QStringLiteral("Private"), isPrivate ? 1 : 0}});
    QVERIFY(id > 0);

    QuickReportSelection s;
    s.type = QuickReportRun::Type(type);
    s.selection = QuickReportSelection::SelectionType(selection);
    s.start = At(2026, 3, 1);
    s.end = At(2026, 3, 8);
    s.excludeConferenceRooms = options.contains(QLatin1Char('c'));
    s.excludePrivate = options.contains(QLatin1Char('p'));
    s.briefNoLinked = options.contains(QLatin1Char('b'));
    s.detailNoLinked = options.contains(QLatin1Char('d'));
    const Result<QList<QSqlRecord>> rows = s.select(db());
    QVERIFY2(rows.hasValue(), qPrintable(rows.reason()));
    // The table holds no other reservation, so the count alone says whether this one was selected.
    QCOMPARE(rows->size(), included ? 1 : 0);
}

// Dates, the excluded event type and the room limit must travel as parameters and not inside the
// SQL text, so that neither quoting nor date formatting can change what is compared.
void tst_QuickSelection::valuesReachTheDatabaseBound()
{
    QuickReportSelection s;
    s.type = QuickReportRun::Brief;
    s.start = At(2026, 3, 1);
    s.end = At(2026, 3, 8);
    s.excludeConferenceRooms = true;
    s.excludePrivate = true;
    QVariantMap params;
    const QString sql = s.sql(&params);
    // The values chosen here are easy to recognise, so finding one of them in the text would show
    // that it was pasted in.
    QVERIFY(!sql.contains(QStringLiteral("UNAVAILABLE")));
    QVERIFY(!sql.contains(QStringLiteral("2026")));
    QVERIFY(!sql.contains(QStringLiteral("256")));
    QCOMPARE(params.value(QStringLiteral("unavailable")).toString(), QStringLiteral("UNAVAILABLE"));
    QCOMPARE(params.value(QStringLiteral("conferenceRooms")).toInt(), 256);
    // A selection without a report type has no query. That is not an error: select() succeeds with
    // an empty list.
    QuickReportSelection none;
    QVERIFY(none.sql(&params).isEmpty());
    QVERIFY(none.select(db()).value().isEmpty());
}

// The three reservations are added out of order, so neither the order of insertion nor the start
// alone gives the expected result.
void tst_QuickSelection::sortByPersonOrdersTheRows()
{
    reserve(300, At(2026, 3, 3, 9), At(2026, 3, 3, 10), QStringLiteral("B"), QStringLiteral("smith"));
    reserve(300, At(2026, 3, 2, 9), At(2026, 3, 2, 10), QStringLiteral("A"), QStringLiteral("Jones"));
    reserve(301, At(2026, 3, 1, 9), At(2026, 3, 1, 10), QStringLiteral("C"), QStringLiteral("Smith"));
    QuickReportSelection s;
    s.type = QuickReportRun::Brief;
    s.sort = QuickReportRun::ByPerson;
    s.start = At(2026, 3, 1);
    s.end = At(2026, 3, 8);
    const QList<QSqlRecord> rows = select(s);
    // The organizations A, B and C serve as tags, which makes the resulting order readable.
    QStringList order;
    for (const QSqlRecord &row : rows)
        order << row.value(QStringLiteral("Organization")).toString();
    // Letter case does not divide a person; within one the earlier start comes first.
    QCOMPARE(order, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
}

void tst_QuickSelection::dateLineNamesThePeriod_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("start") << 0 << "for Reservations Starting on";
    QTest::newRow("end") << 1 << "for Reservations Ending on";
    QTest::newRow("enclosed") << 2 << "for Reservations Completely on";
    QTest::newRow("overlap") << 3 << "for Reservations With Any Part on";
}

void tst_QuickSelection::dateLineNamesThePeriod()
{
    QFETCH(int, selection);
    QFETCH(QString, phrase);
    QuickReportSelection s;
    s.selection = QuickReportSelection::SelectionType(selection);
    s.start = At(2026, 3, 1);
    s.end = At(2026, 3, 8);
    // The moment of printing is passed in, so the test does not depend on the clock. The exclusive
    // end of 8 March is shown as the last day included, 3/7/2026.
    QCOMPARE(s.dateLine(At(2026, 3, 9, 14, 5)),
             QStringLiteral("Printed On: 3/9/2026 2:05:00 PM ") + phrase + QStringLiteral(" 3/1/2026 Through 3/7/2026"));
}

// Covers the list itself, the meaning of the returned ticks and the sort that has no list. The
// rows are made by hand, since distinctValues() needs nothing beyond the grouping column.
void tst_QuickSelection::valueListListsEachValueOnceAndKeepsTheTicks()
{
    QuickReportRun run;
    run.type = QuickReportRun::Brief;
    run.sort = QuickReportRun::ByOrganization;
    const auto row = [](const QVariant &org) {
        QSqlRecord record;
        record.append(QSqlField(QStringLiteral("Organization"), QMetaType(QMetaType::QString)));
        record.setValue(0, org);
        return record;
    };
    // In sorted order, as a selection would deliver them. The null and the two spellings of "acme"
    // are the special cases.
    run.rows = {row(QVariant()), row(QStringLiteral("12")), row(QStringLiteral("acme")), row(QStringLiteral("Acme")),
                row(QStringLiteral("Zeta"))};
    const QStringList values = QuickValueList::distinctValues(run);
    // A null becomes an empty string, and "Acme" merges into the spelling that came first.
    QCOMPARE(values, (QStringList{QString(), QStringLiteral("12"), QStringLiteral("acme"), QStringLiteral("Zeta")}));

    QStringList shown;
    // The callback stands in for the dialog: it receives the values on offer and returns those
    // ticked.
    QuickValueList::choose(run, [&](const QStringList &list) {
        shown = list;
        // The entry "<12>" in brackets must tick the value 12, as the checks below show.
        return QSet<QString>{QStringLiteral("<12>"), QStringLiteral("Zeta")};
    });
    QCOMPARE(shown, values);
    QVERIFY(run.valuesRestricted);
    QVERIFY(!run.isValueIncluded(QString()));
    QVERIFY(run.isValueIncluded(QStringLiteral("12")));
    QVERIFY(!run.isValueIncluded(QStringLiteral("acme")));
    QVERIFY(!run.isValueIncluded(QStringLiteral("Acme")));
    QVERIFY(run.isValueIncluded(QStringLiteral("Zeta")));
    // A value that was not on offer counts as unticked.
    QVERIFY(!run.isValueIncluded(QStringLiteral("Other")));

    // The empty value follows the first item; a spelling in other letters follows its item.
    QuickValueList::choose(run, [](const QStringList &) { return QSet<QString>{QString(), QStringLiteral("acme")}; });
    QVERIFY(run.isValueIncluded(QString()));
    QVERIFY(run.isValueIncluded(QStringLiteral("Acme")));
    // Choosing again replaces the earlier ticks and does not add to them: 12 was ticked the first
    // time and is off now.
    QVERIFY(!run.isValueIncluded(QStringLiteral("12")));

    // Sorted by start time there are no groups: no list is shown.
    run.sort = QuickReportRun::ByStart;
    bool asked = false;
    // The callback must not run at all. The restriction from the earlier choice has to be lifted
    // as well, or the old ticks would still hide rows of a report that has no groups.
    QuickValueList::choose(run, [&](const QStringList &) {
        asked = true;
        return QSet<QString>();
    });
    QVERIFY(!asked);
    QVERIFY(!run.valuesRestricted);
}

// Prints a run as a text file and returns what was written. The run's rows are empty afterwards.
QString tst_QuickSelection::runBrief(QuickReportRun &run)
{
    ScriptedChooser chooser;
    // The file name is answered without an extension and the job adds ".txt", which is why the
    // file is read back under a longer name.
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("brief"));
    chooser.answers << path;
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::TextFile);
    // The run is set to unpaged to go with the text output. A test that prints the same run as a
    // preview afterwards has to switch this off again.
    run.unpaged = true;
    const Outcome outcome = BriefReport(run, &job).print();
    // The reason is returned in place of the report, so the failed comparison in the test shows
    // why printing did not work.
    if (!outcome)
        return QStringLiteral("failed: ") + outcome.reason();
    return readFile(path + QStringLiteral(".txt"));
}

namespace {
// How a horizontal rule comes out in a text file: fifty dashes on a line of their own.
const QString Rule = QString(50, QLatin1Char('-')) + QStringLiteral("\r\n");

// The text form of the report heading, with two rules above and two below. These are the four
// heading rules that the preview test counts on the page.
QString heading(const QString &subtitle)
{
    return Rule + Rule + QStringLiteral("Brief Report\t") + subtitle + QStringLiteral("\r\nthe date line\r\n") + Rule + Rule;
}
} // namespace

// Puts the four ways of writing a period, notes below a line and an excluded group into one report
// and compares it whole.
void tst_QuickSelection::briefReportGroupsByOrganizationWithNotes()
{
    const qint64 first = reserve(300, At(2026, 3, 2, 9), At(2026, 3, 2, 11), QStringLiteral("Acme"), QStringLiteral("Smith"));
    reserve(301, At(2026, 3, 3, 9), At(2026, 3, 5), QStringLiteral("Acme"), QStringLiteral("Jones"));
    reserve(300, At(2026, 3, 4, 9), At(2026, 3, 4, 9), QStringLiteral("Acme"), QStringLiteral("Brown"));
    reserve(300, At(2026, 3, 5, 9), At(2026, 3, 6, 10), QStringLiteral("Zeta"), QStringLiteral("Smith"));
    // Omega sorts between Acme and Zeta. Once it is left out, a single rule must separate those
    // two, and its note Flowers must not be printed.
    const qint64 excluded = reserve(300, At(2026, 3, 6, 9), At(2026, 3, 6, 10), QStringLiteral("Omega"), QStringLiteral("Smith"));
    addNote(db(), {.reservation = first, .name = QStringLiteral("Projector"), .category = QStringLiteral("Facilities")});
    addNote(db(), {.reservation = first, .name = QStringLiteral("Coffee"), .category = QStringLiteral("Catering")});
    addNote(db(), {.reservation = excluded, .name = QStringLiteral("Flowers"), .category = QStringLiteral("Catering")});

    QuickReportRun run = runOver(QuickReportRun::Brief, QuickReportRun::ByOrganization);
    QCOMPARE(run.rows.size(), 5);
    // The run's title appears as the subtitle, after the report's own name.
    run.title = QStringLiteral("March");
    run.briefNotes = true;
    // Chooses the three free columns after the group and the period. Entry 3 gives the contact
    // person; 0 and -1 both leave their column empty, yet the tabs remain so the columns keep
    // their places.
    run.briefData = {3, 0, -1};
    QuickValueList::choose(run, [](const QStringList &) { return QSet<QString>{QStringLiteral("Acme"), QStringLiteral("Zeta")}; });

    // The organization is printed on a group's first line and left blank below it. An end on the
    // same day shows the time alone, an end at midnight becomes "Through" the day before, equal
    // start and end read "No Duration", and a later day reads "Until". The notes keep the order in
    // which they were added.
    const QString expected = heading(QStringLiteral("March"))
                             + QStringLiteral("\tOrganization\tStart - End\tContact Person\t\t\r\n") + Rule
                             + QStringLiteral("\tAcme\t3/2/2026 9:00:00 AM - 11:00 AM\tSmith, Ann\t\t\r\n"
                                              "\t\t\tFacilities\tProjector\t\r\n"
                                              "\t\t\tCatering\tCoffee\t\r\n"
                                              "\t\t3/3/2026 9:00:00 AM Through 3/4/2026\tJones, Ann\t\t\r\n"
                                              "\t\t3/4/2026 9:00:00 AM - No Duration\tBrown, Ann\t\t\r\n")
                             + Rule + QStringLiteral("\tZeta\t3/5/2026 9:00:00 AM Until 3/6/2026 10:00:00 AM\tSmith, Ann\t\t\r\n")
                             + QStringLiteral("\r\n");
    QCOMPARE(runBrief(run), expected);
    QVERIFY(run.rows.isEmpty());
}

// Sorted by start the day becomes the group, so the first column holds the date and a rule
// separates the days.
void tst_QuickSelection::briefReportByStartTimeShowsDatesAndTimes()
{
    reserve(300, At(2026, 3, 2, 9), At(2026, 3, 2, 11), QStringLiteral("Acme"), QStringLiteral("Smith"));
    reserve(301, At(2026, 3, 2, 13), At(2026, 3, 2, 14), QStringLiteral("Acme"), QStringLiteral("Jones"));
    reserve(300, At(2026, 3, 3, 9), At(2026, 3, 5), QStringLiteral("Zeta"), QStringLiteral("Brown"));
    reserve(300, At(2026, 3, 5, 9), At(2026, 3, 6, 10), QStringLiteral("Zeta"), QStringLiteral("Smith"));
    QuickReportRun run = runOver(QuickReportRun::Brief, QuickReportRun::ByStart);
    // Entries 1, 2 and 6 give location, event name and attendees.
    run.briefData = {1, 2, 6};
    // Within one day the date is already in the first column, so the period shrinks to "09:00 AM
    // to 11:00 AM". A reservation that reaches another day keeps its full dates. Attendees were
    // not given and print as 0.
    const QString expected = heading(QString())
                             + QStringLiteral("\tDate\tStart - End\tLocation\tEvent Name\tAttendees\r\n") + Rule
                             + QStringLiteral("\tMonday, March 02, 2026\t09:00 AM to 11:00 AM\tRoom 300\tMeeting\t0\r\n"
                                              "\t\t01:00 PM to 02:00 PM\tRoom 301\tMeeting\t0\r\n")
                             + Rule
                             + QStringLiteral("\tTuesday, March 03, 2026\t3/3/2026 9:00:00 AM Through 3/4/2026\tRoom 300\tMeeting\t0\r\n")
                             + Rule
                             + QStringLiteral("\tThursday, March 05, 2026\t3/5/2026 9:00:00 AM Until 3/6/2026 10:00:00 AM\tRoom 300\tMeeting\t0\r\n")
                             + QStringLiteral("\r\n");
    QCOMPARE(runBrief(run), expected);
}

// When nothing is ticked neither the column titles nor their rule are printed, only the heading.
void tst_QuickSelection::briefReportWithNoLineIsItsHeading()
{
    reserve(300, At(2026, 3, 2, 9), At(2026, 3, 2, 11), QStringLiteral("Acme"), QStringLiteral("Smith"));
    QuickReportRun run = runOver(QuickReportRun::Brief, QuickReportRun::ByOrganization);
    // An empty set of ticks still restricts the run, so Acme is left out. This is different from
    // having no value list.
    QuickValueList::choose(run, [](const QStringList &) { return QSet<QString>(); });
    QCOMPARE(runBrief(run), heading(QString()) + QStringLiteral("\r\n"));

    // On the page as well: the heading, and no columns worked out of nothing.
    run.rows = runOver(QuickReportRun::Brief, QuickReportRun::ByOrganization).rows;
    run.unpaged = false;
    run.printerName = ReportPrinter::pdfFileName();
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Preview);
    // Not passed to the job; it collects the finished document by itself and so has to exist
    // before print() is called.
    KeptPreview preview;
    QVERIFY(BriefReport(run, &job).print().isDone());
    QCOMPARE(preview.documents.size(), 1);
    QCOMPARE(preview.documents.first().pages.size(), 1);
}

// On the page the rule over the first group is twice as heavy as the rules between later
// groups and those of the heading; a preview draws every rule a fifth as wide as the printer.
void tst_QuickSelection::briefReportRuleIsHeavyBeforeTheFirstGroupOnly()
{
    reserve(300, At(2026, 3, 2, 9), At(2026, 3, 2, 11), QStringLiteral("Acme"), QStringLiteral("Smith"));
    reserve(301, At(2026, 3, 3, 9), At(2026, 3, 3, 11), QStringLiteral("Acme"), QStringLiteral("Jones"));
    reserve(300, At(2026, 3, 5, 9), At(2026, 3, 5, 10), QStringLiteral("Zeta"), QStringLiteral("Smith"));
    // By organization the groups come as Acme, Omega, Zeta. Acme has two reservations, which shows
    // that no rule is drawn between lines of the same group.
    reserve(301, At(2026, 3, 6, 9), At(2026, 3, 6, 10), QStringLiteral("Omega"), QStringLiteral("Brown"));
    QuickReportRun run = runOver(QuickReportRun::Brief, QuickReportRun::ByOrganization);
    run.printerName = ReportPrinter::pdfFileName();
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Preview);
    KeptPreview preview;
    QVERIFY(BriefReport(run, &job).print().isDone());
    QCOMPARE(preview.documents.size(), 1);
    const PreviewDocument &document = preview.documents.first();
    QList<double> pens;
    for (const RecordedPage &page : document.pages) {
        for (const PageOp &op : page.ops) {
            // Dividing by the size of a pen pixel turns the width into whole pixels, so the
            // expected list does not depend on the preview's scale.
            if (op.kind == PageOp::Line)
                pens << op.pen / document.geometry.penPixelTwips;
        }
    }
    // The heading's four rules, then one rule before each of the three groups.
    QCOMPARE(pens, (QList<double>{1, 1, 1, 1, 2, 1, 1}));
}

// A stop ends the gathering of lines but not the report: the lines collected so far are still laid
// out and delivered.
void tst_QuickSelection::briefReportStoppedPrintsWhatItGathered()
{
    for (int day = 2; day <= 5; ++day)
        reserve(300, At(2026, 3, day, 9), At(2026, 3, day, 10), QStringLiteral("Org %1").arg(day), QStringLiteral("Smith"));
    QuickReportRun run = runOver(QuickReportRun::Brief, QuickReportRun::ByOrganization);
    int asked = 0;
    // The answers are no, no, yes. Org 2 and Org 3 are gathered, and the stop comes before Org 4.
    run.stopRequested = [&] { return ++asked > 2; };
    const QString text = runBrief(run);
    QVERIFY(text.contains(QStringLiteral("\tOrg 2\t")));
    QVERIFY(text.contains(QStringLiteral("\tOrg 3\t")));
    QVERIFY(!text.contains(QStringLiteral("\tOrg 4\t")));
}

namespace {
// Takes inches, as the layout settings do, and converts them to twips at 1440 to the inch.
// Everything else keeps the default font and offsets.
LabelLayout layout(double widthInches, double heightInches)
{
    LabelLayout l;
    l.width = widthInches * 1440;
    l.height = heightInches * 1440;
    return l;
}

// Keeps the drawing order and drops the lines, so tests can count what was written.
QList<PageOp> texts(const RecordedPage &page)
{
    QList<PageOp> ops;
    for (const PageOp &op : page.ops) {
        if (op.kind == PageOp::Text)
            ops << op;
    }
    return ops;
}

// Returns the first match, or null if the text was not drawn. The pointer refers into the page, so
// the page must outlive it, and a text that appears on several labels yields the first one.
const PageOp *find(const RecordedPage &page, const QString &text)
{
    for (const PageOp &op : page.ops) {
        if (op.kind == PageOp::Text && op.text == text)
            return &op;
    }
    return nullptr;
}
} // namespace

// The default geometry has a printable area of 11520 by 15120 twips, that is 8 by 10.5 inches.
// Columns and rows are how many whole labels fit into it.
void tst_QuickSelection::labelGrid_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("4 x 1 inches") << 4.0 << 1.0 << 2 << 10;
    // 1.1 inches are 1584 twips, and 15120 / 1584 is about 9.5. The fraction is dropped, because a
    // tenth label would run off the area.
    QTest::newRow("4 x 1.1 inches, rows truncated") << 4.0 << 1.1 << 2 << 9;
    QTest::newRow("a label as wide as the area") << 8.0 << 2.0 << 1 << 5;
}

void tst_QuickSelection::labelGrid()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, columns);
    QFETCH(int, rows);
    PageRecorder surface(PageGeometry{}, QFont());
    AttendLabels labels(layout(width, height), surface);
    QVERIFY(labels.usable().isDone());
    QCOMPARE(labels.columns(), columns);
    QCOMPARE(labels.rows(), rows);
    QCOMPARE(labels.labelsPerPage(), columns * rows);
}

// With two columns of ten rows a sheet takes 20 labels, so 25 labels fill one page and leave 5 for
// finish() to draw.
void tst_QuickSelection::labelsFillColumnsThenPages()
{
    LabelLayout l = layout(4, 1);
    // Only the description's place is set, and the checks below look for the descriptions E1 to
    // E25, which are different on every label.
    l.descriptionX = 200;
    l.descriptionY = 900;
    PageRecorder surface(PageGeometry{}, QFont());
    AttendLabels labels(l, surface);
    for (int i = 1; i <= 25; ++i) {
        labels.AddLabel(QString(), QStringLiteral("L%1").arg(i), QStringLiteral("E%1").arg(i));
        // The first page is drawn when its twentieth label comes, and the surface moves on.
        QCOMPARE(surface.pageCount(), i < 20 ? 1 : 2);
    }
    // Labels that do not fill a page stay queued and are not on the surface yet. Without finish()
    // they would be lost.
    QCOMPARE(labels.queued(), 5);
    labels.finish();
    const QList<RecordedPage> &pages = surface.pages();
    QCOMPARE(pages.size(), 2);
    // Labels 1 to 10 down the left column, 11 to 20 down the right one.
    const auto placeOf = [&](int page, int label) {
        // A missing text yields (-1, -1), which no label can have, so the comparison fails without
        // a null pointer being followed.
        const PageOp *op = find(pages.at(page), QStringLiteral("E%1").arg(label));
        return op ? QPointF(op->x, op->y) : QPointF(-1, -1);
    };
    QCOMPARE(placeOf(0, 1), QPointF(200, 900));
    // Label 10 is in row 9 of column 0: 9 * 1440 for the cell plus the offset of 900. Label 11
    // starts the next column, 5760 twips to the right and back at the top.
    QCOMPARE(placeOf(0, 10), QPointF(200, 9 * 1440 + 900));
    QCOMPARE(placeOf(0, 11), QPointF(5760 + 200, 900));
    QCOMPARE(placeOf(0, 20), QPointF(5760 + 200, 9 * 1440 + 900));
    // Labels 21 to 25 on page 2, in cells 0 to 4.
    for (int i = 21; i <= 25; ++i)
        QCOMPARE(placeOf(1, i), QPointF(200, (i - 21) * 1440 + 900));
    // Two texts per label, the last name and the description: the empty first name draws nothing.
    QCOMPARE(texts(pages.at(1)).size(), 5 * 2);
}

// Checks the second label, so that the cell's own offset of 1440 twips is part of the result and
// not just the name's offset.
void tst_QuickSelection::namesOnOneOrTwoLines()
{
    LabelLayout l = layout(4, 1);
    l.nameX = 144;
    l.nameY = 288;
    for (bool twoLines : {false, true}) {
        PageRecorder surface(PageGeometry{}, QFont());
        AttendLabels labels(l, surface);
        labels.NamesOnTwoLines = twoLines;
        labels.AddLabel(QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("Board"));
        labels.AddLabel(QStringLiteral("Bob"), QStringLiteral("Jones"), QStringLiteral("Board"));
        labels.finish();
        const RecordedPage &page = surface.pages().first();
        const PageOp *first = find(page, QStringLiteral("Bob"));
        const PageOp *last = find(page, QStringLiteral("Jones"));
        QVERIFY(first && last);
        QCOMPARE(first->x, 144.0);
        QCOMPARE(first->y, 1440.0 + 288);
        // The layout sets no font, so these are the defaults for a name: 24 points, bold, italic
        // and underlined.
        QCOMPARE(first->font.pointSize(), 24);
        QVERIFY(first->font.bold() && first->font.italic() && first->font.underline());
        // Measurements depend on the surface's current font, which by now is no longer certain to
        // be the name's. It must be set before the widths and heights below are asked for.
        surface.setFont(first->font);
        if (twoLines) {
            QCOMPARE(last->x, 144.0);
            // On two lines the last name moves down by the height of a line, measured on "XX", and
            // keeps the left edge.
            QCOMPARE(last->y, 1440.0 + 288 + surface.textHeight(QStringLiteral("XX")));
        } else {
            // On one line the gap between the names is as wide as an "X". It is measured together
            // with the first name as "BobX" and not added separately.
            QCOMPARE(last->x, 144.0 + surface.textWidth(QStringLiteral("BobX")));
            QCOMPARE(last->y, 1440.0 + 288);
        }
    }
}

// One label is enough: the grid is drawn for the whole sheet, whether a cell is filled or not.
void tst_QuickSelection::linesCoverThePrintableArea()
{
    PageRecorder surface(PageGeometry{}, QFont());
    AttendLabels labels(layout(4, 1), surface);
    labels.DrawLines = true;
    labels.AddLabel(QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("Board"));
    labels.finish();
    QList<PageOp> horizontal, vertical;
    for (const PageOp &op : surface.pages().first().ops) {
        if (op.kind != PageOp::Line)
            continue;
        (op.h == 0 ? horizontal : vertical) << op;
    }
    // Ten rows need eleven lines and two columns need three, since the outer edges are drawn too.
    QCOMPARE(horizontal.size(), 11);
    QCOMPARE(vertical.size(), 3);
    for (const PageOp &op : horizontal)
        QCOMPARE(op.w, 11520.0);
    // The vertical lines run down the whole printable height of 15120, past the last row, which
    // ends at 10 * 1440 = 14400. The half inch below it is too low for another label.
    for (const PageOp &op : vertical)
        QCOMPARE(op.h, 15120.0);
    QCOMPARE(horizontal.last().y, 14400.0);
    QCOMPARE(vertical.last().x, 11520.0);
    // Only the filled cell shows texts.
    QCOMPARE(texts(surface.pages().first()).size(), 3);
}

// Sizes may be stored with a half point but are drawn in whole points. Ties go to the even number,
// so 10.5 becomes 10 and 11.5 becomes 12; ordinary rounding would give 11 for the first.
void tst_QuickSelection::fontSizesRoundHalfToEven()
{
    LabelLayout l = layout(4, 1);
    l.nameFont.size = 10.5;
    l.descriptionFont.size = 11.5;
    l.descriptionFont.bold = false;
    PageRecorder surface(PageGeometry{}, QFont());
    AttendLabels labels(l, surface);
    labels.AddLabel(QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("Board"));
    labels.finish();
    QCOMPARE(find(surface.pages().first(), QStringLiteral("Ann"))->font.pointSize(), 10);
    QCOMPARE(find(surface.pages().first(), QStringLiteral("Board"))->font.pointSize(), 12);
    QVERIFY(!find(surface.pages().first(), QStringLiteral("Board"))->font.bold());
}

// Sizes for which no grid can be worked out: zero would mean dividing by zero, and a label larger
// than the area would give no row or column.
void tst_QuickSelection::labelThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("zero width") << 0.0 << 1.0;
    QTest::newRow("zero height") << 4.0 << 0.0;
    // 11 inches are 15840 twips, more than the 15120 available.
    QTest::newRow("taller than the page") << 4.0 << 11.0;
    // 23 inches are 33120 twips, beyond the 32767 that a signed 16-bit number holds, and far wider
    // than the sheet.
    QTest::newRow("beyond 16 bits") << 23.0 << 1.0;
}

void tst_QuickSelection::labelThatDoesNotFitIsRefused()
{
    QFETCH(double, width);
    QFETCH(double, height);
    PageRecorder surface(PageGeometry{}, QFont());
    AttendLabels labels(layout(width, height), surface);
    QVERIFY(labels.usable().isRefused());
    // Adding and finishing after a refusal must be harmless and leave the page blank.
    labels.AddLabel(QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("Board"));
    labels.finish();
    QVERIFY(surface.pages().first().ops.isEmpty());

    QuickReportRun run;
    run.type = QuickReportRun::NameBadges;
    // An empty record makes the run non-empty, so the refusal comes from the layout and not from a
    // lack of rows.
    run.rows = {QSqlRecord()};
    QVERIFY(NameBadgeReport(run, &m_printer).layOut(layout(width, height)).isRefused());
}

// Goes from reservations to drawn badges: the selection yields the people, the value list picks
// the event, and the layout places the names.
void tst_QuickSelection::badgesFollowTheValueListAndKeepNamelessFirsts()
{
    const qint64 board = reserve(300, At(2026, 3, 2, 9), At(2026, 3, 2, 11), QStringLiteral("Acme"), QStringLiteral("Smith"), QStringLiteral("Board"));
    // The attendee has an empty first name. The badge must still be printed, with the last name
    // and the event.
    addAttendee(db(), {.reservation = board, .last = QStringLiteral("Lee"), .first = QString()});
    reserve(301, At(2026, 3, 2, 9), At(2026, 3, 2, 11), QStringLiteral("Acme"), QStringLiteral("Jones"), QStringLiteral("Audit"));
    QuickReportRun run = runOver(QuickReportRun::NameBadges);
    // Two reservations and three rows: the person who reserved gets a badge as well as each
    // attendee.
    QCOMPARE(run.rows.size(), 3);
    QuickValueList::choose(run, [](const QStringList &values) {
        // For badges the list offers event names. If "Board" were not among them the empty string
        // would be ticked instead, and the texts below would not match.
        return QSet<QString>{values.contains(QStringLiteral("Board")) ? QStringLiteral("Board") : QString()};
    });
    const Result<QList<RecordedPage>> pages = NameBadgeReport(run, &m_printer).layOut(layout(4, 1));
    QVERIFY(pages.hasValue());
    QCOMPARE(pages->size(), 1);
    QStringList shown;
    for (const PageOp &op : texts(pages->first()))
        shown << op.text;
    // Sorted because the drawing order does not matter here, only which texts appear. "Board" is
    // there twice, once on each badge, and nothing of Audit is left.
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("Ann"), QStringLiteral("Board"), QStringLiteral("Board"),
                                 QStringLiteral("Lee"), QStringLiteral("Smith")}));
    QVERIFY(run.rows.isEmpty());
    QCOMPARE(NameBadgeReport::sampleName(true), QStringLiteral("FirstName\r\nLastName"));
    QCOMPARE(NameBadgeReport::sampleName(false), QStringLiteral("FirstName LastName"));
}

// The spin buttons move in steps of a tenth and work on the text of the field. An empty result
// stands for a refused step.
void tst_QuickSelection::layoutSpinRules_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("result"); // empty: refused
    QTest::newRow("4.0 up") << "4.0" << true << 8.0 << "4.1";
    QTest::newRow("4.1 down") << "4.1" << false << 0.0 << "4";
    // Adding 0.1 to 0.2 in binary floating point gives slightly more than 0.3, so this row shows
    // that the result is rounded before it becomes text.
    QTest::newRow("0.2 up") << "0.2" << true << 8.0 << "0.3";
    QTest::newRow("0.1 down") << "0.1" << false << 0.0 << "0";
    QTest::newRow("0 down refused") << "0" << false << 0.0 << "";
    // The limit itself can still be reached; the step after it is refused. The same holds for the
    // lower end, where 0 can be reached from 0.1 but not passed.
    QTest::newRow("width 7.9 up") << "7.9" << true << 8.0 << "8";
    QTest::newRow("width 8 up refused") << "8" << true << 8.0 << "";
    QTest::newRow("name x 3.9 up to the width") << "3.9" << true << 4.0 << "4";
    QTest::newRow("name y at the height refused") << "1" << true << 1.0 << "";
    QTest::newRow("name y 2 under height 10") << "2" << true << 10.0 << "2.1";
}

void tst_QuickSelection::layoutSpinRules()
{
    QFETCH(QString, value);
    QFETCH(bool, up);
    QFETCH(double, limit);
    QFETCH(QString, result);
    // Stepping down takes no limit, since its floor is zero. The limit given in the rows that go
    // down has no effect.
    const std::optional<QString> spun = up ? LabelLayoutSettings::spinUp(value, limit) : LabelLayoutSettings::spinDown(value);
    QCOMPARE(spun.value_or(QString()), result);
}

// The defaults are read before anything is stored. After that come values that are no numbers, and
// finally a font that is saved and read back.
void tst_QuickSelection::layoutStoreDefaultsAndBadValues()
{
    QCOMPARE(LabelLayoutSettings::lengthText(LabelLayoutSettings::Width), QStringLiteral("4.0"));
    QCOMPARE(LabelLayoutSettings::lengthText(LabelLayoutSettings::Height), QStringLiteral("1.0"));
    QCOMPARE(LabelLayoutSettings::lengthText(LabelLayoutSettings::NameY), QStringLiteral("0.1"));
    QCOMPARE(LabelLayoutSettings::font(LabelLayoutSettings::Name), LabelLayout::Font());
    // A label may be as high as 10 inches, whatever its present size. An offset is limited by the
    // label itself, here by its height of 1.
    QCOMPARE(LabelLayoutSettings::upperLimit(LabelLayoutSettings::Height, 4, 1), 10.0);
    QCOMPARE(LabelLayoutSettings::upperLimit(LabelLayoutSettings::DescriptionY, 4, 1), 1.0);

    // Text that is not a number must not turn into zero, which would make the label unusable; the
    // default is returned instead.
    QVERIFY(SaveSetting(QStringLiteral("DKR"), QStringLiteral("AttendeeLabels"), QStringLiteral("LabelWidth"), QStringLiteral("wide")).isDone());
    QVERIFY(SaveSetting(QStringLiteral("DKR"), QStringLiteral("AttendeeLabels"), QStringLiteral("LabelNameSize"), QStringLiteral("big")).isDone());
    QCOMPARE(LabelLayoutSettings::lengthText(LabelLayoutSettings::Width), QStringLiteral("4.0"));
    QCOMPARE(LabelLayoutSettings::font(LabelLayoutSettings::Name).size, 24.0);

    LabelLayout::Font font;
    font.face = QStringLiteral("Times New Roman");
    font.size = 10.5;
    font.bold = false;
    QVERIFY(LabelLayoutSettings::saveFont(LabelLayoutSettings::Description, font).isDone());
    QCOMPARE(LabelLayoutSettings::font(LabelLayoutSettings::Description), font);
    // The stored form is checked as well as the value read back, because other readers of the same
    // keys depend on "False" and "10.5" being written this way.
    QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("AttendeeLabels"), QStringLiteral("LabelDescriptionBold")),
             QStringLiteral("False"));
    QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("AttendeeLabels"), QStringLiteral("LabelDescriptionSize")),
             QStringLiteral("10.5"));
}

// Label sizes and offsets have different lower bounds: a width starts at a quarter inch, an offset
// at zero. Both stop at 22 inches. The rows test each bound and a value just outside it.
void tst_QuickSelection::layoutStoreIsBounded_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    const int width = LabelLayoutSettings::Width, height = LabelLayoutSettings::Height;
    const int nameX = LabelLayoutSettings::NameX, descriptionY = LabelLayoutSettings::DescriptionY;
    QTest::newRow("width of a thousandth") << width << "0.001"
                                           << "4.0";
    QTest::newRow("width just below a quarter") << width << "0.249"
                                                << "4.0";
    // The bound itself is allowed, and the text comes back as it was stored.
    QTest::newRow("width of a quarter") << width << "0.25"
                                        << "0.25";
    QTest::newRow("zero height") << height << "0"
                                 << "1.0";
    QTest::newRow("height of the sheet") << height << "22"
                                         << "22";
    QTest::newRow("height beyond the sheet") << height << "22.1"
                                             << "1.0";
    // Greater than the largest double, so it cannot be converted to a finite number and has to
    // fall back like any other bad value.
    QTest::newRow("width beyond any number") << width << "1e309"
                                             << "4.0";
    QTest::newRow("offset at the corner") << nameX << "0"
                                          << "0";
    QTest::newRow("offset before the sheet") << nameX << "-0.1"
                                             << "0.1";
    QTest::newRow("offset far beyond the sheet") << nameX << "1e12"
                                                 << "0.1";
    QTest::newRow("offset just beyond the sheet") << descriptionY << "22.5"
                                                  << "0.1";
    // The store does not compare an offset with the current label size, so 9.5 is kept although it
    // lies outside a label one inch high.
    QTest::newRow("offset beyond the label, on the sheet") << descriptionY << "9.5"
                                                           << "9.5";
    // Each ordering comparison with a NaN is false, so a check that merely looks for "too small"
    // or "too large" would let it pass.
    QTest::newRow("not a number") << descriptionY << "nan"
                                  << "0.1";
}

// A hand-edited store: values the label printer cannot use read as the key's default.
void tst_QuickSelection::layoutStoreIsBounded()
{
    QFETCH(int, length);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    const auto key = LabelLayoutSettings::Length(length);
    // Written straight to the store under the setting's own key, which goes round the spin rules
    // just as an edit by hand would.
    QVERIFY(SaveSetting(QStringLiteral("DKR"), QStringLiteral("AttendeeLabels"), LabelLayoutSettings::key(key), stored).isDone());
    QCOMPARE(LabelLayoutSettings::lengthText(key), read);
}

QTEST_MAIN(tst_QuickSelection)
#include "tst_quickselection.moc"
