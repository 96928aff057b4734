/*
 * Tests the editable database grid at two levels: its statements, columns and row model without a
 * window, then the DataGrid widget driven by real keys and mouse clicks. Each test gets a fresh
 * data directory, an open database and a scripted prompt from init(), and cleanup() takes them
 * down and reports what the prompt found wrong. Message boxes are answered from expectations
 * queued before the step that raises them. Where two users meet, a second connection to the same
 * data plays the other desk, and the outcome is checked both in the model and in the table itself.
 */
#include "ChildProcess.h"
#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "GridSource.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

// Lets a GridColumn be kept in a QVariant, which is how addColumn() and QFETCH carry the column
// under test from the data function to the test.
Q_DECLARE_METATYPE(GridColumn)

namespace {

// The switch gateway table as its editor shows it: drop-down lists, a stored code shown as
// its text, a 16-bit number with a new-row value.
GridSource gatewaySource()
{
    // For the interface types the stored code and the shown text are the same; the two class lists
    // below keep them apart, for example TLD shown as Toll Denied.
    const QList<GridValueItem> types = {{QStringLiteral("Lucent"), QStringLiteral("Lucent")},
                                        {QStringLiteral("Nortel M1"), QStringLiteral("Nortel M1")},
                                        {QStringLiteral("CALLHOP"), QStringLiteral("CALLHOP")}};
    const QList<GridValueItem> inClass = {{QString(), QStringLiteral("Do Not Change")},
                                          {QStringLiteral("UNR"), QStringLiteral("Unrestricted")},
                                          {QStringLiteral("TLD"), QStringLiteral("Toll Denied")}};
    // Do Not Change is stored here as two quote characters, a code unlike the one InClass gives
    // the same text. A lookup that mixed up the two lists would show in
    // dropDownStoresTheCodeOfTheChosenText().
    const QList<GridValueItem> outClass = {{QStringLiteral("\"\""), QStringLiteral("Do Not Change")},
                                           {QStringLiteral("TLD"), QStringLiteral("Toll Denied")},
                                           {QStringLiteral("FR1"), QStringLiteral("Fully Restricted 1")}};
    // InterfaceID is the key. The last argument of withValueList() closes a list to other entries,
    // and the text columns end with their greatest length. Column positions matter:
    // cellButtonIsReportedAndItsValueStored() relies on InterfaceDirectory being column 1.
    return GridSource(QStringLiteral("PbxGateway"),
                      {GridColumn::text(QStringLiteral("InterfaceID"), QStringLiteral("InterfaceID"), 1200, 20),
                       GridColumn::text(QStringLiteral("InterfaceDirectory"), QStringLiteral("Interface Directory"), 2400, 50)
                           .withButton(),
                       GridColumn::text(QStringLiteral("InterfaceType"), QStringLiteral("Interface Type"), 1400, 20)
                           .withValueList(types),
                       GridColumn::text(QStringLiteral("BuildingArea"), QStringLiteral("Building Area"), 1400, 255),
                       GridColumn::int16(QStringLiteral("UserNumber"), QStringLiteral("User Num."), 900)
                           .withNewRowValue(0),
                       GridColumn::text(QStringLiteral("InClass"), QStringLiteral("Checked-In Class"), 1800, 3)
                           .withValueList(inClass, true, true),
                       GridColumn::text(QStringLiteral("OutClass"), QStringLiteral("Checked-Out Class"), 1800, 3)
                           .withValueList(outClass, true, true),
                       GridColumn::int16(QStringLiteral("SiteID"), QStringLiteral("SiteID"), 800)},
                      QStringLiteral("InterfaceID"));
}

// The simplest source, one text column that is also the key. Renaming a row therefore changes its
// key, which decides what a conflict makes of the row in writeFindsTheRowItRead().
GridSource categorySource()
{
    return GridSource(QStringLiteral("NoteCategory"), {GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 2000, 20)},
                      QStringLiteral("Name"));
}

// A table without a key of its own: rows are known by their rowid and the values they hold.
GridSource autoNoteSource()
{
    // With no key named, the select falls back on rowid, and a write has to compare the other
    // values to know its row.
    return GridSource(QStringLiteral("AutoNotes"),
                      {GridColumn::integer(QStringLiteral("AssetID"), QStringLiteral("AssetID")),
                       GridColumn::text(QStringLiteral("EventType"), QStringLiteral("EventType"), 2400, 20),
                       GridColumn::text(QStringLiteral("StandardNote"), QStringLiteral("StandardNote"), 2400, 20)});
}

// A key numbered by the table (AUTOINCREMENT, never reused).
GridSource noteSource()
{
    // Key is the row key without being one of the columns: the select reads it under a name of its
    // own beside Name and Note, so the grid can address rows by a number it does not show.
    return GridSource(QStringLiteral("Note"),
                      {GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name")),
                       GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"))},
                      QStringLiteral("Key"));
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() before and cleanup() after
// each of them and each row of their data. A slot ending in _data fills the table for the slot of
// the same name without it. Helpers must stay out of the slots section, or they would be run as
// tests.
class tst_Grid : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void init();
    void cleanup();

    // Plain logic: statements, columns, the row model.
    void statementsQuoteNamesAndBindValues();
    void tableWithSlashInItsNameIsReadAndWritten();
    void columnTurnsEntriesIntoStoredValues_data();
    void columnTurnsEntriesIntoStoredValues();
    void newRowGetsNewRowValuesAndTableDefaults();
    void changedRowWritesOnlyItsChangesAndRevertRestores();
    void beforeUpdateHookSetsFieldsOfEveryWrittenRow();
    void refusedWriteKeepsTheEditPending();
    void refusalsAreToldApartFromFailures_data();
    void refusalsAreToldApartFromFailures();
    void writeFindsTheRowItRead_data();
    void writeFindsTheRowItRead();
    void keptEditsAfterAnotherUsersChangeAreWrittenNextTime();
    void readingAgainKeepsTheRowBeingEdited_data();
    void readingAgainKeepsTheRowBeingEdited();

    // The grid window behaviour.
    void dropDownStoresTheCodeOfTheChosenText_data();
    void dropDownStoresTheCodeOfTheChosenText();
    void valueOutsideAClosedListIsRefused();
    void refusedCellTextComesBackAfterTheRowsAreReadAgain();
    void commitWritesNothingOfARowWithARefusedCell();
    void typingIntoNewRowLineAddsRowWhenLeft();
    void deleteWithoutSelectedRowsIsLeftToTheGrid();
    void deleteAnsweredNoKeepsRowsAndSelection();
    void deleteRemovesRowsInSelectionOrder();
    void deleteKeyDoesNothingWhereDeletingIsOff();
    void refusedDeleteGoesToErrorBoxAndIgnoreGoesOn();
    void failedReadIsHandedBackOrTold_data();
    void failedReadIsHandedBackOrTold();
    void modifiedPageKeysCommitAndJump_data();
    void modifiedPageKeysCommitAndJump();
    void plainPageKeyIsLeftToTheGrid();
    void captionPressSelectsAllRowsOnce();
    void pressesOnAnEmptyGridDoNothing();
    void rightPressChoosesFontAfterSelectAll();
    void leavingARowWritesIt();
    void aRowAReadOnlyFileDoesNotTakeIsToldInWords();
    void selectionChangeFocusesTheGrid();
    void cellButtonIsReportedAndItsValueStored();
    void escapeOutsideAnEditorCancelsTheRowEdit();
    void selectAllOfManyRowsAsksOnceWithTheirCount();
    void rowChangedElsewhereIsToldAndReadAgain_data();
    void rowChangedElsewhereIsToldAndReadAgain();

private:
    // Adds Cat01, Cat02 and so on, in that order, so that in a grid over categorySource() row r
    // holds the name numbered r + 1: row 5 is Cat06.
    void addCategories(int count);
    // Reads the names from the table and not from the grid, sorted, so a test can tell what was
    // written from what is merely shown.
    QStringList categories();

    // Declared in the order they depend on each other: members are destroyed in reverse, so the
    // connection goes before the directory its file lies in.
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// A check that fails here returns at once, which can leave m_db or m_prompt null; cleanup() runs
// all the same and allows for that.
void tst_Grid::init()
{
    m_data = std::make_unique<TestDataDir>();
    QVERIFY(m_data->isValid());
    m_db = m_data->openMain();
    QVERIFY(m_db);
    // Made anew for each test, so neither queued answers nor recorded boxes carry over, and
    // records() counts from this test's first box.
    m_prompt = std::make_unique<ScriptedPrompt>();
}

void tst_Grid::cleanup()
{
    // Tear down before checking, so a failure here cannot leave this test's site to the next.
    const QStringList problems = m_prompt ? m_prompt->problems() : QStringList();
    // The problems were copied out above, since this destroys the prompt that holds them. The
    // database is closed before its directory is removed.
    m_prompt.reset();
    m_db.reset();
    m_data.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_Grid::addCategories(int count)
{
    // The number is padded to two digits, 7 giving Cat07, so that sorting by name keeps the order
    // of adding up to Cat99.
    for (int i = 1; i <= count; ++i)
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES (:n)"),
                              {{QStringLiteral("n"), QStringLiteral("Cat%1").arg(i, 2, 10, QLatin1Char('0'))}}));
}

QStringList tst_Grid::categories()
{
    QStringList names;
    for (const DbRow &row : *m_db->query(QStringLiteral("SELECT Name FROM NoteCategory ORDER BY Name")))
        names.append(row.text(QStringLiteral("Name")));
    return names;
}

// Compares the whole text of each statement, so a change in quoting, parameter naming or ordering
// shows here before it reaches a database. No database is opened.
void tst_Grid::statementsQuoteNamesAndBindValues()
{
    // The table name holds a slash and a column name holds a double quote. Both are legal inside
    // SQL quotes as long as the inner quote is doubled: Area"Name becomes "Area""Name".
    GridSource source(QStringLiteral("Asset/Area"),
                      {GridColumn::integer(QStringLiteral("AssetID"), QStringLiteral("Asset")),
                       GridColumn::text(QStringLiteral("Area\"Name"), QStringLiteral("Area"))});
    source.addFilter(QStringLiteral("AssetID"), 7);
    // A filter on Null must become IS NULL, because = with Null matches no row in SQL. It binds no
    // value, so the parameters below hold f000 alone.
    source.addFilter(QStringLiteral("End"), QVariant());
    QCOMPARE(source.selectSql(),
             QStringLiteral("SELECT rowid AS grid_row_key, \"AssetID\", \"Area\"\"Name\" FROM \"Asset/Area\" "
                            "WHERE \"AssetID\" = :f000 AND \"End\" IS NULL ORDER BY rowid"));
    QCOMPARE(source.selectParams(), (QVariantMap{{QStringLiteral("f000"), 7}}));
    // Parameters are numbered by position (v000, v001), not named after the fields, since a field
    // such as Area"Name could not stand in a parameter's name.
    QCOMPARE(source.insertSql({QStringLiteral("AssetID"), QStringLiteral("Area\"Name")}),
             QStringLiteral("INSERT INTO \"Asset/Area\" (\"AssetID\", \"Area\"\"Name\") VALUES (:v000, :v001)"));
    // A write names the row by its key and the values it was read with.
    QCOMPARE(source.updateSql({QStringLiteral("Date")}, {QStringLiteral("AssetID"), QStringLiteral("Area\"Name")}),
             QStringLiteral("UPDATE \"Asset/Area\" SET \"Date\" = :v000 WHERE rowid = :rowkey AND \"AssetID\" IS :o000 "
                            "COLLATE BINARY AND \"Area\"\"Name\" IS :o001 COLLATE BINARY"));
    // The old values are compared with IS, which also matches Null with Null, and with COLLATE
    // BINARY, so that a value changed in case only counts as changed even where the column ignores
    // case.
    QCOMPARE(source.deleteSql({QStringLiteral("AssetID")}),
             QStringLiteral("DELETE FROM \"Asset/Area\" WHERE rowid = :rowkey AND \"AssetID\" IS :o000 COLLATE BINARY"));

    // With a key of its own the source reads that column as grid_row_key in place of rowid.
    GridSource keyed(QStringLiteral("Note"), {GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"))},
                     QStringLiteral("Key"));
    // The order asked for comes first and rowid last, so rows with equal notes keep a fixed order
    // from one read to the next.
    keyed.setOrderBy({QStringLiteral("Note")});
    QCOMPARE(keyed.selectSql(),
             QStringLiteral("SELECT \"Key\" AS grid_row_key, \"Note\" FROM \"Note\" ORDER BY \"Note\", rowid"));
}

// Takes the awkward table name through a real database: a filtered read, an added row and a
// delete.
void tst_Grid::tableWithSlashInItsNameIsReadAndWritten()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO \"Asset/Area\" (AssetID, AreaName) VALUES (1, 'North'), (2, 'South')")));
    GridModel model;
    model.setDatabase(m_db.get());
    model.setAllowAddNew(true);
    GridSource source(QStringLiteral("Asset/Area"),
                      {GridColumn::integer(QStringLiteral("AssetID"), QStringLiteral("Asset")),
                       GridColumn::text(QStringLiteral("AreaName"), QStringLiteral("Area"))});
    // Leaves South out of the two areas, so the one stored row is row 0 and the new-row line is
    // row 1.
    source.addFilter(QStringLiteral("AssetID"), 2);
    model.setSource(source);
    QVERIFY(model.refresh());
    QCOMPARE(model.storedRowCount(), 1);
    QCOMPARE(model.value(0, QStringLiteral("AreaName")).toString(), QStringLiteral("South"));

    // A name with a quote is stored as typed: it is a value, never part of the statement.
    const QString tricky = QStringLiteral("O'Hare\"; DROP TABLE Asset; --");
    // The first value typed into the new-row line turns it into a row being added; the next value
    // goes to the same row under its index 1.
    QVERIFY(model.setValue(model.newRowLine(), QStringLiteral("AreaName"), tricky));
    QVERIFY(model.setValue(1, QStringLiteral("AssetID"), 2));
    QVERIFY(model.submitPending());
    QCOMPARE(model.storedRowCount(), 2);
    // Read past the model, straight from the table and in the order of adding, so South comes
    // first and the typed name second.
    const DbRows rows = *m_db->query(QStringLiteral("SELECT AreaName FROM \"Asset/Area\" WHERE AssetID = 2 ORDER BY rowid"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).text(QStringLiteral("AreaName")), tricky);
    QVERIFY(model.deleteKey(model.rowKey(0)));
    // The count is taken without the filter: three rows were there, South is deleted, and North,
    // which the model did not show, must still be among the two left.
    QCOMPARE(m_db->query(QStringLiteral("SELECT * FROM \"Asset/Area\""))->size(), 2);
}

// Each row gives a column, an entry as the user would type it, whether it is accepted, and the
// value then stored. The stored column means nothing for a refused entry.
void tst_Grid::columnTurnsEntriesIntoStoredValues_data()
{
    QTest::addColumn<GridColumn>("column");
    QTest::addColumn<QVariant>("entered");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");

    // A closed list whose codes differ from their texts.
    const GridColumn code = GridColumn::text(QStringLiteral("OutClass"), QString(), 0, 3)
                                .withValueList({{QStringLiteral("\"\""), QStringLiteral("Do Not Change")},
                                                {QStringLiteral("TLD"), QStringLiteral("Toll Denied")}},
                                               true, true);
    // The same kind of list left open, so that an entry not in it is taken as typed.
    const GridColumn openList = GridColumn::text(QStringLiteral("T"), QString(), 0, 20)
                                    .withValueList({{QStringLiteral("Lucent"), QStringLiteral("Lucent")}}, true, false);
    QTest::newRow("text within its length") << GridColumn::text("T", "T", 0, 3) << QVariant("abc") << true << QVariant("abc");
    // One character over the limit of 3 is refused, not cut to fit.
    QTest::newRow("text too long") << GridColumn::text("T", "T", 0, 3) << QVariant("abcd") << false << QVariant();
    QTest::newRow("empty text stays text") << GridColumn::text("T", "T") << QVariant("") << true << QVariant(QString(""));
    // The four 16-bit rows take both ends of the range, -32768 and 32767, and the first number
    // beyond each.
    QTest::newRow("16-bit number") << GridColumn::int16("N", "N") << QVariant("32767") << true << QVariant(qint64(32767));
    QTest::newRow("16-bit overflow") << GridColumn::int16("N", "N") << QVariant("32768") << false << QVariant();
    QTest::newRow("16-bit least") << GridColumn::int16("N", "N") << QVariant("-32768") << true << QVariant(qint64(-32768));
    QTest::newRow("16-bit underflow") << GridColumn::int16("N", "N") << QVariant("-32769") << false << QVariant();
    QTest::newRow("not a number") << GridColumn::integer("N", "N") << QVariant("12a") << false << QVariant();
    // Clearing a number's cell stores Null and not 0, unlike clearing a text cell, which leaves a
    // text.
    QTest::newRow("empty number is Null") << GridColumn::integer("N", "N") << QVariant("") << true << QVariant();
    // Currency is stored as a whole number of ten-thousandths: $1,234.50 is 1234.50 x 10000 =
    // 12345000. The sign and the grouping commas are accepted on entry.
    QTest::newRow("currency") << GridColumn::currency("C", "C") << QVariant("$1,234.50") << true << QVariant(qint64(12345000));
    // An amount a currency value cannot hold is refused, never stored as another number.
    QTest::newRow("largest whole amount") << GridColumn::currency("C", "C") << QVariant("922337203685477") << true
                                          << QVariant(Q_INT64_C(9223372036854770000));
    QTest::newRow("least whole amount") << GridColumn::currency("C", "C") << QVariant("-$922,337,203,685,477.00") << true
                                        << QVariant(Q_INT64_C(-9223372036854770000));
    // This is the greatest 64-bit integer read as ten-thousandths, 9223372036854775807, so the
    // last digit of the entry must survive.
    QTest::newRow("largest amount") << GridColumn::currency("C", "C") << QVariant("922337203685477.5807") << true
                                    << QVariant(std::numeric_limits<qint64>::max());
    // Parentheses stand for a minus sign. The least value lies one further from zero than the
    // greatest, so parsing it as a positive number and negating it afterwards would overflow.
    QTest::newRow("least amount") << GridColumn::currency("C", "C") << QVariant("($922,337,203,685,477.5808)") << true
                                  << QVariant(std::numeric_limits<qint64>::min());
    // As ten-thousandths this is 12345678901234567, an odd number above 2 to the 53rd, which a
    // double cannot hold exactly. Reading the amount through a double would store a neighbour of
    // it.
    QTest::newRow("amount of 17 digits") << GridColumn::currency("C", "C") << QVariant("1234567890123.4567") << true
                                         << QVariant(Q_INT64_C(12345678901234567));
    QTest::newRow("amount a ten-thousandth beyond the largest") << GridColumn::currency("C", "C")
                                                                << QVariant("922337203685477.5808") << false << QVariant();
    QTest::newRow("amount a ten-thousandth below the least") << GridColumn::currency("C", "C")
                                                             << QVariant("-922337203685477.5809") << false << QVariant();
    // 922337203685478 x 10000 is 9223372036854780000, more than the greatest 64-bit value
    // 9223372036854775807, although the entry itself is far below it. The range must be checked
    // with the scaling in mind.
    QTest::newRow("amount beyond the largest") << GridColumn::currency("C", "C") << QVariant("922337203685478") << false << QVariant();
    QTest::newRow("amount below the least") << GridColumn::currency("C", "C") << QVariant("-922337203685478") << false << QVariant();
    // As ten-thousandths this would be 1e19, already too large for 64 bits.
    QTest::newRow("amount 1e15") << GridColumn::currency("C", "C") << QVariant("1e15") << false << QVariant();
    QTest::newRow("amount 1e20") << GridColumn::currency("C", "C") << QVariant("1e20") << false << QVariant();
    QTest::newRow("amount of twenty nines") << GridColumn::currency("C", "C") << QVariant("99999999999999999999") << false << QVariant();
    QTest::newRow("amount -1e20") << GridColumn::currency("C", "C") << QVariant("-1e20") << false << QVariant();
    // Booleans are stored as 1 and 0 whether entered as a word or as a number.
    QTest::newRow("boolean text") << GridColumn::boolean("B", "B") << QVariant("True") << true << QVariant(1);
    QTest::newRow("boolean number") << GridColumn::boolean("B", "B") << QVariant("0") << true << QVariant(0);
    QTest::newRow("boolean nonsense") << GridColumn::boolean("B", "B") << QVariant("maybe") << false << QVariant();
    // Dates are entered month first and with a twelve-hour clock, and stored as sortable text:
    // 3/4/2025 2:05:00 PM becomes 2025-03-04 14:05:00.
    QTest::newRow("date as shown") << GridColumn::dateTime("D", "D") << QVariant("3/4/2025 2:05:00 PM") << true
                                   << QVariant(QStringLiteral("2025-03-04 14:05:00"));
    // A date without a time is stored with midnight, so that all stored dates have the same shape.
    QTest::newRow("date only") << GridColumn::dateTime("D", "D") << QVariant("3/4/2025") << true
                               << QVariant(QStringLiteral("2025-03-04 00:00:00"));
    // The entry is matched to the shown text whatever its case, and the code is stored.
    QTest::newRow("listed text gives its code") << code << QVariant("toll denied") << true << QVariant("TLD");
    QTest::newRow("do not change is two quotes") << code << QVariant("Do Not Change") << true << QVariant("\"\"");
    // A code is accepted as well as its text, so a value already stored can pass through again
    // unchanged.
    QTest::newRow("listed code stays") << code << QVariant("TLD") << true << QVariant("TLD");
    QTest::newRow("closed list refuses others") << code << QVariant("XYZ") << false << QVariant();
    QTest::newRow("open list takes others") << openList << QVariant("Ericsson") << true << QVariant("Ericsson");
}

// Checks toStored() alone, with no model or database around it.
void tst_Grid::columnTurnsEntriesIntoStoredValues()
{
    QFETCH(GridColumn, column);
    QFETCH(QVariant, entered);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);
    const Result<QVariant> result = column.toStored(entered);
    QCOMPARE(result.hasValue(), accepted);
    // A refusal must bring a reason for the user, and an accepted entry must not.
    QCOMPARE(result.reason().isEmpty(), accepted);
    if (accepted) {
        // Compared apart from the text, because a Null and an empty text both turn into the same
        // string; only this line tells a cleared number from a cleared text.
        QCOMPARE(result->isNull(), stored.isNull());
        // Compared as text, so it does not matter whether a number comes back as an int or as a
        // 64-bit integer.
        QCOMPARE(result->toString(), stored.toString());
    }
}

// Follows a new row from the new-row line to the table and back: values given by the column,
// values given by the table, and the key the table assigned.
void tst_Grid::newRowGetsNewRowValuesAndTableDefaults()
{
    GridModel model;
    model.setDatabase(m_db.get());
    model.setAllowAddNew(true);
    model.setSource(gatewaySource());
    QVERIFY(model.refresh());
    QCOMPARE(model.rowCount(), 1); // only the new-row line
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("*"));

    // Typing into the line makes it a row being added and puts a fresh line below it, which is why
    // the row count goes from 1 to 2 before anything is written.
    QVERIFY(model.setValue(model.newRowLine(), QStringLiteral("InterfaceID"), QStringLiteral("GW1")));
    QCOMPARE(model.editState(), GridModel::EditState::Adding);
    QCOMPARE(model.rowCount(), 2); // the new row and a fresh new-row line
    QVERIFY(model.submitPending());
    QCOMPARE(model.editState(), GridModel::EditState::None);

    const DbRows rows = *m_db->query(QStringLiteral("SELECT * FROM PbxGateway"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text(QStringLiteral("InterfaceID")), QStringLiteral("GW1"));
    // UserNumber was not typed; the 0 comes from withNewRowValue(0) in gatewaySource().
    QCOMPARE(rows.first().integer(QStringLiteral("UserNumber")), 0);
    for (const char *field : {"InterfaceDirectory", "InterfaceType", "BuildingArea", "InClass", "OutClass"})
        QCOMPARE(rows.first().text(QLatin1String(field)), QString());
    // The row just added must carry its key, or the next edit or delete could not find it.
    QVERIFY(!model.rowKey(0).isNull());

    // A reservation note: the counter and the defaults come back into the grid after the write.
    GridModel notes;
    notes.setDatabase(m_db.get());
    notes.setAllowAddNew(true);
    notes.setSource(GridSource(QStringLiteral("Note"),
                               {GridColumn::integer(QStringLiteral("Key"), QStringLiteral("Key")).asReadOnly(),
                                GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note")),
                                GridColumn::currency(QStringLiteral("Cost"), QStringLiteral("Cost")),
                                GridColumn::boolean(QStringLiteral("Confirm"), QStringLiteral("Confirm"))},
                               QStringLiteral("Key")));
    QVERIFY(notes.refresh());
    // The table has no notes yet, so row 0 is the new-row line.
    QVERIFY(notes.setValue(0, QStringLiteral("Note"), QStringLiteral("Flowers")));
    QVERIFY(notes.submitPending());
    QVERIFY(notes.value(0, QStringLiteral("Key")).toLongLong() > 0);
    // Here the key is also a visible column, so the number the table assigned must appear both as
    // the cell's value and as the row's key.
    QCOMPARE(notes.rowKey(0), notes.value(0, QStringLiteral("Key")));
    // Neither Cost nor Confirm was typed. Their defaults come from the table, which shows that the
    // row is read back after the insert; they are checked as displayed, in money format and as a
    // word.
    QCOMPARE(notes.data(notes.index(0, 2)).toString(), QStringLiteral("$0.00"));
    QCOMPARE(notes.data(notes.index(0, 3)).toString(), QStringLiteral("False"));
}

// Covers an edit given up, an edit written beside another program's change, and a change of the
// key itself.
void tst_Grid::changedRowWritesOnlyItsChangesAndRevertRestores()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, BuildingArea, UserNumber) VALUES ('A', 'North', 5)")));
    GridModel model;
    model.setDatabase(m_db.get());
    model.setSource(gatewaySource());
    QVERIFY(model.refresh());
    QCOMPARE(model.storedRowCount(), 1);

    QVERIFY(model.setValue(0, QStringLiteral("BuildingArea"), QStringLiteral("South")));
    QCOMPARE(model.editState(), GridModel::EditState::Editing);
    // Puts back the values the row was read with and writes nothing; the table is checked as well
    // as the model.
    model.revertPending();
    QCOMPARE(model.value(0, QStringLiteral("BuildingArea")).toString(), QStringLiteral("North"));
    QCOMPARE(m_db->query(QStringLiteral("SELECT BuildingArea FROM PbxGateway"))->first().text("BuildingArea"), QStringLiteral("North"));

    // Another program changes a field the grid does not touch; the grid's write keeps it.
    QVERIFY(model.setValue(0, QStringLiteral("BuildingArea"), QStringLiteral("south")));
    QVERIFY(m_db->execute(QStringLiteral("UPDATE PbxGateway SET UserNumber = 9")));
    QVERIFY(model.submitPending());
    const DbRow row = m_db->query(QStringLiteral("SELECT * FROM PbxGateway"))->first();
    // Compared with the exact text, so a write that took its spelling from elsewhere would fail.
    QCOMPARE(row.text(QStringLiteral("BuildingArea")), QStringLiteral("south")); // a change of case is a change
    QCOMPARE(row.integer(QStringLiteral("UserNumber")), 9);
    QCOMPARE(model.value(0, QStringLiteral("UserNumber")).toLongLong(), 9); // read back after the write

    // The key field itself may change: the row is found by the key it was read with.
    QVERIFY(model.setValue(0, QStringLiteral("InterfaceID"), QStringLiteral("B")));
    QVERIFY(model.submitPending());
    // After the key went from A to B, this second edit finds its row only if the model took over
    // the new key once the first write was done.
    QVERIFY(model.setValue(0, QStringLiteral("SiteID"), 3));
    QVERIFY(model.submitPending());
    QCOMPARE(m_db->query(QStringLiteral("SELECT SiteID FROM PbxGateway WHERE InterfaceID = 'B'"))->first().integer("SiteID"), 3);
}

// A record window shows the notes of one reservation and hides that column; the hook fills it in
// as each row is written, so the user need not.
void tst_Grid::beforeUpdateHookSetsFieldsOfEveryWrittenRow()
{
    GridModel model;
    model.setDatabase(m_db.get());
    model.setAllowAddNew(true);
    GridSource source(QStringLiteral("Note"),
                      {GridColumn::integer(QStringLiteral("Reservation"), QStringLiteral("Reservation")).asHidden(),
                       GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"))},
                      QStringLiteral("Key"));
    // The same number 12 is the filter and the value the hook sets. The two must agree, or a row
    // would vanish from the grid at the next read.
    source.addFilter(QStringLiteral("Reservation"), 12);
    model.setSource(source);
    QVERIFY(model.refresh());
    // The hook gets the model and the row, and sets the field through setValue() like any other
    // edit, while the write is already under way.
    model.setBeforeUpdate([](GridModel &m, int row) { m.setValue(row, QStringLiteral("Reservation"), 12); });
    QVERIFY(model.setValue(model.newRowLine(), QStringLiteral("Note"), QStringLiteral("Coffee")));
    QVERIFY(model.submitPending());
    QCOMPARE(m_db->query(QStringLiteral("SELECT Reservation FROM \"Note\" WHERE \"Note\" = 'Coffee'"))->first().integer("Reservation"), 12);
    // Reading again applies the filter, so the new note is listed only if its Reservation was
    // really stored as 12.
    QVERIFY(model.refresh());
    QCOMPARE(model.storedRowCount(), 1);
}

// A model holds at most one edited row. When its write is refused, that row keeps its text and
// blocks edits of other rows until it is written or given up.
void tst_Grid::refusedWriteKeepsTheEditPending()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID) VALUES ('A'), ('B')")));
    GridModel model;
    model.setDatabase(m_db.get());
    model.setSource(gatewaySource());
    QVERIFY(model.refresh());
    QCOMPARE(model.storedRowCount(), 2);
    // Two gateways with the same key: the table refuses, the edit stays pending with a reason.
    QVERIFY(model.setValue(1, QStringLiteral("InterfaceID"), QStringLiteral("A")));
    const Outcome written = model.submitPending();
    QVERIFY(written.isRefused());
    QVERIFY(!written.reason().isEmpty());
    QCOMPARE(model.pendingRow(), 1);
    QCOMPARE(model.value(1, QStringLiteral("InterfaceID")).toString(), QStringLiteral("A"));
    // Editing another row first needs the pending one written: refused too.
    QVERIFY(!model.setValue(0, QStringLiteral("BuildingArea"), QStringLiteral("X")));
    // Giving up the edit is what frees the model: the same change of row 0 that was refused a
    // moment ago is now taken and written.
    model.revertPending();
    QVERIFY(model.setValue(0, QStringLiteral("BuildingArea"), QStringLiteral("X")));
    QVERIFY(model.submitPending());
}

namespace {

// The data tables hold the source's name as text, because a row of test data is built before its
// source is needed. Any name but the three tested gives the note source.
GridSource sourceOfKind(const QString &kind)
{
    if (kind == QLatin1String("category"))
        return categorySource();
    if (kind == QLatin1String("autonote"))
        return autoNoteSource();
    if (kind == QLatin1String("gateway"))
        return gatewaySource();
    return noteSource();
}

// The first value `sql` reads, as `db` reads it.
QString firstValue(Database &db, const QString &sql, const QVariantMap &params = {})
{
    // A failed query and an empty result both give a text that no test expects, so the comparison
    // fails with something readable instead of reaching into a missing row.
    const Result<DbRows> rows = db.query(sql, params);
    return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QStringLiteral("(no row)");
}

// Every row of a table with its row number, for comparing what a desk left.
QStringList tableRows(Database &db, const QString &table)
{
    // Each row becomes one line with its row number first, such as 1|General.
    // writeFindsTheRowItRead() cuts that first part off to compare row numbers.
    QStringList rows;
    const QString from = QStringLiteral(" FROM ") + GridSource::quoteIdentifier(table);
    Result<DbRows> read = db.query(QStringLiteral("SELECT rowid AS n, *") + from + QStringLiteral(" ORDER BY rowid"));
    // A table rebuilt without rowids (by a second desk) lists its columns alone.
    if (!read)
        read = db.query(QStringLiteral("SELECT *") + from + QStringLiteral(" ORDER BY 1"));
    for (const DbRow &row : *read) {
        QStringList values;
        // Null is written out as a word of its own, so that a field changed from Null to an empty
        // text still shows as a difference.
        for (int i = 0; i < row.record().count(); ++i)
            values.append(row.value(i).isNull() ? QStringLiteral("<null>") : row.value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

// Refused means the user can act on it by typing something else; Failed means the attempt went
// wrong and may be tried again. The row with the key types a small a against the stored A, so it
// also expects the table to ignore case and the message to name the row as stored.
void tst_Grid::refusalsAreToldApartFromFailures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal"); // what the window's check answers before a write
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason"); // empty: any text for the user
    QTest::addColumn<bool>("locked");    // another program keeps the database locked meanwhile
    // A plain int, because the column of the data table is one and << needs the same type.
    const int refused = Outcome::Refused;
    // 40000 is above 32767, so the column refuses it as it is entered and no write is tried.
    QTest::newRow("an entry the column cannot hold")
        << "SiteID"
        << "40000"
        << "" << refused << "" << false;
    QTest::newRow("the window's check") << "BuildingArea"
                                        << "North"
                                        << "Choose a building first." << refused
                                        << "Choose a building first." << false;
    // The database's refusals the user can act on, in the user's words (no statement).
    QTest::newRow("a key the table already holds") << "InterfaceID"
                                                   << "a"
                                                   << "" << refused
                                                   << "A row named \"A\" already exists." << false;
    // A lock is the failure of the attempt, for the window that writes the row to answer once.
    QTest::newRow("a database another program keeps locked")
        << "BuildingArea"
        << "North"
        << "" << int(Outcome::Failed) << "" << true;
    // The test makes this failure itself with a trigger that aborts each update of the table.
    QTest::newRow("a failure of the database") << "BuildingArea"
                                               << "North"
                                               << "" << int(Outcome::Failed) << "" << false;
}

// Runs one edit of row 1 through whichever stage stops it: the column as the value is entered, the
// window's check, or the database as the row is written.
void tst_Grid::refusalsAreToldApartFromFailures()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(bool, locked);
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID) VALUES ('A'), ('B')")));
    GridModel model;
    model.setDatabase(m_db.get());
    model.setSource(gatewaySource());
    // The check is installed for all the rows of data; those that give it no text to answer expect
    // the write to go past it.
    model.setRefusal([refusal](const GridModel &, int) { return refusal; });
    QVERIFY(model.refresh());
    // Taken before anything is tried, and compared at the very end: however the edit was stopped,
    // the table must be as it was.
    const QStringList before = tableRows(*m_db, QStringLiteral("PbxGateway"));
    std::unique_ptr<Database> other = m_data->openMain();
    if (locked) {
        // The wait for a lock is cut to 50 milliseconds, so the write gives up soon instead of
        // holding up the test.
        m_db->setBusyTimeout(50);
        // Takes the write lock at once without changing a row. It is held until the ROLLBACK
        // below.
        QVERIFY(other->execute(QStringLiteral("BEGIN IMMEDIATE")));
    } else if (kind == Outcome::Failed) {
        // The database itself raises the error, so it arrives with an error number as a true
        // failure would, without a full disk being needed.
        QVERIFY(other->execute(QStringLiteral("CREATE TRIGGER Full BEFORE UPDATE ON PbxGateway "
                                              "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
    }

    Outcome written = model.setValue(1, field, value);
    // Whether the value got into the model at all; a column's refusal leaves no pending row, so
    // the later checks depend on this.
    const bool entered = written.isDone();
    if (entered)
        written = model.submitPending();
    QCOMPARE(int(written.kind()), kind);
    if (reason.isEmpty())
        QVERIFY(!written.reason().isEmpty());
    else
        QCOMPARE(written.reason(), reason);
    // Only a failure of the database carries its error number, for the error box.
    QCOMPARE(written.number() != 0, kind == Outcome::Failed);
    // None of these is another user's change, so a window must not answer them by telling the user
    // that the row was changed elsewhere.
    QVERIFY(!model.lastFailureWasConflict());
    // An entered row waits with what was typed.
    if (entered) {
        QCOMPARE(model.pendingRow(), 1);
        QCOMPARE(model.value(1, field).toString(), value);
    }
    // The lock is given back before the table is compared.
    if (locked)
        QVERIFY(other->execute(QStringLiteral("ROLLBACK")));
    QCOMPARE(tableRows(*m_db, QStringLiteral("PbxGateway")), before);
}

// Each row is a meeting of two desks on one record: what is in the table, what the second desk
// does after desk 1 has read it, and what desk 1 then tries. The answer depends on the key. A
// source with a key looks for its row under that key, while one known by rowid takes whatever row
// has the number.
void tst_Grid::writeFindsTheRowItRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rows");      // the table when desk 1 reads it
    QTest::addColumn<QString>("otherDesk"); // what a second desk does meanwhile
    QTest::addColumn<QString>("field");     // the field desk 1 changes; empty: desk 1 deletes the row
    QTest::addColumn<QString>("value");
    // What becomes of the row desk 1 typed: "merged" with the row as the second desk left it,
    // "new" (the row is gone), or "unread" (the rows cannot be read again: nothing tells what
    // became of the row, which stays as typed); and the caption of a cell both desks changed.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("clash");

    const QString category = QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('General')");
    const QString autoNote = QStringLiteral("INSERT INTO AutoNotes VALUES (2, 'Meeting', 'Projector')");
    const QString gateway = QStringLiteral("INSERT INTO PbxGateway (InterfaceID, BuildingArea) VALUES ('A', 'North')");
    const QString note = QStringLiteral("INSERT INTO \"Note\" (Name, \"Note\") VALUES ('Coffee', 'For 10')");
    // Emptying the table first makes SQLite give the added row the number the deleted one had,
    // which is the trap these cases are about.
    const QString newCategory = QStringLiteral("DELETE FROM NoteCategory; INSERT INTO NoteCategory (Name) VALUES ('Security')");
    const QString newAutoNote = QStringLiteral("DELETE FROM AutoNotes; INSERT INTO AutoNotes VALUES (5, 'Meeting', 'Coffee')");
    const QString newGateway =
        QStringLiteral("DELETE FROM PbxGateway; INSERT INTO PbxGateway (InterfaceID, BuildingArea) VALUES ('B', 'South')");
    // Fills the columns a case does not use. In place of a field it makes the case a delete.
    const QString n;
    // The key General is gone after the second desk's work, so what desk 1 typed can only become a
    // new row, though a row with the old number exists.
    QTest::newRow("category renamed, its number taken") << "category" << category << newCategory << "Name"
                                                        << "Catering"
                                                        << "new" << n;
    QTest::newRow("category deleted, its number taken") << "category" << category << newCategory << n << n << n << n;
    // Both desks change the key itself. The row is still there but under the name Security, so
    // looking for General finds nothing and the result is the same as for a removed row.
    QTest::newRow("category renamed by both") << "category" << category
                                              << "UPDATE NoteCategory SET Name = 'Security'"
                                              << "Name"
                                              << "Catering"
                                              << "new" << n;
    QTest::newRow("category renamed, then deleted") << "category" << category
                                                    << "UPDATE NoteCategory SET Name = 'Security'" << n << n << n << n;
    // Known by its rowid alone, a row the second desk added under that number is the row.
    QTest::newRow("automatic note changed, its number taken") << "autonote" << autoNote << newAutoNote
                                                              << "StandardNote"
                                                              << "Lunch"
                                                              << "merged"
                                                              << "StandardNote";
    QTest::newRow("automatic note deleted, its number taken") << "autonote" << autoNote << newAutoNote << n << n << n << n;
    // The desks change different cells, yet the write is refused: with no key, each value read has
    // to match. No cell is named as changed by both, because StandardNote was not typed here.
    QTest::newRow("automatic note changed by both") << "autonote" << autoNote
                                                    << "UPDATE AutoNotes SET StandardNote = 'Coffee'"
                                                    << "EventType"
                                                    << "Training"
                                                    << "merged" << n;
    // A delete compares the values too, so a note someone has just changed is not removed unseen.
    QTest::newRow("automatic note changed, then deleted") << "autonote" << autoNote
                                                          << "UPDATE AutoNotes SET StandardNote = 'Coffee'" << n << n
                                                          << n << n;
    QTest::newRow("gateway changed, its number taken") << "gateway" << gateway << newGateway << "BuildingArea"
                                                       << "East"
                                                       << "new" << n;
    QTest::newRow("gateway deleted, its number taken") << "gateway" << gateway << newGateway << n << n << n << n;
    // The key A is unchanged, so the row is found again and merged, and the one cell both desks
    // typed into is named by its caption, not by its field name.
    QTest::newRow("gateway area changed by both") << "gateway" << gateway
                                                  << "UPDATE PbxGateway SET BuildingArea = 'West'"
                                                  << "BuildingArea"
                                                  << "East"
                                                  << "merged"
                                                  << "Building Area";
    // North became NORTH. A comparison that ignores case would miss this and write over it.
    QTest::newRow("gateway area changed in case only") << "gateway" << gateway
                                                       << "UPDATE PbxGateway SET BuildingArea = 'NORTH'"
                                                       << "BuildingArea"
                                                       << "East"
                                                       << "merged"
                                                       << "Building Area";
    // SiteID is not a cell desk 1 touched, but a delete takes the whole row, so any changed value
    // must stop it.
    QTest::newRow("gateway changed, then deleted") << "gateway" << gateway
                                                   << "UPDATE PbxGateway SET SiteID = 4" << n << n << n << n;
    // Field and caption are both Note here; the key is the hidden counter, which the second desk's
    // change leaves alone.
    QTest::newRow("note text changed by both") << "note" << note << "UPDATE \"Note\" SET \"Note\" = 'For 20'"
                                               << "Note"
                                               << "For 12"
                                               << "merged"
                                               << "Note";
    QTest::newRow("note changed, then deleted") << "note" << note << "UPDATE \"Note\" SET Name = 'Tea'" << n << n << n << n;
    // The rows read again after the conflict cannot be read (the table, rebuilt with the row
    // changed, has no row numbers to order them by): that is no removal, and the row is not
    // stored anew beside the one that still exists.
    QTest::newRow("note changed, rows unreadable")
        << "note" << note
        << "PRAGMA legacy_alter_table = ON; CREATE TABLE Rebuilt (\"Key\" INTEGER PRIMARY KEY, Name TEXT, \"Note\" TEXT) WITHOUT ROWID; "
           "INSERT INTO Rebuilt SELECT \"Key\", Name, 'For 20' FROM \"Note\"; DROP TABLE \"Note\"; "
           "ALTER TABLE Rebuilt RENAME TO \"Note\""
        << "Note"
        << "For 12"
        << "unread" << n;
}

// Plays one case: desk 1 reads, desk 2 changes the table, desk 1 writes or deletes. It then checks
// that nothing was stored, what the model holds, and that a second write stores what was typed.
void tst_Grid::writeFindsTheRowItRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, rows);
    QFETCH(QString, otherDesk);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, kept);
    QFETCH(QString, clash);
    // The script puts in exactly one row, so row 0 is the row in question throughout.
    QVERIFY(m_db->execScript(rows));
    GridModel model;
    model.setDatabase(m_db.get());
    model.setSource(sourceOfKind(kind));
    QVERIFY(model.refresh());
    QCOMPARE(model.storedRowCount(), 1);
    const QString table = model.source().table();
    const QStringList before = tableRows(*m_db, table);

    std::unique_ptr<Database> other = m_data->openMain();
    QVERIFY(other);
    QVERIFY(other->execScript(otherDesk));
    // What the second desk left is kept as the yardstick: a refused write must leave the table
    // equal to this, not to the state desk 1 read.
    const QStringList left = tableRows(*other, table);
    QCOMPARE(left.size(), 1);
    // The row the second desk left has the row number desk 1 read (a new row takes the number
    // of the one deleted), so the number alone cannot tell them apart.
    QCOMPARE(left.first().section(QLatin1Char('|'), 0, 0), before.first().section(QLatin1Char('|'), 0, 0));

    Outcome written;
    if (field.isEmpty()) {
        // The key is taken from the model as it was read, before the second desk's work, so the
        // delete really goes out with old knowledge.
        written = model.deleteKey(model.rowKey(0));
    } else {
        QVERIFY(model.setValue(0, field, value));
        written = model.submitPending();
    }
    // These cases end in the loop below, since the rows cannot be read again and there is no
    // merged state to check.
    if (kept == QLatin1String("unread")) {
        // The failure is told as it stands, the row stays pending as typed, and no write
        // (this one, nor the next) adds it anew.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The first pass looks at the write above, the second at the write repeated at the end
            // of the first; both must fail in the same way and leave the same row pending.
            QVERIFY2(written.isFailed(), qPrintable(written.reason()));
            QVERIFY(!model.lastFailureWasConflict());
            QCOMPARE(model.pendingRow(), 0);
            QCOMPARE(model.editState(), GridModel::EditState::Editing);
            QCOMPARE(model.value(0, field).toString(), value);
            QCOMPARE(tableRows(*m_db, table), left);
            written = model.submitPending();
        }
        return;
    }
    // A conflict is a refusal with a flag of its own, so a window can tell it from a value the
    // user has to correct.
    QVERIFY(written.isRefused());
    QVERIFY(model.lastFailureWasConflict());
    QVERIFY2(written.reason().startsWith(QStringLiteral("The row was changed or removed by another user.")),
             qPrintable(written.reason()));
    if (!clash.isEmpty())
        QVERIFY2(written.reason().contains(clash + QStringLiteral(" was also changed there")), qPrintable(written.reason()));
    // Nothing written: the table holds what the second desk left, and the grid shows it.
    QCOMPARE(tableRows(*m_db, table), left);
    // Read through the second connection, so the comparison does not rest on anything the model's
    // own connection did.
    const DbRow stored = other->query(QStringLiteral("SELECT * FROM ") + GridSource::quoteIdentifier(table))->first();
    // A refused delete leaves no edit behind, only the row as the second desk left it.
    if (field.isEmpty()) {
        QCOMPARE(model.pendingRow(), -1);
        QCOMPARE(model.storedRowCount(), 1);
    } else {
        // What desk 1 typed stays, to be written next time; the cells it did not type show
        // what the second desk left where the row is still there.
        const int p = model.pendingRow();
        // A row that is gone is kept behind the one row read again, at index 1 and as an addition;
        // a row that still exists is kept in its place at index 0 as an edit.
        QCOMPARE(p, kept == QLatin1String("new") ? 1 : 0);
        QCOMPARE(model.editState(), kept == QLatin1String("new") ? GridModel::EditState::Adding : GridModel::EditState::Editing);
        // The pending row counts as a stored row here, even one being added: 2 for a new row, 1
        // for a merged one.
        QCOMPARE(model.storedRowCount(), p + 1);
        QCOMPARE(model.value(p, field).toString(), value);
        // Only the typed cell may differ from the table; all others must have been taken from the
        // second desk's version.
        if (kept == QLatin1String("merged"))
            for (int c = 0; c < model.columnCount(); ++c)
                if (model.column(c).field != field)
                    QCOMPARE(model.value(p, c).toString(), stored.text(model.column(c).field));
    }
    // Row 0 is compared in full unless it is the pending row itself, where the typed cell differs
    // from the table by design.
    for (int c = 0; c < model.columnCount() && model.pendingRow() != 0; ++c)
        QCOMPARE(model.value(0, c).toString(), stored.text(model.column(c).field));
    if (field.isEmpty())
        return;

    // Written again, what desk 1 typed is stored.
    QVERIFY(model.submitPending());
    QCOMPARE(model.pendingRow(), -1);
    // An addition now stands beside the second desk's row, making two; a merged row was updated in
    // place, leaving one.
    QCOMPARE(tableRows(*m_db, table).size(), kept == QLatin1String("new") ? 2 : 1);
    QCOMPARE(firstValue(*other,
                        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :v")
                            .arg(GridSource::quoteIdentifier(table), GridSource::quoteIdentifier(field)),
                        {{QStringLiteral("v"), value}}),
             QStringLiteral("1"));
}

// Two desks type into the same note: the note's cells both changed keep what this desk typed
// and are named; the cells only the other desk changed show what it stored; the next write
// stores this desk's changes over the row as it now is.
void tst_Grid::keptEditsAfterAnotherUsersChangeAreWrittenNextTime()
{
    // One note with two text fields. Both are edited by this desk below, while the other desk
    // changes the text alone, so a single write meets both a clash and a free cell.
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO \"Note\" (Name, \"Note\") VALUES ('Coffee', 'For 10')")));
    GridModel model;
    model.setDatabase(m_db.get());
    model.setSource(noteSource());
    QVERIFY(model.refresh());
    QVERIFY(model.setValue(0, QStringLiteral("Name"), QStringLiteral("Coffee and tea")));
    QVERIFY(model.setValue(0, QStringLiteral("Note"), QStringLiteral("For 12")));

    std::unique_ptr<Database> other = m_data->openMain();
    QVERIFY(other->execute(QStringLiteral("UPDATE \"Note\" SET \"Note\" = 'For 20'")));
    const Outcome written = model.submitPending();
    QVERIFY(written.isRefused());
    QVERIFY(model.lastFailureWasConflict());
    // The whole message is compared, because it tells the user three things to rely on: nothing
    // was saved, which cell clashed, and how to store or drop the typed text.
    QCOMPARE(written.reason(), QStringLiteral("The row was changed or removed by another user. Nothing was saved. Note was "
                                              "also changed there: the row shows what you typed, and stores it when you "
                                              "leave it; Escape gives it up."));
    // Gives the name and the text as stored, in one string such as Coffee/For 20.
    const auto stored = [this] {
        const DbRow row = m_db->query(QStringLiteral("SELECT Name, \"Note\" FROM \"Note\""))->first();
        return row.text(QStringLiteral("Name")) + QLatin1Char('/') + row.text(QStringLiteral("Note"));
    };
    // The Name cell had no clash, yet it was not stored either: a row is written as a whole or not
    // at all.
    QCOMPARE(stored(), QStringLiteral("Coffee/For 20"));
    QCOMPARE(model.pendingRow(), 0);
    QCOMPARE(model.value(0, QStringLiteral("Note")).toString(), QStringLiteral("For 12"));
    QCOMPARE(model.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Coffee and tea"));

    // The second write goes through because the model now knows the other desk's text as the old
    // value and compares with that.
    QVERIFY(model.submitPending());
    QCOMPARE(stored(), QStringLiteral("Coffee and tea/For 12"));

    // A change of another field by the other desk merges without a word.
    QVERIFY(model.setValue(0, QStringLiteral("Note"), QStringLiteral("For 30")));
    QVERIFY(other->execute(QStringLiteral("UPDATE \"Note\" SET Name = 'Tea'")));
    QVERIFY(model.submitPending());
    QCOMPARE(stored(), QStringLiteral("Tea/For 30"));
}

// Reading the rows again keeps the row being edited as it was typed: a new row after the rows
// read, a changed one in its place (what the other cells hold now is for its write to find);
// so does the same source set again. Another source's rows, or another database, give it up.
void tst_Grid::readingAgainKeepsTheRowBeingEdited_data()
{
    QTest::addColumn<QString>("row"); // "new" or "changed"
    QTest::addColumn<QString>("how"); // refresh, the same source, another reservation's, another database, unreadable
    QTest::addColumn<bool>("kept");
    // Each way of reading again is tried with a row being added and with a row being changed, ten
    // cases in all.
    for (const char *row : {"new", "changed"}) {
        const QString r = QString::fromLatin1(row);
        QTest::newRow(qPrintable(r + QStringLiteral(", read again"))) << r << "refresh" << true;
        QTest::newRow(qPrintable(r + QStringLiteral(", the same source"))) << r << "same" << true;
        QTest::newRow(qPrintable(r + QStringLiteral(", the rows unreadable"))) << r << "unreadable" << true;
        QTest::newRow(qPrintable(r + QStringLiteral(", other rows"))) << r << "other" << false;
        QTest::newRow(qPrintable(r + QStringLiteral(", another database"))) << r << "database" << false;
    }
}

// Edits one row, lets another desk change the table, reads again in the way the case names, and
// checks whether the edit survived, where it now stands and, if kept, what its write does.
void tst_Grid::readingAgainKeepsTheRowBeingEdited()
{
    QFETCH(QString, row);
    QFETCH(QString, how);
    QFETCH(bool, kept);
    QVERIFY(m_db->execScript(QStringLiteral("INSERT INTO \"Note\" (Reservation, Name) VALUES (1, 'Coffee'), (1, 'Tea'), "
                                            "(2, 'Cake');")));
    // Builds the same source for one reservation's notes. Setting it again with the same number
    // must count as the same source, though it is a new object.
    const auto source = [](int reservation) {
        GridSource notes = noteSource();
        notes.addFilter(QStringLiteral("Reservation"), reservation);
        return notes;
    };
    GridModel model;
    model.setDatabase(m_db.get());
    model.setAllowAddNew(true);
    model.setSource(source(1));
    QVERIFY(model.refresh());
    // Reservation 1 has two notes, so the new-row line is row 2; a changed row is row 0, the note
    // Coffee.
    const int typedRow = row == QLatin1String("new") ? model.newRowLine() : 0;
    QVERIFY(model.setValue(typedRow, QStringLiteral("Name"), QStringLiteral("Scones")));
    // Another desk adds a note and changes the one typed over.
    std::unique_ptr<Database> other = m_data->openMain();
    // Water must turn up as a third row, and the text Hot goes to the row being edited, into a
    // cell this desk has not typed in.
    QVERIFY(other->execScript(QStringLiteral("INSERT INTO \"Note\" (Reservation, Name) VALUES (1, 'Water'); "
                                             "UPDATE \"Note\" SET \"Note\" = 'Hot' WHERE Name = 'Coffee';")));
    Outcome read;
    if (how == QLatin1String("refresh")) {
        read = model.refresh();
    } else if (how == QLatin1String("same") || how == QLatin1String("other")) {
        // The model gets a source for reservation 1 again, or for reservation 2, whose rows have
        // nothing to do with the edit.
        model.setSource(source(how == QLatin1String("same") ? 1 : 2));
        read = model.refresh();
    } else if (how == QLatin1String("unreadable")) {
        // Renaming the table away makes the read fail, as a lost table or connection would; the
        // edit must outlive it.
        QVERIFY(other->execute(QStringLiteral("ALTER TABLE \"Note\" RENAME TO Notes2")));
        read = model.refresh();
    } else {
        TestDataDir another;
        const std::unique_ptr<Database> elsewhere = another.openMain();
        // Going to another database gives up the edit, and coming back does not restore it. The
        // model must be back on m_db before this block ends, since the other database is closed
        // there.
        model.setDatabase(elsewhere.get());
        model.setDatabase(m_db.get());
        read = model.refresh();
    }
    QCOMPARE(read.isDone(), how != QLatin1String("unreadable"));
    // The rows a read finds without the edited one: none when unreadable, Cake alone for
    // reservation 2, and otherwise Coffee, Tea and Water.
    const int rows = how == QLatin1String("unreadable") ? 0 : how == QLatin1String("other") ? 1
                                                                                            : 3;
    if (!kept) {
        QCOMPARE(model.pendingRow(), -1);
        QCOMPARE(model.storedRowCount(), rows);
        // The typed name must be gone altogether, not left in one of the rows without being marked
        // as pending.
        for (int r = 0; r < model.storedRowCount(); ++r)
            QVERIFY(model.value(r, QStringLiteral("Name")).toString() != QStringLiteral("Scones"));
        return;
    }
    const int p = model.pendingRow();
    QVERIFY(p >= 0);
    QCOMPARE(model.value(p, QStringLiteral("Name")).toString(), QStringLiteral("Scones"));
    QCOMPARE(model.editState(), row == QLatin1String("new") ? GridModel::EditState::Adding : GridModel::EditState::Editing);
    // An added row comes on top of the three read, making 4, while a changed one is among them,
    // leaving 3. When nothing could be read, the edited row is the only one, giving 0 + 1 = 1.
    QCOMPARE(model.storedRowCount(), rows + (how == QLatin1String("unreadable") || row == QLatin1String("new") ? 1 : 0));
    if (row == QLatin1String("new"))
        QCOMPARE(p, model.storedRowCount() - 1);
    if (how == QLatin1String("unreadable"))
        return;
    // Written: a new row is added; the changed one is written over the other desk's change
    // only where this desk typed.
    QVERIFY(model.submitPending());
    QCOMPARE(firstValue(*other, QStringLiteral("SELECT count(*) FROM \"Note\" WHERE Name = 'Scones'")),
             QStringLiteral("1"));
    // Three notes at the start and Water make 4; an added Scones makes 5, whereas a changed Coffee
    // is still one of the 4.
    QCOMPARE(firstValue(*other, QStringLiteral("SELECT count(*) FROM \"Note\"")),
             row == QLatin1String("new") ? QStringLiteral("5") : QStringLiteral("4"));
    // The row now has this desk's name and the other desk's text, which shows that only the typed
    // field was written.
    if (row == QLatin1String("changed"))
        QCOMPARE(firstValue(*other, QStringLiteral("SELECT \"Note\" FROM \"Note\" WHERE Name = 'Scones'")),
                 QStringLiteral("Hot"));
}

void tst_Grid::dropDownStoresTheCodeOfTheChosenText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    // The user picks a text and the table gets its code: two quote characters for this one, FR1
    // for Fully Restricted 1. The interface type has code and text alike.
    QTest::newRow("out class do not change") << "OutClass"
                                             << "Do Not Change"
                                             << "\"\"";
    QTest::newRow("in class do not change") << "InClass"
                                            << "Do Not Change"
                                            << "";
    QTest::newRow("out class code") << "OutClass"
                                    << "Fully Restricted 1"
                                    << "FR1";
    QTest::newRow("type") << "InterfaceType"
                          << "Nortel M1"
                          << "Nortel M1";
}

// Opens a cell's drop-down in a shown grid, chooses by text and checks both sides: the table holds
// the code and the cell still shows the text.
void tst_Grid::dropDownStoresTheCodeOfTheChosenText()
{
    QFETCH(QString, field);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, InClass, OutClass) VALUES ('A', 'UNR', 'TLD')")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setAllowAddNew(true);
    grid.setSource(gatewaySource());
    grid.resize(900, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const int column = grid.model()->columnIndex(field);
    const QModelIndex cell = grid.model()->index(0, column);
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    // The editor exists only while the cell is open, so it is looked up by its object name after
    // edit().
    auto *combo = grid.view()->findChild<QComboBox *>(QStringLiteral("cellDropDown"));
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered.append(combo->itemText(i));
    QVERIFY(offered.contains(chosen));
    // This changes the editor alone, not the model. The commit() that follows has to take the open
    // editor's value in before it writes the row.
    combo->setCurrentIndex(combo->findText(chosen));
    QVERIFY(grid.commit());

    QCOMPARE(m_db->query(QStringLiteral("SELECT * FROM PbxGateway"))->first().text(field), stored);
    QCOMPARE(grid.model()->index(0, column).data().toString(), chosen);
}

// Goes through the model's setData(), which is how an editor hands over its text and can answer
// only yes or no; the reason must therefore reach the user in a box.
void tst_Grid::valueOutsideAClosedListIsRefused()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, OutClass) VALUES ('A', 'TLD')")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(gatewaySource());
    // Queued first, because the box is raised and answered inside the setData() call below.
    m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("not in the list"));
    const QModelIndex cell = grid.model()->index(0, grid.model()->columnIndex(QStringLiteral("OutClass")));
    QVERIFY(!grid.model()->setData(cell, QStringLiteral("XYZ")));
    QCOMPARE(m_prompt->records().last().icon, Prompt::Exclamation);
    // A refused value does not even start an edit, so there is nothing to write or give up
    // afterwards.
    QCOMPARE(grid.model()->pendingRow(), -1);
    QCOMPARE(cell.data().toString(), QStringLiteral("Toll Denied"));
}

// A number out of a cell's range is refused once its editor's commit is over; the cell opens
// again with the typed text, and keeps it when the rows are read again meanwhile (as a record
// window reads its pages when it gets the activation back from the box). Escape ends it.
void tst_Grid::refusedCellTextComesBackAfterTheRowsAreReadAgain()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, SiteID) VALUES ('A', 7)")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(gatewaySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The editor needs an active window to get the focus, and its opening again is part of what is
    // tested.
    QApplication::setActiveWindow(&grid);
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    const QModelIndex cell = grid.model()->index(0, grid.model()->columnIndex(QStringLiteral("SiteID")));
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    auto *editor = grid.view()->findChild<QLineEdit *>(QStringLiteral("cellEdit"));
    QVERIFY(editor);
    // One below the least 16-bit number, so the entry is a number and only its range is wrong.
    editor->setText(QStringLiteral("-32769"));
    // Read again while the box is up, before the cell can open again.
    m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("The number is out of range: -32768 - 32767"),
                            [&grid] { QVERIFY(grid.reread()); });
    // Return ends the editor, and the refusal is told after that. The box is therefore waited for
    // below and not expected by the time this line returns.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(m_prompt->allAnswered());
    // Finds the editor that can be seen. A closed one may linger as a child until the event loop
    // deletes it, so finding any cellEdit would not prove that the cell is open.
    auto shown = [&grid] {
        for (QLineEdit *edit : grid.view()->findChildren<QLineEdit *>(QStringLiteral("cellEdit")))
            if (edit->isVisible())
                return edit;
        return static_cast<QLineEdit *>(nullptr);
    };
    QTRY_VERIFY(shown());
    QCOMPARE(shown()->text(), QStringLiteral("-32769"));
    // Read again with the cell open: it opens again once the reading is over.
    QVERIFY(grid.reread());
    QTRY_VERIFY(shown());
    QCOMPARE(shown()->text(), QStringLiteral("-32769"));
    QCOMPARE(grid.view()->currentIndex().column(), cell.column());
    // Escape gives up the refused text for good, so the reading below must not bring the editor
    // back.
    QTest::keyClick(shown(), Qt::Key_Escape);
    QTRY_VERIFY(!shown());
    QVERIFY(grid.reread());
    // An editor that opens again does so from the event loop; without this wait the next check
    // would pass before it had the chance.
    QTest::qWait(20);
    QVERIFY(!shown());
    // The old value 7 is back in the cell and was in the table all along.
    QCOMPARE(grid.model()->index(0, cell.column()).data().toString(), QStringLiteral("7"));
    QCOMPARE(m_db->query(QStringLiteral("SELECT SiteID FROM PbxGateway"))->first().integer("SiteID"), 7);
}

// A row whose cell holds a text the grid refused is not written by a commit, neither its
// other changes: the refusal is told again and the row waits with both.
void tst_Grid::commitWritesNothingOfARowWithARefusedCell()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, BuildingArea, SiteID) VALUES ('A', 'North', 7)")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(gatewaySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // A good change on the same row, pending before the bad cell is typed. It is the part a
    // careless commit would write.
    QVERIFY(grid.model()->setValue(0, QStringLiteral("BuildingArea"), QStringLiteral("East")));
    const QModelIndex cell = grid.model()->index(0, grid.model()->columnIndex(QStringLiteral("SiteID")));
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    auto *editor = grid.view()->findChild<QLineEdit *>(QStringLiteral("cellEdit"));
    QVERIFY(editor);
    editor->setText(QStringLiteral("-32769"));
    // The first of two identical boxes: this one for the Return below, the second for the
    // commit().
    m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("The number is out of range: -32768 - 32767"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(m_prompt->allAnswered());

    // Both fields in one value, North/7, so a single comparison shows whether either of them was
    // written.
    const QString stored = QStringLiteral("SELECT BuildingArea || '/' || SiteID FROM PbxGateway");
    m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("The number is out of range: -32768 - 32767"));
    // The answer is kept and checked after the table, so that a row written by mistake is reported
    // with what was stored.
    const bool committed = grid.commit();
    QVERIFY2(firstValue(*m_db, stored) == QStringLiteral("North/7"),
             qPrintable(QStringLiteral("The row was written with its refused cell: ") + firstValue(*m_db, stored)));
    QVERIFY(!committed);
    // The row still waits with East in it, ready to be written once the number is corrected or
    // given up.
    QCOMPARE(grid.model()->pendingRow(), 0);
    QCOMPARE(grid.model()->value(0, QStringLiteral("BuildingArea")).toString(), QStringLiteral("East"));
}

// Types a new category the way a user does, and checks that it is stored on leaving the row and
// not on leaving the cell.
void tst_Grid::typingIntoNewRowLineAddsRowWhenLeft()
{
    addCategories(2);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setAllowAddNew(true);
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Two stored rows and the new-row line, which is therefore row 2.
    QCOMPARE(grid.model()->rowCount(), 3);

    grid.view()->setCurrentIndex(grid.model()->index(2, 0));
    grid.view()->setFocus();
    // The key that opens the editor must also be its first letter: this C and the rest typed below
    // make Catering.
    QTest::keyClick(grid.view(), 'C'); // a key on the new-row line opens its editor
    auto *editor = grid.view()->findChild<QLineEdit *>(QStringLiteral("cellEdit"));
    QVERIFY(editor);
    // The editor takes its limit from the column, so an overlong name is stopped while typing.
    QCOMPARE(editor->maxLength(), 20);
    QTest::keyClicks(editor, QStringLiteral("atering"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid.model()->rowCount(), 4); // the new row and a fresh new-row line
    QCOMPARE(grid.model()->editState(), GridModel::EditState::Adding);
    QCOMPARE(categories().size(), 2); // not written while the row is current
    // Moving to another row is what writes the new one.
    grid.view()->setCurrentIndex(grid.model()->index(0, 0));
    QCOMPARE(categories(), (QStringList{QStringLiteral("Cat01"), QStringLiteral("Cat02"), QStringLiteral("Catering")}));
    // Three stored rows and the line; the write itself adds no row to the view.
    QCOMPARE(grid.model()->rowCount(), 4);
}

// A current cell is not a selected row. Delete must then do nothing to the table, where a mistake
// would cost the user a row without a question.
void tst_Grid::deleteWithoutSelectedRowsIsLeftToTheGrid()
{
    addCategories(3);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(grid.model()->index(1, 0)); // a current cell, no selected row
    QCOMPARE(grid.selectedCount(), 0);
    // False tells the caller that the key was not used and may go on to the view's own handling.
    // The real key press below takes that whole way.
    QVERIFY(!grid.handleKey(Qt::Key_Delete, Qt::NoModifier));
    QTest::keyClick(grid.view(), Qt::Key_Delete);
    QCOMPARE(m_prompt->records().size(), 0);
    QCOMPARE(categories().size(), 3);
}

// No leaves everything as it was, including the selection, so the user can press Delete again
// without choosing the rows anew.
void tst_Grid::deleteAnsweredNoKeepsRowsAndSelection()
{
    addCategories(4);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.selectRows({1, 3});
    QCOMPARE(grid.selectedCount(), 2);
    m_prompt->expectMessage(Prompt::AnswerNo);
    QVERIFY(grid.handleKey(Qt::Key_Delete, Qt::NoModifier)); // consumed whatever the answer
    QCOMPARE(m_prompt->records().size(), 1);
    QCOMPARE(m_prompt->records().first().text, QStringLiteral("Delete 2 Rows?"));
    QCOMPARE(m_prompt->records().first().buttons, Prompt::YesNo);
    QCOMPARE(m_prompt->records().first().icon, Prompt::Question);
    QCOMPARE(m_prompt->records().first().title, QString()); // the program's title
    QCOMPARE(categories().size(), 4);
    QCOMPARE(grid.selectedRows(), (QList<int>{1, 3}));
    QCOMPARE(grid.taskText(), QString());
}

// Rows are deleted in the order they were selected, not from top to bottom; the names show that
// the row numbers did not shift while it went on.
void tst_Grid::deleteRemovesRowsInSelectionOrder()
{
    addCategories(12);
    // A table with a counting key and a trigger note each deleted name, which gives the order the
    // database saw. The final state of the table could not show it.
    QVERIFY(m_db->execScript(QStringLiteral(
        "CREATE TABLE Gone (Seq INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT);\n"
        "CREATE TRIGGER NoteGone AFTER DELETE ON NoteCategory BEGIN INSERT INTO Gone (Name) VALUES (old.Name); END;\n")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Selected with the record selectors, in the order 5, 2, 9 (Ctrl adds a row).
    QHeaderView *selectors = grid.view()->verticalHeader();
    // The first click, on row 5, has no modifier and starts a new selection; the others hold Ctrl
    // to add to it. The point lies 2 pixels below the row's upper edge, inside its selector.
    for (int r : {5, 2, 9}) {
        const QPoint at(selectors->width() / 2, selectors->sectionViewportPosition(r) + 2);
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, r == 5 ? Qt::NoModifier : Qt::ControlModifier, at);
    }
    QCOMPARE(grid.selectedRows(), (QList<int>{5, 2, 9}));

    m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete 3 Rows?"));
    QTest::keyClick(grid.view(), Qt::Key_Delete);
    QStringList gone;
    for (const DbRow &row : *m_db->query(QStringLiteral("SELECT Name FROM Gone ORDER BY Seq")))
        gone.append(row.text(QStringLiteral("Name")));
    // Rows 5, 2 and 9 hold Cat06, Cat03 and Cat10. Had row 9 been looked up by position after two
    // rows above it were gone, another name would stand here.
    QCOMPARE(gone, (QStringList{QStringLiteral("Cat06"), QStringLiteral("Cat03"), QStringLiteral("Cat10")}));
    QCOMPARE(grid.model()->storedRowCount(), 9); // the grid shows the rows that remain
    QCOMPARE(grid.selectedCount(), 0);
    QVERIFY(!categories().contains(QStringLiteral("Cat06")));
}

// A grid used for picking has rows selected as a matter of course, so Delete is switched off by
// its behaviour, and the key is left unused without a question.
void tst_Grid::deleteKeyDoesNothingWhereDeletingIsOff()
{
    addCategories(3);
    DataGrid grid;
    DataGrid::Behaviour picker;
    picker.deleteKeyDeletes = false;
    picker.commitMode = DataGrid::CommitMode::None;
    picker.focusOnSelectionChange = false;
    grid.setBehaviour(picker);
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.selectRows({0, 1});
    QVERIFY(!grid.handleKey(Qt::Key_Delete, Qt::NoModifier));
    QCOMPARE(m_prompt->records().size(), 0);
    QCOMPARE(categories().size(), 3);
}

// One row of two cannot be deleted. Ignore in the error box skips that row and goes on with the
// next, in place of giving up the whole delete.
void tst_Grid::refusedDeleteGoesToErrorBoxAndIgnoreGoesOn()
{
    addCategories(3);
    // The refusal is tied to the name Cat01, the first of the two selected rows, so the delete of
    // the other one comes after it.
    QVERIFY(m_db->execScript(QStringLiteral(
        "CREATE TRIGGER KeepCat01 BEFORE DELETE ON NoteCategory WHEN old.Name = 'Cat01' "
        "BEGIN SELECT RAISE(ABORT, 'Cat01 is in use'); END;\n")));
    DataGrid grid;
    DataGrid::Behaviour behaviour;
    behaviour.moduleCaption = QStringLiteral("Note Category Form");
    grid.setBehaviour(behaviour);
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    // Rows 0 and 2 are Cat01 and Cat03.
    grid.selectRows({0, 2});
    m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete 2 Rows?"));
    m_prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Cat01 is in use"));
    QVERIFY(grid.handleKey(Qt::Key_Delete, Qt::NoModifier));
    // Record 0 is the question whether to delete; record 1 is the error box.
    const Prompt::Buttons buttons = m_prompt->records().at(1).buttons;
    QCOMPARE(buttons, Prompt::AbortRetryIgnore);
    const QString box = m_prompt->records().at(1).text;
    // The module line comes from the behaviour's moduleCaption, so each window's errors name that
    // window.
    QVERIFY2(box.contains(QStringLiteral("Module = Note Category Form")), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("Procedure = Keyboard Trap")), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("Task = Delete Rows")), qPrintable(box));
    // The refusal came from the database: its box says so.
    QCOMPARE(m_prompt->records().at(1).title, QStringLiteral("Database Error"));
    // Cat03 is gone although Cat01 before it was refused.
    QCOMPARE(categories(), (QStringList{QStringLiteral("Cat01"), QStringLiteral("Cat02")}));
    QCOMPARE(grid.model()->storedRowCount(), 2);
    // The task named in the box, Delete Rows, is cleared once the delete is over, so a later error
    // is not reported under it.
    QCOMPARE(grid.taskText(), QString());
}

void tst_Grid::failedReadIsHandedBackOrTold_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("told"); // the user sees the failure in a message
    QTest::newRow("reread hands it back") << "reread" << false;
    QTest::newRow("refresh tells the user") << "refresh" << true;
}

// The two calls differ in who speaks to the user: reread() returns the failure and shows nothing,
// for a window with a box of its own, while refresh() shows a message and returns only whether it
// worked.
void tst_Grid::failedReadIsHandedBackOrTold()
{
    QFETCH(QString, way);
    QFETCH(bool, told);
    QVERIFY(m_db->execScript(QStringLiteral("CREATE TABLE Scratch (Name TEXT); INSERT INTO Scratch VALUES ('One'), ('Two');")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    // Setting the source reads the rows at once, unless told otherwise, so the two rows are there
    // without a refresh.
    QVERIFY(grid.setSource(GridSource(QStringLiteral("Scratch"),
                                      {GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 2000, 20)})));
    QCOMPARE(grid.model()->storedRowCount(), 2);
    grid.selectRows({1});
    // Another desk takes the table away before the grid reads it again.
    QVERIFY(m_db->execute(QStringLiteral("DROP TABLE Scratch")));
    // For reread() nothing is queued, and the count of boxes is checked to be zero below.
    if (told)
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Scratch"));

    Outcome failure;
    if (way == QLatin1String("reread"))
        failure = grid.reread();
    else
        QVERIFY(!grid.refresh());
    if (told) {
        QCOMPARE(m_prompt->records().size(), 1);
        QCOMPARE(m_prompt->records().first().icon, Prompt::Exclamation);
    } else {
        QCOMPARE(m_prompt->records().size(), 0);
        QVERIFY(failure.isFailed());
        // The number and the text are what the caller needs to put the failure into an error box.
        QVERIFY(failure.number() != 0);
        QVERIFY2(failure.reason().contains(QStringLiteral("Scratch")), qPrintable(failure.reason()));
    }
    // In both cases the old rows go, and the selection with them, so no action can be taken on
    // rows that could not be read.
    QCOMPARE(grid.model()->storedRowCount(), 0);
    QCOMPARE(grid.selectedCount(), 0);
}

// Any of Shift, Ctrl and Alt makes a page key jump to the first or the last row. Both ways of
// committing are tried with both directions.
void tst_Grid::modifiedPageKeysCommitAndJump_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expectedRow");
    const int grid = int(DataGrid::CommitMode::Grid);
    const int recordSet = int(DataGrid::CommitMode::RecordSet);
    QTest::newRow("shift page up, grid commit") << int(Qt::Key_PageUp) << int(Qt::ShiftModifier) << grid << 0;
    // The last of 12 stored rows is 11. The new-row line below it, row 12, is not where the jump
    // ends.
    QTest::newRow("ctrl page down, grid commit") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << grid << 11;
    QTest::newRow("alt page up, record-set commit") << int(Qt::Key_PageUp) << int(Qt::AltModifier) << recordSet << 0;
    QTest::newRow("shift page down, record-set commit") << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << recordSet << 11;
}

// An edit in the middle of the list must be written before the jump leaves its row, in either
// commit mode.
void tst_Grid::modifiedPageKeysCommitAndJump()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, mode);
    QFETCH(int, expectedRow);
    addCategories(12);
    DataGrid grid;
    DataGrid::Behaviour behaviour;
    behaviour.commitMode = DataGrid::CommitMode(mode);
    grid.setBehaviour(behaviour);
    grid.setDatabase(m_db.get());
    // Puts a line after the last stored row, which makes the expected row 11 mean something.
    grid.setAllowAddNew(true);
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(grid.model()->index(6, 0));
    QVERIFY(grid.model()->setValue(6, 0, QStringLiteral("Renamed")));
    QTest::keyClick(grid.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The jump itself has to store the row; the test makes no other call that would write it.
    QVERIFY(categories().contains(QStringLiteral("Renamed")));
    QCOMPARE(grid.currentRow(), expectedRow);
    QCOMPARE(grid.model()->editState(), GridModel::EditState::None);
}

// Without a modifier the page keys scroll as the view does, so handleKey() returns false and the
// edit stays pending and unwritten.
void tst_Grid::plainPageKeyIsLeftToTheGrid()
{
    addCategories(3);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    QVERIFY(grid.model()->setValue(1, 0, QStringLiteral("Renamed")));
    QVERIFY(!grid.handleKey(Qt::Key_PageUp, Qt::NoModifier));
    QVERIFY(!grid.handleKey(Qt::Key_PageDown, Qt::NoModifier));
    QCOMPARE(grid.model()->editState(), GridModel::EditState::Editing);
    QVERIFY(!categories().contains(QStringLiteral("Renamed")));
}

// A press on the caption selects all stored rows, and a second press leaves them selected instead
// of undoing it.
void tst_Grid::captionPressSelectsAllRowsOnce()
{
    addCategories(12);
    DataGrid grid;
    grid.setCaption(QStringLiteral("Note Categories"));
    grid.setDatabase(m_db.get());
    // Adding is on, so the view has 13 lines; the 12 selected ones show that the new-row line is
    // left out.
    grid.setAllowAddNew(true);
    grid.setSource(categorySource());
    grid.resize(400, 500);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // A single row is selected first, to check that the press replaces this selection and does not
    // add row 4 twice.
    grid.selectRows({4});
    QTest::mouseClick(grid.captionLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    QCOMPARE(grid.selectedCount(), 12);
    QCOMPARE(grid.selectedRows().first(), 0);
    QCOMPARE(grid.selectedRows().last(), 11);
    QTest::mouseClick(grid.captionLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    QCOMPARE(grid.selectedCount(), 12);
    // The band is 225 twips (15 pixels) high whatever the font: a press lower selects nothing more.
    grid.clearSelectedRows();
    // Pixels 0 to 14 belong to the band, so 15 is the first one below it. The call returns false
    // both times, and it is the number of selected rows that tells the two apart.
    QVERIFY(!grid.handleMousePress(QPoint(20, 15), Qt::LeftButton));
    QCOMPARE(grid.selectedCount(), 0);
    QVERIFY(!grid.handleMousePress(QPoint(20, 14), Qt::LeftButton));
    QCOMPARE(grid.selectedCount(), 12);
}

// A table without rows has nothing to select and no text to choose a font for, so both buttons on
// the caption do nothing, even though the new-row line is there.
void tst_Grid::pressesOnAnEmptyGridDoNothing()
{
    DataGrid grid;
    int fontChoices = 0;
    // Counts the calls in place of opening a font dialog, which would wait for a user.
    grid.setFontChooser([&](QWidget *) { ++fontChoices; });
    grid.setCaption(QStringLiteral("Notes"));
    grid.setDatabase(m_db.get());
    grid.setAllowAddNew(true);
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.captionLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    QTest::mouseClick(grid.captionLabel(), Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
    QCOMPARE(grid.selectedCount(), 0);
    QCOMPARE(fontChoices, 0);
    QCOMPARE(m_prompt->records().size(), 0);
}

// A right press opens the font choice anywhere on the grid, and on the caption it selects all rows
// first. The order matters to a font chooser that looks at the selection.
void tst_Grid::rightPressChoosesFontAfterSelectAll()
{
    addCategories(5);
    DataGrid grid;
    QList<int> selectedWhenChoosing;
    // Stands in for the font dialog: it notes how many rows were selected at that moment and
    // enlarges the font by 6 points, so the effect can be seen.
    grid.setFontChooser([&](QWidget *target) {
        selectedWhenChoosing.append(grid.selectedCount());
        QFont big = target->font();
        big.setPointSize(big.pointSize() + 6);
        target->setFont(big);
    });
    grid.setCaption(QStringLiteral("Notes"));
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.resize(400, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int pointSize = grid.view()->font().pointSize();

    // Below the caption: the font choice only.
    const QPoint cell = grid.view()->visualRect(grid.model()->index(2, 0)).center();
    QTest::mouseClick(grid.view()->viewport(), Qt::RightButton, Qt::NoModifier, cell);
    QCOMPARE(selectedWhenChoosing, (QList<int>{0}));
    QCOMPARE(grid.selectedCount(), 0);
    // The chooser was given a widget whose font the view shares, so the change shows without any
    // further call.
    QCOMPARE(grid.view()->font().pointSize(), pointSize + 6); // the grid shows the chosen font

    // On the caption: select all first, then the font choice.
    QTest::mouseClick(grid.captionLabel(), Qt::RightButton, Qt::NoModifier, QPoint(30, 4));
    // The second entry is 5 and not 0, so the rows were already selected when the chooser ran.
    QCOMPARE(selectedWhenChoosing, (QList<int>{0, 5}));
    QCOMPARE(grid.selectedCount(), 5);
}

// Going to another row stores the one being left. If it cannot be stored, the move is undone, so
// the user and the pending edit stay on the same row.
void tst_Grid::leavingARowWritesIt()
{
    addCategories(3);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(grid.model()->index(0, 0));
    QVERIFY(grid.model()->setValue(0, 0, QStringLiteral("First")));
    // An edited row has its own sign in the row header, as the new-row line has its asterisk.
    QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u270E"));
    QVERIFY(!categories().contains(QStringLiteral("First")));
    grid.view()->setCurrentIndex(grid.model()->index(1, 0));
    QVERIFY(categories().contains(QStringLiteral("First")));

    // A refused write is told to the user once the change of row is over, the edit stays
    // pending and the user is back on its row.
    QVERIFY(grid.model()->setValue(1, 0, QStringLiteral("First")));
    m_prompt->expectMessage(Prompt::AnswerOk);
    grid.view()->setCurrentIndex(grid.model()->index(2, 0));
    // The box comes from the event loop after the row change has ended, hence the wait; showing it
    // in the middle of the change would let other events in while the view is between two rows.
    QTRY_COMPARE(m_prompt->records().size(), 1);
    QCOMPARE(grid.model()->pendingRow(), 1);
    QCOMPARE(grid.view()->currentIndex().row(), 1);
    QCOMPARE(m_prompt->records().first().icon, Prompt::Exclamation);
}

// A row a read-only database file does not take, told as the user moves to another row: in the
// words every box gives that failure, its statement to standard error only; the row waits.
void tst_Grid::aRowAReadOnlyFileDoesNotTakeIsToldInWords()
{
    addCategories(3);
    // Closed before the permissions change, since a connection already open would keep its right
    // to write. It is opened again below, on a file that can only be read.
    m_db.reset();
    const QString path = m_data->databasePath();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Finds out by trying whether the permissions bind this process, as a check of the mode bits
    // would not tell for root.
    if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR); fd >= 0) {
        ::close(fd);
        RERUN_WITHOUT_OVERRIDES(); // root writes into it all the same
    }
    m_db = m_data->openMain();
    QVERIFY(m_db);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(grid.model()->index(0, 0));
    QVERIFY(grid.model()->setValue(0, 0, QStringLiteral("First")));

    const QString words = QStringLiteral("The database file is read-only, so nothing can be stored in it.");
    // The technical text with the statement has to go out as a warning: if no message matches, Qt
    // Test fails the test. 8 is SQLite's code for a read-only database.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error 8: .*Statement: UPDATE")));
    m_prompt->expectMessage(Prompt::AnswerOk, words);
    grid.view()->setCurrentIndex(grid.model()->index(1, 0));
    QTRY_COMPARE(m_prompt->records().size(), 1);
    // The whole text is compared, so neither the statement nor the error number can have slipped
    // into what the user reads.
    QCOMPARE(m_prompt->records().first().text, words);
    // Once more the edit and the current row are where they were, so nothing typed is lost.
    QCOMPARE(grid.model()->pendingRow(), 0);
    QCOMPARE(grid.view()->currentIndex().row(), 0);
    QVERIFY(!categories().contains(QStringLiteral("First")));
}

// Choosing rows moves the focus to the grid, so that a following key such as Delete reaches it and
// not the field used before. This is the default; deleteKeyDoesNothingWhereDeletingIsOff() has a
// behaviour that turns it off.
void tst_Grid::selectionChangeFocusesTheGrid()
{
    addCategories(3);
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *grid = new DataGrid(&window);
    grid->move(0, 40);
    grid->resize(300, 200);
    grid->setDatabase(m_db.get());
    grid->setSource(categorySource());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus must start elsewhere, or the check at the end would hold without the selection
    // doing anything.
    other->setFocus();
    QVERIFY(other->hasFocus());
    grid->selectRows({1});
    QVERIFY(grid->view()->hasFocus());
}

// The grid does not know what a cell's button is for. It reports the press with its row and
// column, and the window answers by setting the cell's value.
void tst_Grid::cellButtonIsReportedAndItsValueStored()
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID) VALUES ('A')")));
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(gatewaySource());
    grid.resize(900, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy pressed(&grid, &DataGrid::buttonClicked);
    // Plays the window: it sets the value while the cell's editor is still open, which is when a
    // real directory dialog would return.
    connect(&grid, &DataGrid::buttonClicked, &grid, [&grid](int row, int) {
        grid.setCellValue(row, QStringLiteral("InterfaceDirectory"), QStringLiteral("/srv/gateway/a"));
    });
    // Column 1 is InterfaceDirectory, the one column made with withButton().
    const QModelIndex cell = grid.model()->index(0, 1);
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    auto *button = grid.view()->findChild<QWidget *>(QStringLiteral("cellButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed.size(), 1);
    // The signal's second argument is the column, so one handler can serve several buttons.
    QCOMPARE(pressed.first().at(1).toInt(), 1);
    // Stores the row, which shows that the value set from the handler was not overwritten by the
    // old text in the open editor.
    QVERIFY(grid.commit());
    QCOMPARE(m_db->query(QStringLiteral("SELECT InterfaceDirectory FROM PbxGateway"))->first().text("InterfaceDirectory"),
             QStringLiteral("/srv/gateway/a"));
}

// With no cell editor open, Escape belongs to the row: it gives up all the row's changes at once
// and is used up only if there were any.
void tst_Grid::escapeOutsideAnEditorCancelsTheRowEdit()
{
    addCategories(2);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setAllowAddNew(true);
    grid.setSource(categorySource());
    QVERIFY(grid.model()->setValue(0, 0, QStringLiteral("Changed")));
    // A second change of the same cell, so that going back to Cat01 shows the row returns to what
    // was read and not to the step before.
    QVERIFY(grid.model()->setValue(0, 0, QStringLiteral("Changed again")));
    QVERIFY(grid.handleKey(Qt::Key_Escape, Qt::NoModifier));
    QCOMPARE(grid.model()->value(0, 0).toString(), QStringLiteral("Cat01"));
    // A new row that was never written disappears, and the new-row line is back in its place.
    QVERIFY(grid.model()->setValue(grid.model()->newRowLine(), 0, QStringLiteral("Fresh")));
    // Two stored rows, the row being added and a fresh line make 4; giving the row up leaves 3.
    QCOMPARE(grid.model()->rowCount(), 4);
    QVERIFY(grid.handleKey(Qt::Key_Escape, Qt::NoModifier));
    QCOMPARE(grid.model()->rowCount(), 3);
    QVERIFY(!grid.handleKey(Qt::Key_Escape, Qt::NoModifier)); // nothing to cancel: left to the grid
    QCOMPARE(categories(), (QStringList{QStringLiteral("Cat01"), QStringLiteral("Cat02")}));
}

// Many rows must still lead to a single question, and the selection has to hold each of them, not
// only those the view has drawn.
void tst_Grid::selectAllOfManyRowsAsksOnceWithTheirCount()
{
    // A recursive query makes the 20000 names in one statement, much faster than as many inserts.
    QVERIFY(m_db->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO NoteCategory (Name) SELECT 'N' || i FROM n")));
    DataGrid grid;
    grid.setCaption(QStringLiteral("Note Categories"));
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    QCOMPARE(grid.model()->storedRowCount(), 20000);
    // A press inside the caption band, which selects all rows as in
    // captionPressSelectsAllRowsOnce().
    QVERIFY(!grid.handleMousePress(QPoint(5, 5), Qt::LeftButton));
    QCOMPARE(grid.selectedCount(), 20000);
    QCOMPARE(grid.selectedRows().last(), 19999);
    // No is the answer, so the rows stay and the selection can be counted again afterwards.
    m_prompt->expectMessage(Prompt::AnswerNo, QStringLiteral("Delete 20000 Rows?"));
    QVERIFY(grid.handleKey(Qt::Key_Delete, Qt::NoModifier));
    QCOMPARE(grid.selectedCount(), 20000);
}

// The five ways a user can run into another desk's change. Four try to write an edited row, the
// last to delete a selected one.
void tst_Grid::rowChangedElsewhereIsToldAndReadAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("leaving the row") << "leave";
    QTest::newRow("commit") << "commit";
    QTest::newRow("jump") << "jump";
    QTest::newRow("editing another row") << "edit";
    QTest::newRow("delete") << "delete";
}

void tst_Grid::rowChangedElsewhereIsToldAndReadAgain()
{
    QFETCH(QString, how);
    addCategories(3);
    DataGrid grid;
    grid.setDatabase(m_db.get());
    grid.setSource(categorySource());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Row 2 is Cat03, the row with the highest number, so a row added after its removal gets the
    // same number.
    grid.view()->setCurrentIndex(grid.model()->index(2, 0));
    // All ways but the delete start from a typed name, left pending; the delete needs a selected
    // row and no edit.
    if (how != QLatin1String("delete"))
        QVERIFY(grid.model()->setValue(2, 0, QStringLiteral("Catering")));
    else
        grid.selectRows({2});

    // Another desk deletes the last row and adds one, which takes its row number.
    std::unique_ptr<Database> other = m_data->openMain();
    // Remembered to prove below that Security really took over the number, without which the test
    // would not show what it is for.
    const qint64 number = other->query(QStringLiteral("SELECT rowid FROM NoteCategory WHERE Name = 'Cat03'"))->first().integer("rowid");
    QVERIFY(other->execScript(QStringLiteral("DELETE FROM NoteCategory WHERE Name = 'Cat03';"
                                             "INSERT INTO NoteCategory (Name) VALUES ('Security')")));
    QCOMPARE(other->query(QStringLiteral("SELECT rowid FROM NoteCategory WHERE Name = 'Security'"))->first().integer("rowid"),
             number);

    // Boxes are queued in the order they appear: the question comes before the delete is tried,
    // the message after it.
    if (how == QLatin1String("delete"))
        m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete 1 Rows?"));
    m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user."));
    // The ways report differently. Leaving a row tells it later from the event loop, commit() and
    // setData() return false, and handleKey() returns true because the key was used even though
    // nothing was written.
    if (how == QLatin1String("leave")) {
        grid.view()->setCurrentIndex(grid.model()->index(0, 0));
        QTRY_VERIFY(m_prompt->allAnswered()); // told once the change of row is over
    } else if (how == QLatin1String("commit"))
        QVERIFY(!grid.commit());
    else if (how == QLatin1String("jump"))
        QVERIFY(grid.handleKey(Qt::Key_PageUp, Qt::ShiftModifier));
    else if (how == QLatin1String("edit"))
        QVERIFY(!grid.model()->setData(grid.model()->index(0, 0), QStringLiteral("First")));
    else
        QVERIFY(grid.handleKey(Qt::Key_Delete, Qt::NoModifier));
    QCOMPARE(m_prompt->records().last().icon, Prompt::Exclamation);
    // Neither desk's work was overwritten: Security is stored, and Catering is not yet.
    QCOMPARE(categories(), (QStringList{QStringLiteral("Cat01"), QStringLiteral("Cat02"), QStringLiteral("Security")}));
    // The grid shows the table as it is now; a row typed over stays, after them, as a new row
    // (the one it was is gone), for the user to store or give up.
    QStringList shown;
    // The pending row is left out, because it is the one row that is not in the table; the rest
    // must be the same names.
    for (int r = 0; r < grid.model()->storedRowCount(); ++r)
        if (r != grid.model()->pendingRow())
            shown.append(grid.model()->index(r, 0).data().toString());
    shown.sort();
    QCOMPARE(shown, categories());
    if (how == QLatin1String("delete")) {
        QCOMPARE(grid.model()->pendingRow(), -1);
        return;
    }
    // Three rows were read again, so the typed one follows as row 3, as an addition, since the key
    // Cat03 it was read under no longer exists.
    QCOMPARE(grid.model()->pendingRow(), 3);
    QCOMPARE(grid.model()->editState(), GridModel::EditState::Adding);
    QCOMPARE(grid.model()->index(3, 0).data().toString(), QStringLiteral("Catering"));
    // Writing now adds Catering beside Security, so both desks' names are kept.
    QVERIFY(grid.commit());
    QCOMPARE(categories(), (QStringList{QStringLiteral("Cat01"), QStringLiteral("Cat02"), QStringLiteral("Catering"),
                                        QStringLiteral("Security")}));
}

// Makes the QApplication the widgets need and runs the tests. The .moc file is included below
// because a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the
// same place.
QTEST_MAIN(tst_Grid)
#include "tst_grid.moc"
