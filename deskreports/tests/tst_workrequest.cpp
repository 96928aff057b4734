// A work request: made for a requester, its four texts stored and read back, and its report.

#include "Database.h"
#include "ReportJob.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WorkRequest.h"

#include <QTest>

// Covers WorkRequest from creation to report, against a real database that init() makes anew for
// each test function and each data row, so keys and rows never carry over. storedAndReadBack()
// checks saving and loading, including refusals and a deleted row; the printing tests go through
// report(), which returns the text a job gathered. The expected reports are whole strings, so a
// change to a label, tab, space or line break in the report shows up here.
class tst_WorkRequest : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private:
    // The rule the text destination draws around headings.
    const QString Rule = QString(50, '-') + "\r\n";
    // Declared before m_db so that the database, destroyed first, is closed before its directory
    // goes.
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<Database> m_db;

    // Prints one request into a job of its own, so no text from an earlier call is mixed in. The
    // word "failed" matches none of the expected reports, so a failed print also fails the
    // comparison.
    QString report(int key)
    {
        ReportJob job;
        job.setDatabase(m_db.get());
        job.SetOutputMode(ReportJob::TextFile);
        job.BeginPrintJob();
        if (!WorkRequest(*m_db).print(job, key))
            return QStringLiteral("failed");
        return job.textBuffer();
    }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        m_db = m_site->openMain();
        QVERIFY(m_db);
        // Adams has all the details the report can add for a requester, Baker a telephone only.
        // printed_data() relies on exactly these values.
        addPerson(*m_db, {.last = "Adams", .first = "Grace", .organization = "Finance", .phone = "555-0100", .more = {{"Extension", 4411}}});
        addPerson(*m_db, {.last = "Baker", .first = "Tom", .phone = "555-0199"});
    }
    void cleanup()
    {
        // The database is released before the directory that holds its files.
        m_db.reset();
        m_site.reset();
    }

    void storedAndReadBack()
    {
        WorkRequest request(*m_db);
        // The name holds both kinds of quote, so it fails to come back unchanged if quoting goes
        // wrong on its way into SQL.
        const Result<int> key = request.add("O'Hara \"Jr\"", "Grace", At(2026, 3, 2, 14, 5));
        QVERIFY(key);
        const DbRows rows = *m_db->query("SELECT LastName, FirstName, Requested, Completed, Cost FROM WorkOrder");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().text("LastName"), QStringLiteral("O'Hara \"Jr\""));
        QCOMPARE(rows.first().text("Requested"), QStringLiteral("2026-03-02 14:05:00"));

        // A new request shows empty texts; each text comes back as it was typed.
        const auto empty = request.load(*key);
        QVERIFY(empty);
        QCOMPARE(empty->cost, QString());
        // The cost is typed with spaces, a dollar sign and a thousands comma; it loads as
        // "1200.5", without the trailing zero. The category and organization match no known entry,
        // yet are kept as typed.
        QVERIFY(request.save(*key, {"Not a category", "Nobody's Org", " $1,200.50 ", "Move the\ndesk"}));
        const auto stored = request.load(*key);
        QCOMPARE(stored->category, QStringLiteral("Not a category"));
        QCOMPARE(stored->organization, QStringLiteral("Nobody's Org"));
        QCOMPARE(stored->cost, QStringLiteral("1200.5"));
        QCOMPARE(stored->note, QStringLiteral("Move the\ndesk"));
        // The column holds the amount as an integer in ten-thousandths: 1200.50 × 10000 =
        // 12005000.
        QCOMPARE(m_db->query("SELECT Cost FROM WorkOrder")->first().integer("Cost"), 12005000);

        // A cost that is no amount is refused and nothing is written; an empty one stores none.
        const Outcome bad = request.save(*key, {"X", "Y", "12a", "Z"});
        QVERIFY(bad.isRefused());
        QVERIFY(bad.reason().contains("12a"));
        // The category still has its earlier value although "X" was acceptable in itself, so one
        // bad cost holds back all four texts.
        QCOMPARE(request.load(*key)->category, QStringLiteral("Not a category"));
        QVERIFY(request.save(*key, {"X", "Y", "", "Z"}));
        // Null, not zero: a request without a cost stays distinct from one that costs nothing.
        QVERIFY(m_db->query("SELECT Cost FROM WorkOrder")->first().isNull("Cost"));

        // Deleted by another desk: both say so.
        QVERIFY(m_db->execute("DELETE FROM WorkOrder"));
        QCOMPARE(request.load(*key).reason(), QStringLiteral("Unable to open Work Request record"));
        QCOMPARE(request.save(*key, {"X", "Y", "1", "Z"}).reason(),
                 QStringLiteral("Could not find Work Order record, possibly deleted by another user."));
    }

    // The column names must match the QFETCH names in printed(), which runs once for each row.
    void printed_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("requester"); // the rows the person record adds
        QTest::newRow("person with organization and telephone")
            << "Adams"
            << "Grace"
            << "\tRequesor Organization\tFinance\r\n\tRequestor Phone\t555-0100 ext. 4411\r\n";
        // The "ext." label and its trailing space are printed even without an extension, while a
        // missing organization drops its whole row.
        QTest::newRow("telephone without extension") << "Baker"
                                                     << "Tom"
                                                     << "\tRequestor Phone\t555-0199 ext. \r\n";
        // The name matches no person, so neither requester row appears; the empty first name still
        // leaves "Board Room, " in the report.
        QTest::newRow("no person record") << "Board Room"
                                          << ""
                                          << "";
    }
    void printed()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, requester);
        WorkRequest request(*m_db);
        const int key = *request.add(last, first, At(2026, 3, 2, 14, 5));
        QVERIFY(request.save(key, {"Cleaning", "Sales", "12.5", "Carpet\r\nand windows"}));
        // Completion is set by SQL because save() takes only the four texts. No WHERE is needed,
        // as the fresh database holds a single request.
        QVERIFY(m_db->execute("UPDATE WorkOrder SET Completed = 1"));
        QCOMPARE(report(key), Rule + Rule + "Work Request Report\tCleaning\r\nSubmitted At 3/2/2026 2:05:00 PM\r\n" + Rule
                                  + Rule + "\tRequested By\t" + last + ", " + first + "\r\n" + requester
                                  + "\tOrganization\tSales\r\n\tCost\t12.5\r\n\tCompleted\tYes\r\n" + Rule
                                  + "Details\r\nCarpet\r\nand windows\r\n");
    }

    void printedWhenEmptyOrGone()
    {
        // Nothing is saved after add(), so the report meets a request without any of its four
        // texts. Organization and cost then print a single space, the category prints nothing, and
        // "Details" has no line below it.
        WorkRequest request(*m_db);
        const int key = *request.add("Nobody", "", At(2026, 3, 2, 9));
        QCOMPARE(report(key), Rule + Rule + "Work Request Report\t\r\nSubmitted At 3/2/2026 9:00:00 AM\r\n" + Rule + Rule
                                  + "\tRequested By\tNobody, \r\n\tOrganization\t \r\n\tCost\t \r\n"
                                    "\tCompleted\tNo\r\n"
                                  + Rule + "Details\r\n");
        // The table holds one row, so key + 1 does not exist. The print still counts as successful
        // and its text carries the message, which is why report() does not answer "failed".
        QCOMPARE(report(key + 1), QStringLiteral("Work Request record not found\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_WorkRequest)
#include "tst_workrequest.moc"
