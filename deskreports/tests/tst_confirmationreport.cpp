// The confirmation of one reservation as text: particulars, "Until" or "Through", address and
// telephone rows, attendees, notes with and without costs, the cost block, the footer files
// (a data value naming a path outside the data folder reads no file), the record that is
// gone, and the mail recipients chosen.

#include "ConfirmationReport.h"

#include "../../reports/tests/ReportTestSupport.h"
#include "Formats.h"
#include "Language.h"
#include "Translate.h"
#include "MailComposer.h"
#include "MailText.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {

// Stands in for the compose window. It makes itself the current MailComposer while it lives and
// clears that on destruction, so a test must keep it in scope until the last mail job has printed.
class KeptComposer : public MailComposer
{
public:
    KeptComposer() { MailComposer::setInstance(this); }
    ~KeptComposer() override { MailComposer::setInstance(nullptr); }
    bool compose(MailDraft &draft) override
    {
        // The draft is copied, so a test can examine it after print has returned. Answering false
        // is what leads to the "not sent" message that mailRecipients expects.
        shown << draft;
        return false;
    }
    QList<MailDraft> shown;
};

// QVERIFY leaves only the function it stands in. If the file cannot be opened the test is marked
// as failed, but init carries on with its next step.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Every test starts from the same site, built by init and taken down by cleanup: one room, two
// persons, one reservation with two attendees and three notes, and three footer files. Tests
// change that data freely, since nothing survives into the next one. Most print through text() and
// compare whole lines; mailRecipients drives the job itself.
class tst_ConfirmationReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> dir;
    // Declared after dir so that it is destroyed first: the database file lies in that folder and
    // must be closed before the folder goes.
    std::unique_ptr<Database> db;
    TestFixture m_fixture;
    // Bound to a member of m_fixture, so m_fixture has to be declared, and thus constructed,
    // before it.
    ScriptedPrompt &prompt = m_fixture.prompt;
    ReferenceLists lists;
    qint64 meeting = 0;

    // The report of `id` as text lines.
    QStringList text(int id)
    {
        // The path queued as the chooser's answer is the same one read back below. Nothing here
        // begins or ends the job; that is left to print.
        ScriptedChooser chooser;
        const QString path = dir->dataDir() + QStringLiteral("/out.txt");
        chooser.answers << path;
        ReportJob job;
        job.SetOutputMode(ReportJob::TextFile);
        MailText mail;
        const Outcome done = ConfirmationReport(*db, lists).print(job, id, ConfirmationReport::SelectName, mail);
        // A failure comes back as a single line with its reason. The caller's search for a report
        // line then fails, and the reason appears in the message that lists the lines.
        if (!done.isDone())
            return {QStringLiteral("FAILED ") + done.reason()};
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Splitting at the line ends removes them, so tests compare bare lines. Tabs remain and
        // count: a table row starts with one, a subheading does not.
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    }

private slots:
    // Qt Test calls this before every test and before each data row, so rows of one data table
    // cannot influence each other.
    void init()
    {
        Prompt::setInstance(&prompt);
        dir = std::make_unique<TestDataDir>();
        db = dir->openMain();
        Database &d = *db;
        // Amounts are in ten-thousandths, so this base cost of 500000 is the $50.00 expected as
        // Room Cost.
        addAsset(d, {.id = 3, .name = QStringLiteral("Lakeview"), .more = {{"CostBase", 500000}}});
        // Adams has gaps on purpose: no second address line, so two address rows are expected, and
        // an extension without a phone, which must still give a telephone row.
        addPerson(d, {.last = "Adams", .first = "Grace", .organization = "Finance", .phone = QString(), .more = {{"Address1", "1 Main St"}, {"Address3", "Springfield"}, {"Extension", "123"}, {"e-Mail", "grace@example.com"}}});
        addPerson(d, {.last = "Baker", .first = "Tom", .organization = "Sales", .phone = QStringLiteral("555-0101")});
        // The end has no time and so means midnight. The organization and event type also choose
        // two of the footer files written below.
        meeting = addReservation(d, {.asset = 3, .start = At(2026, 3, 5, 9), .end = At(2026, 3, 7), .name = "Budget review", .organization = "Finance", .last = "Adams", .first = "Grace", .eventType = "Meeting", .more = {{"Attendees", 2}}});
        addAttendee(d, {.reservation = meeting, .last = "Baker", .first = "Tom", .email = QStringLiteral("tom@example.com")});
        // Clark has neither an address nor a person record, which yields the blank cells in the
        // attendee table and the missing address message in mailRecipients.
        addAttendee(d, {.reservation = meeting, .last = "Clark", .first = "Ann"});
        // The three notes cover the three kinds of cost: 125000 prints $12.50, 0 prints $0.00, and
        // a null cost prints no cost row at all.
        addNote(d, {.reservation = meeting, .name = "Coffee", .category = "Catering", .text = "For twelve", .cost = 125000});
        addNote(d, {.reservation = meeting, .name = "Chairs", .category = "Facilities", .text = "Extra", .cost = 0});
        addNote(d, {.reservation = meeting, .name = "Sign", .category = "Facilities", .text = "At the door", .more = {{"Cost", QVariant()}}});
        lists.setDatabase(db.get());
        // Loaded only once the rows are in, so the lists are read from a filled database.
        lists.LoadAllLists();
        writeFile(dir->dataDir() + QStringLiteral("/ConfirmFoot.txt"), "Thank you.");
        // The name's case differs on purpose from the "MeetingEventConfirmFoot.txt" that
        // footerName builds. The report must find the file even where file names are
        // case-sensitive.
        writeFile(dir->dataDir() + QStringLiteral("/meetingEVENTCONFIRMFOOT.TXT"), "Meetings end on time.");
        writeFile(dir->dataDir() + QStringLiteral("/FinanceOrgConfirmFoot.txt"), "Finance pays.");
    }
    void cleanup()
    {
        // Taken down in the reverse order of use: the lists let go of the database before it is
        // destroyed, and the database is closed before its folder goes.
        lists.setDatabase(nullptr);
        db.reset();
        dir.reset();
        Prompt::setInstance(nullptr);
        // Checked last because a failing QVERIFY2 returns at once; placed earlier, it would skip
        // the teardown and leave the prompt registered.
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    }

    // The totals follow from the data of init: 500000 for the room plus 125000 for the notes is
    // 625000, or $62.50.
    void wholeReport()
    {
        const QStringList lines = text(int(meeting));
        const QString all = lines.join(u'\n');
        // Gives back the line when it is missing and an empty string when it is found, so an empty
        // result is the pass.
        auto has = [&](const QString &line) { return lines.contains(line) ? QString() : line; };
        // The end at midnight reads "Through" the day before.
        for (const QString &line :
             {QStringLiteral("\tStarting\t") + GeneralDate(At(2026, 3, 5, 9)), QStringLiteral("\tThrough\t") + GeneralDate(At(2026, 3, 6)),
              QStringLiteral("\tContact Person\tAdams, Grace"), QStringLiteral("\t\t1 Main St"), QStringLiteral("\t\tSpringfield"),
              QStringLiteral("\tPhone\t ext. 123"), QStringLiteral("\tOrganization\tFinance"),
              QStringLiteral("\tEvent/Space Type\tMeeting"), QStringLiteral("\tAttendees\t2"),
              QStringLiteral("\tCost\t$12.50"), QStringLiteral("\tCost\t$0.00"), QStringLiteral("\tRoom Cost\t$50.00"),
              QStringLiteral("\tNoteCost\t$12.50"), QStringLiteral("\tTotal Cost\t$62.50"), QStringLiteral("Thank you."),
              QStringLiteral("Meetings end on time."), QStringLiteral("Finance pays.")})
            QVERIFY2(has(line).isEmpty(), qPrintable(line + QStringLiteral(" not in:\n") + all));
        QVERIFY2(all.contains(QStringLiteral("Reservation Confirmation Report: ")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("Budget review")));
        QVERIFY(all.contains(QStringLiteral("Location: Lakeview")));
        // The attendee was added with only a name and an e-mail address, so Sales and the
        // telephone must come from Baker's person record.
        QVERIFY(all.contains(QStringLiteral("\t\tTom Baker\tSales\t555-0101")));
        QVERIFY(all.contains(QStringLiteral("Catering: Coffee")));
        // Two address rows, one telephone row; the note with no cost prints none.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\tCost\t"))).size(), 2);
        // No translations are loaded here, so the three code rows must be absent rather than
        // labelled with their untranslated names.
        QVERIFY(!all.contains(QStringLiteral("ReservationCode")));
    }

    // The costs at the ends of what an amount holds: a sum and a room's cost are exact up to
    // them and told as too large or too small past them, never wrapped round or clamped; a
    // total whose parts stray past them and come back is exact.
    void costsAtTheRangesEnd_data()
    {
        QTest::addColumn<QVariantList>("notes"); // the costs of the reservation's notes
        QTest::addColumn<qint64>("hourly");      // the room's hourly cost; the room's base cost is $50.00
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("noteCost");
        QTest::addColumn<QString>("total");
        const QString large = QStringLiteral("The amount is too large to be shown.");
        const QString small = QStringLiteral("The amount is too small to be shown.");
        // Each note fits in 64 bits but the sum, 12000000000000000000, does not: the largest value
        // is 9223372036854775807. Plain addition would wrap to a negative amount.
        QTest::newRow("two notes of 600000000000000") << QVariantList{Q_INT64_C(6000000000000000000), Q_INT64_C(6000000000000000000)}
                                                      << qint64(0) << "$50.00" << large << large;
        // The notes stop 500000 short of the largest value, so adding the room's $50.00 lands
        // exactly on it and must still print.
        QTest::newRow("notes to the largest") << QVariantList{Q_INT64_C(9223372036854275807), 0} << qint64(0) << "$50.00"
                                              << "$922,337,203,685,427.58"
                                              << "$922,337,203,685,477.58";
        // The two notes add up to exactly -9223372036854775808, the least value; the room's 500000
        // then lifts the total to -9223372036854275808.
        QTest::newRow("notes to the least") << QVariantList{Q_INT64_C(-9223372036854775000), -808} << qint64(0) << "$50.00"
                                            << "($922,337,203,685,477.58)"
                                            << "($922,337,203,685,427.58)";
        // The notes' sum one past the least; the room's cost brings the total back, to its true value.
        QTest::newRow("notes one past the least") << QVariantList{Q_INT64_C(-9223372036854775000), -809} << qint64(0)
                                                  << "$50.00" << small << "($922,337,203,685,427.58)";
        // At 39 billed hours this rate comes to 195000000000000000000, far past the range, so the
        // room's cost and the total are both told as too large while the notes still print $0.00.
        QTest::newRow("the room's cost past the range") << QVariantList{0} << Q_INT64_C(5000000000000000000) << large
                                                        << "$0.00" << large;
        QTest::newRow("the room's cost below the range") << QVariantList{0} << Q_INT64_C(-5000000000000000000) << small
                                                         << "$0.00" << small;
        // One unit more than in "notes to the largest": the notes alone still fit, but with the
        // room's 500000 the total is one past the largest value.
        QTest::newRow("the total past the range") << QVariantList{Q_INT64_C(9223372036854275808)} << qint64(0) << "$50.00"
                                                  << "$922,337,203,685,427.58" << large;
    }
    void costsAtTheRangesEnd()
    {
        QFETCH(QVariantList, notes);
        QFETCH(qint64, hourly);
        QFETCH(QString, room);
        QFETCH(QString, noteCost);
        QFETCH(QString, total);
        // The meeting bills 39 hours and 3 days.
        QVERIFY(db->execute(QStringLiteral("UPDATE Reservation SET BillHours = 39, BillDays = 3 WHERE ID = :id"),
                            {{QStringLiteral("id"), meeting}}));
        QVERIFY(db->execute(QStringLiteral("UPDATE Asset SET CostHour = :hourly WHERE AssetID = 3"),
                            {{QStringLiteral("hourly"), hourly}}));
        // Clears the notes added by init, whose $12.50 would otherwise shift every sum in the
        // table.
        QVERIFY(db->execute(QStringLiteral("DELETE FROM \"Note\"")));
        for (const QVariant &cost : notes)
            addNote(*db, {.reservation = meeting, .name = "Item", .category = "Catering", .text = "Item", .more = {{"Cost", cost}}});
        const QStringList lines = text(int(meeting));
        const QString all = lines.join(u'\n');
        for (const QString &line : {QStringLiteral("\tRoom Cost\t") + room, QStringLiteral("\tNoteCost\t") + noteCost,
                                    QStringLiteral("\tTotal Cost\t") + total})
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + all));
    }

    // The attendees stand under their own subheading, after the particulars and before the notes.
    void attendeesUnderTheirSubheading()
    {
        const QStringList lines = text(int(meeting));
        // Finds the subheading only, because indexOf compares whole lines and the count row reads
        // "\tAttendees\t2".
        const qsizetype heading = lines.indexOf(QStringLiteral("Attendees"));
        QVERIFY2(heading >= 0, qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.indexOf(QStringLiteral("\tAttendees\t2")) < heading, true);
        QVERIFY(lines.at(heading - 1).startsWith(QStringLiteral("---")));
        // The trailing tab is an empty last cell. Clark's row below has the same number of cells,
        // with organization and phone empty as well.
        QCOMPARE(lines.at(heading + 1), QStringLiteral("\t\tTom Baker\tSales\t555-0101\t"));
        QCOMPARE(lines.at(heading + 2), QStringLiteral("\t\tAnn Clark\t\t\t"));
        QVERIFY(lines.indexOf(QStringLiteral("Catering: Coffee")) > heading + 2);
    }

    // The footers close the report after the cost block: the general one, then the space
    // type's, then the organization's.
    void footersFollowTheCostsInTheirOrder()
    {
        const QStringList lines = text(int(meeting));
        const qsizetype total = lines.indexOf(QStringLiteral("\tTotal Cost\t$62.50"));
        const qsizetype all = lines.indexOf(QStringLiteral("Thank you."));
        const qsizetype type = lines.indexOf(QStringLiteral("Meetings end on time."));
        const qsizetype organization = lines.indexOf(QStringLiteral("Finance pays."));
        // A missing line has index -1. Requiring the first index to be at least 0 and each later
        // one to be greater proves that all four lines are present as well as in order.
        QVERIFY2(total >= 0 && all > total && type > all && organization > type, qPrintable(lines.join(u'\n')));
    }

    // Only the hour of the end counts: any end in hour 0 reads "Through" the day before, with
    // its time when it is not midnight.
    void endWordLooksAtTheHourOnly_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("line");
        // The expected dates are written out instead of built with GeneralDate, so the test also
        // fixes their form: midnight shows no time, any other moment does.
        QTest::newRow("midnight") << At(2026, 3, 9) << QStringLiteral("\tThrough\t3/8/2026");
        QTest::newRow("half past midnight") << At(2026, 3, 9, 0, 30) << QStringLiteral("\tThrough\t3/8/2026 12:30:00 AM");
        // This row and the next stand on either side of the change: 0:59 still reads "Through" the
        // day before, 1:00 reads "Until" the same day.
        QTest::newRow("last minute of hour 0") << At(2026, 3, 9, 0, 59) << QStringLiteral("\tThrough\t3/8/2026 12:59:00 AM");
        QTest::newRow("one o'clock") << At(2026, 3, 9, 1) << QStringLiteral("\tUntil\t3/9/2026 1:00:00 AM");
    }
    void endWordLooksAtTheHourOnly()
    {
        QFETCH(QDateTime, end);
        QFETCH(QString, line);
        const qint64 id = addReservation(*db, {.asset = 3, .start = At(2026, 3, 6, 9), .end = end, .last = "Baker", .first = "Tom"});
        const QStringList lines = text(int(id));
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
        // Exactly one end row may appear, so a report that printed both words would fail.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\t(Through|Until)\t"))).size(), 1);
    }

    // The three free codes print under the site's names for them, after the attendee count;
    // a code the language table does not name prints no row.
    void codeRowsWhereTheLanguageNamesThem()
    {
        Result<std::unique_ptr<Database>> opened = Database::open(QDir(dir->dataDir()).filePath(QStringLiteral("language.mdb")));
        QVERIFY2(opened, qPrintable(opened.reason()));
        // Taking the pointer out of the result makes this the only owner, so the reset below
        // really closes the file before LoadLanguage reads it.
        std::unique_ptr<Database> language = opened.take();
        // ReservationCode2 is left without a name, so its value "hidden" must not reach the
        // report.
        for (const auto &[english, translated] : {std::pair{"ReservationCode1", "Cost Centre"}, std::pair{"ReservationCode3", "Project"}})
            InsertRow(*language, QStringLiteral("Language"), {{QStringLiteral("Language"), QStringLiteral("ENU")}, {QStringLiteral("English Text"), QString::fromLatin1(english)}, {QStringLiteral("Translated Text"), QString::fromLatin1(translated)}});
        language.reset();
        QVERIFY(LoadLanguage());
        QVERIFY(db->execute(QStringLiteral("UPDATE Reservation SET Code1 = 'CC-9', Code2 = 'hidden', Code3 = 'P-4' WHERE ID = :id"), {{QStringLiteral("id"), meeting}}));
        const QStringList lines = text(int(meeting));
        // Translations outlast this test's data folder, so they are cleared straight after
        // printing, before a failing check could return and leave them to later tests.
        ClearTranslations();
        const qsizetype attendees = lines.indexOf(QStringLiteral("\tAttendees\t2"));
        QVERIFY2(attendees >= 0, qPrintable(lines.join(u'\n')));
        // Taking the two lines right after the count shows that the unnamed second code leaves no
        // empty row between the others.
        QCOMPARE(lines.mid(attendees + 1, 2), (QStringList{QStringLiteral("\tCost Centre\tCC-9"), QStringLiteral("\tProject\tP-4")}));
        QVERIFY(lines.indexOf(QStringLiteral("Attendees")) > attendees + 2);
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("hidden")));
    }

    void endAtFiveReadsUntil()
    {
        const qint64 id = addReservation(*db, {.asset = 3, .start = At(2026, 3, 6, 9), .end = At(2026, 3, 6, 17), .last = "Baker", .first = "Tom"});
        const QStringList lines = text(int(id));
        QVERIFY(lines.contains(QStringLiteral("\tUntil\t") + GeneralDate(At(2026, 3, 6, 17))));
        // No notes: the notes' total is zero; no attendees: no subheading.
        QVERIFY(lines.contains(QStringLiteral("\tNoteCost\t$0.00")));
        QVERIFY(!lines.contains(QStringLiteral("Attendees")));
        QVERIFY(!lines.contains(QStringLiteral("\tPhone\t ext. ")));
    }

    // An empty expected name means that no file is to be read. Both kinds of slash are refused on
    // every platform, even in "a/b", which would stay below the data folder; an empty value is
    // allowed and gives the bare suffix.
    void footerNamesStayInTheDataFolder_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Meeting"
                               << "MeetingEventConfirmFoot.txt";
        QTest::newRow("empty") << ""
                               << "EventConfirmFoot.txt";
        QTest::newRow("up") << ".."
                            << "";
        QTest::newRow("up and in") << "../secret"
                                   << "";
        QTest::newRow("slash") << "a/b"
                               << "";
        QTest::newRow("backslash") << "a\\b"
                                   << "";
    }
    void footerNamesStayInTheDataFolder()
    {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QCOMPARE(ConfirmationReport::footerName(value, QStringLiteral("EventConfirmFoot.txt")), name);
    }

    // The id belongs to no reservation. The "not found" line must be in the printed text, so print
    // has to report success here; a failure would give only the "FAILED" line.
    void goneReservation()
    {
        const QStringList lines = text(999);
        QVERIFY(lines.contains(QStringLiteral("Reservation record not found")));
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Costs")));
    }

    // Contact and attendees: the contact first-name-first, each attendee last-name-first;
    // an attendee without an address is told and left out.
    void mailRecipients()
    {
        KeptComposer composer;
        MailText mail;
        // The same MailText goes to the job and to print, because the draft checked below must
        // hold both the report's text and the recipients that print chose.
        ReportJob job(nullptr, &mail);
        job.SetOutputMode(ReportJob::MailTextMode);
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No e-Mail Address for Clark, Ann"));
        // The stand-in compose window cancels: the job says the message was not sent.
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("not sent"));
        ConfirmationReport(*db, lists).print(job, int(meeting), ConfirmationReport::ContactAndAttendees, mail);
        QCOMPARE(composer.shown.size(), 1);
        const MailDraft &draft = composer.shown.first();
        QCOMPARE(draft.subject, QStringLiteral("Reservation Confirmation"));
        QCOMPARE(draft.recipients.size(), 2);
        QCOMPARE(draft.recipients.at(0).Name, QStringLiteral("Grace Adams"));
        QCOMPARE(draft.recipients.at(0).Address, QStringLiteral("grace@example.com"));
        QCOMPARE(draft.recipients.at(1).Name, QStringLiteral("Baker, Tom"));
        QVERIFY(draft.body.contains(QStringLiteral("Budget review")));

        // A contact with no person record is told; a reservation with no attendees says so.
        const qint64 lone = addReservation(*db, {.asset = 3, .start = At(2026, 3, 6, 9), .end = At(2026, 3, 6, 17), .last = "Nobody", .first = "Here"});
        // Messages are scripted before the print that raises them; one that is left over or not
        // expected shows up in the prompt's problems, which cleanup checks.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No Person Record for Nobody, Here"));
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No Attendees Defined"));
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("not sent"));
        ConfirmationReport(*db, lists).print(job, int(lone), ConfirmationReport::ContactAndAttendees, mail);
        QCOMPARE(composer.shown.size(), 2);
        // The MailText is the one used for the first mail, so an empty list also shows that Grace
        // and Tom were not carried over.
        QVERIFY(composer.shown.at(1).recipients.isEmpty());

        // Another destination looks nobody up.
        job.SetOutputMode(ReportJob::Preview);
        KeptPreview preview;
        // No message is scripted for this print. Looking up the contact or the attendees of this
        // reservation would raise the same two messages again and fail the test in cleanup.
        ConfirmationReport(*db, lists).print(job, int(lone), ConfirmationReport::ContactAndAttendees, mail);
        QCOMPARE(preview.documents.size(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it, or the program would not link.
QTEST_MAIN(tst_ConfirmationReport)
#include "tst_confirmationreport.moc"
