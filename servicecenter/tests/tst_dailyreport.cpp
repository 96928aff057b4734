/*
 * Runs DailyReport against a site's database and compares the text it prints. Qt Test calls init()
 * and cleanup() around each test function and each data row, so a test may change the site's data
 * without touching the next one. init() enters the reservations, run() prints one report into a
 * text file, and entries() cuts the lines down to the subheadings where only the choice and order
 * of reservations matter. The _data functions run before init(), while m_site is empty, and so
 * hold plain values.
 */
#include "DailyReport.h"
#include "ServiceReportSite.h"

// The daily reports on a small site, the clock on Friday 6 March 2026 at 4 PM, so that the
// next working day runs from Saturday to Monday: what each format prints, which rows are
// left out, the prefix of the command line, and how a run ends when cancelled or failing.
class tst_DailyReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_site.reset(); }

    void fullFormatPrintsEveryBlock();
    void combinedBriefGroupsByLocation();
    void endsOfTheDayAndCompletedFilters_data();
    void endsOfTheDayAndCompletedFilters();
    void completedPhonesFollowTheirOwnFlag_data();
    void completedPhonesFollowTheirOwnFlag();
    void prefixKeepsLocationsThatBeginWithIt_data();
    void prefixKeepsLocationsThatBeginWithIt();
    void onePagePerReservationHeadsEachEntry();
    void noRowsPrintsTheHeadingAlone();
    void cancelDeliversWhatWasPrinted();
    void failureEndsTheJobAndResetsTheWindow();

private:
    QStringList run(DailyReport::Kind kind, const DailyReport::Options &options, const QString &commandLine = {},
                    Outcome *outcome = nullptr);
    // The subheadings of the output: the line after each rule that is not a heading's.
    static QStringList entries(const QStringList &lines);

    std::unique_ptr<ServiceReportSite> m_site;
    // The id of the reservation "Kickoff", to which init() ties the guest extensions and the note.
    qint64 m_kickoff = 0;
};

void tst_DailyReport::init()
{
    m_site = std::make_unique<ServiceReportSite>();
    QVERIFY(m_site->isValid());
    Database &db = *m_site->db;
    // Board Room is the location that excludeConference leaves out.
    addAsset(db, {.id = 120, .name = "Board Room"});
    // The telephone fields are all filled here, so that the full format has something to print in
    // each of its telephone rows.
    addAsset(db, {.id = 256,
                  .name = "B256",
                  .more = {{"Jack", "J1"}, {"Port", "P1"}, {"DefaultExtension", "4400"}, {"StationType", "Digital"}, {"PbxGateway", "GW1"}}});
    addAsset(db, {.id = 300, .name = "B300"});
    // This name and the next differ in the case of the first letter: the reservation in "Unused
    // 301" is left out of the reports, the one in "unused 302" is kept.
    addAsset(db, {.id = 301, .name = "Unused 301"});
    addAsset(db, {.id = 302, .name = "unused 302"});
    // An asset that is no location: its reservation "Toner" must not show up in a report.
    addAsset(db, {.id = 400, .name = "Printer", .location = false});
    addAsset(db, {.id = 500, .name = "Guest 500", .description = "Lobby phone"});
    // The secretary has a last name only, which is why the expected line has a blank before
    // "Jones".
    addPerson(db, {.last = "Smith",
                   .first = "Anna",
                   .storage = "S-1",
                   .phone = "555-1000",
                   .more = {{"Extension", "1000"}, {"SecretaryLast", "Jones"}}});

    // The only reservation with a person and an organization. Its id is kept because the rows
    // below refer to it.
    m_kickoff = addReservation(db, {.asset = 256,
                                    .start = At(2026, 3, 7, 9),
                                    .end = At(2026, 3, 7, 17),
                                    .name = "Kickoff",
                                    .organization = "Acme",
                                    .last = "Smith",
                                    .first = "Anna",
                                    .eventType = "Office",
                                    .more = {{"Attendees", 3}}});
    // Linked guest extensions: the space type compares without regard to case; the first counts.
    addReservation(db, {.asset = 500, .start = At(2026, 3, 7, 9), .end = At(2026, 3, 7, 17), .name = "Ext", .eventType = "guest extension", .link = m_kickoff});
    // Linked as well, but Kickoff's block names only Guest 500. This one still prints as an entry
    // of its own.
    addReservation(db, {.asset = 300, .start = At(2026, 3, 7, 9), .end = At(2026, 3, 7, 17), .name = "Ext 2", .eventType = "Guest Extension", .link = m_kickoff});
    addNote(db, {.reservation = m_kickoff, .name = "Coffee", .category = "Catering", .text = "For 3"});
    addReservation(db, {.asset = 301, .start = At(2026, 3, 7, 10), .end = At(2026, 3, 7, 11), .name = "Old"});
    addReservation(db, {.asset = 302, .start = At(2026, 3, 7, 12), .end = At(2026, 3, 7, 13), .name = "Desk"});
    addReservation(db, {.asset = 400, .start = At(2026, 3, 7, 14), .end = At(2026, 3, 7, 15), .name = "Toner"});
    // The space type in capitals keeps this one out, while "Unused" on Training below does not.
    addReservation(db, {.asset = 256, .start = At(2026, 3, 7, 15), .end = At(2026, 3, 7, 16), .name = "Void", .eventType = "UNUSED"});
    // Sunday lies inside the period, since from a Friday it covers Saturday 7 to Monday 9 March.
    addReservation(db, {.asset = 120, .start = At(2026, 3, 8, 10), .end = At(2026, 3, 8, 11), .name = "Board"});
    // Through Monday: it ends at Tuesday's midnight.
    addReservation(db, {.asset = 300, .start = At(2026, 3, 9), .end = At(2026, 3, 10), .name = "Training", .eventType = "Unused", .more = {{"SLockEnd", 1}, {"TLockStart", 1}}});
    // Starts and ends after the period, so neither Starts nor Ends may list it.
    addReservation(db, {.asset = 300, .start = At(2026, 3, 10, 9), .end = At(2026, 3, 10, 10), .name = "Tuesday"});
}

QStringList tst_DailyReport::run(DailyReport::Kind kind, const DailyReport::Options &options,
                                 const QString &commandLine, Outcome *outcome)
{
    // A new report object for each call: two runs in one test share the site's database, job and
    // state, but nothing kept inside the report.
    DailyReport report(*m_site->db, m_site->job, m_site->state);
    return m_site->run([&] { return report.run(kind, {}, options, PrinterChoice{}, commandLine); }, outcome);
}

QStringList tst_DailyReport::entries(const QStringList &lines)
{
    QStringList found;
    // The bound leaves out the last line, because a rule there would have no line after it to look
    // at.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i) != QLatin1String("---"))
            continue;
        if (lines.at(i + 1) == QLatin1String("---")) {
            i += 5; // a heading: two rules, two lines, two rules
            continue;
        }
        // A rule that closes the last block is followed by an empty line, which is no subheading.
        if (!lines.at(i + 1).isEmpty())
            found << lines.at(i + 1);
    }
    return found;
}

void tst_DailyReport::fullFormatPrintsEveryBlock()
{
    DailyReport::Options options;
    options.includePhone = true;
    options.includeNotes = true;
    // Takes Board out of the list of entries checked below.
    options.excludeConference = true;
    const QStringList lines = run(DailyReport::Starts, options);
    // The heading and the whole of Kickoff's entry, up to the rule and blank line that close it.
    // Later entries are checked by their subheadings only.
    const QStringList expected{
        "---",
        "---",
        "Reservation Starts\t",
        "Printed at: 3/6/2026 4:00:00 PM for 3/7/2026 to 3/9/2026",
        "---",
        "---",
        // Kickoff and its guest extensions start at the same moment; the extensions' locations
        // are of other reservations.
        "---",
        "Kickoff: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM In B256",
        "\tOrganization\tAcme\tSpace Type\tOffice",
        "\tPermanent\tFalse\tAttendees\t3",
        "\tReserved by\tAnna Smith",
        "\tSecretary\t Jones",
        "\tStorage\tS-1",
        "\tPhone\t555-1000\tExtension\t1000",
        "\tJack\tJ1\tPort\tP1",
        "\tDefault Extension\t4400\tStation Type\tDigital",
        "\tSwitch Interface\tGW1",
        "---",
        "Guest Extension Reserved",
        "\tLocation\tGuest 500",
        "\tDescription\tLobby phone",
        "---",
        "Catering: Coffee",
        "For 3",
        "---",
        "",
    };
    // Only the beginning is compared, as long as the expected list is; the output goes on with the
    // other entries.
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // Left out: the unused location (capital U), the asset that is no location, the space type
    // UNUSED, the conference room, Tuesday. Kept: "unused 302" and the space type "Unused".
    QCOMPARE(entries(lines),
             (QStringList{"Kickoff: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM In B256",
                          "Guest Extension Reserved", "Catering: Coffee",
                          "Ext 2: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM In B300",
                          "Ext: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM In Guest 500",
                          "Desk: From 3/7/2026 12:00:00 PM To 3/7/2026 1:00:00 PM In unused 302",
                          "Training: From 3/9/2026 Through 3/9/2026 In B300"}));
    // A reservation without a person says so in its block.
    QVERIFY(lines.contains(QStringLiteral("Unable to open person record")));
    QVERIFY(m_site->prompt.problems().isEmpty());
}

// Each reservation prints once under its location, although its start and its end both fall in the
// period. Locations come in order of name, and inside B300 the Saturday entry stands before
// Monday's. Board is here because excludeConference is not set.
void tst_DailyReport::combinedBriefGroupsByLocation()
{
    DailyReport::Options options;
    options.brief = true;
    options.includePhone = true; // no telephone rows in the brief format
    options.includeNotes = true;
    options.excludeCompletedMoves = true; // no effect on the combined report
    const QStringList lines = run(DailyReport::Combined, options);
    // Empty values keep their tabs and captions: Ext 2 has no organization, so its line opens with
    // two tabs before the space type. A missing person leaves the storage and extension blank,
    // without the message of the full format. The guest extensions get no block under Kickoff.
    const QStringList expected{
        "---", "---", "Reservation Starts and Ends\t", "Printed at: 3/6/2026 4:00:00 PM for 3/7/2026 to 3/9/2026", "---",
        "---",
        "---", "B256",
        "---", "Kickoff: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM",
        "\tAcme\tOffice\tStorage: S-1\tExt. 1000\tRm. Ext. 4400",
        "---", "Catering: Coffee",
        "For 3",
        "---", "B300",
        "---", "Ext 2: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM",
        "\t\tGuest Extension\tStorage: \tExt. \tRm. Ext. ",
        "---", "Training: From 3/9/2026 Through 3/9/2026",
        "\t\tUnused\tStorage: \tExt. \tRm. Ext. ",
        "---", "Board Room",
        "---", "Board: From 3/8/2026 10:00:00 AM To 3/8/2026 11:00:00 AM",
        "\t\t\tStorage: \tExt. \tRm. Ext. ",
        "---", "Guest 500",
        "---", "Ext: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM",
        "\t\tguest extension\tStorage: \tExt. \tRm. Ext. ",
        "---", "unused 302",
        "---", "Desk: From 3/7/2026 12:00:00 PM To 3/7/2026 1:00:00 PM",
        "\t\t\tStorage: \tExt. \tRm. Ext. ",
        "", ""};
    // The whole output is compared, down to the blank lines at the end.
    QCOMPARE(lines, expected);
}

// Ends lists by end time and Starts by start time, so Desk, 12 to 1 PM, comes first in one and
// after the three 9 AM entries in the other. Training ends on Tuesday at midnight and still
// belongs to the period of Ends.
void tst_DailyReport::endsOfTheDayAndCompletedFilters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("phones");
    QTest::addColumn<QStringList>("names");
    // Training has its move-out and its telephone connection done.
    QTest::newRow("ends") << int(DailyReport::Ends) << false << false
                          << QStringList{"Desk", "Kickoff", "Ext 2", "Ext", "Board", "Training"};
    // Training has SLockEnd set, which counts as a completed move on the Ends report.
    QTest::newRow("ends without completed moves") << int(DailyReport::Ends) << true << false
                                                  << QStringList{"Desk", "Kickoff", "Ext 2", "Ext", "Board"};
    // Training's TLockStart belongs to its start, so Ends keeps it.
    QTest::newRow("ends without completed phones") << int(DailyReport::Ends) << false << true
                                                   << QStringList{"Desk", "Kickoff", "Ext 2", "Ext", "Board", "Training"};
    // Here the same TLockStart takes Training out.
    QTest::newRow("starts without completed phones") << int(DailyReport::Starts) << false << true
                                                     << QStringList{"Kickoff", "Ext 2", "Ext", "Desk", "Board"};
    // SLockEnd says nothing about the move at the start, so Training stays.
    QTest::newRow("starts without completed moves") << int(DailyReport::Starts) << true << false
                                                    << QStringList{"Kickoff", "Ext 2", "Ext", "Desk", "Board", "Training"};
}

void tst_DailyReport::endsOfTheDayAndCompletedFilters()
{
    QFETCH(int, kind);
    QFETCH(bool, moves);
    QFETCH(bool, phones);
    QFETCH(QStringList, names);
    DailyReport::Options options;
    options.excludeCompletedMoves = moves;
    options.excludeCompletedPhones = phones;
    QStringList found;
    // The name is what stands before the first colon: "Ext 2: From 3/7/2026 9:00:00 AM" gives "Ext
    // 2", whatever colons the times add. Telephone and notes are not included, so their
    // subheadings do not mix with the names.
    for (const QString &entry : entries(run(DailyReport::Kind(kind), options)))
        found << entry.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(found, names);
}

void tst_DailyReport::completedPhonesFollowTheirOwnFlag_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("names");
    // Board gets one telephone flag; Training has its connection done.
    QTest::newRow("ends, disconnection done") << int(DailyReport::Ends) << "TLockEnd"
                                              << QStringList{"Desk", "Kickoff", "Ext 2", "Ext", "Training"};
    // Neither Board nor Training has TLockEnd set, so all six remain.
    QTest::newRow("ends, connection done") << int(DailyReport::Ends) << "TLockStart"
                                           << QStringList{"Desk", "Kickoff", "Ext 2", "Ext", "Board", "Training"};
    // Board stays, since only its end is marked; Training goes because of its own TLockStart.
    QTest::newRow("starts, disconnection done") << int(DailyReport::Starts) << "TLockEnd"
                                                << QStringList{"Kickoff", "Ext 2", "Ext", "Desk", "Board"};
    // Both have TLockStart set now, so both go.
    QTest::newRow("starts, connection done") << int(DailyReport::Starts) << "TLockStart"
                                             << QStringList{"Kickoff", "Ext 2", "Ext", "Desk"};
}

// "Exclude Completed Phones" leaves out of Starts the connections done and out of Ends the
// disconnections done, never the other way round.
void tst_DailyReport::completedPhonesFollowTheirOwnFlag()
{
    QFETCH(int, kind);
    QFETCH(QString, flag);
    QFETCH(QStringList, names);
    // The flag has to be in the database before the run, because the report picks its rows from
    // there.
    QVERIFY(m_site->db->execute(flag == QLatin1String("TLockEnd")
                                    ? QStringLiteral("UPDATE Reservation SET TLockEnd = 1 WHERE Name = 'Board'")
                                    : QStringLiteral("UPDATE Reservation SET TLockStart = 1 WHERE Name = 'Board'")));
    DailyReport::Options options;
    options.excludeCompletedPhones = true;
    QStringList found;
    for (const QString &entry : entries(run(DailyReport::Kind(kind), options)))
        found << entry.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(found, names);
}

void tst_DailyReport::prefixKeepsLocationsThatBeginWithIt_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("names");
    // B256, B300 and Board Room begin with the letter; Guest 500 and "unused 302" do not.
    QTest::newRow("capital B") << "B" << QStringList{"Kickoff", "Ext 2", "Board", "Training"};
    // Both reservations are in B300, so B256 falls out on the second character.
    QTest::newRow("B3") << "B3" << QStringList{"Ext 2", "Training"};
    QTest::newRow("letter case counts") << "b" << QStringList{};
    // The blank is not trimmed away, and no location name begins with one.
    QTest::newRow("blanks count") << " B" << QStringList{};
    // As a pattern, "B_" would match B256, B300 and Board Room. Taken literally it matches none of
    // them.
    QTest::newRow("a wildcard is a letter") << "B_" << QStringList{};
}

void tst_DailyReport::prefixKeepsLocationsThatBeginWithIt()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, names);
    const QStringList lines = run(DailyReport::Starts, {}, commandLine);
    // The heading repeats the command line as typed, even when no entry follows. value() gives an
    // empty string if the output is too short, so the comparison fails instead of the access.
    QCOMPARE(lines.value(2), QStringLiteral("Reservation Starts\t") + commandLine);
    QStringList found;
    for (const QString &entry : entries(lines))
        found << entry.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(found, names);
}

void tst_DailyReport::onePagePerReservationHeadsEachEntry()
{
    DailyReport::Options options;
    options.onePage = true;
    // "B2" leaves Kickoff alone, so the output is a single page. Its heading carries the
    // location's name, B256, where the ordinary heading would show the typed prefix.
    const QStringList lines = run(DailyReport::Starts, options, QStringLiteral("B2"));
    const QStringList expected{"---", "---", "Reservation Starts\tB256",
                               "Printed at: 3/6/2026 4:00:00 PM for 3/7/2026 to 3/9/2026", "---", "---",
                               "---", "Kickoff: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM",
                               "\tOrganization\tAcme\tSpace Type\tOffice",
                               "\tPermanent\tFalse\tAttendees\t3",
                               "\tReserved by\tAnna Smith",
                               "\tSecretary\t Jones",
                               "\tStorage\tS-1",
                               "---", "",
                               "", ""};
    QCOMPARE(lines, expected);
}

void tst_DailyReport::noRowsPrintsTheHeadingAlone()
{
    m_site->sql(QStringLiteral("DELETE FROM Reservation"));
    // Starts out as failed, so that isDone() below can only come from the run.
    Outcome outcome = Outcome::failed(QString());
    QCOMPARE(run(DailyReport::Combined, {}, {}, &outcome),
             (QStringList{"---", "---", "Reservation Starts and Ends\t",
                          "Printed at: 3/6/2026 4:00:00 PM for 3/7/2026 to 3/9/2026", "---", "---", "", ""}));
    QVERIFY(outcome.isDone());
    // With one page per reservation there is no heading at all, and the job is still delivered.
    DailyReport::Options options;
    options.onePage = true;
    // An empty file splits into one empty string, whereas run() returns no lines at all when the
    // file is missing. The single empty line therefore proves that the job was delivered.
    QCOMPARE(run(DailyReport::Combined, options), QStringList{QString()});
    QVERIFY(!m_site->state.ReportRunning);
}

void tst_DailyReport::cancelDeliversWhatWasPrinted()
{
    // The Close button is pressed while the second row's events run.
    int rows = 0;
    // QVERIFY leaves the lambda by a plain return, so the lambda may not return a value. The
    // counter is captured by reference and belongs to this function; the callback is replaced
    // below, before the counter goes out of scope.
    m_site->state.processEvents = [&] {
        if (++rows == 2)
            QVERIFY(m_site->state.requestCancel());
    };
    const QStringList lines = run(DailyReport::Starts, {});
    QCOMPARE(entries(lines), QStringList{"Kickoff: From 3/7/2026 9:00:00 AM To 3/7/2026 5:00:00 PM In B256"});
    QVERIFY(!m_site->state.ReportRunning);
    // A request left standing would stop the next report as well.
    QVERIFY(!m_site->state.CancelRequested);
    QCOMPARE(m_site->statusText, QString());
    // One change to running and one back: the cancel must not report the end twice.
    QCOMPARE(m_site->runningChanges, (QList<bool>{true, false}));
    // The next report starts clean.
    m_site->state.processEvents = [] {};
    // All six reservations of the period, Board included, since no option is set.
    QCOMPARE(entries(run(DailyReport::Starts, {})).size(), 6);
}

void tst_DailyReport::failureEndsTheJobAndResetsTheWindow()
{
    // Without this saved query the Ends report cannot read its rows. It must be gone before the
    // run starts.
    m_site->sql(QStringLiteral("DELETE FROM SavedQueries WHERE Name = 'QReport4'"));
    // Two messages are expected in this order: the first is answered with Retry, the second with
    // Ignore, and the run then ends as failed.
    m_site->prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Procedure = Print Daily Report"));
    m_site->prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("QReport4"));
    Outcome outcome;
    const QStringList lines = run(DailyReport::Ends, {}, {}, &outcome);
    QVERIFY(outcome.isFailed());
    QVERIFY(m_site->prompt.problems().isEmpty());
    // The heading printed before the failure is delivered; the window is idle again.
    QCOMPARE(lines.value(2), QStringLiteral("Reservation Ends\t"));
    QVERIFY(!m_site->job.isOpen());
    QVERIFY(!m_site->state.ReportRunning);
    QCOMPARE(m_site->runningChanges, (QList<bool>{true, false}));
    QCOMPARE(m_site->statusText, QString());
    QVERIFY(!m_site->prompt.busy());
}

// The class with Q_OBJECT is declared in a source file, so the code moc generates for it is
// included below, after the class.
QTEST_MAIN(tst_DailyReport)
#include "tst_dailyreport.moc"
