/*
 * Builds a small site database afresh for each test, runs UsageReport on it for one day and
 * compares the printed lines with literal lists. The private run helper joins the report to the
 * site's database, job and state, and returns the captured lines. The expected text depends on the
 * rows that init adds, so a change to one row changes the lists, the totals and the point at which
 * the cancel test stops. The empty-report test bypasses the helper because it also needs the
 * outcome.
 */
#include "ServiceReportSite.h"
#include "UsageReport.h"

// The usage reports for Monday 9 March 2026: groups on three levels, the counts of each
// innermost group, the names four to a line under their category, and a cancelled run.
class tst_UsageReport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test slot, so a test can delete rows,
    // replace processEvents or request a cancel without affecting the next.
    void init();
    void cleanup() { m_site.reset(); }

    void locationsWithDetail();
    void locationsWithoutDetail();
    void personsByFirstArea();
    void cancelLeavesTheGroupWithoutTotals();
    void noRowsGivesAnEmptyReport();

private:
    QStringList run(UsageReport::Breakdown breakdown, bool detail);

    // Owns the database, job and state that run passes to the report, so it must outlive the
    // report. A new one is made for each test.
    std::unique_ptr<ServiceReportSite> m_site;
};

void tst_UsageReport::init()
{
    m_site = std::make_unique<ServiceReportSite>();
    QVERIFY(m_site->isValid());
    Database &db = *m_site->db;
    // These three share area, event type and organization, so they land in one innermost group.
    // The reservations below then put one in each category: 102 unreserved, 101 permanent, 103
    // non-permanent.
    for (int id : {101, 102, 103}) {
        addAsset(db, {.id = id, .name = QStringLiteral("A%1").arg(id)});
        addAssetArea(db, id, "North");
        addAssetEventType(db, id, "Office");
        InsertRow(db, QStringLiteral("Asset/Organization"), {{"AssetID", id}, {"Orgainzation", "Acme"}});
    }
    // Five names are one more than a line holds, so S5 must wrap to a second line. These assets
    // get no organization, which leaves the field before "Unreserved" empty in the expected
    // heading and totals.
    for (int n = 1; n <= 5; ++n) {
        addAsset(db, {.id = 200 + n, .name = QStringLiteral("S%1").arg(n)});
        addAssetArea(db, 200 + n, "South");
        addAssetEventType(db, 200 + n, "Desk");
    }
    // Neither of these may appear in the report: the copier is not a location, and 301 has no area
    // or event type.
    addAsset(db, {.id = 300, .name = "Copier", .location = false});
    addAsset(db, {.id = 301, .name = "Unused 301"});
    // The Permanent flag, not the long span, separates this from the next reservation: both cover
    // the day, but only this one is expected under "Permanently Reserved".
    addReservation(db, {.asset = 101, .start = At(2026, 1, 1), .end = At(2099, 1, 1), .last = "Smith", .first = "Anna", .more = {{"Permanent", 1}}});
    addReservation(db, {.asset = 103, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 17), .last = "Lee", .first = "Di"});
    // The day before and the day after do not count.
    addReservation(db, {.asset = 102, .start = At(2026, 3, 8, 9), .end = At(2026, 3, 9), .last = "Brown", .first = "Bob"});
    // Together with the one above, this tests both edges of the day. One ends on 9 March and the
    // other starts on 10 March, each given without an hour, and A102 must still count as
    // unreserved.
    addReservation(db, {.asset = 102, .start = At(2026, 3, 10), .end = At(2026, 3, 10, 9)});
    // The persons carry the same names as the reservations, which gives the person report one
    // entry per category: Bob Brown unreserved, Anna Smith permanent, Di Lee non-permanent.
    addPerson(db, {.last = "Smith", .first = "Anna", .organization = "Acme", .eventType = "Office", .area = "North"});
    addPerson(db, {.last = "Brown", .first = "Bob", .organization = "Acme", .eventType = "Office", .area = "North"});
    addPerson(db, {.last = "Lee", .first = "Di", .organization = "Acme", .eventType = "Office", .area = "North"});
}

QStringList tst_UsageReport::run(UsageReport::Breakdown breakdown, bool detail)
{
    UsageReport report(*m_site->db, m_site->job, m_site->state);
    return m_site->run([&] { return report.run(breakdown, QDate(2026, 3, 9), detail, PrinterChoice{}); });
}

void tst_UsageReport::locationsWithDetail()
{
    // The print time and the reported day are separate values: the site prints on Friday 6 March
    // for Monday 9 March.
    const QString dateLine = QStringLiteral("Printed at 3/6/2026 4:00:00 PM for 3/9/2026");
    // A line has four name columns and is padded with tabs, so A102 alone is followed by three. A
    // category without names gets no heading, yet its total is still printed as 0, as the Desk
    // group shows.
    QCOMPARE(run(UsageReport::LocationsByArea, true),
             (QStringList{"---", "---", "Location Usage Report\tNorth", dateLine, "---", "---",
                          "---", "Office",
                          "\tAcme\tUnreserved",
                          "\tA102\t\t\t",
                          "\tAcme\tPermanently Reserved",
                          "\tA101\t\t\t",
                          "\tAcme\tNon-Permanently Reserved",
                          "\tA103\t\t\t",
                          "\tAcme Unreserved\t1", "\tAcme Permanent\t1", "\tAcme Non-Permanent\t1", "\tAcme Total\t3",
                          "---",
                          "---", "---", "Location Usage Report\tSouth", dateLine, "---", "---",
                          "---", "Desk",
                          "\t\tUnreserved",
                          "\tS1\tS2\tS3\tS4",
                          "\tS5\t\t\t",
                          "\t Unreserved\t5", "\t Permanent\t0", "\t Non-Permanent\t0", "\t Total\t5",
                          "---",
                          "", ""}));
    QVERIFY(!m_site->state.ReportRunning);
}

void tst_UsageReport::locationsWithoutDetail()
{
    const QStringList lines = run(UsageReport::LocationsByArea, false);
    // Skips the six heading lines of the North page. The eight compared are the group's rule and
    // name, its four totals, the closing rule and the first rule of the South page.
    QCOMPARE(lines.mid(6, 8), (QStringList{"---", "Office", "\tAcme Unreserved\t1", "\tAcme Permanent\t1",
                                           "\tAcme Non-Permanent\t1", "\tAcme Total\t3", "---", "---"}));
    QVERIFY(!lines.contains(QStringLiteral("\tS1\tS2\tS3\tS4")));
}

void tst_UsageReport::personsByFirstArea()
{
    // The two rules before the title are skipped. Here the organization is the middle level and
    // the event type the innermost, the reverse of the location report.
    QCOMPARE(run(UsageReport::PersonsByFirstArea, true).mid(2),
             (QStringList{"Person Usage Report\tNorth", "Printed at 3/6/2026 4:00:00 PM for 3/9/2026", "---", "---",
                          "---", "Acme",
                          "\tOffice\tUnreserved",
                          "\tBob Brown\t\t\t",
                          "\tOffice\tPermanently Reserved",
                          "\tAnna Smith\t\t\t",
                          "\tOffice\tNon-Permanently Reserved",
                          "\tDi Lee\t\t\t",
                          "\tOffice Unreserved\t1", "\tOffice Permanent\t1", "\tOffice Non-Permanent\t1",
                          "\tOffice Total\t3",
                          "---",
                          "", ""}));
}

void tst_UsageReport::cancelLeavesTheGroupWithoutTotals()
{
    int rows = 0;
    // The third call requests the cancel. By then A102 and the heading of the permanent category
    // are out, but A101 is not yet printed and must not appear.
    m_site->state.processEvents = [&] {
        if (++rows == 3)
            m_site->state.requestCancel();
    };
    const QStringList lines = run(UsageReport::LocationsByArea, true);
    // The group stops without its totals, but the two empty strings that end a full report are
    // still expected.
    QCOMPARE(lines.mid(6), (QStringList{"---", "Office", "\tAcme\tUnreserved", "\tA102\t\t\t",
                                        "\tAcme\tPermanently Reserved", "", ""}));
    QVERIFY(!m_site->state.ReportRunning);
    // The request must be cleared as well as the running flag, so that neither is left set after a
    // cancelled run.
    QVERIFY(!m_site->state.CancelRequested);
}

void tst_UsageReport::noRowsGivesAnEmptyReport()
{
    m_site->sql(QStringLiteral("DELETE FROM Person"));
    // Starts as failed so that isDone can only hold if the run itself stored a successful outcome.
    Outcome outcome = Outcome::failed(QString());
    const QStringList lines = m_site->run(
        [&] {
            return UsageReport(*m_site->db, m_site->job, m_site->state)
                .run(UsageReport::PersonsByThirdArea, QDate(2026, 3, 9), true, PrinterChoice{});
        },
        &outcome);
    QVERIFY(outcome.isDone());
    // With no rows there is not even a title: the output is a single empty string.
    QCOMPARE(lines, QStringList{QString()});
}

QTEST_MAIN(tst_UsageReport)
#include "tst_usagereport.moc"
