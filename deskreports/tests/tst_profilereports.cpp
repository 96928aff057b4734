/*
 * Runs the profile reports and single-record profile sections against a fresh site database and
 * compares the delivered text with rows built by hand. The usual path is the same: rows are added
 * to the database, textOf() hands a ReportJob to the print call and returns what was printed, and
 * the expectation is put together from ReportSite's heading, sub, row and para pieces plus a
 * closing line break. Tests of failing reads first drop a table, then queue the one message box
 * they expect before printing starts. The site is the only state the tests share, and it is
 * rebuilt around each of them.
 */
#include "DeskReportTestSupport.h"
#include "LocationProfileReport.h"
#include "PersonProfileReport.h"
#include "RecordProfile.h"
#include "ReferenceLists.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"

// The location and person profile reports and the profile sections of one record: what
// each prints, in which order, and what it leaves out.
class tst_ProfileReports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again for each data row, so a table
    // dropped by one case is back for the next. The _data functions run before init() and have no
    // site; they can only use static helpers such as S::row().
    void init() { m_site = std::make_unique<ReportSite>(); }
    void cleanup() { m_site.reset(); }

    void locationProfileListsEveryLocationWithItsRows();
    // Qt finds the data function by its name: the test's own name with _data added. Renaming one
    // slot without the other separates a test from its rows.
    void locationOccupancyRow_data();
    void locationOccupancyRow();
    void locationColumnLists_data();
    void locationColumnLists();
    void locationProfileOfAnEmptySiteIsItsHeading();
    void locationProfileGoesOnPastAFailedListAndSaysSo();
    void profileRunPastAFailedReadSaysSoOnce_data();
    void profileRunPastAFailedReadSaysSoOnce();
    void personProfileListsPersonsInNameOrder();
    void personProfileOfAnEmptySiteIsItsHeading();
    void assetSection();
    void assetSectionOfAMissingRecord();
    void personSectionTranslatesItsLabels();
    void personSectionOfAPersonWithNothingElse();
    void organizationSection();

private:
    using S = ReportSite;
    // Null outside init() and cleanup(). References taken from db() last only until the end of the
    // current test case.
    std::unique_ptr<ReportSite> m_site;
};

// Compares the complete report text, so an extra row, a missing row or a changed order fails here.
// The assets are added in another order than the one expected, which shows that the report sorts
// them itself.
void tst_ProfileReports::locationProfileListsEveryLocationWithItsRows()
{
    Database &db = m_site->db();
    // Costs are stored as whole numbers of ten-thousandths: 100000 prints as 10, 505000 as 50.5
    // and 12500 as 1.25. CostHour is the value behind the "UnitCost" label, while CostUnit prints
    // unscaled as 30 minutes. Jack is set without a port, and its row still carries the "Port"
    // label with an empty cell.
    addAsset(db, {.id = 3,
                  .name = QStringLiteral("Board Room"),
                  .description = QStringLiteral("Top floor"),
                  .maxOccupancy = 12,
                  .more = {{QStringLiteral("CostBase"), 100000},
                           {QStringLiteral("CostDay"), 505000},
                           {QStringLiteral("CostHour"), 12500},
                           {QStringLiteral("CostUnit"), 30},
                           {QStringLiteral("Jack"), QStringLiteral("J-4")},
                           {QStringLiteral("StationType"), QStringLiteral("Digital")},
                           {QStringLiteral("DefaultExtension"), QStringLiteral("4411")},
                           {QStringLiteral("PbxGateway"), QStringLiteral("GW1")}}});
    addAsset(db, {.id = 1, .name = QStringLiteral("Unused 1")});
    // No costs are given here, and both cost rows are expected with "0" in them. An occupancy of 1
    // is enough to print the occupancy row, with an empty description beside it.
    addAsset(db, {.id = 2, .name = QStringLiteral("unused desk"), .maxOccupancy = 1});
    // The costs are set to null explicitly, because costs that are merely not given print as 0.
    // Only null in these columns makes both cost rows disappear, leaving the bare name.
    addAsset(db, {.id = 4, .name = QStringLiteral("Annex"), .more = {{QStringLiteral("CostBase"), QVariant()}, {QStringLiteral("CostDay"), QVariant()}, {QStringLiteral("CostHour"), QVariant()}, {QStringLiteral("CostUnit"), QVariant()}}});
    // One space type and one area are enough to bring up each list's title row. The single name is
    // followed by three empty cells, since these lists are printed four to a row.
    addAssetEventType(db, 3, QStringLiteral("Meeting"));
    addAssetArea(db, 3, QStringLiteral("North"));

    Outcome outcome;
    const QString text = m_site->textOf([&](ReportJob &job) { return LocationProfileReport::print(job, db); }, &outcome);
    QVERIFY(outcome.isDone());
    // Name order; a location of no occupancy, description or costs prints its name alone;
    // "Unused" exactly at the start leaves a location out, in another case not.
    const QString expected = S::heading(QStringLiteral("Location Profile Report"), QString(), QStringLiteral("3/2/2026 8:30:00 AM"))
                             + S::sub(QStringLiteral("Annex"))
                             + S::sub(QStringLiteral("Board Room"))
                             + S::row({QStringLiteral("Occupancy"), QStringLiteral("12"), QStringLiteral("Description"), QStringLiteral("Top floor")})
                             + S::row({QStringLiteral("Base Cost"), QStringLiteral("10"), QStringLiteral("Day Cost"), QStringLiteral("50.5")})
                             + S::row({QStringLiteral("UnitCost"), QStringLiteral("1.25"), QStringLiteral("Cost Unit (minutes)"), QStringLiteral("30")})
                             + S::row({QStringLiteral("Jack"), QStringLiteral("J-4"), QStringLiteral("Port"), QString()})
                             + S::row({QStringLiteral("Default Extension"), QStringLiteral("4411"), QStringLiteral("Station Type"), QStringLiteral("Digital")})
                             + S::row({QStringLiteral("Switch Interface"), QStringLiteral("GW1")})
                             + S::row({QStringLiteral("Space Types"), QStringLiteral(" ")})
                             + S::row({QStringLiteral("Meeting"), QString(), QString(), QString()})
                             + S::row({QStringLiteral("Areas"), QStringLiteral(" ")})
                             + S::row({QStringLiteral("North"), QString(), QString(), QString()})
                             + S::sub(QStringLiteral("unused desk"))
                             + S::row({QStringLiteral("Occupancy"), QStringLiteral("1"), QStringLiteral("Description"), QString()})
                             + S::row({QStringLiteral("Base Cost"), QStringLiteral("0"), QStringLiteral("Day Cost"), QStringLiteral("0")})
                             + S::row({QStringLiteral("UnitCost"), QStringLiteral("0"), QStringLiteral("Cost Unit (minutes)"), QStringLiteral("0")});
    // The line break after the last row belongs to the delivered text and appears once, however
    // many locations were printed.
    QCOMPARE(text, expected + QStringLiteral("\r\n"));
}

// Covers the rule that decides whether the occupancy row is printed. It is dropped only for an
// occupancy of 0 together with a null description; a null occupancy keeps the row, with both cells
// empty.
void tst_ProfileReports::locationOccupancyRow_data()
{
    // QVariant columns let a data row tell null from 0, which an int column could not, and the
    // first and last cases differ in nothing else.
    QTest::addColumn<QVariant>("occupancy");
    QTest::addColumn<QVariant>("description");
    // An empty string stands for no row at all, so the test can append it to the expectation
    // without a special case.
    QTest::addColumn<QString>("row");
    QTest::newRow("no occupancy, no description") << QVariant(0) << QVariant() << QString();
    QTest::newRow("occupancy only") << QVariant(12) << QVariant() << S::row({QStringLiteral("Occupancy"), QStringLiteral("12"), QStringLiteral("Description"), QString()});
    QTest::newRow("description only") << QVariant(0) << QVariant(QStringLiteral("Quiet"))
                                      << S::row({QStringLiteral("Occupancy"), QStringLiteral("0"), QStringLiteral("Description"), QStringLiteral("Quiet")});
    QTest::newRow("both empty") << QVariant() << QVariant() << S::row({QStringLiteral("Occupancy"), QString(), QStringLiteral("Description"), QString()});
}

void tst_ProfileReports::locationOccupancyRow()
{
    QFETCH(QVariant, occupancy);
    QFETCH(QVariant, description);
    QFETCH(QString, row);
    Database &db = m_site->db();
    // Occupancy and description go in through the list of further columns, which takes a QVariant
    // and so can carry null. The null costs suppress the cost rows; without them the occupancy row
    // would not be the last thing printed and the comparison of the ending would fail.
    addAsset(db, {.id = 7, .name = QStringLiteral("Desk 7"), .more = {{QStringLiteral("MaxOccupancy"), occupancy}, {QStringLiteral("Description"), description}, {QStringLiteral("CostBase"), QVariant()}, {QStringLiteral("CostDay"), QVariant()}, {QStringLiteral("CostHour"), QVariant()}, {QStringLiteral("CostUnit"), QVariant()}}});
    const QString text = m_site->textOf([&](ReportJob &job) { return LocationProfileReport::print(job, db); });
    // The name heading is part of the compared ending, so in the case without a row the text must
    // stop right after the name.
    QVERIFY(text.endsWith(S::sub(QStringLiteral("Desk 7")) + row + QStringLiteral("\r\n")));
}

// Checks how a list of names is broken into rows of four cells, at the counts where the layout
// changes: none, a short row, exactly one full row, and one name over.
void tst_ProfileReports::locationColumnLists_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("rows");
    // Builds "Type 1" to "Type n", the same names the test inserts, in the order in which they are
    // expected back.
    const auto names = [](int n) {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list << QStringLiteral("Type %1").arg(i);
        return list;
    };
    // With no names the title row is left out as well, not printed above an empty list.
    QTest::newRow("none") << 0 << QString();
    // Three names are padded with one empty cell to make four. The next case, with four names,
    // must not be followed by an empty row, and a fifth name starts a second row with three empty
    // cells.
    QTest::newRow("three") << 3 << S::row({QStringLiteral("Space Types"), QStringLiteral(" ")}) + S::row(names(3) << QString());
    QTest::newRow("four") << 4 << S::row({QStringLiteral("Space Types"), QStringLiteral(" ")}) + S::row(names(4));
    QTest::newRow("five") << 5
                          << S::row({QStringLiteral("Space Types"), QStringLiteral(" ")}) + S::row(names(4))
                                 + S::row({QStringLiteral("Type 5"), QString(), QString(), QString()});
}

void tst_ProfileReports::locationColumnLists()
{
    QFETCH(int, count);
    QFETCH(QString, rows);
    Database &db = m_site->db();
    // An occupancy of 0 without a description leaves out the occupancy row, so the report goes
    // from the name straight to the costs.
    addAsset(db, {.id = 5, .name = QStringLiteral("Room 5"), .maxOccupancy = 0});
    for (int i = 1; i <= count; ++i)
        addAssetEventType(db, 5, QStringLiteral("Type %1").arg(i));
    const QString text = m_site->textOf([&](ReportJob &job) { return LocationProfileReport::print(job, db); });
    // The costs are not set for this room, so both rows print with zeros and have to be part of
    // the expected ending.
    const QString costs = S::row({QStringLiteral("Base Cost"), QStringLiteral("0"), QStringLiteral("Day Cost"), QStringLiteral("0")})
                          + S::row({QStringLiteral("UnitCost"), QStringLiteral("0"), QStringLiteral("Cost Unit (minutes)"), QStringLiteral("0")});
    // Comparing the ending also shows that no area title follows the space types, as the room has
    // no areas.
    QVERIFY2(text.endsWith(S::sub(QStringLiteral("Room 5")) + costs + rows + QStringLiteral("\r\n")), qPrintable(text));
}

// No locations is not a failure: the heading is still printed, and nothing but the closing line
// break follows it.
void tst_ProfileReports::locationProfileOfAnEmptySiteIsItsHeading()
{
    const QString text = m_site->textOf([&](ReportJob &job) { return LocationProfileReport::print(job, m_site->db()); });
    QCOMPARE(text, S::heading(QStringLiteral("Location Profile Report"), QString(), QStringLiteral("3/2/2026 8:30:00 AM"))
                       + QStringLiteral("\r\n"));
}

void tst_ProfileReports::locationProfileGoesOnPastAFailedListAndSaysSo()
{
    // A site whose area links cannot be read still gets every location, and is told once
    // that the report is incomplete.
    Database &db = m_site->db();
    addAsset(db, {.id = 1, .name = QStringLiteral("A")});
    addAsset(db, {.id = 2, .name = QStringLiteral("B")});
    // The name contains a slash and must be quoted in SQL. Dropping the table makes the area read
    // fail for both locations, while the Asset table itself stays readable.
    QVERIFY(db.execute(QStringLiteral("DROP TABLE \"Asset/Area\"")));
    ScriptedPrompt prompt;
    // The prompt is not passed to the report, so it has to exist with its expected message queued
    // before printing starts.
    prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Asset/Area"));
    Outcome outcome;
    const QString text = m_site->textOf([&](ReportJob &job) { return LocationProfileReport::print(job, db); }, &outcome);
    // The run counts as failed although both locations were delivered; callers cannot take a
    // failed outcome to mean that there is no text.
    QVERIFY(outcome.isFailed());
    QVERIFY(text.contains(S::sub(QStringLiteral("A"))));
    QVERIFY(text.contains(S::sub(QStringLiteral("B"))));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    // Two locations fail in the same way, yet one box is recorded. A box for each record would
    // make this count 2.
    QCOMPARE(prompt.records().size(), 1);
}

// Pairs each report with two kinds of failure. When a list belonging to the records cannot be
// read, the records are still printed; when the records themselves cannot be read, none are.
void tst_ProfileReports::profileRunPastAFailedReadSaysSoOnce_data()
{
    QTest::addColumn<bool>("persons"); // the person profile, else the location profile
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QStringList>("printed"); // the records still printed, in order
    // A list of one record fails for each record; the box is shown once, for the first.
    QTest::newRow("telephones of each person") << true << "Phones" << QStringList{"Lee, Ann", "Lee, Bo"};
    QTest::newRow("the persons") << true << "Person" << QStringList{};
    QTest::newRow("space types of each location") << false << "Asset/Event" << QStringList{"A", "B"};
    QTest::newRow("the locations") << false << "Asset" << QStringList{};
}

void tst_ProfileReports::profileRunPastAFailedReadSaysSoOnce()
{
    QFETCH(bool, persons);
    QFETCH(QString, unreadable);
    QFETCH(QStringList, printed);
    Database &db = m_site->db();
    // Both locations and persons are added for every case, so the last check can also show that
    // neither report prints records of the other kind. Bo is added before Ann, while the person
    // report is expected to print Ann first.
    addAsset(db, {.id = 1, .name = QStringLiteral("A")});
    addAsset(db, {.id = 2, .name = QStringLiteral("B")});
    addPerson(db, {.last = QStringLiteral("Lee"), .first = QStringLiteral("Bo")});
    addPerson(db, {.last = QStringLiteral("Lee"), .first = QStringLiteral("Ann")});
    // Quoting is needed because the data includes "Asset/Event". The rows are added first, since
    // they could not be inserted once their table is gone.
    QVERIFY(db.execute(QStringLiteral("DROP TABLE ") + QuotedIdentifier(unreadable)));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerIgnore, unreadable);
    // Left unloaded on purpose of the case: only name headings are compared here, so the text of a
    // person's location row does not matter.
    ReferenceLists lists;
    Outcome outcome;
    const QString text = m_site->textOf(
        [&](ReportJob &job) {
            return persons ? PersonProfileReport::print(job, db, &lists) : LocationProfileReport::print(job, db);
        },
        &outcome);
    // After the run has gone on past the error, the outcome must still carry the error's number
    // and a reason that names the unreadable table.
    QVERIFY(outcome.isFailed());
    QVERIFY(outcome.number() != 0);
    QVERIFY2(outcome.reason().contains(unreadable), qPrintable(outcome.reason()));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QCOMPARE(prompt.records().size(), 1);
    // The database's box, naming the report and the step.
    QCOMPARE(prompt.records().first().title, QStringLiteral("Database Error"));
    const QString box = prompt.records().first().text;
    QVERIFY2(box.contains(persons ? QStringLiteral("Person Profile Report") : QStringLiteral("Location Profile Report")), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("Reading the report's records")), qPrintable(box));
    // What could be read was delivered.
    qsizetype at = 0;
    for (const QString &record : printed) {
        // Each search starts where the previous record was found, so a record that comes out of
        // order is not found and gives -1. For the expected "Lee, Ann" and "Lee, Bo", a text with
        // Bo first fails on Bo.
        at = text.indexOf(S::sub(record), at);
        QVERIFY2(at >= 0, qPrintable(record + QStringLiteral(" in\n") + text));
    }
    // Checks the other direction too: each of the four names must appear exactly when the case
    // lists it. With an empty list, all four must be absent.
    for (const QString &record : {QStringLiteral("Lee, Ann"), QStringLiteral("Lee, Bo"), QStringLiteral("A"), QStringLiteral("B")})
        QCOMPARE(text.contains(S::sub(record)), printed.contains(record));
}

// Three persons cover the three results of looking up a location: asset 2 gives "Desk 2", asset 99
// matches no record and gives "Not Found: 99", and asset 0 gives "None Defined".
void tst_ProfileReports::personProfileListsPersonsInNameOrder()
{
    Database &db = m_site->db();
    addAsset(db, {.id = 1, .name = QStringLiteral("Desk 1")});
    addAsset(db, {.id = 2, .name = QStringLiteral("Desk 2")});
    addPerson(db, {.last = QStringLiteral("Smith"), .first = QStringLiteral("Zoe"), .asset = 0});
    // The apostrophe in the name checks that the person's telephones are still found by name.
    // Address2 and the second area are left empty: the address skips its empty line, while the
    // areas keep an empty cell so that "East" stays in third place.
    addPerson(db, {.last = QStringLiteral("O'Neil"),
                   .first = QStringLiteral("Ann"),
                   .organization = QStringLiteral("Sales"),
                   .eventType = QStringLiteral("Meeting"),
                   .asset = 2,
                   .area = QStringLiteral("North"),
                   .area3 = QStringLiteral("East"),
                   .phone = QStringLiteral("555-1234"),
                   .more = {{QStringLiteral("SecretaryLast"), QStringLiteral("Jones")},
                            {QStringLiteral("Address1"), QStringLiteral("1 Main St")},
                            {QStringLiteral("Address3"), QStringLiteral("Springfield")},
                            {QStringLiteral("Code2"), QStringLiteral("C2")}}});
    // An extension without a number is enough for a phone row, printed as " ext. 12 ". Zoe has
    // neither and gets no phone row.
    addPerson(db, {.last = QStringLiteral("Smith"), .first = QStringLiteral("Adam"), .asset = 99, .more = {{QStringLiteral("Extension"), QStringLiteral("12")}}});
    InsertRow(db, QStringLiteral("Phones"), {{QStringLiteral("LastName"), QStringLiteral("O'Neil")}, {QStringLiteral("FirstName"), QStringLiteral("Ann")}, {QStringLiteral("Type"), QStringLiteral("Mobile")}, {QStringLiteral("Number"), QStringLiteral("555-9999")}});
    InsertRow(db, QStringLiteral("Phones"), {{QStringLiteral("LastName"), QStringLiteral("O'Neil")}, {QStringLiteral("FirstName"), QStringLiteral("Ann")}, {QStringLiteral("Type"), QStringLiteral("Pager")}, {QStringLiteral("Number"), QStringLiteral("77")}});
    ReferenceLists lists;
    lists.setDatabase(&db);
    // The assets must be loaded after they are inserted and before printing, because the report
    // takes location names from these lists. setDatabase() comes first to give the load its
    // source.
    QVERIFY(lists.LoadAssets().isDone());

    Outcome outcome;
    const QString text = m_site->textOf([&](ReportJob &job) { return PersonProfileReport::print(job, db, &lists); }, &outcome);
    QVERIFY(outcome.isDone());
    // Builds the rows that close each person's entry and are printed even when nothing is set. The
    // areas are copied because the parameter is const, then padded from three cells to the four of
    // a printed row.
    const auto tail = [](const QString &location, const QString &typeLabel, const QString &type, const QStringList &areas) {
        return S::row({QStringLiteral("Std. Location"), location}) + S::row({typeLabel, type})
               + S::row({QStringLiteral("Home Areas"), QStringLiteral(" ")}) + S::row(QStringList(areas) << QString());
    };
    // Several texts keep their separators when a part is empty: an assistant with only a last name
    // prints as "Jones, ", and a number without an extension as "555-1234 ext.  " with two spaces
    // at the end. The type label begins with a space when the person has a type, and has none when
    // the type prints as "Undefined". "C2" stands in the second cell because it comes from Code2.
    const QString expected = S::heading(QStringLiteral("Profile Report"), QStringLiteral("Persons"), QStringLiteral("Printed at 3/2/2026 8:30:00 AM"))
                             + S::sub(QStringLiteral("O'Neil, Ann")) + S::row({QStringLiteral("Organization"), QStringLiteral("Sales")})
                             + S::row({QStringLiteral("Assistant"), QStringLiteral("Jones, ")})
                             + S::row({QString(), QStringLiteral("1 Main St")}) + S::row({QString(), QStringLiteral("Springfield")})
                             + S::row({QStringLiteral("Phone"), QStringLiteral("555-1234 ext.  ")})
                             + S::row({QStringLiteral("Mobile"), QStringLiteral("555-9999")}) + S::row({QStringLiteral("Pager"), QStringLiteral("77")})
                             + S::row({QString(), QStringLiteral("C2"), QString(), QString()})
                             + tail(QStringLiteral("Desk 2"), QStringLiteral(" Space Type"), QStringLiteral("Meeting"),
                                    {QStringLiteral("North"), QString(), QStringLiteral("East")})
                             + S::sub(QStringLiteral("Smith, Adam")) + S::row({QStringLiteral("Phone"), QStringLiteral(" ext. 12 ")})
                             + tail(QStringLiteral("Not Found: 99"), QStringLiteral("Space Type"), QStringLiteral("Undefined"), {QString(), QString(), QString()})
                             + S::sub(QStringLiteral("Smith, Zoe"))
                             + tail(QStringLiteral("None Defined"), QStringLiteral("Space Type"), QStringLiteral("Undefined"), {QString(), QString(), QString()});
    QCOMPARE(text, expected + QStringLiteral("\r\n"));
}

// The lists have neither a database nor any loaded assets here; with no persons to print, the
// report still delivers its heading.
void tst_ProfileReports::personProfileOfAnEmptySiteIsItsHeading()
{
    ReferenceLists lists;
    const QString text = m_site->textOf([&](ReportJob &job) { return PersonProfileReport::print(job, m_site->db(), &lists); });
    QCOMPARE(text, S::heading(QStringLiteral("Profile Report"), QStringLiteral("Persons"), QStringLiteral("Printed at 3/2/2026 8:30:00 AM"))
                       + QStringLiteral("\r\n"));
}

void tst_ProfileReports::assetSection()
{
    Database &db = m_site->db();
    // The costs fold into one sentence, with the same scale of ten thousand as in the location
    // report: 100000, 500000 and 50000 become 10, 50 and 5, and CostUnit supplies the 30 minutes.
    // The null occupancy prints as a single space, not as an empty cell.
    addAsset(db, {.id = 8, .name = QStringLiteral("Room 8"), .more = {{QStringLiteral("CostBase"), 100000}, {QStringLiteral("CostDay"), 500000}, {QStringLiteral("CostHour"), 50000}, {QStringLiteral("CostUnit"), 30}, {QStringLiteral("MaxOccupancy"), QVariant()}, {QStringLiteral("Jack"), QStringLiteral("J8")}}});
    const QString text = m_site->textOf([&](ReportJob &job) { return RecordProfile::printAsset(job, db, 8); });
    // No description, no switch interface: occupancy and cost still print; a jack without
    // port prints its pair with an empty port.
    QCOMPARE(text, S::sub(QStringLiteral("Asset Profile")) + S::row({QStringLiteral("Max. Occupancy"), QStringLiteral(" ")})
                       + S::row({QStringLiteral("Room Cost"), QStringLiteral("10 plus 50/Day or 5/30 Minutes")})
                       + S::row({QStringLiteral("Jack"), QStringLiteral("J8"), QStringLiteral("Port"), QString()}) + QStringLiteral("\r\n"));
}

// A record that does not exist is an answer, not an error: the outcome is done, and the section
// keeps its title above the message.
void tst_ProfileReports::assetSectionOfAMissingRecord()
{
    Outcome outcome;
    const QString text = m_site->textOf([&](ReportJob &job) { return RecordProfile::printAsset(job, m_site->db(), 404); }, &outcome);
    QVERIFY(outcome.isDone());
    QCOMPARE(text, S::sub(QStringLiteral("Asset Profile")) + S::para(QStringLiteral("Asset Record Not Found")) + QStringLiteral("\r\n"));
}

// Labels are looked up by key, and a key without a translation is printed as it stands, so Code1
// appears under "PersonCode1".
void tst_ProfileReports::personSectionTranslatesItsLabels()
{
    Database &db = m_site->db();
    addPerson(db, {.last = QStringLiteral("O'Neil"), .first = QStringLiteral("Ann"), .organization = QStringLiteral("Sales"), .area2 = QStringLiteral("West"), .more = {{QStringLiteral("Extension"), QStringLiteral("12")}, {QStringLiteral("Code1"), QStringLiteral("K1")}, {QStringLiteral("e-Mail"), QStringLiteral("ann@example.org")}, {QStringLiteral("Address2"), QStringLiteral("Suite 4")}}});
    // "Organization" and "Area2" have translations here; "PersonCode1" has none.
    QVERIFY(m_site->loadTranslations({{QStringLiteral("Organization"), QStringLiteral("Firma")},
                                      {QStringLiteral("Area2"), QStringLiteral("Second area")}}));
    // The name is passed in another case than it is stored, so the lookup must ignore case. The
    // phone text here ends right after the extension, unlike in the person report, which adds a
    // space.
    const QString text = m_site->textOf([&](ReportJob &job) { return RecordProfile::printPerson(job, db, QStringLiteral("o'neil"), QStringLiteral("ANN")); });
    QCOMPARE(text, S::sub(QStringLiteral("Person Profile")) + S::row({QString(), QStringLiteral("Suite 4")})
                       + S::row({QStringLiteral("Phone"), QStringLiteral(" ext. 12")}) + S::row({QStringLiteral("Firma"), QStringLiteral("Sales")})
                       + S::row({QStringLiteral("Second area"), QStringLiteral("West")}) + S::row({QStringLiteral("e-mail"), QStringLiteral("ann@example.org")})
                       + S::row({QStringLiteral("PersonCode1"), QStringLiteral("K1")}) + QStringLiteral("\r\n"));
}

// Unlike the person report, this section has no closing rows that always print: without an
// address, phone, organization or other detail, only the title remains. In particular, no phone
// row appears with a bare "ext.".
void tst_ProfileReports::personSectionOfAPersonWithNothingElse()
{
    addPerson(m_site->db(), {.last = QStringLiteral("Lee"), .first = QStringLiteral("Kim")});
    const QString text = m_site->textOf([&](ReportJob &job) { return RecordProfile::printPerson(job, m_site->db(), QStringLiteral("Lee"), QStringLiteral("Kim")); });
    QCOMPARE(text, S::sub(QStringLiteral("Person Profile")) + QStringLiteral("\r\n"));
}

// Prints a found and a missing organization into the same job, which shows that the second section
// follows the first directly and that the closing line break still comes once, at the very end.
void tst_ProfileReports::organizationSection()
{
    Database &db = m_site->db();
    // Only a last name is given for the contact, so it prints as "Ray, ", and the phone without an
    // extension keeps its "ext. " with one space after it.
    InsertRow(db, QStringLiteral("Organization"), {{QStringLiteral("Name"), QStringLiteral("Acme")}, {QStringLiteral("LastName"), QStringLiteral("Ray")}, {QStringLiteral("Phone"), QStringLiteral("555-0000")}, {QStringLiteral("Address1"), QStringLiteral("2 High St")}, {QStringLiteral("Code3"), QStringLiteral("Z")}, {QStringLiteral("BillingCode"), QStringLiteral("B-7")}});
    const QString text = m_site->textOf([&](ReportJob &job) {
        const Outcome first = RecordProfile::printOrganization(job, db, QStringLiteral("Acme"));
        // The second section is printed only if the first succeeded; otherwise the first outcome
        // is returned, so its failure is not hidden by the later call.
        return first ? RecordProfile::printOrganization(job, db, QStringLiteral("Nobody")) : first;
    });
    QCOMPARE(text, S::sub(QStringLiteral("Organization Profile")) + S::row({QStringLiteral("Organization Contact"), QStringLiteral("Ray, ")})
                       + S::row({QString(), QStringLiteral("2 High St")}) + S::row({QStringLiteral("Organization Phone"), QStringLiteral("555-0000 ext. ")})
                       + S::row({QStringLiteral("OrganizationCode3"), QStringLiteral("Z")}) + S::row({QStringLiteral("Billing Code"), QStringLiteral("B-7")})
                       + S::sub(QStringLiteral("Organization Profile")) + S::para(QStringLiteral("Organization Record Not Found"))
                       + QStringLiteral("\r\n"));
}

// Supplies main() with a core application, so the tests need no display. The moc file has to be
// included after the class, because a class with Q_OBJECT that is declared in a source file gets
// its meta-object code from there.
QTEST_GUILESS_MAIN(tst_ProfileReports)
#include "tst_profilereports.moc"
