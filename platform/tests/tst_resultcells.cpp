/*
 * Runs statements against a small SQLite database and checks what a ResultCells holds after
 * reading them. The main test sends one statement down two paths, the database's own query and a
 * prepared statement read into a ResultCells, and compares names, types and values cell by cell.
 * The others cover results without rows, failed statements, column lookup and reuse of one
 * ResultCells. Each test, and each data row of a test, gets a fresh database in its own temporary
 * folder.
 */
#include "Database.h"
#include "PreparedStatement.h"
#include "ResultCells.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_ResultCells : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cellsReadAsTheRecordPathReadsThem_data();
    void cellsReadAsTheRecordPathReadsThem();
    void resultWithoutRowsKeepsItsColumns();
    void failedStatementKeepsNothing();
    void columnsMatchWithoutCaseTheFirstWinning();
    void readingAgainReplacesTheRows();

private:
    // Declared before the database so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

// The rows are chosen for their edges: row 2 is Null in every typed column, row 3 has an empty
// text and an empty blob, which must stay distinct from Null, and the last ID is 2^53 + 1, which a
// double cannot hold exactly. Loose has no declared type, so it holds integers, a text and a real
// in one column.
void tst_ResultCells::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Result<std::unique_ptr<Database>> created = Database::create(m_dir->filePath(QStringLiteral("DKR.MDB")));
    QVERIFY2(created, qPrintable(created.reason()));
    m_db = created.take();
    QVERIFY(m_db->execScript(QStringLiteral(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Amount REAL, Data BLOB, Loose);"
        "INSERT INTO T VALUES (1, 'Ölmann', 2.5, x'00ff41', 7);"
        "INSERT INTO T VALUES (2, NULL, NULL, NULL, 'text');"
        "INSERT INTO T VALUES (3, '', -0.1, x'', 1e300);"
        "INSERT INTO T VALUES (9007199254740993, 'big', 1e-300, NULL, -9223372036854775808)")));
}

void tst_ResultCells::cleanup()
{
    // The database goes first, while the folder that holds its file still exists.
    m_db.reset();
    m_dir.reset();
}

void tst_ResultCells::cellsReadAsTheRecordPathReadsThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("every column type") << QStringLiteral("SELECT * FROM T ORDER BY ID");
    QTest::newRow("expressions") << QStringLiteral("SELECT ID * 2 AS Twice, Name || '!' AS Loud, typeof(Loose) FROM T ORDER BY ID");
    QTest::newRow("one row of Nulls") << QStringLiteral("SELECT NULL AS A, NULL AS B");
    // Rows enough to fill several blocks; texts that leave ASCII after their first letters.
    QTest::newRow("many rows") << QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
        "SELECT i, 'Name ' || i || CASE WHEN i % 5 = 0 THEN ' Müller' ELSE '' END AS Name, "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE i * 0.5 END AS Half FROM n");
}

// The same statement through the database's record path and through a kept statement: every
// cell has the same type and value, every column the same name.
void tst_ResultCells::cellsReadAsTheRecordPathReadsThem()
{
    QFETCH(QString, sql);
    const Result<DbRows> found = m_db->query(sql);
    QVERIFY2(found, qPrintable(found.reason()));
    const DbRows &records = *found;
    PreparedStatement statement = m_db->prepared(sql);
    ResultCells cells;
    QVERIFY2(cells.read(statement), qPrintable(statement.error().text));
    QCOMPARE(cells.rows(), records.size());
    // Without a row, first() would be invalid and the loops below would compare nothing.
    QVERIFY(!records.isEmpty());
    const QSqlRecord &first = records.first().record();
    QCOMPARE(cells.columns(), first.count());
    for (int c = 0; c < first.count(); ++c)
        QCOMPARE(cells.names().at(c), first.fieldName(c));
    for (qsizetype r = 0; r < cells.rows(); ++r) {
        for (int c = 0; c < cells.columns(); ++c) {
            const QVariant expected = records.at(r).value(c);
            const QVariant &actual = cells.at(r, c);
            QCOMPARE(actual.isNull(), expected.isNull());
            // Checked apart from the value, since QVariant finds the integer 2 and the real 2.0
            // equal.
            QCOMPARE(actual.typeId(), expected.typeId());
            QCOMPARE(actual, expected);
            QCOMPARE(cells.text(r, c), expected.toString());
            // A whole number read without a variant, only where SQLite holds one.
            qint64 whole = -1;
            const bool integer = expected.typeId() == QMetaType::LongLong;
            QCOMPARE(cells.integer(r, c, &whole), integer);
            // A cell that is not an integer must leave the output alone, so the -1 set above
            // survives.
            QCOMPARE(whole, integer ? expected.toLongLong() : -1);
            // Appended to a text already begun, ASCII or not.
            QString appended = QStringLiteral("Key ");
            // A Null adds nothing: for the Name of row 2 the text stays "Key ".
            cells.appendText(&appended, r, c);
            QCOMPARE(appended, QStringLiteral("Key ") + expected.toString());
        }
    }
    // A column the source lacks appends nothing.
    QString appended = QStringLiteral("Key");
    cells.appendText(&appended, 0, -1);
    QCOMPARE(appended, QStringLiteral("Key"));
}

void tst_ResultCells::resultWithoutRowsKeepsItsColumns()
{
    PreparedStatement statement = m_db->prepared(QStringLiteral("SELECT ID, Name FROM T WHERE ID < 0"));
    ResultCells cells;
    // Finding no rows is a success; only the return value tells it from a failure, as isEmpty()
    // holds after both.
    QVERIFY(cells.read(statement));
    QVERIFY(cells.isEmpty());
    QCOMPARE(cells.names(), (QStringList{QStringLiteral("ID"), QStringLiteral("Name")}));
    QCOMPARE(cells.column(QStringLiteral("name")), 1);
}

void tst_ResultCells::failedStatementKeepsNothing()
{
    ResultCells cells;
    PreparedStatement good = m_db->prepared(QStringLiteral("SELECT ID FROM T"));
    QVERIFY(cells.read(good));
    // These four rows give the failing read below something to clear.
    QCOMPARE(cells.rows(), 4);
    // Fails at its second row: the first is not kept as if it were all of them.
    PreparedStatement bad = m_db->prepared(QStringLiteral("SELECT CASE WHEN ID = 1 THEN ID ELSE abs(-9223372036854775807 - 1) END FROM T ORDER BY ID"));
    // The lowest 64-bit integer has no positive counterpart, so abs() overflows at ID 2, after ID
    // 1 has already given a row.
    QVERIFY(!cells.read(bad));
    QVERIFY(bad.outcome().isFailed());
    QVERIFY(cells.isEmpty());
    QCOMPARE(cells.columns(), 0);
    QVERIFY(cells.names().isEmpty());
    PreparedStatement missing = m_db->prepared(QStringLiteral("SELECT Nothing FROM T"));
    // This one fails for a column the table lacks, before it can give any row.
    QVERIFY(!cells.read(missing));
    QVERIFY(cells.isEmpty());
}

void tst_ResultCells::columnsMatchWithoutCaseTheFirstWinning()
{
    PreparedStatement statement = m_db->prepared(QStringLiteral("SELECT ID AS Key, Name AS key, Amount FROM T WHERE ID = 1"));
    ResultCells cells;
    QVERIFY(cells.read(statement));
    // Both Key and key match KEY; the lower index is returned.
    QCOMPARE(cells.column(QStringLiteral("KEY")), 0);
    QCOMPARE(cells.column(QStringLiteral("amount")), 2);
    QCOMPARE(cells.column(QStringLiteral("Absent")), -1);
    // The -1 of a failed lookup can be passed straight on and reads as empty text.
    QCOMPARE(cells.text(0, cells.column(QStringLiteral("Absent"))), QString());
    // The second of the two like-named columns is still reached by its index.
    QCOMPARE(cells.text(0, 1), QStringLiteral("Ölmann"));
}

void tst_ResultCells::readingAgainReplacesTheRows()
{
    ResultCells cells;
    PreparedStatement all = m_db->prepared(QStringLiteral("SELECT ID, Name FROM T ORDER BY ID"));
    QVERIFY(cells.read(all));
    QCOMPARE(cells.rows(), 4);
    PreparedStatement one = m_db->prepared(QStringLiteral("SELECT Amount FROM T WHERE ID = :ID"));
    // The name is bound without the colon it has in the statement.
    one.bind(QStringLiteral("ID"), 3);
    QVERIFY(cells.read(one));
    QCOMPARE(cells.rows(), 1);
    // The columns are replaced along with the rows: ID and Name are gone, not added to.
    QCOMPARE(cells.names(), QStringList{QStringLiteral("Amount")});
    QCOMPARE(cells.at(0, 0), QVariant(-0.1));
}

QTEST_GUILESS_MAIN(tst_ResultCells)
#include "tst_resultcells.moc"
