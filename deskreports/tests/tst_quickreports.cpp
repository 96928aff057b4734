/*
 * Prints the notes-by-category and detailed quick reports over one small site and compares the
 * resulting text with expected text built from the same heading, row and paragraph helpers. init()
 * fills a fresh database before every test function and data row, and run() then copies a view's
 * rows into a QuickReportRun, which the test adjusts with flags, ticks or callbacks. notesOf() and
 * detailedOf() print that run through a ReportJob and return the text. Changes to the database
 * must come before run() if they are to show in its rows, and printing empties those rows, so a
 * run serves for one print.
 */
#include "DeskReportTestSupport.h"
#include "DetailedReport.h"
#include "NotesByCategoryReport.h"
#include "Progress.h"
#include "QuickReportRun.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"

namespace {
// The dialog's label and bar, written down: each call's percentage and text.
class ShownProgress : public Progress
{
public:
    // The percentage is worked out here from done and total, so a test can compare whole entries
    // such as (100, "Sending Report") without knowing how many steps the report counted.
    void showProgress(const QString &text, int done, int total) override { calls << qMakePair(percentOf(done, total), text); }
    QList<QPair<int, QString>> calls;
};
} // namespace

// The notes-by-category and detailed quick reports over a small site: groups and their
// headings, the rows of each note and reservation, costs and their totals, profiles, the
// value list, a stop in the middle and a selection that prints nothing.
class tst_QuickReports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so a test
    // may update or drop tables without affecting the next one.
    void init();
    void cleanup() { m_site.reset(); }

    void notesGroupedByCategory();
    void notesValueListLeavesCategoriesOut();
    void notesStopDeliversWhatWasPrinted();
    void notesWithNothingToPrintPrintTheHeading_data();
    void notesWithNothingToPrintPrintTheHeading();

    void detailedWithDetailsNotesAndCosts();
    void detailedLinesStandWhereTheyBelongOnThePage();
    void detailedCostsWithoutNotesStillSumTheNotes();
    void detailedCostsAtTheRangesEnd_data();
    void detailedCostsAtTheRangesEnd();
    void detailedNotesWithoutCostsPrintNoTotals();
    void detailedProfiles_data();
    void detailedProfiles();
    void detailedByStartShowsTimesUnderTheDay();
    void detailedEndWordLooksAtTheHourOnly_data();
    void detailedEndWordLooksAtTheHourOnly();
    void detailedValueListLeavesGroupsOutOfTheTotals();
    void detailedStopEndsWithTheGroupTotals();
    void detailedWithNothingToPrintPrintsTheHeading();
    void detailedFailedNoteReadEndsTheJobAndSaysSo();

private:
    using S = ReportSite;
    QuickReportRun run(QuickReportRun::Type type, const QString &view, const QString &order);
    QString notesOf(QuickReportRun &run);
    QString detailedOf(QuickReportRun &run, Outcome *outcome = nullptr);

    std::unique_ptr<ReportSite> m_site;
    // A fixed text in place of the dialog's real date line. run() puts it into the run and the
    // expected headings use the same member, so no comparison depends on the clock.
    const QString m_dateLine = QStringLiteral("Printed On: today");
};

// Builds the site the expected texts are worked out from: two rooms, one person, one organization,
// three reservations and four notes. Several values are null, empty or spelled differently on
// purpose, and changing one of them changes the expected text of several tests.
void tst_QuickReports::init()
{
    m_site = std::make_unique<ReportSite>();
    Database &db = m_site->db();
    // Amounts are whole numbers in ten-thousandths, so 100000 is $10.00 and 50000 is $5.00.
    // Budget, billed for 2 hours, therefore costs 100000 + 2 * 50000 = 200000, printed as $20.00.
    addAsset(db, {.id = 1, .name = QStringLiteral("Room A"), .maxOccupancy = 8, .more = {{QStringLiteral("CostBase"), 100000}, {QStringLiteral("CostHour"), 50000}, {QStringLiteral("CostDay"), 0}}});
    // The null base cost is what makes the detailed report leave out the RoomCost row for this
    // room, while its group total still reads $0.00.
    addAsset(db, {.id = 2, .name = QStringLiteral("Room B"), .more = {{QStringLiteral("CostBase"), QVariant()}}});
    // Lee has a record in the person table and Smith has none. Interview's contact therefore
    // prints with address and phone, Budget's with the name alone.
    addPerson(db, {.last = QStringLiteral("Lee"), .first = QStringLiteral("Bo"), .phone = QStringLiteral("555"), .more = {{QStringLiteral("Address1"), QStringLiteral("1 Main")}}});
    InsertRow(db, QStringLiteral("Organization"), {{QStringLiteral("Name"), QStringLiteral("Sales")}, {QStringLiteral("BillingCode"), QStringLiteral("S-1")}});
    // The one reservation with its contact, organization, event type, attendees and billed hours
    // all filled in, so it exercises every optional detail row.
    const qint64 budget = addReservation(db, {.asset = 1, .start = At(1999, 3, 1, 9), .end = At(1999, 3, 1, 11), .name = QStringLiteral("Budget"), .organization = QStringLiteral("Sales"), .last = QStringLiteral("Smith"), .first = QStringLiteral("Ann"), .eventType = QStringLiteral("Meeting"), .more = {{QStringLiteral("BillHours"), 2}, {QStringLiteral("Attendees"), 8}}});
    // Runs from midnight to midnight, so the end on 3/4 is printed as "Through 3/3/1999". It has
    // no names, which makes its contact and its person group the bare separator ", ".
    const qint64 offsite = addReservation(db, {.asset = 1, .start = At(1999, 3, 2), .end = At(1999, 3, 4), .name = QStringLiteral("Offsite"), .more = {{QStringLiteral("Attendees"), QVariant()}}});
    const qint64 interview = addReservation(db, {.asset = 2, .start = At(1999, 3, 1, 13), .end = At(1999, 3, 1, 14), .name = QStringLiteral("Interview"), .last = QStringLiteral("Lee"), .first = QStringLiteral("Bo"), .more = {{QStringLiteral("Attendees"), QVariant()}}});
    addNote(db, {.reservation = budget, .name = QStringLiteral("Coffee"), .category = QStringLiteral("Catering"), .text = QStringLiteral("Coffee for 8"), .cost = 25000});
    // A null cost differs from a cost of zero: the detailed report prints no Cost row under this
    // note, but prints "$0.00" under Lunch, and the sums count the null as nothing.
    addNote(db, {.reservation = budget, .name = QStringLiteral("Projector"), .category = QStringLiteral("AV"), .text = QStringLiteral("Ceiling projector"), .more = {{QStringLiteral("Cost"), QVariant()}}});
    // With no text the note gets no paragraph, so its next line follows the sub-heading directly.
    addNote(db, {.reservation = offsite, .name = QStringLiteral("Lunch"), .category = QStringLiteral("Catering"), .text = QString()});
    // The lower-case category is deliberate. It sorts together with "Catering" but is not equal to
    // it, which the grouping and value list tests depend on.
    addNote(db, {.reservation = interview, .name = QStringLiteral("Cake"), .category = QStringLiteral("catering"), .text = QStringLiteral("Chocolate")});
}

// Makes a run from all rows of a view in the given order. The rows are copied at once, so later
// changes to the database do not reach them. Sorting is the caller's duty: the reports start a new
// group whenever the value changes from one row to the next, so an order that scatters a group
// would repeat its heading.
QuickReportRun tst_QuickReports::run(QuickReportRun::Type type, const QString &view, const QString &order)
{
    QuickReportRun result;
    result.type = type;
    result.dateLine = m_dateLine;
    // The dialog's sort strings name the views' columns; here they are written out.
    for (const DbRow &row : *m_site->db().query(QStringLiteral("SELECT * FROM ") + view + QStringLiteral(" ORDER BY ") + order))
        result.rows << row.record();
    return result;
}

// The run is passed by reference because printing takes its rows away. Callers check afterwards
// that the list is empty.
QString tst_QuickReports::notesOf(QuickReportRun &run)
{
    return m_site->textOf([&](ReportJob &job) { return NotesByCategoryReport::print(job, run); });
}

// The database goes along with the run because the detailed report reads notes and profiles while
// it prints. The outcome pointer is for the test that expects the print to fail; the others leave
// it null.
QString tst_QuickReports::detailedOf(QuickReportRun &run, Outcome *outcome)
{
    return m_site->textOf([&](ReportJob &job) { return DetailedReport::print(job, run, &m_site->db()); }, outcome);
}

// Compares the whole text, so order, blank fields and headings are all fixed. The rows arrive as
// Projector, Coffee, Cake, Lunch, since Cake's start on 3/1 at 13:00 lies between Coffee's at 9:00
// and Lunch's on 3/2.
void tst_QuickReports::notesGroupedByCategory()
{
    QuickReportRun notes = run(QuickReportRun::NotesByCategory, QStringLiteral("NoteReport"), QStringLiteral("NoteCategory, Start"));
    ShownProgress shown;
    notes.progress = &shown;
    const QString text = notesOf(notes);
    const QList<QPair<int, QString>> &progress = shown.calls;
    // Builds the block expected for one note. Rows with an empty value are still expected with
    // their labels, as in Cake's Organization row; an empty body, by contrast, adds no paragraph
    // at all.
    const auto note = [](const QString &name, const QString &period, const QString &location, const QString &attendees,
                         const QString &contact, const QString &organization, const QString &type, const QString &body) {
        return S::sub(name) + S::row({QStringLiteral("Duration"), period})
               + S::row({QStringLiteral("Location"), location, QStringLiteral("Attendees"), attendees})
               + S::row({QStringLiteral("Contact Person"), contact})
               + S::row({QStringLiteral("Organization"), organization, QStringLiteral("EventType"), type})
               + (body.isEmpty() ? QString() : S::para(body));
    };
    const QString title = QStringLiteral("Notes by Category");
    // The rows come sorted without regard to case, then by start; a category is compared
    // exactly, so "catering" between two "Catering" notes gets headings of its own.
    const QString expected = S::heading(title, QStringLiteral("AV"), m_dateLine)
                             + note(QStringLiteral("Projector"), QStringLiteral("3/1/1999 9:00:00 AM Until 11:00 AM"), QStringLiteral("Room A"), QStringLiteral("8"),
                                    QStringLiteral("Smith, Ann"), QStringLiteral("Sales"), QStringLiteral("Meeting"), QStringLiteral("Ceiling projector"))
                             + S::heading(title, QStringLiteral("Catering"), m_dateLine)
                             + note(QStringLiteral("Coffee"), QStringLiteral("3/1/1999 9:00:00 AM Until 11:00 AM"), QStringLiteral("Room A"), QStringLiteral("8"),
                                    QStringLiteral("Smith, Ann"), QStringLiteral("Sales"), QStringLiteral("Meeting"), QStringLiteral("Coffee for 8"))
                             + S::heading(title, QStringLiteral("catering"), m_dateLine)
                             + note(QStringLiteral("Cake"), QStringLiteral("3/1/1999 1:00:00 PM Until 02:00 PM"), QStringLiteral("Room B"), QString(),
                                    QStringLiteral("Lee, Bo"), QString(), QString(), QStringLiteral("Chocolate"))
                             + S::heading(title, QStringLiteral("Catering"), m_dateLine)
                             + note(QStringLiteral("Lunch"), QStringLiteral("3/2/1999 Through 3/3/1999"), QStringLiteral("Room A"), QString(),
                                    QStringLiteral(", "), QString(), QString(), QString());
    QCOMPARE(text, expected + QStringLiteral("\r\n"));
    // The rows are used up by printing, so the same run cannot be printed twice without filling it
    // again.
    QVERIFY(notes.rows.isEmpty());
    // The bar starts at 0 with an empty label and ends at 100 while the finished report is being
    // sent. The steps in between are left open so that their number may change.
    QCOMPARE(progress.first(), qMakePair(0, QString()));
    QCOMPARE(progress.last(), qMakePair(100, QStringLiteral("Sending Report")));
}

// Ticks are looked up by exact spelling, so "catering" can be off while "Catering" is on. Cake
// then drops out although it differs from its neighbours by letter case alone.
void tst_QuickReports::notesValueListLeavesCategoriesOut()
{
    QuickReportRun notes = run(QuickReportRun::NotesByCategory, QStringLiteral("NoteReport"), QStringLiteral("NoteCategory, Start"));
    notes.valuesRestricted = true;
    notes.tickedByKey = {{QStringLiteral("AV"), false}, {QStringLiteral("Catering"), true}, {QStringLiteral("catering"), false}};
    const QString text = notesOf(notes);
    QVERIFY(!text.contains(QStringLiteral("\tAV\r\n")));
    QVERIFY(!text.contains(QStringLiteral("Projector")));
    QVERIFY(!text.contains(QStringLiteral("Cake")));
    // One heading covers both Coffee and Lunch. The skipped Cake row between them must not count
    // as a change of group, or "Catering" would be headed a second time.
    QCOMPARE(text.count(QStringLiteral("Notes by Category\t")), 1);
    QVERIFY(text.contains(QStringLiteral("Notes by Category\tCatering\r\n")));
    QVERIFY(text.contains(QStringLiteral("Coffee")));
    QVERIFY(text.contains(QStringLiteral("Lunch")));
}

// A stop is not a failure: whatever was printed before it is still delivered.
void tst_QuickReports::notesStopDeliversWhatWasPrinted()
{
    QuickReportRun notes = run(QuickReportRun::NotesByCategory, QStringLiteral("NoteReport"), QStringLiteral("NoteCategory, Start"));
    int asked = 0;
    // The question comes once before each note. The answers are no, no, yes, so Projector and
    // Coffee are printed and the job ends before Cake.
    notes.stopRequested = [&] { return ++asked > 2; };
    const QString text = notesOf(notes);
    QVERIFY(text.contains(QStringLiteral("Projector")));
    QVERIFY(text.contains(QStringLiteral("Coffee")));
    QVERIFY(!text.contains(QStringLiteral("Lunch")));
    QVERIFY(!text.contains(QStringLiteral("Cake")));
    // Exactly three questions for four rows: after the yes the report does not ask again.
    QCOMPARE(asked, 3);
}

// Two ways to end up with no line: an empty row list, and rows that the value list excludes
// altogether.
void tst_QuickReports::notesWithNothingToPrintPrintTheHeading_data()
{
    QTest::addColumn<bool>("noRows");
    QTest::newRow("no rows") << true;
    QTest::newRow("every category unticked") << false;
}

void tst_QuickReports::notesWithNothingToPrintPrintTheHeading()
{
    QFETCH(bool, noRows);
    QuickReportRun notes = run(QuickReportRun::NotesByCategory, QStringLiteral("NoteReport"), QStringLiteral("NoteCategory, Start"));
    if (noRows)
        notes.rows.clear();
    // In the second case the run is restricted while its tick map stays empty. A value that is
    // missing from the map counts as unticked, so every category is left out.
    notes.valuesRestricted = !noRows;
    ShownProgress shown;
    notes.progress = &shown;
    const QString text = notesOf(notes);
    // The heading is normally printed when a group begins. With no group it is printed once with
    // an empty subtitle, so the user gets a page that says which report it was.
    QCOMPARE(text, S::heading(QStringLiteral("Notes by Category"), QString(), m_dateLine) + QStringLiteral("\r\n"));
    // The progress bar must reach its end even when no row moved it forward.
    QCOMPARE(shown.calls.last().first, 100);
}

// Switches on details, notes and costs together and compares the complete text, which fixes the
// order inside a reservation: its line, the details, the notes, then the costs.
void tst_QuickReports::detailedWithDetailsNotesAndCosts()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    detailed.includeNotes = true;
    detailed.includeDetails = true;
    const QString text = detailedOf(detailed);
    const QString title = QStringLiteral("Detailed Report");
    // Room A's totals add up its reservations: rooms 20.00 + 10.00 = 30.00, notes 2.50 + 0.00 =
    // 2.50, together 32.50. They start again from zero for Room B. Offsite has no detail rows
    // because its fields are empty, and Projector has no Cost row because its cost is null.
    const QString expected = S::heading(title, QStringLiteral("Room A"), m_dateLine) + S::sub(QStringLiteral("Budget: 3/1/1999 9:00:00 AM Until 11:00 AM in Room A"))
                             + S::row({QStringLiteral("EventType"), QStringLiteral("Meeting")}) + S::row({QStringLiteral("Contact Person"), QStringLiteral("Smith, Ann")})
                             + S::row({QStringLiteral("Organization"), QStringLiteral("Sales")}) + S::row({QStringLiteral("Attendees"), QStringLiteral("8")})
                             + S::sub(QStringLiteral("Catering: Coffee")) + S::para(QStringLiteral("Coffee for 8")) + S::row({QStringLiteral("Cost"), QStringLiteral("$2.50")})
                             + S::sub(QStringLiteral("AV: Projector")) + S::para(QStringLiteral("Ceiling projector"))
                             + S::sub(QStringLiteral("Costs")) + S::row({QStringLiteral("RoomCost"), QStringLiteral("$20.00")})
                             + S::row({QStringLiteral("Note Cost"), QStringLiteral("$2.50")}) + S::row({QStringLiteral("Total Cost"), QStringLiteral("$22.50")})
                             + S::sub(QStringLiteral("Offsite: 3/2/1999 Through 3/3/1999 in Room A"))
                             + S::sub(QStringLiteral("Catering: Lunch")) + S::row({QStringLiteral("Cost"), QStringLiteral("$0.00")})
                             + S::sub(QStringLiteral("Costs")) + S::row({QStringLiteral("RoomCost"), QStringLiteral("$10.00")})
                             + S::row({QStringLiteral("Note Cost"), QStringLiteral("$0.00")}) + S::row({QStringLiteral("Total Cost"), QStringLiteral("$10.00")})
                             + S::sub(QStringLiteral("Total Costs")) + S::row({QStringLiteral("Total Room Cost"), QStringLiteral("$30.00")})
                             + S::row({QStringLiteral("Total Note Cost"), QStringLiteral("$2.50")}) + S::row({QStringLiteral("Total Cost"), QStringLiteral("$32.50")})
                             + S::heading(title, QStringLiteral("Room B"), m_dateLine) + S::sub(QStringLiteral("Interview: 3/1/1999 1:00:00 PM Until 02:00 PM in Room B"))
                             + S::row({QStringLiteral("Contact Person"), QStringLiteral("Lee, Bo")}) + S::row({QString(), QStringLiteral("1 Main")})
                             + S::row({QStringLiteral("Phone"), QStringLiteral("555 ext. ")})
                             + S::sub(QStringLiteral("catering: Cake")) + S::para(QStringLiteral("Chocolate")) + S::row({QStringLiteral("Cost"), QStringLiteral("$0.00")})
                             + S::sub(QStringLiteral("Costs")) + S::row({QStringLiteral("Note Cost"), QStringLiteral("$0.00")})
                             + S::sub(QStringLiteral("Total Costs")) + S::row({QStringLiteral("Total Room Cost"), QStringLiteral("$0.00")})
                             + S::row({QStringLiteral("Total Note Cost"), QStringLiteral("$0.00")}) + S::row({QStringLiteral("Total Cost"), QStringLiteral("$0.00")});
    QCOMPARE(text, expected + QStringLiteral("\r\n"));
    QVERIFY(detailed.rows.isEmpty());
}

void tst_QuickReports::detailedLinesStandWhereTheyBelongOnThePage()
{
    // The reservation line at a tenth of the page's width, the notes' and the costs'
    // sub-headings at a fifth of its printable width.
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    detailed.includeNotes = true;
    // The preview is not handed to the job; the delivered document turns up in its list by itself.
    // It therefore has to exist before the job prints.
    KeptPreview preview;
    ReportJob job(&m_site->printer());
    job.setDatabase(&m_site->db());
    job.SetOutputMode(ReportJob::Preview);
    // textOf() is bypassed here because it returns plain text, while this test needs the drawing
    // operations with their positions. The job is set up by hand instead, with the output mode
    // chosen before the job begins.
    job.BeginPrintJob();
    QVERIFY(DetailedReport::print(job, detailed, &m_site->db()).isDone());
    QCOMPARE(preview.documents.size(), 1);
    const PreviewDocument &document = preview.documents.first();
    // Keyed by text, so a text printed several times, such as "Costs" under each reservation,
    // keeps the position of its last appearance.
    QHash<QString, double> xOf;
    for (const RecordedPage &page : document.pages) {
        for (const PageOp &op : page.ops) {
            if (op.kind == PageOp::Text)
                xOf.insert(op.text, op.x);
        }
    }
    QVERIFY(xOf.contains(QStringLiteral("Budget: 3/1/1999 9:00:00 AM Until 11:00 AM in Room A")));
    // The reservation line is measured against the full page width and the sub-headings below
    // against scaleWidth. The two are different fields of the geometry and must not be exchanged.
    QCOMPARE(xOf.value(QStringLiteral("Budget: 3/1/1999 9:00:00 AM Until 11:00 AM in Room A")), document.geometry.width / 10);
    QCOMPARE(xOf.value(QStringLiteral("Catering: Coffee")), document.geometry.scaleWidth / 5);
    QCOMPARE(xOf.value(QStringLiteral("Costs")), document.geometry.scaleWidth / 5);
    QCOMPARE(xOf.value(QStringLiteral("Total Costs")), 0.0);
}

// Leaving the notes out hides their text but not their money: the notes still have to be read so
// that their costs can be summed.
void tst_QuickReports::detailedCostsWithoutNotesStillSumTheNotes()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    const QString text = detailedOf(detailed);
    QVERIFY(!text.contains(QStringLiteral("Coffee")));
    // The tabs on both sides restrict the search to a note's own Cost row. Without them the "Note
    // Cost" and "Total Cost" rows, which belong here, would match too.
    QVERIFY(!text.contains(QStringLiteral("\tCost\t")));
    QVERIFY(text.contains(S::row({QStringLiteral("Note Cost"), QStringLiteral("$2.50")})));
    QVERIFY(text.contains(S::row({QStringLiteral("Total Note Cost"), QStringLiteral("$2.50")})));
    QVERIFY(!text.contains(QStringLiteral("EventType")));
}

// The costs of Room A's group at the ends of what an amount holds: each sum, a room's cost
// (its base cost plus its hourly cost times the hours billed) and the group's totals are
// exact up to them and told as too large or too small past them, never wrapped round,
// clamped to the end or left out.
void tst_QuickReports::detailedCostsAtTheRangesEnd_data()
{
    QTest::addColumn<qint64>("base");        // Room A's base cost
    QTest::addColumn<qint64>("hourly");      // and its hourly cost; Budget bills 2 hours, Offsite none
    QTest::addColumn<QVariantList>("notes"); // the costs of Budget's two notes
    QTest::addColumn<QStringList>("budget"); // Budget's room, note and total cost
    QTest::addColumn<QStringList>("group");  // the group's total room, note and total cost
    // These texts take the place of an amount in its row. The row itself stays, so the reader sees
    // that a sum exists but cannot be shown.
    const QString large = QStringLiteral("The amount is too large to be shown.");
    const QString small = QStringLiteral("The amount is too small to be shown.");
    // The largest 64-bit value, 9223372036854775807 ten-thousandths, rounded to cents.
    const QString largest = QStringLiteral("$922,337,203,685,477.58");
    // 6000000000000000000 fits by itself, but twice that exceeds 9223372036854775807. The room
    // cost is unaffected and stays at $20.00, while every sum that includes the notes is too
    // large.
    QTest::newRow("two notes of 600000000000000")
        << qint64(100000) << qint64(50000) << QVariantList{Q_INT64_C(6000000000000000000), Q_INT64_C(6000000000000000000)}
        << QStringList{"$20.00", large, large} << QStringList{"$30.00", large, large};
    QTest::newRow("two notes below the range")
        << qint64(100000) << qint64(50000) << QVariantList{Q_INT64_C(-6000000000000000000), Q_INT64_C(-6000000000000000000)}
        << QStringList{"$20.00", small, small} << QStringList{"$30.00", small, small};
    // 9223372036854275807 + 500000 is exactly 9223372036854775807, so the note sum still fits.
    // Adding the room's 200000 goes past the end, so the total does not.
    QTest::newRow("notes to the largest") << qint64(100000) << qint64(50000)
                                          << QVariantList{Q_INT64_C(9223372036854275807), 500000}
                                          << QStringList{"$20.00", largest, large} << QStringList{"$30.00", largest, large};
    // 2 * 4611686018427387903 is one below the largest value, and the note's single unit brings
    // the total to exactly the largest. That unit alone is too small to show and prints as $0.00.
    QTest::newRow("a room's cost to the largest")
        << qint64(0) << Q_INT64_C(4611686018427387903) << QVariantList{1, QVariant()} << QStringList{largest, "$0.00", largest}
        << QStringList{largest, "$0.00", largest};
    // Here the product overflows before anything is added: 2 * 5000000000000000000 is beyond the
    // range. Offsite bills no hours and its room cost fits, but the group total must still report
    // the overflow from Budget.
    QTest::newRow("a room's cost past the range") << qint64(100000) << Q_INT64_C(5000000000000000000)
                                                  << QVariantList{25000, QVariant()} << QStringList{large, "$2.50", large}
                                                  << QStringList{large, "$2.50", large};
    QTest::newRow("a room's cost below the range") << qint64(100000) << Q_INT64_C(-5000000000000000000)
                                                   << QVariantList{25000, QVariant()} << QStringList{small, "$2.50", small}
                                                   << QStringList{small, "$2.50", small};
    // Each reservation's room cost fits at 5000000000000000000, and the sum of the two does not.
    // Budget therefore shows plain amounts while the group's room and grand totals are too large.
    QTest::newRow("the group's room total past the range")
        << Q_INT64_C(5000000000000000000) << qint64(0) << QVariantList{25000, QVariant()}
        << QStringList{"$500,000,000,000,000.00", "$2.50", "$500,000,000,000,002.50"} << QStringList{large, "$2.50", large};
}

// Changes the costs of Room A and of Budget's two notes, prints without the notes and looks for
// the two cost blocks in the places where they belong.
void tst_QuickReports::detailedCostsAtTheRangesEnd()
{
    QFETCH(qint64, base);
    QFETCH(qint64, hourly);
    QFETCH(QVariantList, notes);
    QFETCH(QStringList, budget);
    QFETCH(QStringList, group);
    Database &db = m_site->db();
    // The updates have to precede run(), which copies the rows out of the view as they are at that
    // moment.
    QVERIFY(db.execute(QStringLiteral("UPDATE Asset SET CostBase = :base, CostHour = :hourly WHERE AssetID = 1"),
                       {{QStringLiteral("base"), base}, {QStringLiteral("hourly"), hourly}}));
    for (const auto &[name, cost] : {std::pair{"Coffee", notes.at(0)}, std::pair{"Projector", notes.at(1)}})
        QVERIFY(db.execute(QStringLiteral("UPDATE \"Note\" SET Cost = :cost WHERE Name = :name"),
                           {{QStringLiteral("cost"), cost}, {QStringLiteral("name"), QString::fromLatin1(name)}}));
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    const QString text = detailedOf(detailed);
    const QString costs = S::sub(QStringLiteral("Costs")) + S::row({QStringLiteral("RoomCost"), budget.at(0)})
                          + S::row({QStringLiteral("Note Cost"), budget.at(1)}) + S::row({QStringLiteral("Total Cost"), budget.at(2)});
    const QString totals = S::sub(QStringLiteral("Total Costs")) + S::row({QStringLiteral("Total Room Cost"), group.at(0)})
                           + S::row({QStringLiteral("Total Note Cost"), group.at(1)}) + S::row({QStringLiteral("Total Cost"), group.at(2)});
    // Offsite has a cost block with the same labels, so Budget's block is accepted only between
    // the two reservation lines.
    const qsizetype budgetAt = text.indexOf(QStringLiteral("Budget: "));
    const qsizetype offsiteAt = text.indexOf(QStringLiteral("Offsite: "));
    QVERIFY2(budgetAt >= 0 && text.indexOf(costs, budgetAt) > budgetAt && text.indexOf(costs, budgetAt) < offsiteAt,
             qPrintable(text));
    // The totals must come after Room A's last reservation and before Room B is first mentioned,
    // otherwise Room B's totals could be taken for Room A's.
    const qsizetype totalsAt = text.indexOf(totals, offsiteAt);
    QVERIFY2(totalsAt > offsiteAt && totalsAt < text.indexOf(QStringLiteral("Room B")), qPrintable(text));
}

// A note's own cost belongs to the note and is printed with it. The includeCost flag governs the
// blocks that sum up.
void tst_QuickReports::detailedNotesWithoutCostsPrintNoTotals()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeNotes = true;
    const QString text = detailedOf(detailed);
    QVERIFY(text.contains(S::sub(QStringLiteral("Catering: Coffee")) + S::para(QStringLiteral("Coffee for 8"))
                          + S::row({QStringLiteral("Cost"), QStringLiteral("$2.50")})));
    QVERIFY(!text.contains(QStringLiteral("Costs")));
    QVERIFY(!text.contains(QStringLiteral("Total")));
}

// The sort decides which profile, if any, follows a group heading. Each order must match its sort
// so that the groups stay together. The expected text is one unbroken stretch of the report, so a
// profile in the wrong place breaks the match.
void tst_QuickReports::detailedProfiles_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("expected");
    const QString title = QStringLiteral("Detailed Report");
    // NoSort groups by asset, as the heading "Room A" shows, and so prints the asset's profile.
    QTest::newRow("no sort: by asset")
        << int(QuickReportRun::NoSort) << QStringLiteral("\"Asset.Name\", Start")
        << S::heading(title, QStringLiteral("Room A"), m_dateLine) + S::sub(QStringLiteral("Asset Profile"))
               + S::row({QStringLiteral("Max. Occupancy"), QStringLiteral("8")})
               + S::row({QStringLiteral("Room Cost"), QStringLiteral("10 plus 0/Day or 5/0 Minutes")})
               + S::sub(QStringLiteral("Budget: 3/1/1999 9:00:00 AM Until 11:00 AM in Room A"));
    // Sorted by last name, the reservation without names comes first. Its group has no matching
    // person, and the profile says so instead of being left out. Lee's group follows directly with
    // address and phone.
    QTest::newRow("person: a reservation without names groups under \", \"")
        << int(QuickReportRun::ByPerson) << QStringLiteral("LastName, FirstName, Start")
        << S::heading(title, QStringLiteral(", "), m_dateLine) + S::sub(QStringLiteral("Person Profile"))
               + S::para(QStringLiteral("Person Record Not Found")) + S::sub(QStringLiteral("Offsite: 3/2/1999 Through 3/3/1999 in Room A"))
               + S::heading(title, QStringLiteral("Lee, Bo"), m_dateLine) + S::sub(QStringLiteral("Person Profile"))
               + S::row({QString(), QStringLiteral("1 Main")}) + S::row({QStringLiteral("Phone"), QStringLiteral("555 ext. ")})
               + S::sub(QStringLiteral("Interview: 3/1/1999 1:00:00 PM Until 02:00 PM in Room B"));
    QTest::newRow("organization")
        << int(QuickReportRun::ByOrganization) << QStringLiteral("Organization, Start")
        << S::heading(title, QStringLiteral("Sales"), m_dateLine) + S::sub(QStringLiteral("Organization Profile"))
               + S::row({QStringLiteral("Billing Code"), QStringLiteral("S-1")})
               + S::sub(QStringLiteral("Budget: 3/1/1999 9:00:00 AM Until 11:00 AM in Room A"));
    // There is no profile for an event name although the flag is set: the reservation line follows
    // the heading at once, and the next heading follows that line.
    QTest::newRow("event name: none")
        << int(QuickReportRun::ByEventName) << QStringLiteral("\"Reservation.Name\", Start")
        << S::heading(title, QStringLiteral("Budget"), m_dateLine) + S::sub(QStringLiteral("Budget: 3/1/1999 9:00:00 AM Until 11:00 AM in Room A"))
               + S::heading(title, QStringLiteral("Interview"), m_dateLine);
}

void tst_QuickReports::detailedProfiles()
{
    QFETCH(int, sort);
    QFETCH(QString, order);
    QFETCH(QString, expected);
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), order);
    detailed.sort = QuickReportRun::Sort(sort);
    detailed.includeProfile = true;
    const QString text = detailedOf(detailed);
    // Names and order come from the data row. On a mismatch the whole report is shown, since a
    // failed search by itself does not tell what was printed instead.
    QVERIFY2(text.contains(expected), qPrintable(text));
}

// Under a day's heading the date would be repeated in each line, so reservations that end on the
// same day show times alone. Offsite spans several days and keeps its full dates.
void tst_QuickReports::detailedByStartShowsTimesUnderTheDay()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("Start"));
    detailed.sort = QuickReportRun::ByStart;
    const QString title = QStringLiteral("Detailed Report");
    const QString text = detailedOf(detailed);
    QCOMPARE(text, S::heading(title, QStringLiteral("Monday, March 01, 1999"), m_dateLine)
                       + S::sub(QStringLiteral("Budget: 09:00 AM Until 11:00 AM in Room A"))
                       + S::sub(QStringLiteral("Interview: 01:00 PM Until 02:00 PM in Room B"))
                       + S::heading(title, QStringLiteral("Tuesday, March 02, 1999"), m_dateLine)
                       + S::sub(QStringLiteral("Offsite: 3/2/1999 Through 3/3/1999 in Room A")) + QStringLiteral("\r\n"));
}

void tst_QuickReports::detailedEndWordLooksAtTheHourOnly_data()
{
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("line");
    // With an end hour of 0 the day before is named, and midnight itself prints no time. At 00:30
    // the hour is still 0, so the line reads "Through 3/3/1999 12:30:00 AM"; at 1:00 it switches
    // to "Until" and the real date.
    QTest::newRow("midnight") << At(1999, 3, 4) << QStringLiteral("Offsite: 3/2/1999 Through 3/3/1999 in Room A");
    QTest::newRow("half past midnight") << At(1999, 3, 4, 0, 30) << QStringLiteral("Offsite: 3/2/1999 Through 3/3/1999 12:30:00 AM in Room A");
    QTest::newRow("one o'clock") << At(1999, 3, 4, 1) << QStringLiteral("Offsite: 3/2/1999 Until 3/4/1999 1:00:00 AM in Room A");
}

// Only the hour of the end counts: an end at 00:30 of a later day reads "Through" the day before,
// at 00:30.
void tst_QuickReports::detailedEndWordLooksAtTheHourOnly()
{
    QFETCH(QDateTime, end);
    QFETCH(QString, line);
    // The end is changed before run(), because the line is built from the copied row.
    QVERIFY(m_site->db().execute(QStringLiteral("UPDATE Reservation SET \"End\" = :end WHERE Name = 'Offsite'"), {{QStringLiteral("end"), end}}));
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    const QString text = detailedOf(detailed);
    QVERIFY2(text.contains(S::sub(line)), qPrintable(text));
}

// A group that is left out must vanish completely, including from the sums. Room A's $30.00 and
// $2.50 must not be carried into the totals of Room B.
void tst_QuickReports::detailedValueListLeavesGroupsOutOfTheTotals()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    detailed.valuesRestricted = true;
    detailed.tickedByKey = {{QStringLiteral("Room A"), false}, {QStringLiteral("Room B"), true}};
    const QString text = detailedOf(detailed);
    // The room's name also stands at the end of each reservation line, so this rules out stray
    // lines as well as the heading.
    QVERIFY(!text.contains(QStringLiteral("Room A")));
    QCOMPARE(text.count(QStringLiteral("Detailed Report\t")), 1);
    QVERIFY(text.contains(QStringLiteral("Detailed Report\tRoom B\r\n")));
    QVERIFY(text.contains(S::row({QStringLiteral("Total Room Cost"), QStringLiteral("$0.00")})));
}

// A stop inside a group still closes the group, so the printed costs are followed by their sum.
void tst_QuickReports::detailedStopEndsWithTheGroupTotals()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    int asked = 0;
    // The answers are no, then yes: Budget is printed and Offsite is not.
    detailed.stopRequested = [&] { return ++asked > 1; };
    const QString text = detailedOf(detailed);
    QVERIFY(text.contains(QStringLiteral("Budget")));
    QVERIFY(!text.contains(QStringLiteral("Offsite")));
    // The totals cover what was printed, $20.00 for the room and not the $30.00 of the complete
    // group, and nothing comes after them, not even Room B's heading.
    QVERIFY(text.endsWith(S::sub(QStringLiteral("Total Costs")) + S::row({QStringLiteral("Total Room Cost"), QStringLiteral("$20.00")})
                          + S::row({QStringLiteral("Total Note Cost"), QStringLiteral("$2.50")})
                          + S::row({QStringLiteral("Total Cost"), QStringLiteral("$22.50")}) + QStringLiteral("\r\n")));
}

void tst_QuickReports::detailedWithNothingToPrintPrintsTheHeading()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeCost = true;
    // Restricted with an empty tick map, so both rooms count as unticked.
    detailed.valuesRestricted = true;
    const QString text = detailedOf(detailed);
    // No group began: no totals either.
    QCOMPARE(text, S::heading(QStringLiteral("Detailed Report"), QString(), m_dateLine) + QStringLiteral("\r\n"));
}

// A failed read in the middle of the report ends the job as failed, but what was already printed
// is still delivered, and the user is told once.
void tst_QuickReports::detailedFailedNoteReadEndsTheJobAndSaysSo()
{
    QuickReportRun detailed = run(QuickReportRun::Detailed, QStringLiteral("ReservationReport"), QStringLiteral("\"Asset.Name\", Start"));
    detailed.includeNotes = true;
    // The reservation rows were copied by run() before this point, so the report can begin. View
    // and table both go, so reading the notes fails whichever of them is used.
    QVERIFY(m_site->db().execute(QStringLiteral("DROP VIEW NoteReport")));
    QVERIFY(m_site->db().execute(QStringLiteral("DROP TABLE \"Note\"")));
    ScriptedPrompt prompt;
    // The message must mention "Note" and is answered with Ignore. The script has to be in place
    // before printing, or nothing would answer the box.
    prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Note"));
    Outcome outcome;
    const QString text = detailedOf(detailed, &outcome);
    QVERIFY(outcome.isFailed());
    // The heading and the line of the first reservation were printed and delivered.
    QVERIFY(text.contains(QStringLiteral("Budget: ")));
    QVERIFY(!text.contains(QStringLiteral("Offsite")));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    // Shown once, in the database's box.
    QCOMPARE(prompt.records().size(), 1);
    QCOMPARE(prompt.records().first().title, QStringLiteral("Database Error"));
    // The rows are given up after a failure just as after a completed print.
    QVERIFY(detailed.rows.isEmpty());
}

// Supplies main() and runs the slots. The class with Q_OBJECT is defined in this source file, so
// its generated moc code has to be included after it.
QTEST_MAIN(tst_QuickReports)
#include "tst_quickreports.moc"
