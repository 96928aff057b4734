/*
 * Runs prepared statements against a real SQLite file and checks parameter lookup, stored and read
 * values, error reports, file locks and what happens on close. The tests get their database from
 * makeItems(), which writes a small table into a fresh temporary directory, and then ask the
 * Database for a PreparedStatement by its SQL text. A use goes from bind() through next() or
 * exec() to outcome(), and ends when the object is reset or leaves its scope. Since a kept
 * statement may serve the same text again, several tests ask for one text more than once.
 */
#include "Database.h"
#include "PreparedStatement.h"
#include "RepeatedText.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

// Qt Test calls a slot ending in _data to fill a table, and then runs the slot without that ending
// once for each row, with init() and cleanup() around each run. No row sees the file another row
// wrote.
class tst_PreparedStatement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parametersResolveByNameWithoutCase_data();
    void parametersResolveByNameWithoutCase();
    void aNameSpeltTwoWaysIsOneParameter();
    void badParametersFailTheRun_data();
    void badParametersFailTheRun();
    void badStatementsFailWhenRun_data();
    void badStatementsFailWhenRun();

    void everyColumnTypeReadsBack_data();
    void everyColumnTypeReadsBack();
    void nullBindsAndReadsAsNull_data();
    void nullBindsAndReadsAsNull();
    void valuesStoreAsTheDatabaseStoresThem_data();
    void valuesStoreAsTheDatabaseStoresThem();
    void textStoresAsTheUtf16BindingStoresIt_data();
    void textStoresAsTheUtf16BindingStoresIt();
    void columnsFoundByNameOnce();
    void repeatedTextReadsAsTextAndIsShared();
    void writeReportsChangesAndRowNumber();
    void boundTextsStayUntilBoundAgain();
    void cellCopiesAsStored_data();
    void cellCopiesAsStored();

    void statementIsReusedAfterAFailure();
    void failureInTheMiddleOfTheRowsIsReported();
    void busyFileReportsBusyAndTheStatementRecovers();
    void unfinishedUseReleasesItsReadLock();
    void sameTextWhileInUseRunsApart();
    void starColumnsFollowTheSchema();

    void closeFinalizesEveryStatement();
    void useAfterCloseFailsCleanly();
    void connectionClosedBehindItsBackIsReleased();

private:
    // Resolves a name inside the directory of the running test, so it may be called only between
    // init() and cleanup().
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A new database with Items(ID, Name, Amount, Data, At) holding `rows` rows.
    std::unique_ptr<Database> makeItems(Database::Journal journal = Database::Journal::Auto, int rows = 3);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Builds the file with one connection and returns another. The creating Database lives only in the
// inner block, so it is gone before the file is opened with the wanted journal, and no statement
// of the set-up is carried into the test. With the default three rows the IDs are 1 to 3, the
// names Item 1 to Item 3 and the amounts 1.5, 3.0 and 4.5. A failed create or open gives null,
// which the tests check before they go on.
std::unique_ptr<Database> tst_PreparedStatement::makeItems(Database::Journal journal, int rows)
{
    {
        Result<std::unique_ptr<Database>> made = Database::create(path(QStringLiteral("DKR.MDB")));
        if (!made)
            return nullptr;
        std::unique_ptr<Database> created = made.take();
        // NOCASE together with UNIQUE makes "ITEM 1" a duplicate of "Item 1", which
        // statementIsReusedAfterAFailure() relies on. DATETIME gives At numeric affinity, which
        // matters where values stored along two paths are compared.
        created->execute(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE UNIQUE, "
                                        "Amount REAL, Data BLOB, At DATETIME)"));
        for (int i = 1; i <= rows; ++i)
            created->execute(QStringLiteral("INSERT INTO Items (Name, Amount) VALUES (:Name, :Amount)"),
                             {{QStringLiteral("Name"), QStringLiteral("Item %1").arg(i)}, {QStringLiteral("Amount"), i * 1.5}});
    }
    Result<std::unique_ptr<Database>> opened = Database::open(path(QStringLiteral("DKR.MDB")), journal);
    return opened ? opened.take() : nullptr;
}

void tst_PreparedStatement::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // When this check fails, Qt Test does not run the test function, so no test works with a
    // directory that could not be made.
    QVERIFY(m_dir->isValid());
}

void tst_PreparedStatement::cleanup()
{
    // Destroying the object removes the directory with the database in it. The connections are
    // locals of the tests, so they have been destroyed by the time this runs.
    m_dir.reset();
}

// ---------------------------------------------------------------------------------------
// Parameters

void tst_PreparedStatement::parametersResolveByNameWithoutCase_data()
{
    QTest::addColumn<QString>("name");
    // Positions count from 0 in the order the names first appear, and -1 means that the statement
    // has no such parameter.
    QTest::addColumn<int>("position");
    QTest::newRow("as written") << "Low" << 0;
    QTest::newRow("other case") << "HIGH" << 1;
    QTest::newRow("with colon") << ":low" << 0;
    QTest::newRow("missing") << "Middle" << -1;
    // A colon inside a quoted SQL text does not start a parameter, so neither the list of names
    // nor the lookup may contain this one.
    QTest::newRow("in a quoted text") << "NotAParameter" << -1;
}

void tst_PreparedStatement::parametersResolveByNameWithoutCase()
{
    QFETCH(QString, name);
    QFETCH(int, position);
    auto db = makeItems();
    QVERIFY(db);
    PreparedStatement q = db->prepared(QStringLiteral("SELECT ID FROM Items WHERE ID >= :Low AND ID <= :High AND Name <> ':NotAParameter'"));
    QCOMPARE(q.parameterNames(), (QStringList{QStringLiteral("Low"), QStringLiteral("High")}));
    QCOMPARE(q.parameter(name), position);
}

void tst_PreparedStatement::aNameSpeltTwoWaysIsOneParameter()
{
    auto db = makeItems();
    QVERIFY(db);
    PreparedStatement q = db->prepared(QStringLiteral("SELECT ID FROM Items WHERE ID > :id AND ID < :ID + 2"));
    QCOMPARE(q.parameterNames().size(), 1);
    // One bind fills both places, in a third spelling. With 1 the condition reads ID > 1 AND ID <
    // 3, which leaves row 2 alone.
    q.bind(QStringLiteral("Id"), 1);
    QList<qint64> ids;
    while (q.next())
        ids.append(q.integer(0));
    // next() returns false at the end of the rows and also on a failure, so outcome() has to be
    // asked which of the two ended the loop.
    QVERIFY2(q.outcome().isDone(), qPrintable(q.outcome().reason()));
    QCOMPARE(ids, QList<qint64>{2});
}

void tst_PreparedStatement::badParametersFailTheRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::newRow("unknown name") << "Nothing" << 0;
    // An empty name makes the test bind by position. The statement has one parameter, at position
    // 0, so 1 is the first position past the end.
    QTest::newRow("position past the end") << "" << 1;
    QTest::newRow("negative position") << "" << -1;
}

void tst_PreparedStatement::badParametersFailTheRun()
{
    QFETCH(QString, name);
    QFETCH(int, position);
    auto db = makeItems();
    QVERIFY(db);
    const QString sql = QStringLiteral("UPDATE Items SET Amount = 0 WHERE ID = :ID");
    {
        PreparedStatement q = db->prepared(sql);
        if (name.isEmpty())
            q.bind(position, 1);
        else
            q.bind(name, 1);
        // The wrong bind() is not reported where it is made: the statement remembers it, and
        // exec() fails instead of running with the parameter left unset.
        const Outcome outcome = q.exec();
        QVERIFY(outcome.isFailed());
        QCOMPARE(outcome.number(), int(DbError::NoSuchQuery));
        // The SQL text is kept out of the reason and handed over separately by statement().
        QVERIFY2(!outcome.reason().contains(QStringLiteral("UPDATE")), qPrintable(outcome.reason()));
        QCOMPARE(outcome.statement(), sql);
    }
    // Nothing was written, and the next use binds afresh.
    QCOMPARE(db->query(QStringLiteral("SELECT count(*) AS N FROM Items WHERE Amount = 0"))->first().integer(QStringLiteral("N")), 0);
    PreparedStatement q = db->prepared(sql);
    QVERIFY(q.bind(0, 2).exec().isDone());
    QCOMPARE(q.affected(), 1);
}

void tst_PreparedStatement::badStatementsFailWhenRun_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");
    QTest::newRow("no such table") << "SELECT * FROM Missing" << int(DbError::Generic) << "no such table";
    QTest::newRow("positional") << "SELECT ID FROM Items WHERE ID = ?" << int(DbError::Generic) << "Only :Name parameters";
    // SQLite compiles one statement at a time and leaves the rest of the text as a tail. Without a
    // check of that tail the second SELECT would be dropped without a word.
    QTest::newRow("two statements") << "SELECT 1; SELECT 2" << int(DbError::Generic) << "more than one statement";
    // A text holding only a comment compiles to no statement at all, which SQLite itself does not
    // count as an error.
    QTest::newRow("empty") << "  -- nothing" << int(DbError::Generic) << "no statement";
}

void tst_PreparedStatement::badStatementsFailWhenRun()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QString, words);
    auto db = makeItems();
    QVERIFY(db);
    // The second round asks for a text that has already failed once. It must give the same error
    // again, whatever was remembered of the first attempt.
    for (int round = 0; round < 2; ++round) {
        PreparedStatement q = db->prepared(sql);
        // prepared() hands back an object even for a text that cannot be compiled, so the failure
        // first shows here, in the run.
        QVERIFY(!q.next());
        QCOMPARE(q.error().code, code);
        QVERIFY2(q.error().text.contains(words), qPrintable(q.error().text));
        // The statement is reported with its white space simplified: "  -- nothing" comes back as
        // "-- nothing".
        QCOMPARE(q.error().statement, sql.simplified());
        QVERIFY(q.exec().isFailed());
        QCOMPARE(q.columnCount(), 0);
        // A failed statement has no columns, and a read outside the columns counts as Null.
        QVERIFY(q.isNull(0));
    }
}

// ---------------------------------------------------------------------------------------
// Values

void tst_PreparedStatement::everyColumnTypeReadsBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedAs");
    // This is 2^53 + 1, the first positive integer a double cannot hold. A path through double
    // would give back 9007199254740992.
    QTest::newRow("integer") << QVariant(qint64(9007199254740993)) << "integer";
    QTest::newRow("negative int") << QVariant(-42) << "integer";
    QTest::newRow("real") << QVariant(2.5) << "real";
    QTest::newRow("text") << QVariant(QStringLiteral("Zoë's desk – 3")) << "text";
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "text";
    // The zero character is part of the text, so a length found by searching for a terminator
    // would cut the value to "a".
    QTest::newRow("text with zero") << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "text";
    // The length is given because the first byte is zero; without it the array would be empty.
    QTest::newRow("blob") << QVariant(QByteArray("\x00\x01\xff", 3)) << "blob";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))) << "text";
}

void tst_PreparedStatement::everyColumnTypeReadsBack()
{
    QFETCH(QVariant, value);
    QFETCH(QString, storedAs);
    auto db = makeItems();
    QVERIFY(db);
    // V has no declared type, so SQLite applies no conversion and typeof() shows the storage class
    // that the binder chose.
    QVERIFY(db->prepared(QStringLiteral("CREATE TABLE Cells (V)")).exec().isDone());
    PreparedStatement insert = db->prepared(QStringLiteral("INSERT INTO Cells (V) VALUES (:V)"));
    QVERIFY(insert.bind(0, value).exec().isDone());

    PreparedStatement q = db->prepared(QStringLiteral("SELECT V, typeof(V) FROM Cells"));
    QVERIFY(q.next());
    QCOMPARE(q.text(1), storedAs);
    QVERIFY(!q.isNull(0));
    // toSql() gives the form in which a value goes to the database. For the date-time row that is
    // text, so it is compared in the last branch below.
    const QVariant expected = Database::toSql(value);
    if (storedAs == QLatin1StringView("integer")) {
        QCOMPARE(q.integer(0), expected.toLongLong());
        QCOMPARE(q.value(0), QVariant(expected.toLongLong()));
    } else if (storedAs == QLatin1StringView("real")) {
        QCOMPARE(q.real(0), expected.toDouble());
        QCOMPARE(q.value(0), expected);
    } else if (storedAs == QLatin1StringView("blob")) {
        QCOMPARE(q.blob(0), expected.toByteArray());
        QCOMPARE(q.value(0), expected);
    } else {
        QCOMPARE(q.text(0), expected.toString());
        QCOMPARE(q.value(0), expected);
    }
    // The clock reading is kept and comes back marked as UTC: 05:06:07 is read as 05:06:07 UTC,
    // without a shift by the offset of the local zone.
    if (value.typeId() == QMetaType::QDateTime)
        QCOMPARE(q.dateTime(0), QDateTime(value.toDateTime().date(), value.toDateTime().time(), Qt::UTC));
    // The cell read in one call agrees with the typed reads.
    const PreparedStatement::Cell cell = q.cell(0);
    QCOMPARE(cell.type, q.storage(0));
    switch (cell.type) {
    case PreparedStatement::Storage::Integer: QCOMPARE(cell.integer, q.integer(0)); break;
    case PreparedStatement::Storage::Real: QCOMPARE(cell.real, q.real(0)); break;
    case PreparedStatement::Storage::Blob: QCOMPARE(cell.bytes().toByteArray(), q.blob(0)); break;
    case PreparedStatement::Storage::Text:
        // Null bytes are how a Null cell reads, so an empty text must give bytes that are empty
        // but not null.
        QVERIFY(!cell.bytes().isNull());
        QCOMPARE(CellText(cell.bytes()), q.text(0));
        break;
    case PreparedStatement::Storage::Null: QFAIL("a stored value read as Null"); break;
    }
    // A whole row read at once agrees with the cell.
    PreparedStatement::Cell row[1];
    q.row(row, 1);
    QCOMPARE(row[0].type, cell.type);
    switch (cell.type) {
    case PreparedStatement::Storage::Integer: QCOMPARE(row[0].integer, cell.integer); break;
    case PreparedStatement::Storage::Real: QCOMPARE(row[0].real, cell.real); break;
    default:
        QCOMPARE(row[0].data, cell.data);
        QCOMPARE(row[0].size, cell.size);
        break;
    }
    QVERIFY(!q.next());
    // Past the last row there is no row to read: every cell is Null.
    row[0].type = PreparedStatement::Storage::Integer;
    // The Integer just put into the array would still be there if row() left the array untouched
    // when there is no row.
    q.row(row, 1);
    QCOMPARE(row[0].type, PreparedStatement::Storage::Null);
    QVERIFY(q.outcome().isDone());
}

// A row copied cell by cell from one statement into another keeps each value's storage class
// and content: an empty text or blob stays one, never Null.
void tst_PreparedStatement::cellCopiesAsStored_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("integer") << QVariant(qint64(-9007199254740993));
    QTest::newRow("real") << QVariant(2.5);
    QTest::newRow("text") << QVariant(QStringLiteral("Zoë's room"));
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("blob") << QVariant(QByteArray("\x00\x01\xff", 3));
    // QByteArray("") is empty but not null, unlike the default-constructed one, and must arrive as
    // a blob of length zero.
    QTest::newRow("empty blob") << QVariant(QByteArray(""));
    QTest::newRow("null") << QVariant();
}

void tst_PreparedStatement::cellCopiesAsStored()
{
    QFETCH(QVariant, value);
    auto db = makeItems();
    QVERIFY(db);
    QVERIFY(db->execute(QStringLiteral("CREATE TABLE Source (V)")));
    QVERIFY(db->execute(QStringLiteral("CREATE TABLE Target (V)")));
    QVERIFY(db->prepared(QStringLiteral("INSERT INTO Source (V) VALUES (:V)")).bind(0, value).exec().isDone());
    PreparedStatement source = db->prepared(QStringLiteral("SELECT V FROM Source"));
    QVERIFY(source.next());
    // The cell is bound straight from the current row of source. That row must stay current until
    // exec() has stored the value, so source is reset only afterwards.
    QVERIFY(db->prepared(QStringLiteral("INSERT INTO Target (V) VALUES (:V)")).bind(0, source.cell(0)).exec().isDone());
    source.reset();
    // typeof() and quote() together tell apart values that would all read as an empty text: an
    // empty text is quoted as '', an empty blob as X'' and Null as NULL.
    const auto stored = [&](const char *table) {
        PreparedStatement q =
            db->prepared(QStringLiteral("SELECT typeof(V), quote(V) FROM %1").arg(QLatin1String(table)));
        return q.next() ? q.text(0) + QLatin1Char(' ') + q.text(1) : QString();
    };
    // A failed read gives an empty string from stored(). Without this check two failed reads would
    // compare as equal and the test would pass.
    QVERIFY(!stored("Source").isEmpty());
    QCOMPARE(stored("Target"), stored("Source"));
}

void tst_PreparedStatement::nullBindsAndReadsAsNull_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("invalid variant") << QVariant();
    // A null QString is stored as Null, while the empty but non-null text in
    // everyColumnTypeReadsBack_data() is stored as text. The same distinction holds for byte
    // arrays.
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("null bytes") << QVariant(QByteArray());
    QTest::newRow("invalid date-time") << QVariant(QDateTime());
    QTest::newRow("invalid date") << QVariant(QDate());
}

void tst_PreparedStatement::nullBindsAndReadsAsNull()
{
    QFETCH(QVariant, value);
    auto db = makeItems();
    QVERIFY(db);
    // The name :At stands in two places but is one parameter, so the single bind at position 0
    // sets both columns.
    QVERIFY(db->prepared(QStringLiteral("UPDATE Items SET At = :At, Data = :At WHERE ID = 1")).bind(0, value).exec().isDone());
    PreparedStatement q = db->prepared(QStringLiteral("SELECT At, Data, typeof(At) FROM Items WHERE ID = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.text(2), QStringLiteral("null"));
    // Each typed read has its own form of Null: a null text, null bytes, an invalid date-time, and
    // 0 for an integer. Since 0 is also an ordinary value, only isNull() or the cell type tells a
    // Null from a stored zero.
    for (int c = 0; c < 2; ++c) {
        QVERIFY(q.isNull(c));
        QVERIFY(q.text(c).isNull());
        QVERIFY(q.blob(c).isNull());
        QCOMPARE(q.integer(c), 0);
        QVERIFY(q.value(c).isNull());
        QVERIFY(!q.dateTime(c).isValid());
        QCOMPARE(q.cell(c).type, PreparedStatement::Storage::Null);
        QVERIFY(q.cell(c).bytes().isNull());
    }
    // The typed binders agree with the variant one.
    QVERIFY(db->prepared(QStringLiteral("UPDATE Items SET At = :At WHERE ID = 2")).bind(0, QString()).exec().isDone());
    QVERIFY(db->prepared(QStringLiteral("UPDATE Items SET Data = :Data WHERE ID = 2")).bindBlob(0, QByteArray()).exec().isDone());
    QVERIFY(db->prepared(QStringLiteral("UPDATE Items SET Name = :Name WHERE ID = 2")).bindNull(0).exec().isDone());
    // The expression is 1 only when all three columns are Null. Name may be Null in spite of
    // UNIQUE, since SQLite does not count Nulls as duplicates of each other.
    const DbRows rows = *db->query(QStringLiteral("SELECT At IS NULL AND Data IS NULL AND Name IS NULL AS AllNull FROM Items WHERE ID = 2"));
    QCOMPARE(rows.first().integer(QStringLiteral("AllNull")), 1);
}

void tst_PreparedStatement::valuesStoreAsTheDatabaseStoresThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("int") << QVariant(7);
    QTest::newRow("uint") << QVariant(7u);
    QTest::newRow("long long") << QVariant(qint64(1) << 40);
    QTest::newRow("double") << QVariant(0.1);
    // The numeric affinity of At takes part here: SQLite stores 3.0 as the integer 3, and the text
    // "0042" in the next row as the integer 42. A value bound with another storage class could
    // come out differently.
    QTest::newRow("whole double") << QVariant(3.0);
    QTest::newRow("digits as text") << QVariant(QStringLiteral("0042"));
    QTest::newRow("date") << QVariant(QDate(2026, 12, 31));
    QTest::newRow("date-time with msecs") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)));
    QTest::newRow("bytes") << QVariant(QByteArray("abc"));
    QTest::newRow("other type") << QVariant(QChar(u'x'));
    // Text goes in as UTF-8 turned by the statement where SQLite would turn it the same way.
    QTest::newRow("ASCII text") << QVariant(QStringLiteral("Board Room 3"));
    // This makes 301 characters, so the conversion has to cope with more text than a small fixed
    // buffer holds.
    QTest::newRow("ASCII beyond a short buffer") << QVariant(QString(300, QLatin1Char('x')) + QStringLiteral("y"));
    QTest::newRow("text of several scripts") << QVariant(QStringLiteral("Zoë – 会議室 Ωμέγα"));
    QTest::newRow("text beyond the basic plane") << QVariant(QStringLiteral("desk ") + QString::fromUcs4(U"\U0001F4BA"));
    QTest::newRow("a lone surrogate") << QVariant(QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"));
    QTest::newRow("a lone low surrogate at the end") << QVariant(QStringLiteral("ab") + QChar(0xDC00));
}

void tst_PreparedStatement::valuesStoreAsTheDatabaseStoresThem()
{
    QFETCH(QVariant, value);
    auto db = makeItems();
    QVERIFY(db);
    // Stored as the Qt path stores it, so that a plan and a comparison read them alike.
    QVERIFY(db->execute(QStringLiteral("UPDATE Items SET At = :V WHERE ID = 1"), {{QStringLiteral("V"), value}}));
    QVERIFY(db->prepared(QStringLiteral("UPDATE Items SET At = :V WHERE ID = 2")).bind(0, value).exec().isDone());
    // Ordering by ID puts the value stored by execute() first and the one stored by the prepared
    // statement second. quote() compares the values as SQL literals, and hex() the bytes behind a
    // text, where a difference in the encoding would show.
    PreparedStatement q =
        db->prepared(QStringLiteral("SELECT typeof(At), quote(At), hex(At) FROM Items WHERE ID IN (1, 2) ORDER BY ID"));
    QVERIFY(q.next());
    const QString type = q.text(0);
    const QString quoted = q.text(1);
    const QString bytes = q.text(2);
    QVERIFY(q.next());
    QCOMPARE(q.text(0), type);
    QCOMPARE(q.text(1), quoted);
    QCOMPARE(q.text(2), bytes);
    QVERIFY(!q.next());
}

// Every text is stored byte for byte as SQLite's own UTF-16 binding stores the text's UTF-16,
// as it was before the statement made UTF-8 itself: SQLite takes a U+FEFF or U+FFFE at the
// start for a byte order mark, and reads a high surrogate with whatever follows it.
void tst_PreparedStatement::textStoresAsTheUtf16BindingStoresIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // hex() of the cell, "null" for Null
    const QString grinning = QString::fromUcs4(U"\U0001F600");
    // U+FFFE is U+FEFF with its two bytes exchanged. At the start of a text it tells SQLite that
    // the units after it are in the opposite byte order.
    const QChar mark(0xFEFF);
    const QChar swapped(0xFFFE);
    QTest::newRow("a mark first") << mark + QStringLiteral("bom") << "626F6D";
    // The mark is dropped and each later unit is read with its bytes exchanged: "a" is 0x0061,
    // becomes 0x6100, and is written in UTF-8 as E6 84 80. The letters b and c follow in the same
    // way.
    QTest::newRow("a swapped mark first") << swapped + QStringLiteral("abc") << "E68480E68880E68C80";
    QTest::newRow("a swapped mark before Latin-1") << swapped + QStringLiteral("ë") << "EEAC80";
    QTest::newRow("a mark inside") << QStringLiteral("a") + mark + QStringLiteral("b") << "61EFBBBF62";
    QTest::newRow("a swapped mark inside") << QStringLiteral("x") + swapped << "78EFBFBE";
    QTest::newRow("a mark alone") << QString(mark) << "";
    QTest::newRow("a swapped mark alone") << QString(swapped) << "";
    // Only the first mark is taken for a byte order mark. The second is ordinary text and stays,
    // as the three bytes EF BB BF.
    QTest::newRow("two marks") << QString(mark) + mark << "EFBBBF";
    QTest::newRow("a mark then a swapped one") << mark + QString(swapped) + QStringLiteral("a") << "EFBFBE61";
    // The mark goes and 300 letters stay, each stored as the byte 78, so the expected hex has 600
    // digits.
    QTest::newRow("a mark before ASCII beyond a short buffer") << mark + QString(300, QLatin1Char('x'))
                                                               << QStringLiteral("78").repeated(300);
    QTest::newRow("a mark and an emoji") << mark + grinning << "F09F9880";
    QTest::newRow("a swapped mark and an emoji") << swapped + grinning << "E3B798C39E";
    QTest::newRow("an emoji") << QStringLiteral("desk ") + grinning << "6465736B20F09F9880";
    // SQLite joins D83D to the next unit without checking that it is a low surrogate: 0x10000 +
    // 0x3D * 0x400 + 0x62 = 0x1F462. The "b" is swallowed by that code point, whose four bytes F0
    // 9F 91 A2 follow the 61 of "a".
    QTest::newRow("a lone high surrogate") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << "61F09F91A2";
    // Nothing follows this surrogate that it could be joined to, so it is written by itself in
    // three bytes, although strict UTF-8 does not allow that.
    QTest::newRow("a lone high surrogate at the end") << QStringLiteral("ab") + QChar(0xD83D) << "6162EDA0BD";
    QTest::newRow("a lone low surrogate at the end") << QStringLiteral("ab") + QChar(0xDC00) << "6162EDB080";
    QTest::newRow("a zero inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "610062";
    QTest::newRow("empty") << QStringLiteral("") << "";
    QTest::newRow("null") << QString() << "null";
    QTest::newRow("plain ASCII") << QStringLiteral("Board Room 3") << "426F61726420526F6F6D2033";
    QTest::newRow("Latin-1") << QStringLiteral("Zoë Ørsted") << "5A6FC3AB20C3987273746564";
    QTest::newRow("CJK") << QStringLiteral("会議室") << "E4BC9AE8ADB0E5AEA4";
}

void tst_PreparedStatement::textStoresAsTheUtf16BindingStoresIt()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    auto db = makeItems();
    QVERIFY(db);
    QVERIFY(db->prepared(QStringLiteral("CREATE TABLE Cells (ID INTEGER PRIMARY KEY, V)")).exec().isDone());
    // Row 1 is written by the prepared statement and row 2 by SQLite's own binding, and the two
    // are compared at the end.
    QVERIFY(db->prepared(QStringLiteral("INSERT INTO Cells (ID, V) VALUES (1, :V)")).bind(0, text).exec().isDone());
    {
        // The reference: the text's UTF-16 through SQLite's own binding, on a connection of its own.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path(QStringLiteral("DKR.MDB"))).constData(), &raw,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        sqlite3_stmt *insert = nullptr;
        const int prepared = sqlite3_prepare_v2(raw, "INSERT INTO Cells (ID, V) VALUES (2, ?1)", -1, &insert, nullptr);
        if (prepared == SQLITE_OK) {
            // A null text is bound as Null by its own call, because an empty UTF-16 text would be
            // stored as text. Otherwise the length is given in bytes, two per unit, so "a", zero,
            // "b" passes 6 bytes and is not cut at the zero. SQLITE_TRANSIENT makes SQLite take
            // its own copy.
            if (text.isNull())
                sqlite3_bind_null(insert, 1);
            else
                sqlite3_bind_text16(insert, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        }
        // The codes are kept and compared only after the statement is finalized and the connection
        // closed. A failing QCOMPARE returns from the function at once, and would otherwise leave
        // both open.
        const int stepped = sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_close(raw);
        QCOMPARE(prepared, SQLITE_OK);
        QCOMPARE(stepped, SQLITE_DONE);
    }
    // hex() of Null is an empty text, just like hex() of an empty text, so the CASE writes the
    // word null to keep the two apart.
    PreparedStatement q = db->prepared(
        QStringLiteral("SELECT ID, CASE WHEN V IS NULL THEN 'null' ELSE hex(V) END, typeof(V) FROM Cells ORDER BY ID"));
    QStringList cells;
    while (q.next())
        cells.append(q.text(1) + QLatin1Char(' ') + q.text(2));
    QVERIFY(q.outcome().isDone());
    // Each cell reads as its hex and its type, for example "610062 text", and a Null reads "null
    // null". Comparing both rows with the literal also shows that the two paths do not merely
    // agree on a wrong value.
    const QString expected = stored + QLatin1Char(' ') + (stored == QLatin1StringView("null") ? "null" : "text");
    QCOMPARE(cells, (QStringList{expected, expected}));
}

void tst_PreparedStatement::columnsFoundByNameOnce()
{
    auto db = makeItems();
    QVERIFY(db);
    // Two columns answer to "name" when case is ignored, and ID can be found only by its alias
    // Number.
    PreparedStatement q = db->prepared(QStringLiteral("SELECT ID AS Number, Name, Amount AS name FROM Items ORDER BY ID"));
    QCOMPARE(q.columnCount(), 3);
    QCOMPARE(q.columnName(0), QStringLiteral("Number"));
    QCOMPARE(q.column(QStringLiteral("number")), 0);
    QCOMPARE(q.column(QStringLiteral("NAME")), 1); // the first of two
    QCOMPARE(q.column(QStringLiteral("ID")), -1);
    // One letter fewer and one letter more must both fail, so a match on a common beginning is not
    // enough.
    QCOMPARE(q.column(QStringLiteral("Numbe")), -1);
    QCOMPARE(q.column(QStringLiteral("Numbers")), -1);
    {
        // A name outside ASCII matches without regard to case too.
        PreparedStatement other = db->prepared(QStringLiteral("SELECT ID, Name AS \"Ärger\" FROM Items"));
        // SQLite's NOCASE folds ASCII letters only, so this lookup needs case rules that also
        // cover Ä and ä.
        QCOMPARE(other.column(QStringLiteral("äRGER")), 1);
        QCOMPARE(other.column(QStringLiteral("Ärge")), -1);
    }
    QStringList names;
    while (q.next())
        names.append(q.text(1));
    QCOMPARE(names, (QStringList{QStringLiteral("Item 1"), QStringLiteral("Item 2"), QStringLiteral("Item 3")}));
}

// A column of a few repeated values among Null, empty text, a number, a long text, text
// outside ASCII and more distinct values than the cache has room for: every row reads as
// text() reads it, and repeats of a short value share one text.
void tst_PreparedStatement::repeatedTextReadsAsTextAndIsShared()
{
    auto db = makeItems();
    QVERIFY(db);
    QVERIFY(db->execute(QStringLiteral("CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, Kind)")));
    QVariantList values{QVariant(), QStringLiteral(""), qlonglong(42), 2.5, QStringLiteral("Meeting"),
                        QStringLiteral("R\u00e9union \u4f1a\u8bae"), QString(80, QLatin1Char('x'))};
    QVariantList rowsIn = values + values + values;
    // The 200 distinct texts come between the third and the fourth copy of the values, so that
    // "Meeting" is no longer cached when it returns. In all 21 + 200 + 7 = 228 rows are read.
    for (int i = 0; i < 200; ++i)
        rowsIn.append(QStringLiteral("Kind %1").arg(i));
    rowsIn += values;
    for (const QVariant &value : rowsIn)
        QVERIFY(db->execute(QStringLiteral("INSERT INTO Kinds (Kind) VALUES (:Kind)"), {{QStringLiteral("Kind"), value}}));
    PreparedStatement q = db->prepared(QStringLiteral("SELECT Kind FROM Kinds ORDER BY ID"));
    RepeatedText kinds;
    // The copy held here shares the buffer of the first text and keeps it alive. An equal
    // constData() later therefore means the same shared text, not a new one that was given a freed
    // address.
    QHash<QString, QString> firstSeen;
    int rows = 0;
    int shared = 0;
    while (q.next()) {
        const QString read = kinds.text(q, 0);
        const QString expected = q.text(0);
        QCOMPARE(read, expected);
        // QString compares null and empty as equal, so the difference between a Null cell and an
        // empty text has to be checked separately.
        QCOMPARE(read.isNull(), expected.isNull());
        // "Meeting" is read four times. The first is remembered, the second and third have its
        // buffer and are counted, and the fourth has a buffer of its own.
        if (read == QStringLiteral("Meeting")) {
            if (firstSeen.contains(read))
                shared += read.constData() == firstSeen.value(read).constData();
            else
                firstSeen.insert(read, read);
        }
        ++rows;
    }
    QVERIFY(q.outcome().isDone());
    QCOMPARE(rows, int(rowsIn.size()));
    QCOMPARE(shared, 2); // the two repeats before the distinct values pushed it out
}

void tst_PreparedStatement::writeReportsChangesAndRowNumber()
{
    auto db = makeItems();
    QVERIFY(db);
    PreparedStatement insert = db->prepared(QStringLiteral("INSERT INTO Items (Name, Amount) VALUES (:Name, :Amount)"));
    // bind() returns the statement, so calls can be chained, and a name and a position may be
    // mixed within one use.
    QVERIFY(insert.bind(QStringLiteral("name"), QStringLiteral("Item 4")).bind(1, 4.0).exec().isDone());
    QCOMPARE(insert.affected(), 1);
    // The table starts with IDs 1 to 3, so the new row gets 4.
    QCOMPARE(insert.lastId(), 4);
    PreparedStatement update = db->prepared(QStringLiteral("UPDATE Items SET Amount = Amount + :Add WHERE Amount > :Over"));
    QVERIFY(update.bind(0, 1).bind(1, 2.0).exec().isDone());
    // The amounts before the update are 1.5, 3.0, 4.5 and 4.0, and the last three are over 2.0.
    QCOMPARE(update.affected(), 3);
}

// Short texts and date-times are handed to SQLite in the kept statement's own room, one
// per parameter, which the next use binds its values into: each use must store its own
// values, whether longer or shorter than the last, bound twice before a run, or bound again
// while rows are read.
void tst_PreparedStatement::boundTextsStayUntilBoundAgain()
{
    auto db = makeItems(Database::Journal::Auto, 0);
    QVERIFY(db);
    const QString sql = QStringLiteral("INSERT INTO Items (Name, At) VALUES (:Name, :At)");
    // The lengths are 15, 1, 16, 256, 0, 257 and 1, so a long value is followed by a short one and
    // the other way round. Leftovers of the longer text would show in the shorter, and 15 to 16
    // and 256 to 257 test both sides of likely buffer limits.
    const QStringList names{QStringLiteral("A fifteen chars"), QStringLiteral("x"), QStringLiteral("Sixteen chars..."),
                            QString(256, u'L'), QStringLiteral(""), QString(257, u'M'), QStringLiteral("y")};
    const QDateTime first(QDate(2026, 3, 1), QTime(8, 30, 15), Qt::UTC);
    for (int i = 0; i < names.size(); ++i) {
        PreparedStatement insert = db->prepared(sql);
        if (i == 2) // bound twice: the later value is stored
            insert.bind(0, QString(200, u'Z')).bind(1, first.addYears(5));
        insert.bind(0, names.at(i)).bind(1, first.addDays(i));
        QVERIFY2(insert.exec().isDone(), qPrintable(insert.error().text));
    }
    // The rows were inserted one by one into an empty table, so the order of ID is the order of
    // names.
    PreparedStatement read = db->prepared(QStringLiteral("SELECT Name, At FROM Items ORDER BY ID"));
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(read.next());
        QCOMPARE(read.text(0), names.at(i));
        // Date-times are stored as text down to the second; for i = 0 that is 2026-03-01 08:30:15.
        QCOMPARE(read.text(1), first.addDays(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    QVERIFY(!read.next());

    PreparedStatement from = db->prepared(QStringLiteral("SELECT Name FROM Items WHERE Name >= :From ORDER BY Name"));
    // Without regard to case the names sort as the empty text, A, L, M, Sixteen, x, y. From "x"
    // there are two rows, so "y" is still unread when the next bind() comes, and that bind has to
    // end the running read by itself.
    QVERIFY(from.bind(0, QStringLiteral("x")).next());
    QCOMPARE(from.text(0), QStringLiteral("x"));
    QVERIFY(from.bind(0, QStringLiteral("Sixteen")).next()); // the rows of the new value, from the first
    QCOMPARE(from.text(0), QStringLiteral("Sixteen chars..."));
    QVERIFY(from.next());
    QCOMPARE(from.text(0), QStringLiteral("x"));
}

// ---------------------------------------------------------------------------------------
// Failures and locks

void tst_PreparedStatement::statementIsReusedAfterAFailure()
{
    auto db = makeItems();
    QVERIFY(db);
    const QString sql = QStringLiteral("INSERT INTO Items (Name) VALUES (:Name)");
    // Each round breaks the UNIQUE rule and then inserts New 0, New 1 or New 2 through the same
    // object, with no reset() in between. A failed run must therefore leave the statement ready to
    // be bound again.
    for (int round = 0; round < 3; ++round) {
        PreparedStatement q = db->prepared(sql);
        const Outcome duplicate = q.bind(0, QStringLiteral("ITEM 1")).exec();
        QVERIFY(duplicate.isFailed());
        QCOMPARE(duplicate.number(), 19); // SQLite's constraint code
        QVERIFY2(duplicate.reason().contains(QStringLiteral("UNIQUE")), qPrintable(duplicate.reason()));
        // The same statement, at once, with another value.
        QVERIFY2(q.bind(0, QStringLiteral("New %1").arg(round)).exec().isDone(), qPrintable(q.error().text));
        QVERIFY(q.outcome().isDone());
    }
    // Three rows from makeItems() and one good insert in each of three rounds make 6; the refused
    // duplicates add nothing.
    QCOMPARE(db->query(QStringLiteral("SELECT count(*) AS N FROM Items"))->first().integer(QStringLiteral("N")), 6);
}

void tst_PreparedStatement::failureInTheMiddleOfTheRowsIsReported()
{
    auto db = makeItems();
    QVERIFY(db);
    // abs() of the smallest integer overflows, on the third row only.
    const QString sql = QStringLiteral("SELECT ID, abs(CASE WHEN ID = :Bad THEN -9223372036854775807 - 1 ELSE ID END) FROM Items ORDER BY ID");
    PreparedStatement q = db->prepared(sql);
    // With 3 as the bad ID, rows 1 and 2 are delivered before the run fails. The caller already
    // has those rows, and only outcome() tells that the result is incomplete.
    q.bind(0, 3);
    QList<qint64> ids;
    while (q.next())
        ids.append(q.integer(0));
    QCOMPARE(ids, (QList<qint64>{1, 2}));
    QVERIFY(q.outcome().isFailed());
    QVERIFY2(q.error().text.contains(QStringLiteral("integer overflow")), qPrintable(q.error().text));
    // Run again with a value that does not fail: all rows, no error left over.
    q.bind(0, 99);
    ids.clear();
    // No row has ID 99, so abs() sees 1, 2 and 3 and the loop reaches the end.
    while (q.next())
        ids.append(q.integer(1));
    QVERIFY(q.outcome().isDone());
    QCOMPARE(ids, (QList<qint64>{1, 2, 3}));
}

void tst_PreparedStatement::busyFileReportsBusyAndTheStatementRecovers()
{
    // The rollback journal is chosen because its write lock covers the whole file. The two
    // connections change different rows here and still get in each other's way.
    auto db = makeItems(Database::Journal::Rollback);
    QVERIFY(db);
    auto other = Database::open(path(QStringLiteral("DKR.MDB")), Database::Journal::Rollback).take();
    QVERIFY(other);
    // A timeout of 0 makes a locked file fail at once. Waiting could not help, since the commit
    // that frees the file comes later on this same thread.
    db->setBusyTimeout(0);
    const QString write = QStringLiteral("UPDATE Items SET Amount = :Amount WHERE ID = 1");
    const QString read = QStringLiteral("SELECT Amount FROM Items WHERE ID = 1");

    QVERIFY(other->begin());
    // The write lock taken here is held until commit(), because the update runs inside an open
    // transaction.
    QVERIFY(other->execute(QStringLiteral("UPDATE Items SET Amount = 100 WHERE ID = 2")));
    {
        PreparedStatement q = db->prepared(write);
        const Outcome outcome = q.bind(0, 5.0).exec();
        QVERIFY(outcome.isFailed());
        QCOMPARE(outcome.number(), int(DbError::Busy));
    }
    // The other desk commits its write: the same statements now run.
    QVERIFY(other->commit());
    // The text that failed as Busy is asked for again and must run, with no trace of the earlier
    // error.
    PreparedStatement q = db->prepared(write);
    QVERIFY2(q.bind(0, 5.0).exec().isDone(), qPrintable(q.error().text));
    PreparedStatement r = db->prepared(read);
    QVERIFY(r.next());
    QCOMPARE(r.real(0), 5.0);
}

void tst_PreparedStatement::unfinishedUseReleasesItsReadLock()
{
    // With the rollback journal a statement that is not reset holds a read lock on the
    // file, which would keep every other desk from writing.
    auto db = makeItems(Database::Journal::Rollback);
    QVERIFY(db);
    auto other = Database::open(path(QStringLiteral("DKR.MDB")), Database::Journal::Rollback).take();
    QVERIFY(other);
    // With no waiting time, a read lock left behind by db makes the updates below fail
    // immediately.
    other->setBusyTimeout(0);
    const QString sql = QStringLiteral("SELECT ID FROM Items ORDER BY ID");
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY(q.next()); // one row of three, and then the use ends
    }
    // The object above went out of scope after one row, and that alone must have released the
    // lock.
    QVERIFY(other->execute(QStringLiteral("UPDATE Items SET Amount = 1")));
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY(q.next());
        // An explicit reset() ends the read while the object lives on. The next call to next()
        // starts the query again from its first row, so the loop counts 3 rows and not the
        // remaining 2.
        q.reset();
        QVERIFY(other->execute(QStringLiteral("UPDATE Items SET Amount = 2")));
        int rows = 0;
        while (q.next()) // read to its end: reset at once, with the object still here
            ++rows;
        QCOMPARE(rows, 3);
        QVERIFY(other->execute(QStringLiteral("UPDATE Items SET Amount = 3")));
    }
}

void tst_PreparedStatement::sameTextWhileInUseRunsApart()
{
    auto db = makeItems();
    QVERIFY(db);
    const QString sql = QStringLiteral("SELECT ID FROM Items WHERE ID >= :From ORDER BY ID");
    QList<qint64> pairs;
    PreparedStatement outer = db->prepared(sql);
    outer.bind(0, 2);
    while (outer.next()) {
        // The outer loop is still reading with this very text. If both objects shared one SQLite
        // statement, binding the inner one would rewind the outer and change its starting ID.
        PreparedStatement inner = db->prepared(sql);
        inner.bind(0, outer.integer(0));
        while (inner.next())
            pairs.append(outer.integer(0) * 10 + inner.integer(0));
    }
    QVERIFY(outer.outcome().isDone());
    // The outer rows are 2 and 3. For 2 the inner query gives 2 and 3, so 22 and 23, and for 3 it
    // gives only 3, so 33.
    QCOMPARE(pairs, (QList<qint64>{22, 23, 33}));
}

void tst_PreparedStatement::starColumnsFollowTheSchema()
{
    auto db = makeItems();
    QVERIFY(db);
    const QString sql = QStringLiteral("SELECT * FROM Items WHERE ID = 1");
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY(q.next());
        QCOMPARE(q.columnCount(), 5);
    }
    QVERIFY(db->execute(QStringLiteral("ALTER TABLE Items ADD COLUMN Extra TEXT DEFAULT 'x'")));
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY2(q.next(), qPrintable(q.error().text));
        // The text was first prepared when the star meant five columns. The count must come from
        // the statement as it stands after the schema change, or the new column could not be read.
        QCOMPARE(q.columnCount(), 6);
        QCOMPARE(q.text(5), QStringLiteral("x"));
    }

    // The names a whole result is read by follow too, also where the count stays the same.
    const Result<DbRows> before = db->prepared(sql).readAll();
    // The check on the Result comes first in the condition, so size() is asked only of a value
    // that exists.
    QVERIFY2(before && before->size() == 1, qPrintable(before.reason()));
    QCOMPARE(before->first().text(QStringLiteral("Extra")), QStringLiteral("x"));
    QVERIFY(db->execute(QStringLiteral("ALTER TABLE Items RENAME COLUMN Extra TO Added")));
    const Result<DbRows> after = db->prepared(sql).readAll();
    QVERIFY2(after && after->size() == 1, qPrintable(after.reason()));
    // There are six columns before and after the renaming, so a list of names refreshed only when
    // the count changes would still say Extra.
    QCOMPARE(after->first().record().fieldName(5), QStringLiteral("Added"));
    QCOMPARE(after->first().text(QStringLiteral("added")), QStringLiteral("x"));
}

// ---------------------------------------------------------------------------------------
// Closing

void tst_PreparedStatement::closeFinalizesEveryStatement()
{
    auto db = makeItems();
    QVERIFY(db);
    for (int i = 0; i < 5; ++i) {
        // The number is written into the SQL and not bound, so the five texts differ and each
        // needs a statement of its own. Each use also ends with rows still unread.
        PreparedStatement q = db->prepared(QStringLiteral("SELECT ID + %1 FROM Items").arg(i));
        QVERIFY(q.next());
    }
    // A statement prepared beside a kept one (its text was in use), still in use.
    PreparedStatement kept = db->prepared(QStringLiteral("SELECT ID FROM Items"));
    PreparedStatement beside = db->prepared(QStringLiteral("SELECT ID FROM Items"));
    QVERIFY(beside.next());
    // A statement left unfinalized would keep SQLite from closing the file: the lock and
    // the connection would stay, and the sanitizer's leak check would find them.
    db->close();
    QVERIFY(!db->isOpen());
    QVERIFY(!Database::isOpenElsewhere(path(QStringLiteral("DKR.MDB"))));
    // Both objects outlive the connection. Their calls must fail with an error instead of reaching
    // a statement that close() has finalized, and this holds for kept too, which had not been run
    // before.
    QVERIFY(!beside.next());
    QVERIFY(!kept.next());
    QVERIFY2(kept.error().text.contains(QStringLiteral("closed")), qPrintable(kept.error().text));
    // And the file can be opened afresh, with its own statements.
    db = Database::open(path(QStringLiteral("DKR.MDB"))).take();
    // The assignment has destroyed the first Database while kept and beside still exist, so their
    // destructors run without the Database they came from.
    QVERIFY(db);
    PreparedStatement q = db->prepared(QStringLiteral("SELECT count(*) FROM Items"));
    QVERIFY(q.next());
    QCOMPARE(q.integer(0), 3);
}

void tst_PreparedStatement::useAfterCloseFailsCleanly()
{
    auto db = makeItems();
    QVERIFY(db);
    const QString sql = QStringLiteral("SELECT Name FROM Items ORDER BY ID");
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY(q.next());
    }
    db->close();
    // prepared() still returns an object on a closed database, and binding to it is allowed; the
    // failure waits for the run.
    PreparedStatement q = db->prepared(sql);
    q.bind(QStringLiteral("Nothing"), 1);
    QVERIFY(!q.next());
    QVERIFY(q.exec().isFailed());
    // The closed connection is reported, not the unknown name "Nothing" that was bound to the
    // statement.
    QVERIFY2(q.error().text.contains(QStringLiteral("closed")), qPrintable(q.error().text));
    QVERIFY(q.text(0).isNull());
}

void tst_PreparedStatement::connectionClosedBehindItsBackIsReleased()
{
    auto db = makeItems();
    QVERIFY(db);
    const QString sql = QStringLiteral("SELECT count(*) FROM Items");
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY(q.next());
    }
    // Closed and opened again through the Qt handle: the kept statement belongs to the old
    // SQLite connection, which goes with it, and the next use prepares on the new one.
    db->connection().close();
    // The handle is the same but the SQLite connection behind it is new, so a statement cannot be
    // judged usable by the handle alone.
    QVERIFY(db->connection().open());
    {
        PreparedStatement q = db->prepared(sql);
        QVERIFY2(q.next(), qPrintable(q.error().text));
        QCOMPARE(q.integer(0), 3);
    }
    // This time the close comes through the Qt handle with a statement kept on the second
    // connection, and nothing may hold the file afterwards.
    db->connection().close();
    QVERIFY(!Database::isOpenElsewhere(path(QStringLiteral("DKR.MDB"))));
}

// No window system is needed, so a plain QCoreApplication is started. The .moc file is included
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_PreparedStatement)
#include "tst_preparedstatement.moc"
