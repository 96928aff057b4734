/*
 * Calls the blocks of ReservationDetailBlocks one at a time, without a daily report around them.
 * init() enters a few persons and locations with more or less filled in, and printed() opens a
 * text job, hands the blocks to the caller's function and returns the lines found in the job's
 * buffer. Translations are shared by the whole program and not part of the site, so cleanup() has
 * to clear them apart from it.
 */
#include "Language.h"
#include "ReportRows.h"
#include "ReservationDetailBlocks.h"
#include "ServiceReportSite.h"
#include "Translate.h"

#include <QDir>
#include <QRegularExpression>

// The person, notes and location blocks of a daily report entry, in the text output: which
// rows each prints, the telephone rows, the person codes a site names in its language
// table, and the messages for a record that is not there.
class tst_DetailBlocks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void personBlock_data();
    void personBlock();
    void personCodesPrintWhereTheSiteNamesThem();
    void notesBlock();
    void locationBlock_data();
    void locationBlock();

private:
    // What `print` writes through the blocks, row by row.
    QStringList printed(bool includePhone, const std::function<void(ReservationDetailBlocks &)> &print);

    std::unique_ptr<ServiceReportSite> m_site;
};

void tst_DetailBlocks::init()
{
    m_site = std::make_unique<ServiceReportSite>();
    QVERIFY(m_site->isValid());
    Database &db = *m_site->db;
    // The fullest record: a secretary with both names, storage, telephone and a first code.
    addPerson(db, {.last = "Smith", .first = "Anna", .storage = "S-1", .phone = "555-1000", .more = {{"Extension", "1000"}, {"SecretaryFirst", "Ed"}, {"SecretaryLast", "Jones"}, {"Code1", "B-7"}}});
    addPerson(db, {.last = "Brown", .first = "Bob", .more = {{"SecretaryLast", "Jones"}}});
    addPerson(db, {.last = "O\"Neil", .first = "Pat"});
    // Has no port and no default extension, so the expected rows show the jack and the station
    // type without a partner.
    addAsset(db, {.id = 5, .name = "Room 5", .more = {{"Jack", "J5"}, {"StationType", "Digital"}, {"PbxGateway", "GW"}}});
    // An empty description must not print a row.
    addAsset(db, {.id = 6, .name = "Room 6", .description = ""});
}

void tst_DetailBlocks::cleanup()
{
    m_site.reset();
    // Otherwise the captions loaded by the person codes test would add "Badge" and "Locker" rows
    // to the tests after it.
    ClearTranslations();
}

QStringList tst_DetailBlocks::printed(bool includePhone, const std::function<void(ReservationDetailBlocks &)> &print)
{
    m_site->job.SetOutputMode(ReportJob::TextFile);
    // Starts with an empty text, so the lines read below come from this call alone.
    m_site->job.BeginPrintJob();
    ReportRows rows(*m_site->db, QStringLiteral("Print Daily Report"));
    ReservationDetailBlocks blocks(rows, m_site->job, includePhone);
    print(blocks);
    QStringList lines = m_site->job.textBuffer().split(QStringLiteral("\r\n"));
    // Each printed row ends in a line break, so the split leaves an empty string at the end. When
    // nothing was printed that string is the only element, and the result is an empty list, as the
    // last check of notesBlock() needs.
    lines.removeLast();
    // The anchors limit this to lines made up of exactly 50 dashes; dashes inside a text stay.
    lines.replaceInStrings(QRegularExpression(QStringLiteral("^-{50}$")), QStringLiteral("---"));
    m_site->job.BeginPrintJob(); // drops what was printed
    return lines;
}

void tst_DetailBlocks::personBlock_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("includePhone");
    QTest::addColumn<QStringList>("lines");
    // The name is looked up without regard to case and printed as the record spells it.
    QTest::newRow("everything") << "smith"
                                << "anna" << true
                                << QStringList{"\tReserved by\tAnna Smith", "\tSecretary\tEd Jones", "\tStorage\tS-1",
                                               "\tPhone\t555-1000\tExtension\t1000"};
    QTest::newRow("without the telephone") << "Smith"
                                           << "Anna" << false
                                           << QStringList{"\tReserved by\tAnna Smith", "\tSecretary\tEd Jones",
                                                          "\tStorage\tS-1"};
    // A secretary with a last name only; the telephone pair even when both are empty.
    QTest::newRow("little known") << "Brown"
                                  << "Bob" << true
                                  << QStringList{"\tReserved by\tBob Brown", "\tSecretary\t Jones",
                                                 "\tPhone\t\tExtension\t"};
    // The quote must reach the lookup unchanged and not end the name early.
    QTest::newRow("a quote in the name") << "O\"Neil"
                                         << "Pat" << false << QStringList{"\tReserved by\tPat O\"Neil"};
    // The message is the only line, even with the telephone included.
    QTest::newRow("nobody") << "Nobody"
                            << "" << true << QStringList{"Unable to open person record"};
}

void tst_DetailBlocks::personBlock()
{
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(bool, includePhone);
    QFETCH(QStringList, lines);
    QCOMPARE(printed(includePhone, [&](ReservationDetailBlocks &blocks) { blocks.PrintPersonDetails(last, first); }),
             lines);
}

void tst_DetailBlocks::personCodesPrintWhereTheSiteNamesThem()
{
    // The site names the first and third code; the third is empty for this person.
    Result<std::unique_ptr<Database>> opened = Database::open(QDir(m_site->dir.dataDir()).filePath("language.mdb"));
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> language = opened.take();
    // PersonCode2 gets no translation, and the expected lines have no row for it.
    for (const auto &[english, translated] : {std::pair{"PersonCode1", "Badge"}, std::pair{"PersonCode3", "Locker"}})
        InsertRow(*language, "Language", {{"Language", "ENU"}, {"English Text", english}, {"Translated Text", translated}});
    // Closes the language database once the rows are in, before LoadLanguage() is called to take
    // up the new captions.
    language.reset();
    QVERIFY(LoadLanguage());
    // A named code prints its row even when the person has no value: the caption is followed by a
    // blank.
    QCOMPARE(printed(false, [](ReservationDetailBlocks &blocks) { blocks.PrintPersonDetails("Brown", "Bob"); }),
             (QStringList{"\tReserved by\tBob Brown", "\tSecretary\t Jones", "\tBadge\t ", "\tLocker\t "}));
    // Skips the rows for the name, the secretary and the storage, which personBlock() checks.
    QCOMPARE(printed(false, [](ReservationDetailBlocks &blocks) { blocks.PrintPersonDetails("Smith", "Anna"); })
                 .mid(3),
             (QStringList{"\tBadge\tB-7", "\tLocker\t "}));
}

void tst_DetailBlocks::notesBlock()
{
    const qint64 reservation = addReservation(*m_site->db, {.asset = 5, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 10)});
    addNote(*m_site->db, {.reservation = reservation, .name = "Coffee", .category = "Catering", .text = "For 3"});
    // Without a category the heading begins with the colon, and without a text no line follows it.
    addNote(*m_site->db, {.reservation = reservation, .name = "Loose"});
    // Belongs to another reservation id and must stay out of the result.
    addNote(*m_site->db, {.reservation = reservation + 1, .name = "Other", .category = "Catering", .text = "Not this"});
    // The phone choice does not touch the notes.
    QCOMPARE(printed(false, [&](ReservationDetailBlocks &blocks) { blocks.PrintReservationNotes(reservation); }),
             (QStringList{"---", "Catering: Coffee", "For 3", "---", ": Loose"}));
    // No note has this id, so not even a rule is printed.
    QCOMPARE(printed(true, [&](ReservationDetailBlocks &blocks) { blocks.PrintReservationNotes(reservation + 7); }),
             QStringList());
}

void tst_DetailBlocks::locationBlock_data()
{
    QTest::addColumn<int>("asset");
    QTest::addColumn<bool>("includePhone");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("wired") << 5 << true
                           << QStringList{"\tLocation\tRoom 5", "\tJack\tJ5", "\tStation Type\tDigital",
                                          "\tSwitch Interface\tGW"};
    // Without the telephone, only the row with the name is left of the same location.
    QTest::newRow("wired, no telephone") << 5 << false << QStringList{"\tLocation\tRoom 5"};
    QTest::newRow("bare") << 6 << true << QStringList{"\tLocation\tRoom 6"};
    // init() adds the locations 5 and 6 only, so 7 has no record.
    QTest::newRow("gone") << 7 << true << QStringList{"Unable to open location record"};
}

void tst_DetailBlocks::locationBlock()
{
    QFETCH(int, asset);
    QFETCH(bool, includePhone);
    QFETCH(QStringList, lines);
    QCOMPARE(printed(includePhone, [&](ReservationDetailBlocks &blocks) { blocks.PrintLocationDetails(asset); }), lines);
}

QTEST_MAIN(tst_DetailBlocks)
#include "tst_detailblocks.moc"
