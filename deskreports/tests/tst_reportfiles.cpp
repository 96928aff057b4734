/*
 * Runs report definitions along their whole path: the text is parsed, its source opened, the
 * selection formula compiled to SQL, and the resulting rows written to a text file or a preview.
 * Before each test row init() builds a small site with six reservations set around the edges of
 * one day, so the expected ids can be worked out by hand. Some cases call the steps directly
 * through selected(); others go through ReportControl and check the number run() returns, the
 * error text and the output. The sample cases swap the main database for a demo site that is built
 * once and shared. Functions ending in _data fill the table whose rows Qt Test feeds to the
 * function of the same name.
 */
#include "../../reports/tests/ReportTestSupport.h"
#include "Clock.h"
#include "ConferenceReports.h"
#include "Database.h"
#include "ExInits.h"
#include "ReportControl.h"
#include "ReportDefinition.h"
#include "ReportFileError.h"
#include "ReportPrinter.h"
#include "ReportSource.h"
#include "Schema.h"
#include "SelectionFormula.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Report files: their definitions, the selection formulas the callers build compiled into
// SQL and run on a small site, the pages they lay out, and the files they refuse.
class tst_ReportFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every row of a data table, not just once for each
    // test function, so a file or saved query made by one row is gone before the next.
    void init();
    void cleanup();
    void cleanupTestCase();

    void formulaTextFollowsTheSelectionType_data();
    void formulaTextFollowsTheSelectionType();
    void periodSelectsByType_data();
    void periodSelectsByType();
    void conferenceRoomsFollowTheFileName_data();
    void conferenceRoomsFollowTheFileName();
    void conferenceRoomsOnlyRunsOnTheNotes();
    void formulaBecomesBoundSql_data();
    void formulaBecomesBoundSql();
    void badFormulaNamesItsFault_data();
    void badFormulaNamesItsFault();
    void definitionRendersToText();
    void previewTakesTheWindowTitle();
    void fileIsFoundWithoutRegardToCase();
    void badFileGivesAClearError_data();
    void badFileGivesAClearError();
    void actionQueryCannotBeASource();
    void reportFilesListed();
    void serviceListFormulasRunOnTheSamples_data();
    void serviceListFormulasRunOnTheSamples();
    void conferenceSamplesRun_data();
    void conferenceSamplesRun();

private:
    // Points into the directory of the current row, so it holds only between init() and cleanup().
    // The demo cases build their paths from m_demo instead.
    QString dataPath(const QString &name) const { return QDir(m_dir->dataDir()).filePath(name); }
    // Encodes the text as UTF-8. Content that has to arrive byte for byte, as in
    // badFileGivesAClearError(), goes to writeDataFile() directly.
    bool writeDefinition(const QString &name, const QString &text) const
    {
        return m_dir->writeDataFile(name, text.toUtf8());
    }
    // The IDs (column ID) of the rows a formula selects from a definition's source.
    QList<qint64> selected(const QString &definitionText, const QString &formula, Outcome *error = nullptr);
    // Loads the demo data and puts the sample report files into the data directory.
    void makeDemoSite();

    // Holds the files behind the main database, so the databases are closed before it is reset.
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<TestDataDir> m_demo; // made at first use, kept for the other cases
    // Sets the clock the reports read: Date() and DateTime() without arguments, and the date in
    // the text heading, all come from the moment given to it in init().
    std::unique_ptr<TestFixture> m_fixture;
    // The controls are handed this object's address. As a member it outlives the control that each
    // case makes on its stack.
    ReportPrinter m_printer;
};

namespace {

// The entries mix the accepted spellings: a formula name with and without @, a formula over a bare
// column and over a braced field, columns with no format, datetime and time. ID must stay the
// first column and a bare name, because selected() reads the ids through it. The closing newline
// matters too, as previewTakesTheWindowTitle() appends further entries.
const QString scheduleDefinition = QStringLiteral("Deskora Report Definition 1\n"
                                                  "# the rooms' day\n"
                                                  "Title = Room Schedule\n"
                                                  "Subtitle = By Room\n"
                                                  "Source = ReservationReport\n"
                                                  "Tables = Reservation\n"
                                                  "Formula StartDateTime = Start\n"
                                                  "Formula @EndDateTime = {ReservationReport.End}\n"
                                                  "Column = No. | ID\n"
                                                  "Column = Start | {@StartDateTime} | datetime\n"
                                                  "Column = Until | {@EndDateTime} | time\n"
                                                  "Column = Event | {Reservation.Name}\n"
                                                  "Group = {Asset.Name}\n"
                                                  "Sort = {@StartDateTime}\n"
                                                  "Total = Reservations\n");

// Its first column is Reservation, so selected() returns the ids of the reservations the notes
// belong to, not ids of notes. Both formulas are needed because the overlap period names
// {@StartDateTime} and {@EndDateTime}.
const QString notesDefinition = QStringLiteral("Deskora Report Definition 1\n"
                                               "Title = Notes\n"
                                               "Source = NoteReport\n"
                                               "Formula StartDateTime = Start\n"
                                               "Formula EndDateTime = End\n"
                                               "Column = No. | Reservation\n"
                                               "Column = Note | {P1.Note.Name}\n"
                                               "Sort = Reservation\n");

// The day the tests report on, as the conference reports window gives it: the first day's
// midnight up to the next midnight.
const QDateTime dayStart(QDate(2024, 3, 5), QTime(0, 0));
const QDateTime dayEnd(QDate(2024, 3, 6), QTime(0, 0));

// Opens without the Text flag, which would turn each \r\n into \n and hide the line ends the text
// report is compared on. If the file does not open, the result is empty and the caller's
// comparison fails.
QString readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Builds the site from nothing: clock, directory, database, printer, then the rows. The expected
// ids and counts in the tables below depend on these exact rooms and times, so a change here has
// to be followed through all of them.
void tst_ReportFiles::init()
{
    m_fixture = std::make_unique<TestFixture>(QDateTime(QDate(2024, 3, 7), QTime(8, 0)));
    m_dir = std::make_unique<TestDataDir>();
    QVERIFY(m_dir->isValid());
    // Has to come before the dbMain() below, which is dereferenced at once to take the rows.
    SetMainDatabase(m_dir->openMain());
    // A new object replaces the last row's printer, so no setting carries over.
    m_printer = ReportPrinter();
    m_printer.setPrinterName(ReportPrinter::pdfFileName());
    Database &db = *dbMain();
    // Rooms below 256 are the conference and shared rooms; 255 is the last of them.
    addAsset(db, {.id = 1, .name = "Board Room"});
    addAsset(db, {.id = 255, .name = "Boundary Room"});
    // The first room that "Asset < 256" leaves out. With 255 on the other side, the pair would
    // show a limit that is off by one.
    addAsset(db, {.id = 256, .name = "Desk 256"});
    addAsset(db, {.id = 300, .name = "Office 300"});
    // Lies wholly inside 5 March, so all four selection types pick it.
    addReservation(db, {.id = 1, .asset = 1, .start = At(2024, 3, 5, 9), .end = At(2024, 3, 5, 10), .name = "Standup", .last = "Baker"});
    // Starts at 23:00 on the day and ends at 01:00 on the next: picked by start time and by
    // overlap, not by end time or enclosed.
    addReservation(db, {.id = 2, .asset = 255, .start = At(2024, 3, 5, 23), .end = At(2024, 3, 6, 1), .name = "Late Call", .last = "Adams"});
    // The mirror case: it starts the evening before and ends at 08:00 on the day, so end time and
    // overlap pick it.
    addReservation(db, {.id = 3, .asset = 256, .start = At(2024, 3, 4, 22), .end = At(2024, 3, 5, 8), .name = "Overnight", .last = "Cole"});
    // Begins on the very value of dayEnd, which makes it the row that tells "<=" from "<".
    addReservation(db, {.id = 4, .asset = 300, .start = At(2024, 3, 6, 0), .end = At(2024, 3, 6, 2), .name = "Next Day", .last = "Dunn"});
    // Over before the day begins, so no period of 5 March picks it. It appears only where nothing
    // is filtered, as in fileIsFoundWithoutRegardToCase().
    addReservation(db, {.id = 5, .asset = 1, .start = At(2024, 3, 4, 8), .end = At(2024, 3, 4, 9), .name = "Day Before", .last = "Baker"});
    // Covers the whole day with both its ends outside, so only the overlap type finds it.
    addReservation(db, {.id = 6, .asset = 300, .start = At(2024, 3, 4, 12), .end = At(2024, 3, 7, 12), .name = "Long Stay", .last = "Evans"});
    // The three notes hang on reservations 1, 3 and 6, which all touch 5 March but lie in rooms 1,
    // 256 and 300. The room clause therefore leaves just the first.
    addNote(db, {.reservation = 1, .name = "Coffee", .category = "Catering"});
    addNote(db, {.reservation = 3, .name = "Cleaning", .category = "Facilities"});
    addNote(db, {.reservation = 6, .name = "Projector", .category = "AV"});
}

// The order counts: the databases are closed while their directory still exists, and only then are
// the directory and the clock released.
void tst_ReportFiles::cleanup()
{
    CloseAllDatabases();
    m_dir.reset();
    m_fixture.reset();
}

// The demo site outlives the single rows, so it is released here, once, after the last of them.
void tst_ReportFiles::cleanupTestCase()
{
    CloseAllDatabases();
    m_demo.reset();
}

// Takes a formula through parse, open, compile and query and stops at the first step that fails,
// copying that step's outcome to error. The list is empty both after a failure and when no row
// matches, so a caller that expects nothing has to look at error as well. On success error is left
// as it was.
QList<qint64> tst_ReportFiles::selected(const QString &definitionText, const QString &formula, Outcome *error)
{
    QList<qint64> ids;
    const Result<ReportDefinition> definition = ReportDefinition::parse(definitionText, QStringLiteral("test.RPT"));
    if (!definition) {
        if (error)
            *error = definition.outcome();
        return ids;
    }
    const Result<ReportSource> source = ReportSource::open(*dbMain(), *definition, QStringLiteral("test.RPT"));
    if (!source) {
        if (error)
            *error = source.outcome();
        return ids;
    }
    const Result<SelectionFormula::Compiled> compiled = SelectionFormula::compile(formula, *source);
    if (!compiled) {
        if (error)
            *error = compiled.outcome();
        return ids;
    }
    // A blank formula compiles to an empty condition. The keyword is then left out as well, since
    // WHERE with nothing after it is not valid SQL.
    const QString sql = QStringLiteral("SELECT * FROM ") + source->fromClause()
                        + (compiled->where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + compiled->where);
    // The condition holds only placeholders such as :sel1; their values travel separately in the
    // parameters.
    const Result<DbRows> rows = dbMain()->query(sql, compiled->parameters);
    // After a failed query valueOr() yields no rows, so the loop does nothing and the failure is
    // passed on below. The first column's expression serves as the name of the result column,
    // which works only while it is a bare name.
    for (const DbRow &row : rows.valueOr({}))
        ids << row.integer(definition->columns.first().expression);
    if (!rows && error)
        *error = rows.outcome();
    // The query has no ORDER BY, so the ids are sorted to make the comparison independent of the
    // order in which rows arrive.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gives the exact text for each type number, compared character by character: month and day have
// two digits, and spaces and the capital in And count too.
void tst_ReportFiles::formulaTextFollowsTheSelectionType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("formula");
    QTest::newRow("start time") << 0
                                << "{@StartDateTime} >= DateTime(2024,03,05,00,00,00) And {@StartDateTime} <= "
                                   "DateTime(2024,03,06,00,00,00)";
    QTest::newRow("end time") << 1
                              << "{@EndDateTime} >= DateTime(2024,03,05,00,00,00) And {@EndDateTime} <= "
                                 "DateTime(2024,03,06,00,00,00)";
    // Here the two bounds fall on different fields: the start is held against the day's beginning
    // and the end against its finish, so both have to lie inside.
    QTest::newRow("enclosed") << 2
                              << "{@StartDateTime} >= DateTime(2024,03,05,00,00,00) And {@EndDateTime} <= "
                                 "DateTime(2024,03,06,00,00,00)";
    // Crosses the fields over: the end is compared with the day's beginning and the start with its
    // finish. That is how a reservation covering the whole day, with neither end inside it, is
    // still found.
    QTest::newRow("any overlap") << 3
                                 << "{@EndDateTime} >= DateTime(2024,03,05,00,00,00) And {@StartDateTime} < "
                                    "DateTime(2024,03,06,00,00,00)";
}

void tst_ReportFiles::formulaTextFollowsTheSelectionType()
{
    QFETCH(int, type);
    QFETCH(QString, formula);
    QCOMPARE(ConferenceReports::selectionFormula(type, dayStart, dayEnd, false, QStringLiteral("Conference.RPT")),
             formula);
    // Hours run on the 24-hour clock and the seconds are written out, so half past two in the
    // afternoon gives 14,30,00.
    QCOMPARE(ConferenceReports::formulaDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30))),
             QStringLiteral("2024,03,05,14,30,00"));
}

// Lists, for each type, which of the six reservations from init() must come back. The ids are in
// rising order because selected() sorts them.
void tst_ReportFiles::periodSelectsByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("conferenceOnly");
    QTest::addColumn<QList<qint64>>("ids");
    // 4 starts exactly at the end of the day: a start time up to the end includes it, an
    // overlap (which must begin before the end) leaves it out.
    QTest::newRow("start time") << 0 << false << QList<qint64>{1, 2, 4};
    // 3 ends at 08:00 and 1 at 10:00 on the day. 2 ends at 01:00 on 6 March, an hour past the
    // upper bound.
    QTest::newRow("end time") << 1 << false << QList<qint64>{1, 3};
    // 2 runs out of the day and 3 runs into it, so each fails one of the two bounds.
    QTest::newRow("enclosed") << 2 << false << QList<qint64>{1};
    QTest::newRow("any overlap leaves out a start at the end") << 3 << false << QList<qint64>{1, 2, 3, 6};
    // Of 1, 2, 3 and 6 the clause drops 3 in room 256 and 6 in room 300, while 2 stays because its
    // room is 255.
    QTest::newRow("any overlap, conference rooms below 256") << 3 << true << QList<qint64>{1, 2};
    // 4 passes the start time bounds but is in room 300, so the room clause removes it.
    QTest::newRow("start time, conference rooms") << 0 << true << QList<qint64>{1, 2};
}

void tst_ReportFiles::periodSelectsByType()
{
    QFETCH(int, type);
    QFETCH(bool, conferenceOnly);
    QFETCH(QList<qint64>, ids);
    Outcome error;
    const QString formula =
        ConferenceReports::selectionFormula(type, dayStart, dayEnd, conferenceOnly, QStringLiteral("Conference.RPT"));
    QCOMPARE(selected(scheduleDefinition, formula, &error), ids);
    // Since selected() writes to error only on failure, a default Outcome has to count as done for
    // this to pass.
    QVERIFY2(error.isDone(), qPrintable(error.reason()));
}

// Each row pairs a file name with the exact clause expected, leading space and And included,
// because the clause is joined straight onto the period.
void tst_ReportFiles::conferenceRoomsFollowTheFileName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("clause");
    // The first five letters decide, and their case counts.
    QTest::newRow("NotesByDay") << "NotesByDay.RPT"
                                << " And {NoteReport.Asset} < 256";
    QTest::newRow("Notes") << "Notes.RPT"
                           << " And {NoteReport.Asset} < 256";
    QTest::newRow("notes lower case") << "notes.RPT"
                                      << " And {ReservationReport.Asset} < 256";
    QTest::newRow("NOTES upper case") << "NOTES.RPT"
                                      << " And {ReservationReport.Asset} < 256";
    // Four letters cannot match the five of Notes, so the name falls back to the reservations'
    // clause.
    QTest::newRow("Note") << "Note.RPT"
                          << " And {ReservationReport.Asset} < 256";
    QTest::newRow("Conference") << "Conference.RPT"
                                << " And {ReservationReport.Asset} < 256";
}

// Compares the formula with the flag against the one without it plus the clause. This shows that
// the flag only appends and leaves the period part unchanged.
void tst_ReportFiles::conferenceRoomsFollowTheFileName()
{
    QFETCH(QString, file);
    QFETCH(QString, clause);
    const QString plain = ConferenceReports::selectionFormula(3, dayStart, dayEnd, false, file);
    QCOMPARE(ConferenceReports::selectionFormula(3, dayStart, dayEnd, true, file), plain + clause);
}

void tst_ReportFiles::conferenceRoomsOnlyRunsOnTheNotes()
{
    // NotesByDay.RPT reads the notes and is filtered on their reservation's room.
    Outcome error;
    // All three notes overlap the day; {NoteReport.Asset} < 256 then keeps the one on reservation
    // 1 in room 1 and drops those in rooms 256 and 300.
    QCOMPARE(selected(notesDefinition,
                      ConferenceReports::selectionFormula(3, dayStart, dayEnd, true, QStringLiteral("NotesByDay.RPT")),
                      &error),
             QList<qint64>{1});
    QVERIFY2(error.isDone(), qPrintable(error.reason()));
    // Without the flag all three come back. The parentheses round the expected list are needed:
    // the preprocessor would otherwise split the macro's arguments at the commas inside the
    // braces.
    QCOMPARE(selected(notesDefinition,
                      ConferenceReports::selectionFormula(3, dayStart, dayEnd, false, QStringLiteral("NotesByDay.RPT")),
                      &error),
             (QList<qint64>{1, 3, 6}));

    // notes.RPT gets the reservations' clause: on a notes source that is a field it does not
    // have, and the run says which.
    QVERIFY(writeDefinition(QStringLiteral("notes.RPT"), notesDefinition));
    ReportControl control;
    control.setPrinter(&m_printer);
    control.ReportFileName = dataPath(QStringLiteral("notes.RPT"));
    control.SelectionFormula =
        ConferenceReports::selectionFormula(3, dayStart, dayEnd, true, QStringLiteral("notes.RPT"));
    // run() returns 0 on success and otherwise the error's number, so the enum value is cast to
    // int to compare the two.
    QCOMPARE(control.run(), int(ReportFileError::UnknownField));
    QVERIFY2(control.LastErrorString().contains(QLatin1String("{ReservationReport.Asset}")),
             qPrintable(control.LastErrorString()));
}

// Each row gives a formula, the SQL condition it must become and the values bound to it. Constants
// never appear in the SQL: they turn into :sel1, :sel2 and so on, numbered from left to right.
void tst_ReportFiles::formulaBecomesBoundSql_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    // Blanks alone count as empty, giving no condition and no values.
    QTest::newRow("empty selects all") << "  "
                                       << "" << QVariantList{};
    // {Reservation.Start} and {ReservationReport.Asset} both come down to a column of the one
    // source. The date is bound as text with a midnight time, and the lower-case and is accepted
    // as AND.
    QTest::newRow("date and lower-case and")
        << "{Reservation.Start} >= Date(1999,03,02) and {ReservationReport.Asset} >= 256"
        << "\"Start\" >= :sel1 AND \"Asset\" >= :sel2" << QVariantList{"1999-03-02 00:00:00", 256};
    // A flag may be null or hold a number other than 1. IFNULL reads null as 0, and "<> 0" turns
    // whatever is stored into 0 or 1, which matches the 0 and 1 bound for No and Yes. A null
    // Private gives 0 <> 0, that is 0, and so equals No.
    QTest::newRow("yes and no read a flag") << "{Reservation.Private} = No AND {Reservation.Permanent} <> Yes"
                                            << "(IFNULL(\"Private\", 0) <> 0) = :sel1 AND (IFNULL(\"Permanent\", 0) "
                                               "<> 0) <> :sel2"
                                            << QVariantList{0, 1};
    // With empty brackets both functions read the clock set in init(): Date() gives midnight of 7
    // March 2024, DateTime() the same day with its 08:00.
    QTest::newRow("today and now from the clock") << "{@StartDateTime} > Date() And {@EndDateTime} < DateTime()"
                                                  << "\"Start\" > :sel1 AND \"End\" < :sel2"
                                                  << QVariantList{"2024-03-07 00:00:00", "2024-03-07 08:00:00"};
    // Single and double quotes both enclose a text, and a doubled quote inside stands for one, so
    // 'O''Brien' is bound as O'Brien. {Asset.Name} keeps its dot, as the source has a column of
    // that full name.
    QTest::newRow("quoted texts are values") << "{ReservationReport.LastName} = 'O''Brien' And {Asset.Name} <> \"x\""
                                             << "\"LastName\" = :sel1 AND \"Asset.Name\" <> :sel2"
                                             << QVariantList{"O'Brien", "x"};
    // A constant may stand on the left of the operator. It is still numbered by its place, so 2.5
    // becomes :sel2, and the minus sign is part of the bound value.
    QTest::newRow("numbers") << "{ReservationReport.Attendees} > -2 And 2.5 <= {ReservationReport.FullCost}"
                             << "\"Attendees\" > :sel1 AND :sel2 <= \"FullCost\"" << QVariantList{-2, 2.5};
    // DateTime with three parts fills in midnight, and a month or day of one digit is accepted.
    QTest::newRow("datetime of a date") << "{@StartDateTime} = DateTime(2024,3,5)"
                                        << "\"Start\" = :sel1" << QVariantList{"2024-03-05 00:00:00"};
}

// Compiles against the schedule's source and checks the condition and its values, then runs the
// SQL, since a condition can have the expected text and still not be accepted by the database.
void tst_ReportFiles::formulaBecomesBoundSql()
{
    QFETCH(QString, formula);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    const Result<ReportDefinition> definition = ReportDefinition::parse(scheduleDefinition, QStringLiteral("t.RPT"));
    QVERIFY(definition);
    const Result<ReportSource> source = ReportSource::open(*dbMain(), *definition, QStringLiteral("t.RPT"));
    QVERIFY(source);
    const Result<SelectionFormula::Compiled> compiled = SelectionFormula::compile(formula, *source);
    QVERIFY2(compiled, qPrintable(compiled.reason()));
    QCOMPARE(compiled->where, where);
    QVariantList bound;
    // Goes through the parameters by number, so their order is the order in the formula. A gap in
    // the numbering would yield an invalid value and fail the comparison.
    for (int i = 1; i <= compiled->parameters.size(); ++i)
        bound << compiled->parameters.value(QStringLiteral("sel%1").arg(i));
    QCOMPARE(bound, values);
    // Only the success of the query is checked here; which rows a formula selects is the business
    // of periodSelectsByType().
    const Result<DbRows> rows = dbMain()->query(
        QStringLiteral("SELECT * FROM ReservationReport") + (where.isEmpty() ? QString() : " WHERE " + where),
        compiled->parameters);
    QVERIFY2(rows, qPrintable(rows.reason()));
}

// The last column is a piece of text the reason must contain, so the message has to point at the
// faulty spot and not merely say that the formula is bad.
void tst_ReportFiles::badFormulaNamesItsFault_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown table") << "{Nope.Start} = 1" << int(ReportFileError::UnknownField) << "{Nope.Start}";
    QTest::newRow("unknown column") << "{Reservation.Colour} = 1" << int(ReportFileError::UnknownField)
                                    << "{Reservation.Colour}";
    QTest::newRow("unknown formula field") << "{@Nope} = 1" << int(ReportFileError::UnknownField) << "{@Nope}";
    QTest::newRow("no operator") << "{@StartDateTime} Date(2024,1,1)" << int(ReportFileError::BadFormula) << "Date(";
    // When the text runs out there is nothing to quote, so the reason speaks of the end instead.
    QTest::newRow("missing right side") << "{@StartDateTime} >=" << int(ReportFileError::BadFormula) << "the end";
    // Conditions can be joined by And alone; an Or is refused and quoted back.
    QTest::newRow("or") << "{@StartDateTime} > 1 Or {@EndDateTime} < 2" << int(ReportFileError::BadFormula) << "Or";
    // 2024 is a leap year, so February has a 29th but no 30th.
    QTest::newRow("no such day") << "{@StartDateTime} > DateTime(2024,02,30,00,00,00)"
                                 << int(ReportFileError::BadFormula) << "valid date";
    // Date takes either all three parts or, as in the rows that compile, none at all.
    QTest::newRow("wrong count") << "{@StartDateTime} > Date(2024,02)" << int(ReportFileError::BadFormula)
                                 << "Date(y,m,d)";
    // Text left over after a complete condition is an error in itself, so a second statement stops
    // at compiling and no SQL is run.
    QTest::newRow("statement after") << "{@StartDateTime} > 1; DELETE FROM Reservation"
                                     << int(ReportFileError::BadFormula) << "; DELETE";
    QTest::newRow("open brace") << "{@StartDateTime > 1" << int(ReportFileError::BadFormula) << "closing }";
    QTest::newRow("open quote") << "{@StartDateTime} > 'x" << int(ReportFileError::BadFormula) << "quoted text";
}

void tst_ReportFiles::badFormulaNamesItsFault()
{
    QFETCH(QString, formula);
    QFETCH(int, number);
    QFETCH(QString, named);
    Outcome error;
    // An empty list alone would also fit a formula that matches nothing, so the error's number and
    // text are checked after it.
    QVERIFY(selected(scheduleDefinition, formula, &error).isEmpty());
    QCOMPARE(error.number(), number);
    QVERIFY2(error.reason().contains(named), qPrintable(error.reason()));
    // All six reservations must still be there after every bad formula, including the one that
    // carries a DELETE.
    QCOMPARE(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation"))->size(), 6);
}

// Writes the schedule to a text file and compares it in full, then runs the same control again for
// a period without rows.
void tst_ReportFiles::definitionRendersToText()
{
    QVERIFY(writeDefinition(QStringLiteral("Rooms.RPT"), scheduleDefinition));
    ScriptedChooser chooser;
    // The chooser stands in for the file dialog and hands out its answers. The name is given
    // without a suffix; the report adds .txt, as the path read below shows.
    chooser.answers << dataPath(QStringLiteral("out"));
    ReportControl control;
    control.setPrinter(&m_printer);
    control.ReportFileName = dataPath(QStringLiteral("Rooms.RPT"));
    control.WindowTitle = ConferenceReports::windowTitle(QStringLiteral("Rooms.RPT"));
    control.Destination = ReportControl::ToFile;
    control.SelectionFormula = ConferenceReports::selectionFormula(3, dayStart, dayEnd, false, QStringLiteral("Rooms.RPT"));
    QCOMPARE(control.run(), 0);
    // The overlap type picks 1, 2, 3 and 6.
    QCOMPARE(control.rowCount(), 4);

    // A ruled line is 50 hyphens and, like the other lines, ends in \r\n.
    const QString rule = QString(50, QLatin1Char('-')) + QStringLiteral("\r\n");
    // Each table line has five tabs, one in front and one after each of the four columns, so a
    // total fills the first column and leaves three empty. Group names stand alone without tabs,
    // in order of name. The datetime format prints 3/5/2024 9:00:00 AM, while time prints
    // two-digit hours without the date: reservation 2, ending on the next day, shows just 01:00
    // AM. The heading's date is that of the fixed clock.
    const QString expected = rule + rule + QStringLiteral("Room Schedule\tBy Room\r\nThursday, March 07, 2024\r\n") + rule
                             + rule + QStringLiteral("\tNo.\tStart\tUntil\tEvent\t\r\n") + rule
                             + QStringLiteral("Board Room\r\n"
                                              "\t1\t3/5/2024 9:00:00 AM\t10:00 AM\tStandup\t\r\n"
                                              "\tReservations: 1\t\t\t\t\r\n")
                             + rule
                             + QStringLiteral("Boundary Room\r\n"
                                              "\t2\t3/5/2024 11:00:00 PM\t01:00 AM\tLate Call\t\r\n"
                                              "\tReservations: 1\t\t\t\t\r\n")
                             + rule
                             + QStringLiteral("Desk 256\r\n"
                                              "\t3\t3/4/2024 10:00:00 PM\t08:00 AM\tOvernight\t\r\n"
                                              "\tReservations: 1\t\t\t\t\r\n")
                             + rule
                             + QStringLiteral("Office 300\r\n"
                                              "\t6\t3/4/2024 12:00:00 PM\t12:00 PM\tLong Stay\t\r\n"
                                              "\tReservations: 1\t\t\t\t\r\n")
                             + rule + QStringLiteral("\tTotal Reservations: 4\t\t\t\t\r\n\r\n");
    QCOMPARE(readFile(dataPath(QStringLiteral("out.txt"))), expected);

    // A period without reservations prints its heading and a total of none.
    chooser.answers << dataPath(QStringLiteral("empty"));
    control.SelectionFormula = ConferenceReports::selectionFormula(0, dayStart.addYears(-1), dayEnd.addYears(-1),
                                                                   false, QStringLiteral("Rooms.RPT"));
    // Finding no rows is not an error: the run returns 0 and still writes its file, with no groups
    // in it.
    QCOMPARE(control.run(), 0);
    QVERIFY(readFile(dataPath(QStringLiteral("empty.txt"))).endsWith(rule + "\tTotal Reservations: 0\t\t\t\t\r\n\r\n"));
}

void tst_ReportFiles::previewTakesTheWindowTitle()
{
    // Five columns, the second to fifth where Positions puts them (percent of the page).
    QVERIFY(writeDefinition(QStringLiteral("Rooms.RPT"), scheduleDefinition + QStringLiteral("Column = Who | LastName\n"
                                                                                             "Positions = 10, 40, 55, 80\n")));
    // Has to exist before run(), as it keeps the documents that the preview would show.
    KeptPreview preview;
    ReportControl control;
    control.setPrinter(&m_printer);
    control.ReportFileName = dataPath(QStringLiteral("Rooms.RPT"));
    control.WindowTitle = ConferenceReports::windowTitle(QStringLiteral("Rooms.RPT"));
    // Narrows the report to reservation 1, so each text looked up below belongs to one row only.
    control.SelectionFormula = QStringLiteral("{@StartDateTime} = DateTime(2024,03,05,09,00,00)");
    QCOMPARE(control.run(), 0);
    QCOMPARE(preview.documents.size(), 1);
    const PreviewDocument &document = preview.documents.first();
    QCOMPARE(document.title, QStringLiteral("Deskora - Rooms.RPT"));
    QCOMPARE(document.pages.size(), 1);
    // Maps each text on the page to its horizontal place. A text drawn twice would keep only the
    // last one, which is why the report is cut down to a single reservation.
    QHash<QString, double> xOf;
    for (const PageOp &op : document.pages.first().ops) {
        if (op.kind == PageOp::Text)
            xOf.insert(op.text, op.x);
    }
    const double width = document.geometry.width;
    // The first column starts at 0, which is also what value() gives for a text that is absent.
    // The default of -1 keeps a missing text from passing.
    QCOMPARE(xOf.value(QStringLiteral("1"), -1), 0.0);
    // Positions holds the starts of the second column onwards, so 10, 40, 55 and 80 belong to
    // Start, Until, Event and Who. The places are rounded to whole units: on a page 1000 wide,
    // Until would begin at 400.
    QCOMPARE(xOf.value(QStringLiteral("10:00 AM")), std::nearbyint(0.4 * width));
    QCOMPARE(xOf.value(QStringLiteral("Standup")), std::nearbyint(0.55 * width));
    QCOMPARE(xOf.value(QStringLiteral("Baker")), std::nearbyint(0.8 * width));
}

void tst_ReportFiles::fileIsFoundWithoutRegardToCase()
{
    QVERIFY(writeDefinition(QStringLiteral("Rooms.RPT"), scheduleDefinition));
    KeptPreview preview;
    ReportControl control;
    control.setPrinter(&m_printer);
    // As a caller builds it: the data directory, a backslash, the name spelt its own way.
    control.ReportFileName = m_dir->dataDir() + QStringLiteral("\\rooms.rpt");
    // The file was stored as Rooms.RPT, so both the backslash and the different case have to be
    // resolved even where the file system tells them apart.
    QCOMPARE(control.run(), 0);
    // No selection formula is set, so all six reservations come through, the day before included.
    QCOMPARE(control.rowCount(), 6);
}

// Each row is one faulty file with the number and a piece of the text it must produce. The rows
// build on base, a valid start without formulas, or on head, which adds the two period formulas,
// so that the added line is the one at fault.
void tst_ReportFiles::badFileGivesAClearError_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("says");
    const QByteArray base = "Deskora Report Definition 1\nSource = ReservationReport\n";
    const QByteArray head = base + "Formula StartDateTime = Start\nFormula EndDateTime = End\n";
    QByteArray garbage;
    // Since 7919 is odd, its multiples run through all 256 byte values before repeating. The 4096
    // bytes thus hold each value 16 times, and are the same in every run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) % 256));
    QTest::newRow("garbage") << garbage << int(ReportFileError::WrongFormat) << "is not a report definition";
    QTest::newRow("another program's file") << QByteArray("[Report]\r\nTitle=Rooms\r\n")
                                            << int(ReportFileError::WrongFormat) << "Deskora Report Definition 1";
    QTest::newRow("empty") << QByteArray() << int(ReportFileError::WrongFormat) << "is not a report definition";
    QByteArray huge = head;
    // Adds comment lines until the size first passes the limit. The text has no Column either, so
    // getting FileTooLarge also shows that the size is tested before the content.
    while (huge.size() <= ReportDefinition::MaxFileSize)
        huge += "# a comment that goes on and on to make the file larger than a definition is\n";
    QTest::newRow("huge") << huge << int(ReportFileError::FileTooLarge) << "larger than";
    QTest::newRow("missing field") << head + "Column = Colour | {Reservation.Colour}\n"
                                   << int(ReportFileError::UnknownField) << "{Reservation.Colour}";
    QTest::newRow("missing column") << head + "Column = Colour | Colour\n"
                                    << int(ReportFileError::UnknownField)
                                    << "Colour";
    // The column Begins is missing, but the message names the formula that uses it,
    // {@StartDateTime}.
    QTest::newRow("formula over a missing field") << base + "Formula StartDateTime = Begins\nFormula EndDateTime = End\nColumn = ID | ID\n"
                                                  << int(ReportFileError::UnknownField) << "{@StartDateTime}";
    QTest::newRow("missing source") << QByteArray("Deskora Report Definition 1\nSource = Nowhere\nColumn = A | A\n")
                                    << int(ReportFileError::BadSource) << "\"Nowhere\"";
    QTest::newRow("unknown entry") << head + "Colour = red\n"
                                   << int(ReportFileError::BadDefinition)
                                   << "line 5: unknown entry \"Colour\"";
    QTest::newRow("no columns") << head << int(ReportFileError::BadDefinition) << "no Column";
    // Six columns, one more than a definition may have.
    QTest::newRow("too many columns") << head + QByteArray("Column = A | ID\n").repeated(6)
                                      << int(ReportFileError::BadDefinition) << "at most 5 columns";
    // The first column needs no position, so the five columns allowed take four at most.
    QTest::newRow("five positions") << head + "Column = A | ID\nPositions = 10, 20, 30, 40, 50\n"
                                    << int(ReportFileError::BadDefinition) << "up to four rising percentages";
    // Positions have to rise from left to right; 20 after 50 does not.
    QTest::newRow("falling positions") << head + "Column = A | ID\nPositions = 50, 20\n"
                                       << int(ReportFileError::BadDefinition) << "up to four rising percentages";
    QTest::newRow("unknown format") << head + "Column = A | ID | roman\n"
                                    << int(ReportFileError::BadDefinition)
                                    << "unknown format \"roman\"";
    // A hexadecimal escape takes in all the hex digits that follow, the b among them, so the title
    // is the letter a and the single byte 0x1B. Such a byte makes the file count as no definition
    // at all, even though its first line is right.
    QTest::newRow("control characters") << QByteArray("Deskora Report Definition 1\nTitle = a\x01b\n")
                                        << int(ReportFileError::WrongFormat) << "is not a report definition";
}

void tst_ReportFiles::badFileGivesAClearError()
{
    QFETCH(QByteArray, content);
    QFETCH(int, number);
    QFETCH(QString, says);
    // Written as raw bytes, because the garbage row is not valid UTF-8 and would be changed by
    // passing through a QString.
    QVERIFY(m_dir->writeDataFile(QStringLiteral("Bad.RPT"), content));
    KeptPreview preview;
    ReportControl control;
    control.setPrinter(&m_printer);
    control.ReportFileName = dataPath(QStringLiteral("Bad.RPT"));
    control.SelectionFormula = ConferenceReports::selectionFormula(0, dayStart, dayEnd, false, QStringLiteral("Bad.RPT"));
    QCOMPARE(control.run(), number);
    // The number is kept by the control as well as returned, and the two must agree.
    QCOMPARE(control.LastErrorNumber(), number);
    QVERIFY2(control.LastErrorString().contains(says), qPrintable(control.LastErrorString()));
    // A refused file must not leave an empty preview behind.
    QVERIFY(preview.documents.isEmpty());
}

void tst_ReportFiles::actionQueryCannotBeASource()
{
    // A saved query is read as a subquery: one that changes rows cannot run through a report,
    // and one with parameters is refused by name.
    QVERIFY(dbMain()->execScript(QStringLiteral(
        "INSERT INTO SavedQueries (Name, SQL) VALUES ('Wipe', 'DELETE FROM Reservation');"
        "INSERT INTO SavedQueries (Name, SQL) VALUES ('Asks', 'SELECT * FROM Reservation WHERE Asset = :Asset');"
        "INSERT INTO SavedQueries (Name, SQL) VALUES ('Two', 'SELECT 1 AS ID; DELETE FROM Reservation');")));
    // One query changes rows, one has a parameter that nothing fills, and one hides a change
    // behind a harmless first statement. All three must end as BadSource with the query's name in
    // the message.
    for (const char *name : {"Wipe", "Asks", "Two"}) {
        const QString text = QStringLiteral("Deskora Report Definition 1\nSource = %1\nColumn = ID | ID\n").arg(QLatin1String(name));
        QVERIFY(writeDefinition(QStringLiteral("Q.RPT"), text));
        ReportControl control;
        control.setPrinter(&m_printer);
        control.ReportFileName = dataPath(QStringLiteral("Q.RPT"));
        QCOMPARE(control.run(), int(ReportFileError::BadSource));
        QVERIFY2(control.LastErrorString().contains(QLatin1String(name)), qPrintable(control.LastErrorString()));
    }
    // Counts the rows after the runs, since an error number alone would not show that neither
    // DELETE took effect.
    QCOMPARE(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation"))->size(), 6);

    // A file linked in from elsewhere is refused, as is a folder with the report's name.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("Rooms.RPT"));
    QFile file(outside);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The linked file gets a valid definition, so its content cannot be what causes the refusal.
    file.write(scheduleDefinition.toUtf8());
    file.close();
    QVERIFY(QFile::link(outside, dataPath(QStringLiteral("Linked.RPT"))));
    QVERIFY(QDir(m_dir->dataDir()).mkdir(QStringLiteral("Folder.RPT")));
    for (const char *name : {"Linked.RPT", "Folder.RPT"}) {
        ReportControl control;
        control.setPrinter(&m_printer);
        control.ReportFileName = dataPath(QLatin1String(name));
        // Something with the asked name does exist, so the number is FileUnreadable and not the
        // FileNotFound expected for the missing file.
        QCOMPARE(control.run(), int(ReportFileError::FileUnreadable));
    }
    ReportControl missing;
    missing.ReportFileName = dataPath(QStringLiteral("Missing.RPT"));
    // This control has no printer: the missing file is reported before one is called for.
    QCOMPARE(missing.run(), int(ReportFileError::FileNotFound));
    QVERIFY(missing.LastErrorString().contains(QLatin1String("Missing.RPT")));
}

// The list holds bare file names in order, ending in .rpt in either case. Another suffix, a
// further suffix after .RPT, or a folder with a fitting name keeps an entry out.
void tst_ReportFiles::reportFilesListed()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(ConferenceReports::reportFiles(folder.path()), QStringList());
    QDir dir(folder.path());
    for (const char *name : {"b.RPT", "a.rpt", "c.rpx", "d.RPT.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        // Opening for writing creates the file and leaves it empty, so the list goes by name and
        // does not look for a valid definition.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkdir(QStringLiteral("e.RPT")));
    QCOMPARE(ConferenceReports::reportFiles(folder.path()), (QStringList{"a.rpt", "b.RPT"}));
}

// Loads the script and copies the reports the first time only; later calls just open the database
// again, because cleanup() closes it after every row.
void tst_ReportFiles::makeDemoSite()
{
    // init() has already opened the small site, which must give way before the demo becomes the
    // main database.
    CloseAllDatabases();
    const QDir source(QStringLiteral(DESKORA_SOURCE_DIR));
    if (!m_demo) {
        auto demo = std::make_unique<TestDataDir>();
        QVERIFY(demo->isValid());
        const Outcome loaded = Schema::loadScript(demo->databasePath(), source.filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        const QDir reports(source.filePath(QStringLiteral("data/reports")));
        for (const QString &name : reports.entryList(QDir::Files))
            QVERIFY(QFile::copy(reports.filePath(name), QDir(demo->dataDir()).filePath(name)));
        // Kept only once everything is loaded and copied. A QVERIFY that fails earlier returns
        // from here with m_demo still empty, so the next call starts over instead of using half a
        // site.
        m_demo = std::move(demo);
    }
    SetMainDatabase(m_demo->openMain());
}

void tst_ReportFiles::serviceListFormulasRunOnTheSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    // The service center's lists, each with its two boxes' clauses in the order it appends
    // them; s and e are today and tomorrow.
    const QString s = QStringLiteral("%1");
    // These are markers for arg(), not dates: the test fills them in when it runs, as the range
    // depends on the current day.
    const QString e = QStringLiteral("%2");
    // Starts count from the first midnight up to, but not including, the last.
    const QString starts = "{Reservation.Start} >= Date(" + s + ") And {Reservation.Start} < Date(" + e + ")";
    // Ends are treated the other way round: one falling exactly on the last midnight belongs to
    // the range, one on the first midnight does not.
    const QString ends = "{Reservation.End} > Date(" + s + ") And {Reservation.End} <= Date(" + e + ")";
    // Both comparisons are strict, so a reservation that merely touches the range at either end is
    // left out.
    const QString overlap = "{Reservation.End} > Date(" + s + ") And {Reservation.Start} < Date(" + e + ")";
    // Keeps the rooms that the conference reports' "< 256" clause leaves out.
    const QString conference = " and {Asset.AssetID} >= 256";
    QTest::newRow("work requests")
        << "WorkOrd.rpx"
        << "{WorkOrder.Requested} >= Date(" + s + ") And {WorkOrder.Requested} < Date(" + e + ")";
    QTest::newRow("work requests uncompleted")
        << "WorkOrd.rpx"
        << "{WorkOrder.Requested} >= Date(" + s + ") And {WorkOrder.Requested} < Date(" + e
               + ") and {WorkOrder.Completed} = No";
    QTest::newRow("setup") << "Setup.rpx" << starts;
    QTest::newRow("setup both boxes") << "Setup.rpx" << starts + " and {Reservation.SLockStart} = No" + conference;
    QTest::newRow("takedown both boxes") << "Takedown.rpx" << ends + " and {Reservation.SLockEnd} = No" + conference;
    QTest::newRow("connect both boxes") << "Connect.rpx" << starts + " and {Reservation.TLockStart} = No" + conference;
    QTest::newRow("disconnect both boxes")
        << "Disconn.rpx" << ends + " and {Reservation.TLockEnd} = No" + conference;
    QTest::newRow("occupant") << "Occupant.rpt" << overlap;
    QTest::newRow("occupant both boxes") << "Occupant.rpt" << overlap + " and {Reservation.Permanent} = No" + conference;
    // Written out instead of using ends, because its upper bound is "<" and not "<=".
    QTest::newRow("reminder both boxes")
        << "Reminder.rpx"
        << "{Reservation.End} > Date(" + s + ") And {Reservation.End} < Date(" + e
               + ") and {Reservation.Permanent} = No" + conference;
    QTest::newRow("directory") << "Directry.rpx" << overlap;
}

// Runs each list against the demo site and asks for rows, since a formula that compiles but
// selects nothing would show little.
void tst_ReportFiles::serviceListFormulasRunOnTheSamples()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    makeDemoSite();
    // Takes the real date and not the fixed clock of init(), as the demo's reservations are placed
    // around the current day.
    const QDate today = QDate::currentDate();
    const QString dayFormat = QStringLiteral("yyyy,MM,dd");
    ScriptedChooser chooser;
    const QString saved = QDir(m_demo->dataDir()).filePath(QStringLiteral("list"));
    // The demo directory is shared by all rows. A list.txt left by the row before would satisfy
    // the last check even if this run wrote nothing.
    QFile::remove(saved + QStringLiteral(".txt"));
    chooser.answers << saved;
    ReportControl control;
    control.setPrinter(&m_printer);
    // Joined with a backslash, as in fileIsFoundWithoutRegardToCase(), so the samples depend on
    // that lookup too.
    control.ReportFileName = m_demo->dataDir() + QLatin1Char('\\') + file;
    control.Destination = ReportControl::ToFile;
    // A range of two weeks around today, where the demo's reservations lie.
    control.SelectionFormula = formula.arg(today.addDays(-7).toString(dayFormat), today.addDays(7).toString(dayFormat));
    QCOMPARE(control.run(), 0);
    QVERIFY2(control.LastErrorString().isEmpty(), qPrintable(control.LastErrorString()));
    QVERIFY(control.rowCount() > 0);
    QVERIFY(QFile::exists(saved + QStringLiteral(".txt")));
}

// Qt Test calls this before init() has run for any row, so neither m_dir nor the demo site can be
// used here. The names are read from the source tree, from the same folder that makeDemoSite()
// copies.
void tst_ReportFiles::conferenceSamplesRun_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("conferenceOnly");
    const QDir reports(QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(QStringLiteral("data/reports")));
    const QStringList files = ConferenceReports::reportFiles(reports.path());
    // The rows come from a folder listing, so a wrong path would otherwise leave nothing to test
    // without anyone noticing.
    QVERIFY(files.size() >= 3);
    for (const QString &file : files) {
        // Every file gets eight rows, four types each with and without the room clause, so three
        // files make 24.
        for (int type = 0; type <= 3; ++type) {
            QTest::addRow("%s type %d", qPrintable(file), type) << file << type << false;
            QTest::addRow("%s type %d conference rooms", qPrintable(file), type) << file << type << true;
        }
    }
}

// Previews every sample report with each type of period. Unlike the service lists, no row count is
// asked for: a run without error that leaves one document is enough.
void tst_ReportFiles::conferenceSamplesRun()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(bool, conferenceOnly);
    makeDemoSite();
    KeptPreview preview;
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    ReportControl control;
    control.setPrinter(&m_printer);
    control.ReportFileName = m_demo->dataDir() + QLatin1Char('\\') + file;
    control.WindowTitle = ConferenceReports::windowTitle(file);
    // The period covers 21 days, from a week back to two weeks ahead. The file name is passed
    // along because it decides which table the room clause refers to.
    control.SelectionFormula =
        ConferenceReports::selectionFormula(type, today.addDays(-7), today.addDays(14), conferenceOnly, file);
    QCOMPARE(control.run(), 0);
    QVERIFY2(control.LastErrorString().isEmpty(), qPrintable(control.LastErrorString()));
    QCOMPARE(preview.documents.size(), 1);
}

// The preview and printer destinations measure text with the desktop's fonts.
QTEST_MAIN(tst_ReportFiles)
#include "tst_reportfiles.moc"
