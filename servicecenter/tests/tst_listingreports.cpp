/*
 * Runs the three listing reports against a small seeded database and compares the printed text
 * with exact expected lines, tabs and rules included. A fresh site holding database, print job,
 * report state and printer is seeded before each test. Small helpers build one report over those
 * shared parts, run it through the site and hand back its lines; another helper cuts the heading
 * off. The last two tests put the job in preview mode instead and check the recorded drawing
 * operations for position and overlap. Since the expected rows come straight from the seeded data,
 * changing a seeded row affects several tests at once.
 */
#include "DirectoryReport.h"
#include "ExceptionReport.h"
#include "OccupantReport.h"
#include "GuiMisc.h"
#include "PageRecorder.h"
#include "ServiceReportSite.h"

#include <map>

// The five-column listings: occupant (by location), directory (by person) and exception
// reports, on a small site with the clock on Friday 6 March 2026, so that the next working
// day of these reports is Monday 9 March alone.
class tst_ListingReports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a test may
    // delete rows or switch the output mode without affecting the next one.
    void init();
    // Runs after a failed test too. Some tests leave a lambda in the state that refers to their
    // own local variables; destroying the site here drops it before another report can call it.
    void cleanup() { m_site.reset(); }

    void occupantListsEachLocationOnce();
    // A slot ending in _data fills the table for the slot of the same name without that ending. Qt
    // Test runs the latter once for each row.
    void occupantOptions_data();
    void occupantOptions();
    void occupantCancelPrintsNothing();
    void directoryListsEachPersonOnce();
    void directoryPrefixIsTrimmed_data();
    void directoryPrefixIsTrimmed();
    void directoryCancelPrintsWhatWasGathered();
    void exceptionOutsideSpaceTypeAndArea();
    void exceptionNotCheckedIn_data();
    void exceptionNotCheckedIn();
    void emptyListingsPrintHeadingAndCaptions();
    void previewSharesTheWidthByTheWidestTexts();
    void directoryNeverPrintsTextOverText_data();
    void directoryNeverPrintsTextOverText();

private:
    // In these three helpers commandLine is the prefix that location names must start with; empty
    // means every location qualifies.
    QStringList occupant(const OccupantReport::Options &options, const QString &commandLine = {});
    QStringList directory(const DirectoryReport::Options &options, const QString &commandLine = {});
    QStringList exceptions(ExceptionReport::Type type, bool excludeConference = false, const QString &commandLine = {});
    // The table rows of a listing: its lines after the heading, without the final empty ones.
    static QStringList body(const QStringList &lines);

    std::unique_ptr<ServiceReportSite> m_site;
};

void tst_ListingReports::init()
{
    m_site = std::make_unique<ServiceReportSite>();
    // A failing check returns from init at once, and Qt Test then skips the test function, so no
    // test goes on with a half-seeded site.
    QVERIFY(m_site->isValid());
    Database &db = *m_site->db;
    addAsset(db, {.id = 101, .name = "A101"});
    addAsset(db, {.id = 102, .name = "B102"});
    addAsset(db, {.id = 103, .name = "B103"});
    // 104 and 105 differ in the case of their first letter. Both are reserved on the Monday, yet
    // only "unused 105" appears in the expected listings, so the exclusion of unused locations
    // depends on letter case.
    addAsset(db, {.id = 104, .name = "Unused 104"});
    addAsset(db, {.id = 105, .name = "unused 105"});
    // Not a location: its Monday reservation below must not show up in any listing.
    addAsset(db, {.id = 106, .name = "Copier", .location = false});
    addAsset(db, {.id = 107, .name = "C107"});
    // The ids matter here, not only the names. When conference rooms are excluded, the expected
    // result keeps 257 and drops 256 along with the lower ids, so these two must not be
    // renumbered.
    addAsset(db, {.id = 256, .name = "D256"});
    addAsset(db, {.id = 257, .name = "D257"});
    // A101 is the one location given a space type and an area. B102 and C107 have neither, which
    // is why their occupants count as outside in the exception reports.
    addAssetEventType(db, 101, "Office");
    addAssetArea(db, 101, "North");
    addPerson(db, {.last = "Smith", .first = "Anna", .organization = "Acme", .eventType = "Office", .area = "North", .phone = "555-1000", .more = {{"Extension", "1000"}}});
    // Brown has a person record without phone or extension, which prints as " ex. " alone. Lee,
    // further down, has reservations but no person record, and there the phone column stays empty.
    addPerson(db, {.last = "Brown", .first = "Bob", .eventType = "Lab"});
    addPerson(db, {.last = "Young", .first = "Cy", .eventType = "Office"});

    addReservation(db, {.asset = 101, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 17), .organization = "Acme", .last = "Smith", .first = "Anna", .eventType = "Office"});
    // The end is exclusive: midnight of 10 March prints as "Through 3/9/2026". This row, with
    // SLockStart set to 1, is also absent from the expected reservations not checked in.
    addReservation(db, {.asset = 101, .start = At(2026, 3, 9, 18), .end = At(2026, 3, 10), .last = "Brown", .first = "Bob", .eventType = "Meeting", .more = {{"SLockStart", 1}}});
    // Started long before the Monday but still covers it, so it is listed, with "Permanent" in
    // place of the 2099 end. Its early start also makes it the first of Smith's reservations.
    addReservation(db, {.asset = 102, .start = At(2026, 1, 1), .end = At(2099, 1, 1), .organization = "Acme", .last = "Smith", .first = "Anna", .eventType = "Office", .more = {{"Permanent", 1}}});
    addReservation(db, {.asset = 104, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 10)});
    addReservation(db, {.asset = 105, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 10)});
    addReservation(db, {.asset = 106, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 10)});
    // A block rather than an occupancy: the occupant and directory listings leave it out, while
    // the exception reports do list it.
    addReservation(db, {.asset = 107, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 10), .last = "Young", .first = "Cy", .eventType = "UNAVAILABLE"});
    addReservation(db, {.asset = 256, .start = At(2026, 3, 9, 11), .end = At(2026, 3, 9, 12), .organization = "Beta", .last = "Lee", .first = "Di", .eventType = "Desk"});
    // Begins on Sunday and runs into Monday noon, so it tests that overlapping the day is enough.
    // Since it spans two dates, both ends are printed with their date, joined by "Until".
    addReservation(db, {.asset = 257, .start = At(2026, 3, 8, 11), .end = At(2026, 3, 9, 12), .organization = "Beta", .last = "Lee", .first = "Di", .eventType = "Desk"});
    // Outside the day: Friday, and Tuesday from midnight.
    addReservation(db, {.asset = 103, .start = At(2026, 3, 6, 9), .end = At(2026, 3, 6, 10), .last = "Brown", .first = "Bob"});
    // Starts exactly at the exclusive end of the Monday window, so it does not count. With the
    // Friday reservation over as well, B103 is unreserved on the Monday, which the occupant
    // options rely on.
    addReservation(db, {.asset = 103, .start = At(2026, 3, 10), .end = At(2026, 3, 10, 10), .last = "Brown", .first = "Bob"});
}

QStringList tst_ListingReports::occupant(const OccupantReport::Options &options, const QString &commandLine)
{
    OccupantReport report(*m_site->db, m_site->job, m_site->state);
    // The empty first argument is the default day option, the next working day, which the site's
    // Friday clock turns into 9 March.
    return m_site->run([&] { return report.run({}, options, PrinterChoice{}, commandLine); });
}

QStringList tst_ListingReports::directory(const DirectoryReport::Options &options, const QString &commandLine)
{
    DirectoryReport report(*m_site->db, m_site->job, m_site->state);
    return m_site->run([&] { return report.run({}, options, PrinterChoice{}, commandLine); });
}

// Unlike the other two, this report takes a plain date, so the Monday is passed in rather than
// worked out from the clock.
QStringList tst_ListingReports::exceptions(ExceptionReport::Type type, bool excludeConference, const QString &commandLine)
{
    ExceptionReport report(*m_site->db, m_site->job, m_site->state);
    return m_site->run(
        [&] { return report.run(type, QDate(2026, 3, 9), excludeConference, PrinterChoice{}, commandLine); });
}

QStringList tst_ListingReports::body(const QStringList &lines)
{
    // The heading takes six lines: two rules, the title, the date line and two more rules. A
    // report that printed nothing yields an empty list here, as mid() past the end returns no
    // elements.
    QStringList rows = lines.mid(6);
    // The emptiness test has to come first, because constLast() must not be called on an empty
    // list.
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

void tst_ListingReports::occupantListsEachLocationOnce()
{
    // Rows are grouped by location with a rule ahead of each group. A101 has two reservations on
    // the Monday, in order of start, and its name is printed only on the first; the second row
    // leaves that column empty. B103 and C107 are missing because neither has an occupant that
    // day.
    const QStringList lines = occupant({});
    QCOMPARE(lines.mid(0, 6), (QStringList{"---", "---", "Occupant Report\t", "Printed at: 3/6/2026 4:00:00 PM for 3/9/2026",
                                           "---", "---"}));
    QCOMPARE(body(lines),
             (QStringList{"\tLocation\tPerson\tPhone\tOrganization\tFrom - To",
                          "---",
                          "\tA101\tSmith, Anna\t555-1000 ex. 1000\tAcme\t3/9/2026 9:00:00 AM - 05:00 PM",
                          "\t\tBrown, Bob\t ex. \t\t3/9/2026 6:00:00 PM Through 3/9/2026",
                          "---",
                          "\tB102\tSmith, Anna\t555-1000 ex. 1000\tAcme\t1/1/2026 - Permanent",
                          "---",
                          "\tD256\tLee, Di\t\tBeta\t3/9/2026 11:00:00 AM - 12:00 PM",
                          "---",
                          "\tD257\tLee, Di\t\tBeta\t3/8/2026 11:00:00 AM Until 3/9/2026 12:00:00 PM",
                          "---",
                          "\tunused 105\t, \t\t\t3/9/2026 9:00:00 AM - 10:00 AM"}));
    // The running flag must be down again after a normal run, or the next report would be refused.
    QVERIFY(!m_site->state.ReportRunning);
}

void tst_ListingReports::occupantOptions_data()
{
    // The first two columns are passed on by position as the report's options, so their order has
    // to match that of the Options members.
    QTest::addColumn<bool>("nonPermanent");
    QTest::addColumn<bool>("unreserved");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("locations");
    QTest::newRow("plain") << false << false << "" << QStringList{"A101", "B102", "D256", "D257", "unused 105"};
    // The unreserved ones stay with "Non-Permanent Only"; C107's only reservation is a block.
    QTest::newRow("unreserved, non-permanent") << true << true << ""
                                               << QStringList{"A101", "B103", "D256", "D257", "unused 105"};
    // Both names starting with B appear: B102 through its permanent reservation and B103 because
    // unreserved locations are asked for.
    QTest::newRow("prefix B") << false << true << "B" << QStringList{"B102", "B103"};
    QTest::newRow("prefix b") << false << true << "b" << QStringList{};
    // This report takes the prefix as given, so the leading blank must match too and no name does.
    // The directory report trims it instead.
    QTest::newRow("prefix with a blank") << false << true << " B" << QStringList{};
}

void tst_ListingReports::occupantOptions()
{
    QFETCH(bool, nonPermanent);
    QFETCH(bool, unreserved);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, locations);
    const QStringList lines = occupant({nonPermanent, unreserved}, commandLine);
    // The title carries the prefix as typed after the tab, even when no location matches.
    QCOMPARE(lines.value(2), QStringLiteral("Occupant Report\t") + commandLine);
    QStringList found;
    // Skips the caption row, then takes the text between the first and second tab: "\tA101\tSmith,
    // Anna" gives "A101", while the follow-up row "\t\tBrown, Bob" gives an empty text and is
    // passed over. Each location is therefore collected once.
    for (const QString &row : body(lines).mid(1)) {
        const QString location = row.section(QLatin1Char('\t'), 1, 1);
        if (row != QLatin1String("---") && !location.isEmpty())
            found << location;
    }
    QCOMPARE(found, locations);
}

void tst_ListingReports::occupantCancelPrintsNothing()
{
    // The report calls this hook when it polls for a cancel, so the request arrives at the first
    // poll. Set before the run it would be refused, as nothing is running yet.
    m_site->state.processEvents = [&] { m_site->state.requestCancel(); };
    QCOMPARE(occupant({}), QStringList());
    QVERIFY(!m_site->job.isOpen());
    QVERIFY(!m_site->state.ReportRunning);
    // The request must not outlive the run, or it would stop the next report at its first poll.
    QVERIFY(!m_site->state.CancelRequested);
    QCOMPARE(m_site->runningChanges, (QList<bool>{true, false}));
}

void tst_ListingReports::directoryListsEachPersonOnce()
{
    // Sorted by person, then by start: Smith's permanent place in B102 comes before the Monday one
    // in A101, and the name is left empty on the second row while phone and organization repeat.
    // Lee has reservations but no person record and gets no row.
    const QStringList lines = directory({false, true});
    QCOMPARE(lines.mid(0, 6), (QStringList{"---", "---", "Directory Report\t", "Printed at: 3/6/2026 4:00:00 PM for 3/9/2026",
                                           "---", "---"}));
    // Young's only reservation of the day is a block: not listed, not even as unreserved.
    QCOMPARE(body(lines), (QStringList{"\tName\tLocation\tPhone\tOrganization\tFrom - To",
                                       "---",
                                       "\tBrown, Bob\tA101\t ex. \t\t3/9/2026 6:00:00 PM Through 3/9/2026",
                                       "---",
                                       "\tSmith, Anna\tB102\t555-1000 ex. 1000\tAcme\t1/1/2026 - Permanent",
                                       "\t\tA101\t555-1000 ex. 1000\tAcme\t3/9/2026 9:00:00 AM - 05:00 PM"}));
    // "Non-Permanent Only" leaves out Smith's permanent place.
    QCOMPARE(body(directory({true, false})).mid(4),
             QStringList{"\tSmith, Anna\tA101\t555-1000 ex. 1000\tAcme\t3/9/2026 9:00:00 AM - 05:00 PM"});
}

void tst_ListingReports::directoryPrefixIsTrimmed_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("rows");
    // The prefix filters reservations, not persons: Smith stays with B102 but loses the A101 row,
    // and Brown, who sits only in A101, disappears.
    QTest::newRow("B") << "B" << QStringList{"\tSmith, Anna\tB102\t555-1000 ex. 1000\tAcme\t1/1/2026 - Permanent"};
    QTest::newRow("blanks around B") << " B " << QStringList{"\tSmith, Anna\tB102\t555-1000 ex. 1000\tAcme\t1/1/2026 - Permanent"};
    QTest::newRow("b") << "b" << QStringList{};
}

void tst_ListingReports::directoryPrefixIsTrimmed()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, rows);
    // With a prefix the persons without a reservation there are never listed.
    const QStringList lines = directory({false, true}, commandLine);
    // The prefix stands before the tab here, unlike in the occupant title, and keeps its blanks: "
    // B " is trimmed for matching but printed untrimmed.
    QCOMPARE(lines.value(2), QStringLiteral("Directory Report") + commandLine + QLatin1Char('\t'));
    QStringList listed = body(lines).mid(1);
    listed.removeAll(QStringLiteral("---"));
    QCOMPARE(listed, rows);
}

void tst_ListingReports::directoryCancelPrintsWhatWasGathered()
{
    int rows = 0;
    m_site->state.processEvents = [&] {
        // The first poll lets Brown through and the second cancels before Smith is added. In
        // contrast to the occupant report, the rows gathered so far are still printed.
        if (++rows == 2)
            m_site->state.requestCancel();
    };
    const QStringList lines = directory({false, true});
    QCOMPARE(body(lines), (QStringList{"\tName\tLocation\tPhone\tOrganization\tFrom - To", "---",
                                       "\tBrown, Bob\tA101\t ex. \t\t3/9/2026 6:00:00 PM Through 3/9/2026"}));
    QVERIFY(!m_site->state.ReportRunning);
}

void tst_ListingReports::exceptionOutsideSpaceTypeAndArea()
{
    // The two "Space Type" columns differ in source: the first is the reservation's type, the
    // second the person's own. Brown's row shows "Meeting" from the reservation and "Lab" from the
    // person.
    QStringList lines = exceptions(ExceptionReport::OutsideSpaceType);
    QCOMPARE(lines.mid(0, 6), (QStringList{"---", "---", "Exception Report\tPersons outside of Space Type",
                                           "Printed at 3/6/2026 4:00:00 PM for 3/9/2026", "---", "---"}));
    // Smith's first reservation of the day is the permanent one, in B102, which carries no
    // space type; Brown (Lab) sits in A101 (Office only); Young's block lies in C107.
    QCOMPARE(body(lines), (QStringList{"\tLocation\tPerson\tSpace Type\tSpace Type\tFrom - To",
                                       "---",
                                       "\tA101\tBrown, Bob\tMeeting\tLab\t3/9/2026 6:00:00 PM Through 3/9/2026",
                                       "---",
                                       "\tB102\tSmith, Anna\tOffice\tOffice\t1/1/2026 - Permanent",
                                       "---",
                                       "\tC107\tYoung, Cy\tUNAVAILABLE\tOffice\t3/9/2026 9:00:00 AM - 10:00 AM"}));
    // A person without a first area is looked for under the empty area.
    lines = exceptions(ExceptionReport::OutsideFirstArea);
    QCOMPARE(lines.value(2), QStringLiteral("Exception Report\tPersons outside of First Area"));
    // The order follows the person's area before the location: the rows with an empty area come
    // first, so B102 with "North" stands after C107.
    QCOMPARE(body(lines), (QStringList{"\tLocation\tPerson\tSpace Type\tArea\tFrom - To",
                                       "---",
                                       "\tA101\tBrown, Bob\tMeeting\t\t3/9/2026 6:00:00 PM Through 3/9/2026",
                                       "---",
                                       "\tC107\tYoung, Cy\tUNAVAILABLE\t\t3/9/2026 9:00:00 AM - 10:00 AM",
                                       "---",
                                       "\tB102\tSmith, Anna\tOffice\tNorth\t1/1/2026 - Permanent"}));
}

void tst_ListingReports::exceptionNotCheckedIn_data()
{
    QTest::addColumn<bool>("excludeConference");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("rows");
    // The expected rows are built once here and combined below. The fourth column is the
    // organization from the reservation, unlike the outside-of reports, which print the person's
    // space type or area there.
    const QString smith = QStringLiteral("\tA101\tSmith, Anna\tOffice\tAcme\t3/9/2026 9:00:00 AM - 05:00 PM");
    const QString young = QStringLiteral("\tC107\tYoung, Cy\tUNAVAILABLE\t\t3/9/2026 9:00:00 AM - 10:00 AM");
    const QString d256 = QStringLiteral("\tD256\tLee, Di\tDesk\tBeta\t3/9/2026 11:00:00 AM - 12:00 PM");
    const QString d257 = QStringLiteral("\tD257\tLee, Di\tDesk\tBeta\t3/8/2026 11:00:00 AM Until 3/9/2026 12:00:00 PM");
    const QString unused = QStringLiteral("\tunused 105\t, \t\t\t3/9/2026 9:00:00 AM - 10:00 AM");
    QTest::newRow("all") << false << "" << QStringList{smith, young, d256, d257, unused};
    // Here 256 itself is a conference room.
    QTest::newRow("without conference rooms") << true << "" << QStringList{d257};
    // The prefix narrows the rows but, as the check of the title shows, is not printed in the
    // heading of this report.
    QTest::newRow("prefix D") << false << "D" << QStringList{d256, d257};
    QTest::newRow("prefix d") << false << "d" << QStringList{};
}

void tst_ListingReports::exceptionNotCheckedIn()
{
    QFETCH(bool, excludeConference);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, rows);
    const QStringList lines = exceptions(ExceptionReport::NotCheckedIn, excludeConference, commandLine);
    QCOMPARE(lines.value(2), QStringLiteral("Exception Report\tReservations Not Checked In"));
    QStringList listed = body(lines);
    QCOMPARE(listed.takeFirst(), QStringLiteral("\tLocation\tPerson\tSpace Type\tOrganization\tFrom - To"));
    listed.removeAll(QStringLiteral("---"));
    QCOMPARE(listed, rows);
}

void tst_ListingReports::emptyListingsPrintHeadingAndCaptions()
{
    m_site->sql(QStringLiteral("DELETE FROM Reservation"));
    m_site->sql(QStringLiteral("DELETE FROM Person"));
    m_site->sql(QStringLiteral("DELETE FROM Asset"));
    // Even with unreserved locations asked for there is nothing left to list. The caption row then
    // stands alone, since a rule is printed only ahead of a group of rows.
    QCOMPARE(body(occupant({true, true})), QStringList{"\tLocation\tPerson\tPhone\tOrganization\tFrom - To"});
    QCOMPARE(body(directory({true, true})), QStringList{"\tName\tLocation\tPhone\tOrganization\tFrom - To"});
    QCOMPARE(body(exceptions(ExceptionReport::NotCheckedIn)),
             QStringList{"\tLocation\tPerson\tSpace Type\tOrganization\tFrom - To"});
    QCOMPARE(body(exceptions(ExceptionReport::OutsideThirdArea)),
             QStringList{"\tLocation\tPerson\tSpace Type\tArea\tFrom - To"});
    QVERIFY(!m_site->state.ReportRunning);
}

void tst_ListingReports::previewSharesTheWidthByTheWidestTexts()
{
    // Created before the run because the previewed document is read back from it afterwards.
    KeptPreview preview;
    m_site->job.SetOutputMode(ReportJob::Preview);
    PrinterChoice printer;
    // A known printer name that does not depend on the machine running the test; the state is
    // checked below for having remembered it.
    printer.printerName = ReportPrinter::pdfFileName();
    printer.fontFace = QStringLiteral("DejaVu Serif");
    printer.portrait = false;
    printer.preview = true;
    OccupantReport report(*m_site->db, m_site->job, m_site->state);
    QVERIFY(report.run({}, {}, printer, QString()).isDone());
    QCOMPARE(preview.documents.size(), 1);
    const PreviewDocument &document = preview.documents.first();
    QVERIFY(document.geometry.width > document.geometry.height); // landscape
    QCOMPARE(m_site->printer.font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(m_site->state.ReportPrinterName, ReportPrinter::pdfFileName());

    // Each caption starts at its column; the columns follow the widest text of the ones before.
    QHash<QString, double> x;
    for (const PageOp &op : document.pages.first().ops) {
        // Keeps only the first place a text is drawn. The captions come ahead of the rows, so a
        // later cell with the same text cannot replace a caption's position.
        if (op.kind == PageOp::Text && !x.contains(op.text))
            x.insert(op.text, op.x);
    }
    QCOMPARE(x.value(QStringLiteral("Location")), 0.0);
    const QStringList captions{"Person", "Phone", "Organization"};
    double previous = 0;
    for (int k = 1; k <= 3; ++k) {
        // Column 0 is the location, so caption k - 1 of this list belongs to column k. The default
        // of -1 makes a missing caption fail, as no column starts left of zero.
        QCOMPARE(x.value(captions.at(k - 1), -1), m_site->job.columnX(k));
        QVERIFY(m_site->job.columnX(k) > previous);
        previous = m_site->job.columnX(k);
    }
    // The widest location name is "unused 105": the person column starts after it.
    QVERIFY(m_site->job.columnX(1) > document.geometry.scaleWidth / 20);
    // The period column is the last one and has to begin inside the page however wide the columns
    // before it are.
    QVERIFY(m_site->job.columnX(4) < document.geometry.scaleWidth);
}

void tst_ListingReports::directoryNeverPrintsTextOverText_data()
{
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("organizationWords");
    // From an organization that leaves the columns room to spare to one that makes the
    // widest texts together wider than the page.
    for (const bool portrait : {true, false}) {
        // Each word has ten letters, so 20 words joined by blanks make 219 characters, far beyond
        // a line. The steps between 3 and 8 probe the widths around which the layout has to start
        // giving way.
        for (const int words : {1, 3, 4, 5, 6, 8, 20}) {
            // addRow formats its tag like printf, which gives each of the 14 rows a name of its
            // own.
            QTest::addRow("%s, organization of %d words", portrait ? "portrait" : "landscape", words) << portrait << words;
        }
    }
}

void tst_ListingReports::directoryNeverPrintsTextOverText()
{
    QFETCH(bool, portrait);
    QFETCH(int, organizationWords);
    Database &db = *m_site->db;
    QStringList words;
    for (int i = 0; i < organizationWords; ++i)
        words << QStringLiteral("Facilities");
    // Name, phone and extension are long as well, so that several columns compete for the width
    // and not just the organization.
    addPerson(db, {.last = "Wainwright-Abernathy", .first = "Maximiliane", .organization = words.join(QLatin1Char(' ')), .phone = "+1 (555) 010-2030", .more = {{"Extension", "20304"}}});
    // Runs from Monday to Saturday, so both ends are printed with date and time, the long form of
    // the period text.
    addReservation(db, {.asset = 257, .start = At(2026, 3, 9, 7, 30), .end = At(2026, 3, 14, 17), .organization = words.join(QLatin1Char(' ')), .last = "Wainwright-Abernathy", .first = "Maximiliane", .eventType = "Desk"});

    KeptPreview preview;
    m_site->job.SetOutputMode(ReportJob::Preview);
    PrinterChoice printer;
    printer.printerName = ReportPrinter::pdfFileName();
    printer.portrait = portrait;
    printer.preview = true;
    DirectoryReport report(*m_site->db, m_site->job, m_site->state);
    QVERIFY(report.run({}, {false, true}, printer, QString()).isDone());
    QCOMPARE(preview.documents.size(), 1);
    const PreviewDocument &document = preview.documents.first();

    // Each text's extent as the printer measures it; no two meet, none passes the right edge.
    struct Extent
    {
        QString text;
        QRectF rect;
    };
    // Holds one measuring recorder for each distinct font found in the document, created on first
    // use and reused for later texts in that font.
    std::vector<std::unique_ptr<PageRecorder>> measures;
    const auto extent = [&](const PageOp &op) {
        auto measure = std::find_if(measures.begin(), measures.end(), [&](const auto &known) { return SameFont(known->font(), op.font); });
        // insert() returns the position of the new element, so measure is valid below whether the
        // font was known or not.
        if (measure == measures.end())
            measure = measures.insert(measures.end(), std::make_unique<PageRecorder>(document.geometry, op.font));
        // The recorder was built with the document's geometry, so its widths and heights are in
        // the same units as the recorded positions and can be combined with them.
        return Extent{op.text, QRectF(op.x, op.y, (*measure)->textWidth(op.text), (*measure)->textHeight(op.text))};
    };
    QString lastColumn;
    for (const RecordedPage &page : document.pages) {
        // Collected anew for each page, as texts on different pages may share a position.
        std::vector<Extent> texts;
        for (const PageOp &op : page.ops) {
            if (op.kind == PageOp::Text)
                texts.push_back(extent(op));
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            const QRectF &a = texts[i].rect;
            // The half unit allows for rounding in the measured width.
            QVERIFY2(a.left() >= 0 && a.right() <= document.geometry.scaleWidth + 0.5, qPrintable(texts[i].text));
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF overlap = a.intersected(texts[j].rect);
                // Two texts collide only if they overlap by half a unit or more in both
                // directions. Cells of one column share their horizontal range but not their
                // height, and cells of one row the reverse, so both pass.
                QVERIFY2(overlap.width() < 0.5 || overlap.height() < 0.5,
                         qPrintable(texts[i].text + QStringLiteral(" | ") + texts[j].text));
            }
            // Gathers what is drawn from the period column's start onward, in drawing order and
            // without separators. A period wrapped over several lines is found below only if its
            // pieces together still hold every character.
            if (a.left() >= m_site->job.columnX(4))
                lastColumn += texts[i].text;
        }
    }
    // The long period is printed whole, on one line or more of its column.
    const QString period = FormatPeriodText(At(2026, 3, 9, 7, 30), At(2026, 3, 14, 17), false);
    QVERIFY2(lastColumn.contains(period), qPrintable(lastColumn));
}

// The generated main creates the application object that fonts and printing need. The moc file has
// to be included after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_ListingReports)
#include "tst_listingreports.moc"
