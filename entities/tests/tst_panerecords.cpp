/*
 * Checks how the person, location and organization records load their fields from a database and
 * save them back. A test loads a record into a ChangedFields, which keeps a remembered and a shown
 * text per control, shows new texts as a user's typing would, saves, and then reads the columns
 * back with SQL. A second connection to the same database plays another desk, and its place
 * between load and save decides what a test proves. The fixture is built anew for every test
 * function and data row, so tests may change or delete its rows freely.
 */
#include "AssetRecord.h"
#include "ChangedFields.h"
#include "Database.h"
#include "ExInits.h"
#include "OrganizationRecord.h"
#include "PersonRecord.h"
#include "ReferenceLists.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QTest>

#include <limits>

// The record panes' rows: a save writes only what the user changed, so a field nobody
// touched keeps what another desk stored in the meantime, and every save is whole.
class tst_PaneRecords : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private:
    // Owns the directory the databases live in. It is set from init() to cleanup() and has to
    // outlive every connection opened on it, the second desk's included.
    std::unique_ptr<TestDataDir> m_site;

    // Dereferences the main database without a check, so it may be called only after init() has
    // opened it and before cleanup() closes it.
    Database &db() { return *dbMain(); }
    // A second desk's value of one field, read or written over its own connection.
    QVariant stored(const QString &sql, const QVariantMap &params = {})
    {
        // A failed query, a result without rows and a stored Null all come back as a null
        // QVariant. A test that must tell them apart has to ask for COUNT(*) or fetch the row
        // itself.
        const DbRows rows = db().query(sql, params).valueOr({});
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    // The connection lives for this one call, so the change is complete and the connection gone
    // before the caller goes on. A failing QVERIFY in here marks the test as failed but by default
    // returns only from this helper, not from the test that called it.
    void otherDesk(const QString &sql)
    {
        // Opened through m_site rather than taken from db(): the record under test must meet the
        // change as one made outside its own connection.
        std::unique_ptr<Database> other = m_site->openMain();
        QVERIFY(other);
        const Result<DbChange> done = other->execute(sql);
        QVERIFY2(done, qPrintable(done.reason()));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so one row's
    // saves cannot reach the next row.
    void init()
    {
        // The directory has to exist before the main database is opened, and the database before
        // the add calls below use db().
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        // Later tests compare against these values: phone 555-0100, extension 4711 and
        // organization Finance. Changing one here means changing the expectations there, for
        // example the extension that "47a" leaves in place.
        addPerson(db(), {.last = "Adams", .first = "Grace", .organization = "Finance", .phone = "555-0100", .more = {{"Extension", "4711"}, {"e-Mail", "grace@example.com"}}});
        addPerson(db(), {.last = "Cher", .first = ""});
        // Room 1 is the one the location tests edit. Rooms 2 and 3 share extension 300 on purpose,
        // so giving room 1 the same number must bring two warnings, while 301 brings none.
        addAsset(db(), {.id = 1, .name = "Board Room", .more = {{"DefaultExtension", "200"}}});
        addAsset(db(), {.id = 2, .name = "Annex", .more = {{"DefaultExtension", "300"}}});
        addAsset(db(), {.id = 3, .name = "Loft", .more = {{"DefaultExtension", "300"}}});
        addOrganization(db(), QStringLiteral("Finance"));
        // Comes last, when the rows above are in place. The person tests hand this same instance
        // to PersonRecord.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    // Runs after each test function and data row, as the counterpart of init().
    void cleanup()
    {
        // The connections are closed before the directory object goes, so that no database file in
        // it is still open when it is destroyed.
        CloseAllDatabases();
        m_site.reset();
    }

    // Works on ChangedFields alone, without a record: remember() sets the text to compare with,
    // show() the current one, and changed() lists the controls where the two differ.
    void anEditUndoneBeforeTheSaveIsNoChange()
    {
        ChangedFields fields;
        fields.remember(QStringLiteral("txtPhone"), QStringLiteral("1"));
        fields.remember(QStringLiteral("txtEmail"), QStringLiteral("a@b"));
        fields.show(QStringLiteral("txtPhone"), QStringLiteral("2"));
        fields.show(QStringLiteral("txtEmail"), QStringLiteral("A@b"));
        // Two rules show here. The comparison is case-sensitive, as "a@b" against "A@b" counts as
        // a change, and the names come in the order the fields were given above, not
        // alphabetically.
        QCOMPARE(fields.changed(), (QStringList{QStringLiteral("txtPhone"), QStringLiteral("txtEmail")}));
        // Back at the remembered "1", the phone drops out of the list although it was shown twice:
        // the texts decide, not the fact that something was typed.
        fields.show(QStringLiteral("txtPhone"), QStringLiteral("1"));
        QCOMPARE(fields.changed(), QStringList{QStringLiteral("txtEmail")});
    }

    void aPersonSaveWritesOnlyTheChangedFields()
    {
        PersonRecord record(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        ChangedFields fields;
        QString level;
        // load() fills both texts of each field from the row, so nothing counts as changed right
        // after it. The level is handed out separately, as the level list and not a text field
        // shows it.
        QVERIFY(record.load(fields, &level));
        QCOMPARE(fields.remembered(QStringLiteral("txtPhone")), QStringLiteral("555-0100"));
        // The assistant's caption is joined from two columns with ", " between them. With both
        // empty it is the bare separator, not an empty text.
        QCOMPARE(fields.remembered(QStringLiteral("lblAssistant")), QStringLiteral(", "));
        // Another desk changes the phone and the organization while this one edits the e-mail.
        otherDesk(QStringLiteral("UPDATE Person SET Phone = '555-0199', Organization = 'Legal' WHERE LastName = 'Adams'"));
        fields.show(QStringLiteral("txtEmail"), QStringLiteral("g.adams@example.com"));
        // Succeeds although two columns of the row differ from what was loaded: those two were not
        // edited here, so they are neither written nor treated as a conflict.
        QVERIFY(record.save(fields));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("555-0199"));
        QCOMPARE(stored(QStringLiteral("SELECT Organization FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("Legal"));
        QCOMPARE(stored(QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'")).toString(),
                 QStringLiteral("g.adams@example.com"));
        // A save that is done makes the shown texts the remembered ones, so the same record and
        // fields can be used for the next save without loading again.
        QVERIFY(fields.changed().isEmpty());
        // A second save with nothing changed leaves the other desk's next change alone too.
        otherDesk(QStringLiteral("UPDATE Person SET \"e-Mail\" = 'x@example.com' WHERE LastName = 'Adams'"));
        // With no changed field the save still counts as done, but it must not write the e-mail it
        // stored a moment ago over the newer one.
        QVERIFY(record.save(fields));
        QCOMPARE(stored(QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'")).toString(),
                 QStringLiteral("x@example.com"));
    }

    // Each field of the person pane is stored in its own column of the person's row and in
    // no other; an emptied text is stored as the empty text, an emptied preferred location
    // as Null.
    void everyPersonFieldHasItsColumn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        // For plain text columns the typed text is also the expected one, and the control's name
        // doubles as the name of the data row. Fields whose stored value differs in type or
        // content from the typed text get rows of their own below.
        const auto text = [](const char *control, const char *column, const char *typed) {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(column)
                                   << QString::fromLatin1(typed) << QVariant(QString::fromLatin1(typed));
        };
        text("txtPhone", "Phone", "555-0123");
        text("txtExtension", "Extension", "4800");
        text("txtExtension2", "Extension2", "4801");
        text("txtLen", "Len", "SS-9");
        text("txtKey", "Key", "77");
        text("txtSite", "SiteID", "B2");
        text("lblOrganization", "Organization", "Legal");
        text("txtPersonCode1", "Code1", "first code");
        text("txtPersonCode2", "Code2", "second code");
        text("txtPersonCode3", "Code3", "third code");
        text("lblEventType", "EventType", "Hoteling");
        text("lblSearchProfile", "SearchProfile", "Quiet Desk");
        text("lblStorage", "Storage", "Cabinet 4");
        text("lblArea1", "Area", "North");
        text("lblArea2", "Area2", "South");
        text("lblArea3", "Area3", "East");
        text("txtAddress1", "Address1", "1 Main St");
        text("txtAddress2", "Address2", "Suite 2");
        text("txtAddress3", "Address3", "Springfield");
        text("txtEmail", "e-Mail", "g.adams@example.com");
        // The text "1234" is to arrive as a number, so the expected value is given as an int. The
        // same holds for the two storage coordinates below.
        QTest::newRow("txtPersonID") << "txtPersonID"
                                     << "ID"
                                     << "1234" << QVariant(1234);
        QTest::newRow("lblX") << "lblX"
                              << "StorageX"
                              << "250" << QVariant(250);
        QTest::newRow("lblY") << "lblY"
                              << "StorageY"
                              << "750" << QVariant(750);
        // The pane shows a room's name while the column holds its AssetID: "Annex" was added with
        // id 2, so 2 is expected.
        QTest::newRow("preferred location chosen") << "lblStdLocation"
                                                   << "Asset"
                                                   << "Annex" << QVariant(2);
        // The test gives Adams room 1 before loading, so the empty text is a real change here.
        // QVariant() stands for Null.
        QTest::newRow("preferred location emptied") << "lblStdLocation"
                                                    << "Asset"
                                                    << "" << QVariant();
        // QVariant(QString()) stands for a stored empty text, which counts as set, unlike the Null
        // expected for the emptied location above.
        QTest::newRow("phone emptied") << "txtPhone"
                                       << "Phone"
                                       << "" << QVariant(QString());
        QTest::newRow("e-mail emptied") << "txtEmail"
                                        << "e-Mail"
                                        << "" << QVariant(QString());
    }
    void everyPersonFieldHasItsColumn()
    {
        QFETCH(QString, control);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        // Fills columns the fixture does not set, so that a save which reset one of them would be
        // noticed. It runs before the load, so the record sees these values as its starting point
        // and not as another desk's change.
        QVERIFY(db().execute(QStringLiteral("UPDATE Person SET Asset = 1, Code1 = 'c', Area = 'West', ID = 5, "
                                            "StorageX = 1, StorageY = 2 WHERE LastName = 'Adams'")));
        const QString sql = QStringLiteral("SELECT * FROM Person WHERE LastName = 'Adams'");
        // A snapshot of the whole row, taken after the update above and before the save, against
        // which each column is compared later.
        const DbRow before = db().query(sql)->first();
        PersonRecord record(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        fields.show(control, typed);
        // Guards the data table: a typed text equal to the loaded one would not be written, and
        // the row would then prove nothing about the column.
        QVERIFY(fields.isChanged(control));
        QVERIFY(record.save(fields));
        const DbRow after = db().query(sql)->first();
        // Goes through the columns of the row itself rather than a list of names, so a column
        // added to the table later is checked too without a change here.
        for (int i = 0; i < before.record().count(); ++i) {
            const QString name = before.record().fieldName(i);
            const QVariant was = before.value(name), now = after.value(name);
            // Only the control's own column may hold the new value; the others must equal the
            // snapshot. For txtPhone that means 555-0123 in Phone and the old value elsewhere.
            const QVariant want = name == column ? expected : was;
            // Null and the empty text both turn into "", so being Null is compared apart from the
            // text. Comparing as text lets an int such as 1234 match however the driver hands the
            // number over.
            QVERIFY2(now.isNull() == want.isNull() && now.toString() == want.toString(),
                     qPrintable(QStringLiteral("%1: %2 (%3), expected %4 (%5)")
                                    .arg(name, now.toString(), now.isNull() ? "Null" : "set", want.toString(),
                                         want.isNull() ? "Null" : "set")));
        }
    }

    void extensionsStoreNumbersOrNull_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("number") << "4712" << QVariant(QStringLiteral("4712"));
        QTest::newRow("cleared is Null") << "" << QVariant();
        // 4711 is the fixture's extension. Text that is no number is dropped and the stored value
        // stays.
        QTest::newRow("not a number keeps the stored one") << "47a" << QVariant(QStringLiteral("4711"));
    }
    void extensionsStoreNumbersOrNull()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        PersonRecord record(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        fields.show(QStringLiteral("txtExtension"), typed);
        // The save must be done for all three rows, "47a" included. An extension that is no number
        // does not stop the other fields, whereas such text in the employee number refuses the
        // whole save.
        QVERIFY(record.save(fields));
        const QVariant value = stored(QStringLiteral("SELECT Extension FROM Person WHERE LastName = 'Adams'"));
        // Checked apart from the text, because a cleared extension and one stored as "" would both
        // read as "".
        QCOMPARE(value.isNull(), expected.isNull());
        QCOMPARE(value.toString(), expected.toString());
        // Remembered whether written or not: the next save does not try again.
        QVERIFY(!fields.isChanged(QStringLiteral("txtExtension")));
    }

    void theAssistantSplitsAtTheFirstComma_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::newRow("last and first") << "Smith, John"
                                        << "Smith"
                                        << "John";
        QTest::newRow("no first name") << "Cher"
                                       << "Cher"
                                       << "";
        // This is the form load() itself produces for an assistant without a first name, so saving
        // it must give the same two columns as plain "Cher".
        QTest::newRow("empty first name") << "Cher, "
                                          << "Cher"
                                          << "";
        // The cut is made at the first comma and the blank behind it is dropped: "Smith, John,
        // Jr." gives "Smith" and "John, Jr.", so a suffix stays with the first name.
        QTest::newRow("first comma only") << "Smith, John, Jr."
                                          << "Smith"
                                          << "John, Jr.";
        // The loaded caption of an empty assistant is ", ", so the blank text does count as a
        // change and passes through the split.
        QTest::newRow("blank entry") << ""
                                     << ""
                                     << "";
    }
    void theAssistantSplitsAtTheFirstComma()
    {
        QFETCH(QString, caption);
        QFETCH(QString, last);
        QFETCH(QString, first);
        PersonRecord record(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        fields.show(QStringLiteral("lblAssistant"), caption);
        QVERIFY(record.save(fields));
        // Both columns are read in one row, since the single caption field writes the two of them.
        const DbRow row = db().query(QStringLiteral("SELECT SecretaryLast, SecretaryFirst FROM Person WHERE LastName = 'Adams'"))->first();
        QCOMPARE(row.text(QStringLiteral("SecretaryLast")), last);
        QCOMPARE(row.text(QStringLiteral("SecretaryFirst")), first);
        // Without a first name the column must hold the empty text and not Null, which the text
        // comparison above may not reveal.
        QVERIFY(!row.isNull(QStringLiteral("SecretaryFirst")));
    }

    void aPersonDeletedElsewhereIsNotWritten()
    {
        PersonRecord record(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        // The row goes after the load, so only the save can find out that it is missing.
        otherDesk(QStringLiteral("DELETE FROM Person WHERE LastName = 'Adams'"));
        fields.show(QStringLiteral("txtPhone"), QStringLiteral("1"));
        const Outcome saved = record.save(fields);
        QVERIFY(saved.isRefused());
        QCOMPARE(saved.reason(), QStringLiteral("Problem opening Person record, possibly deleted by others."));
        // A refused save leaves the typed text marked as changed, so the pane does not lose what
        // the user entered.
        QVERIFY(fields.isChanged(QStringLiteral("txtPhone")));
        // The save must not bring the deleted person back as a new row.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Person WHERE LastName = 'Adams'")).toInt(), 0);
        const Outcome reloaded = record.load(fields, &level);
        // Loading reports the missing row in words of its own, different from those of the save;
        // both texts are compared in full.
        QCOMPARE(reloaded.reason(), QStringLiteral("Trouble opening person record, possibly deleted by another user."));
    }

    // The employee number is a number column: other text refuses the whole save, naming the
    // field, and nothing of it is written.
    void theEmployeeNumberIsANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("number") << "4711" << false << QVariant(4711);
        QTest::newRow("cleared is Null") << "" << false << QVariant();
        // The expected value is not read for a refused row, as the test returns before it gets
        // there.
        QTest::newRow("letters are refused") << "E-17" << true << QVariant();
        // The whole text has to be a number; the leading 12 of "12 x" is not taken.
        QTest::newRow("a number with text behind is refused") << "12 x" << true << QVariant();
    }
    void theEmployeeNumberIsANumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QVariant, expected);
        PersonRecord record(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        // A second, valid change goes along so that the phone tells whether the save was whole:
        // 555-0142 when it is done, still 555-0100 when it is refused.
        fields.show(QStringLiteral("txtPhone"), QStringLiteral("555-0142"));
        fields.show(QStringLiteral("txtPersonID"), typed);
        const Outcome saved = record.save(fields);
        QCOMPARE(saved.isRefused(), refused);
        // SQLite's typeof() tells how the value is stored. Without it a number kept as the text
        // '4711' would pass, since it converts to the same int.
        const DbRow row = db().query(QStringLiteral("SELECT ID, typeof(ID) AS kind, Phone FROM Person WHERE LastName = 'Adams'"))->first();
        if (refused) {
            // The message starts with the field's caption and the typed text in quotes, for
            // instance: Empl. ID Number: "E-17".
            QVERIFY2(saved.reason().startsWith(QStringLiteral("Empl. ID Number: \"") + typed + QLatin1Char('"')),
                     qPrintable(saved.reason()));
            QCOMPARE(row.text(QStringLiteral("Phone")), QStringLiteral("555-0100"));
            // The refused number stays pending, so the user can correct it and save again.
            QVERIFY(fields.isChanged(QStringLiteral("txtPersonID")));
            return;
        }
        QVERIFY(saved);
        QCOMPARE(row.text(QStringLiteral("Phone")), QStringLiteral("555-0142"));
        QCOMPARE(row.isNull(QStringLiteral("ID")), expected.isNull());
        // For a Null, typeof() does not answer "integer", so the kind is checked only where a
        // number is expected.
        if (!expected.isNull()) {
            QCOMPARE(row.text(QStringLiteral("kind")), QStringLiteral("integer"));
            QCOMPARE(row.value(QStringLiteral("ID")).toInt(), expected.toInt());
        }
    }

    void aSharedDefaultExtensionIsWarnedAboutAndStored_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QVariant>("expected");
        // One message is expected per other room with the number, Annex before Loft, and the room
        // being edited is not named. The warnings do not stop the save: 300 is stored all the
        // same.
        QTest::newRow("two other rooms")
            << "300"
            << QStringList{QStringLiteral(" Warning: Default Extension 300 is also assigned to room Annex"),
                           QStringLiteral(" Warning: Default Extension 300 is also assigned to room Loft")}
            << QVariant(QStringLiteral("300"));
        QTest::newRow("no other room") << "301" << QStringList() << QVariant(QStringLiteral("301"));
        // Zero is stored like any other number but brings no message.
        QTest::newRow("zero is not checked") << "0" << QStringList() << QVariant(QStringLiteral("0"));
        QTest::newRow("cleared is Null") << "" << QStringList() << QVariant();
        // As with a person's extension, text that is no number is dropped without a message, and
        // the 200 from the fixture stays.
        QTest::newRow("not a number is not stored") << "12a" << QStringList() << QVariant(QStringLiteral("200"));
    }
    void aSharedDefaultExtensionIsWarnedAboutAndStored()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, warnings);
        QFETCH(QVariant, expected);
        // Has to exist and know its expected messages before the save, which shows them while it
        // runs. Each one is answered with Ok.
        ScriptedPrompt prompt;
        for (const QString &warning : warnings)
            prompt.expectMessage(Prompt::AnswerOk, warning);
        AssetRecord record(db(), 1);
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        fields.show(QStringLiteral("txtDefaultExtension"), extension);
        QVERIFY(record.save(fields));
        // Compares the texts with their order and number, so a missing or extra warning fails too;
        // for the rows without warnings the list must be empty.
        QCOMPARE(prompt.texts(), warnings);
        for (const ScriptedPrompt::Record &shown : prompt.records()) {
            QCOMPARE(shown.icon, Prompt::Exclamation);
            QCOMPARE(shown.buttons, Prompt::Ok);
        }
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
        const QVariant value = stored(QStringLiteral("SELECT DefaultExtension FROM Asset WHERE AssetID = 1"));
        QCOMPARE(value.isNull(), expected.isNull());
        QCOMPARE(value.toString(), expected.toString());
    }

    // The base cost holds what a currency value holds, to its last digit, and offers it back so
    // when loaded again; an amount beyond it refuses the save, which then writes nothing, with
    // words that say which end, rather than storing another number.
    void aBaseCostIsAnAmountACurrencyValueHolds_data()
    {
        QTest::addColumn<QString>("typed");
        // Costs are stored as whole ten-thousandths, so 12.50 is 125000 in the column. Refused
        // rows carry 0 here, which is not looked at.
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");   // the pane's text when the location is loaded again
        QTest::addColumn<QString>("refusal"); // empty when the save is done
        // The limits are those of a signed 64-bit integer counted in ten-thousandths:
        // 9223372036854775807 units are 922337203685477.5807.
        const qint64 largest = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        const QString tooLarge = QStringLiteral("Base Cost: The amount is too large. The largest is 922337203685477.5807. "
                                                "Nothing was saved.");
        const QString tooSmall = QStringLiteral("Base Cost: The amount is too small. The least is -922337203685477.5808. "
                                                "Nothing was saved.");
        // With 19 digits this is more than a double can hold exactly, so the text has to reach the
        // integer without passing through floating point, on the way in and on the way back.
        QTest::newRow("the largest") << "922337203685477.5807" << largest << "922337203685477.5807" << QString();
        QTest::newRow("the least") << "-922337203685477.5808" << least << "-922337203685477.5808" << QString();
        // Parentheses mean a negative amount, and the currency sign and grouping commas are
        // accepted. When loaded again the amount comes back plain, with a minus sign and no
        // grouping.
        QTest::newRow("the least as currency") << "($922,337,203,685,477.5808)" << least << "-922337203685477.5808"
                                               << QString();
        // 922337203685477 times 10000 is 9223372036854770000, still below the limit. Whole amounts
        // are shown without decimals.
        QTest::newRow("largest whole amount") << "922337203685477" << Q_INT64_C(9223372036854770000) << "922337203685477"
                                              << QString();
        QTest::newRow("least whole amount") << "($922,337,203,685,477.00)" << Q_INT64_C(-9223372036854770000)
                                            << "-922337203685477" << QString();
        // 12345678901234567 is odd and above 2 to the 53rd, so a double would round it to a
        // neighbouring number.
        QTest::newRow("17 digits") << "$1,234,567,890,123.4567" << Q_INT64_C(12345678901234567) << "1234567890123.4567"
                                   << QString();
        // -0.00015 is -1.5 units, exactly between -1 and -2; half to even picks -2, shown as
        // -0.0002.
        QTest::newRow("a fifth decimal, half to even") << "-0.00015" << qint64(-2) << "-0.0002" << QString();
        // This is 9223372036854775808 units, one more than fits. It must be refused rather than
        // wrap round to the negative end or be cut to the largest amount.
        QTest::newRow("a ten-thousandth beyond the largest") << "922337203685477.5808" << qint64(0) << QString() << tooLarge;
        QTest::newRow("a ten-thousandth below the least") << "-922337203685477.5809" << qint64(0) << QString() << tooSmall;
        QTest::newRow("beyond the largest") << "922337203685478" << qint64(0) << QString() << tooLarge;
        // Exponents are read as part of the number: 1e15 makes 1e19 units, above the limit of
        // about 9.22e18, so the message is about size and not about an invalid number.
        QTest::newRow("1e15") << "1e15" << qint64(0) << QString() << tooLarge;
        QTest::newRow("1e20") << "1e20" << qint64(0) << QString() << tooLarge;
        QTest::newRow("twenty nines") << "99999999999999999999" << qint64(0) << QString() << tooLarge;
        QTest::newRow("-1e20") << "-1e20" << qint64(0) << QString() << tooSmall;
        // Text that cannot be read as a number gets a message of its own, which quotes it, instead
        // of one about the limits.
        QTest::newRow("no number") << "12,50 x" << qint64(0) << QString()
                                   << "Base Cost: \"12,50 x\" is not a valid number. Nothing was saved.";
    }
    void aBaseCostIsAnAmountACurrencyValueHolds()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        // Gives the column a known 12.50 before the load, so a refused save can be told from one
        // that stored 0 or a clipped amount.
        otherDesk(QStringLiteral("UPDATE Asset SET CostBase = 125000 WHERE AssetID = 1"));
        AssetRecord record(db(), 1);
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        // A valid change beside the cost: it must be stored with a good amount and held back with
        // a refused one.
        fields.show(QStringLiteral("txtDescription"), QStringLiteral("Big table"));
        fields.show(QStringLiteral("txtBaseCost"), typed);
        const Outcome saved = record.save(fields);
        // A save that is done has an empty reason, so one comparison serves the rows with and
        // without a refusal.
        QCOMPARE(saved.reason(), refusal);
        QCOMPARE(saved.isDone(), refusal.isEmpty());
        const QVariant description = stored(QStringLiteral("SELECT Description FROM Asset WHERE AssetID = 1"));
        const qint64 cost = stored(QStringLiteral("SELECT CostBase FROM Asset WHERE AssetID = 1")).toLongLong();
        if (refusal.isEmpty()) {
            QCOMPARE(cost, units);
            QCOMPARE(description.toString(), QStringLiteral("Big table"));
            // Loaded again, the pane offers the amount stored, digit for digit.
            AssetRecord again(db(), 1);
            // A new record with new fields, so the text can only come from the stored row and not
            // from what was typed above.
            ChangedFields loaded;
            QVERIFY(again.load(loaded, &level));
            QCOMPARE(loaded.shown(QStringLiteral("txtBaseCost")), shown);
        } else {
            // The cost from before the load is unchanged, and the description, though valid, was
            // not written either.
            QCOMPARE(cost, 125000);
            QVERIFY(description.toString().isEmpty());
        }
    }

    // Each cost of a location is offered as stored, to its fourth decimal: left as it is, it
    // is not written (another desk's change since the load stays); one digit changed, the
    // others are stored as they were.
    void aLocationsCostIsOfferedAsStored_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::newRow("base cost") << "txtBaseCost"
                                   << "CostBase";
        QTest::newRow("unit cost") << "txtUnitCost"
                                   << "CostHour";
        QTest::newRow("daily cost") << "txtDayCost"
                                    << "CostDay";
    }
    void aLocationsCostIsOfferedAsStored()
    {
        QFETCH(QString, control);
        QFETCH(QString, field);
        const QString cost = QStringLiteral("SELECT %1 FROM Asset WHERE AssetID = 1").arg(field);
        // 12345678 units are 1234.5678, an amount that uses all four decimals; a pane text rounded
        // to cents would already fail the comparison after the load. The column name comes from
        // the data table and is put in with arg(), since SQL parameters cannot stand for names.
        otherDesk(QStringLiteral("UPDATE Asset SET %1 = 12345678 WHERE AssetID = 1").arg(field));
        AssetRecord record(db(), 1);
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        QCOMPARE(fields.shown(control), QStringLiteral("1234.5678"));

        otherDesk(QStringLiteral("UPDATE Asset SET %1 = 99990000 WHERE AssetID = 1").arg(field));
        // The cost was not touched here, so the save neither writes it nor refuses: the other
        // desk's 99990000 stays. Had the text been rounded and taken as a change, 12345678 or a
        // neighbour would be back in the column.
        QVERIFY(record.save(fields));
        QCOMPARE(stored(cost).toLongLong(), 99990000);

        QVERIFY(record.load(fields, &level));
        // 99990000 units are 9999; the zero decimals are left off.
        QCOMPARE(fields.shown(control), QStringLiteral("9999"));
        otherDesk(QStringLiteral("UPDATE Asset SET %1 = 12345678 WHERE AssetID = 1").arg(field));
        // Loads once more after the other desk's change, so that the edit below starts from the
        // stored amount and is not refused as a conflict.
        QVERIFY(record.load(fields, &level));
        fields.show(control, QStringLiteral("2234.5678"));
        QVERIFY(record.save(fields));
        // Only the leading digit was changed, from 1234.5678 to 2234.5678, and the four decimals
        // must come through as they were.
        QCOMPARE(stored(cost).toLongLong(), 22345678);
    }

    void aLocationSaveIsWholeOrNothing()
    {
        AssetRecord record(db(), 1);
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        QCOMPARE(fields.remembered(QStringLiteral("chkLocation")), QStringLiteral("2"));
        // Jack is not edited here, so this change must outlive both the refused save and the later
        // one, without a conflict.
        otherDesk(QStringLiteral("UPDATE Asset SET Jack = 'J-9' WHERE AssetID = 1"));
        fields.show(QStringLiteral("txtDescription"), QStringLiteral("Big table"));
        // Not a number, so this one field refuses the save, together with the valid description
        // shown before it.
        fields.show(QStringLiteral("txtOccupancy"), QStringLiteral("lots"));
        const Outcome refused = record.save(fields);
        QVERIFY(refused.isRefused());
        QVERIFY(refused.reason().contains(QLatin1String("Max. Occupancy")));
        // The description must not be written although nothing is wrong with it: a refusal holds
        // back the whole save.
        QVERIFY(stored(QStringLiteral("SELECT Description FROM Asset WHERE AssetID = 1")).toString().isEmpty());
        // Goes on with the same fields and without loading again. The description is still pending
        // from the refused save, so correcting the occupancy is enough for both to be stored.
        fields.show(QStringLiteral("txtOccupancy"), QStringLiteral("12"));
        fields.show(QStringLiteral("txtBaseCost"), QStringLiteral("$12.50"));
        fields.show(QStringLiteral("chkLocation"), QStringLiteral("0"));
        QVERIFY(record.save(fields));
        QCOMPARE(stored(QStringLiteral("SELECT Description FROM Asset WHERE AssetID = 1")).toString(), QStringLiteral("Big table"));
        QCOMPARE(stored(QStringLiteral("SELECT MaxOccupancy FROM Asset WHERE AssetID = 1")).toInt(), 12);
        // "$12.50" is read as 12.5 and stored as 125000 ten-thousandths.
        QCOMPARE(stored(QStringLiteral("SELECT CostBase FROM Asset WHERE AssetID = 1")).toLongLong(), 125000);
        QCOMPARE(stored(QStringLiteral("SELECT Location FROM Asset WHERE AssetID = 1")).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("SELECT Jack FROM Asset WHERE AssetID = 1")).toString(), QStringLiteral("J-9"));
    }

    void aFieldAnotherDeskChangedIsNotWrittenOver_data()
    {
        QTest::addColumn<QString>("kind");       // person, location or organization
        QTest::addColumn<QString>("control");    // the field both desks change
        QTest::addColumn<QString>("otherDesk");  // the second desk's change
        QTest::addColumn<QString>("column");     // what the second desk's change stored ...
        QTest::addColumn<QString>("stored");     // ... as text
        QTest::addColumn<QString>("shown");      // the field's text after the refusal
        QTest::addColumn<QString>("caption");    // how the message names the field
        QTest::addColumn<QString>("typedField"); // another field this desk changed ...
        QTest::addColumn<QString>("typedColumn");
        QTest::addColumn<QString>("typed");
        QTest::newRow("person phone") << "person"
                                      << "txtPhone"
                                      << "UPDATE Person SET Phone = '555-0199' WHERE LastName = 'Adams'"
                                      << "Phone"
                                      << "555-0199"
                                      << "555-0199"
                                      << "Phone"
                                      << "txtEmail"
                                      << "e-Mail"
                                      << "g@example.com";
        // The two desks' addresses differ only in the capital G. That still counts as another
        // user's change, so the comparison must not ignore letter case.
        QTest::newRow("person e-mail, letter case only")
            << "person"
            << "txtEmail"
            << "UPDATE Person SET \"e-Mail\" = 'Grace@example.com' WHERE LastName = 'Adams'"
            << "e-Mail"
            << "Grace@example.com"
            << "Grace@example.com"
            << "e-Mail"
            << "txtPhone"
            << "Phone"
            << "555-0142";
        // One control stands for two columns. The other desk changes just the last name, yet the
        // whole caption is in conflict, and it is shown anew as "Cher, ", joined from both
        // columns.
        QTest::newRow("person assistant") << "person"
                                          << "lblAssistant"
                                          << "UPDATE Person SET SecretaryLast = 'Cher' WHERE LastName = 'Adams'"
                                          << "SecretaryLast"
                                          << "Cher"
                                          << "Cher, "
                                          << "Assistant"
                                          << "txtPhone"
                                          << "Phone"
                                          << "555-0142";
        // The other desk clears the number. A stored Null reads as the empty text, both in the
        // column and in the field after the refusal, and still differs from the loaded 4711.
        QTest::newRow("person extension") << "person"
                                          << "txtExtension"
                                          << "UPDATE Person SET Extension = NULL WHERE LastName = 'Adams'"
                                          << "Extension"
                                          << ""
                                          << ""
                                          << "Ext."
                                          << "txtPersonCode1"
                                          << "Code1"
                                          << "C-1";
        QTest::newRow("location description") << "location"
                                              << "txtDescription"
                                              << "UPDATE Asset SET Description = 'Long table' WHERE AssetID = 1"
                                              << "Description"
                                              << "Long table"
                                              << "Long table"
                                              << "Description"
                                              << "txtJack"
                                              << "Jack"
                                              << "J-1";
        QTest::newRow("organization phone") << "organization"
                                            << "txtOrganizationPhone"
                                            << "UPDATE Organization SET Phone = '555-0199' WHERE Name = 'Finance'"
                                            << "Phone"
                                            << "555-0199"
                                            << "555-0199"
                                            << "Phone"
                                            << "txtOrganizationAddress1"
                                            << "Address1"
                                            << "1 Main St";
    }

    void aFieldAnotherDeskChangedIsNotWrittenOver()
    {
        QFETCH(QString, kind);
        QFETCH(QString, control);
        // This name and "stored" below hide the class's helpers of the same names, which is why
        // the helpers are called through this-> in the test.
        QFETCH(QString, otherDesk);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        QFETCH(QString, typedField);
        QFETCH(QString, typedColumn);
        QFETCH(QString, typed);
        // All three records are made, but only the one picked by the row's kind is loaded and
        // saved; the others stay idle.
        PersonRecord person(db(), ReferenceLists::instance(), QStringLiteral("Adams"), QStringLiteral("Grace"));
        AssetRecord location(db(), 1);
        OrganizationRecord organization(db(), QStringLiteral("Finance"));
        const QString table = kind == QLatin1String("person")     ? QStringLiteral("Person")
                              : kind == QLatin1String("location") ? QStringLiteral("Asset")
                                                                  : QStringLiteral("Organization");
        const QString row = kind == QLatin1String("person")     ? QStringLiteral("LastName = 'Adams'")
                            : kind == QLatin1String("location") ? QStringLiteral("AssetID = 1")
                                                                : QStringLiteral("Name = 'Finance'");
        // Column names are quoted because of e-Mail, whose hyphen SQL would otherwise read as a
        // minus.
        const auto value = [&](const QString &name) {
            return this->stored(QStringLiteral("SELECT \"%1\" FROM %2 WHERE %3").arg(name, table, row)).toString();
        };
        ChangedFields fields;
        QString level;
        // Saves whichever record the row is about with the same fields, so each of the three saves
        // below continues from the state the one before left.
        const auto save = [&] {
            return kind == QLatin1String("person")     ? person.save(fields)
                   : kind == QLatin1String("location") ? location.save(fields)
                                                       : organization.save(fields);
        };
        QVERIFY(kind == QLatin1String("person")     ? person.load(fields, &level)
                : kind == QLatin1String("location") ? location.load(fields, &level)
                                                    : organization.load(fields));
        // Read before the refused save, to prove afterwards that the other typed field did not
        // reach its column.
        const QString typedBefore = value(typedColumn);
        // A number, so it is also valid for the extension; the refusal must come from the conflict
        // and not from a bad value.
        fields.show(control, QStringLiteral("42"));
        fields.show(typedField, typed);
        // Runs between load and save, so the stored value now differs both from the remembered
        // text and from the 42 typed here.
        this->otherDesk(otherDesk);

        const Outcome refused = save();
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.reason(), QStringLiteral("Another user changed %1 meanwhile, so nothing was saved. The field "
                                                  "shows the stored value now; save again to store your other changes.")
                                       .arg(caption));
        // Nothing of the save is written; the field shows what the other desk stored, the
        // other typed value stays.
        QCOMPARE(value(column), stored);
        QCOMPARE(value(typedColumn), typedBefore);
        // The refusal replaces the typed 42 with the stored value, which also becomes the
        // remembered text. That is why the field no longer counts as changed below and the next
        // save can pass.
        QCOMPARE(fields.shown(control), shown);
        QVERIFY(!fields.isChanged(control));
        QCOMPARE(fields.shown(typedField), typed);

        // A second save stores the other typed value and keeps the other desk's.
        QVERIFY(save());
        QCOMPARE(value(typedColumn), typed);
        QCOMPARE(value(column), stored);
        // The field can be changed again from what is stored now.
        fields.show(control, QStringLiteral("7"));
        // The 7 is compared with the value taken over at the refusal, so there is no second
        // conflict. For the assistant, a text without a comma goes to the last name, the column
        // read below.
        QVERIFY(save());
        QCOMPARE(value(column), QStringLiteral("7"));
    }

    // The level list places the stored level itself: a level another desk changed comes back
    // as the stored text, for the list to show.
    void aLevelAnotherDeskChangedComesBackForTheLevelList()
    {
        AssetRecord record(db(), 1);
        ChangedFields fields;
        QString level;
        QVERIFY(record.load(fields, &level));
        // Takes the part of the level list, which load() does not fill: it remembers the entry it
        // shows and then shows the user's choice.
        fields.remember(QStringLiteral("cbLevel"), QStringLiteral("0"));
        fields.show(QStringLiteral("cbLevel"), QStringLiteral("1"));
        otherDesk(QStringLiteral("UPDATE Asset SET LocationLvl = 3 WHERE AssetID = 1"));
        QString storedLevel;
        // The optional second argument receives the stored level when another desk changed it, in
        // place of a text put into the field.
        const Outcome refused = record.save(fields, &storedLevel);
        QVERIFY(refused.isRefused());
        QVERIFY2(refused.reason().startsWith(QLatin1String("Another user changed Level meanwhile")), qPrintable(refused.reason()));
        QCOMPARE(storedLevel, QStringLiteral("3"));
        // The refused choice of 1 must not have replaced the other desk's 3.
        QCOMPARE(stored(QStringLiteral("SELECT LocationLvl FROM Asset WHERE AssetID = 1")).toInt(), 3);
        // Once the list shows the stored level, a new choice is stored.
        fields.remember(QStringLiteral("cbLevel"), QStringLiteral("3"));
        // Remembering 3 first settles the conflict: the stored level equals the remembered one
        // again, so the choice of 2 goes through.
        fields.show(QStringLiteral("cbLevel"), QStringLiteral("2"));
        QVERIFY(record.save(fields));
        QCOMPARE(stored(QStringLiteral("SELECT LocationLvl FROM Asset WHERE AssetID = 1")).toInt(), 2);
    }

    void anUntouchedOrganizationFieldKeepsAnotherDesksChange()
    {
        OrganizationRecord record(db(), QStringLiteral("Finance"));
        ChangedFields fields;
        // An organization has no level, so its load takes the fields alone.
        QVERIFY(record.load(fields));
        otherDesk(QStringLiteral("UPDATE Organization SET BillingCode = 'B7' WHERE Name = 'Finance'"));
        fields.show(QStringLiteral("txtOrganizationPhone"), QStringLiteral("555-0142"));
        QVERIFY(record.save(fields));
        // No WHERE is needed here or in the delete below, as the fixture adds just the one
        // organization.
        QCOMPARE(stored(QStringLiteral("SELECT BillingCode FROM Organization")).toString(), QStringLiteral("B7"));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Organization")).toString(), QStringLiteral("555-0142"));
        otherDesk(QStringLiteral("DELETE FROM Organization"));
        // Nothing is pending after the save above, yet this one is refused: a save looks for its
        // row even when it has no field to write. The message is compared letter for letter,
        // spelling included.
        QCOMPARE(record.save(fields).reason(),
                 QStringLiteral("Trouble Opening organizaton Record, Possibly deleted by another user"));
    }
};

// Starts the tests with a core application and no GUI. That is enough because the controls appear
// here as names in ChangedFields, not as widgets.
QTEST_GUILESS_MAIN(tst_PaneRecords)
#include "tst_panerecords.moc"
