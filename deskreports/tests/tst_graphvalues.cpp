// The value lists of the quick reports: ticks by key, and the named lists every user shares.

#include "Database.h"
#include "GraphValueList.h"
#include "SavedSelections.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"

#include <QTest>

class tst_GraphValues : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<Database> m_db;

    QStringList rows(const QString &sql)
    {
        QStringList out;
        for (const DbRow &row : *m_db->query(sql))
            out.append(row.value(0).toString());
        return out;
    }

    static GraphValueList listOf(const QStringList &values)
    {
        GraphValueList list;
        for (const QString &value : values)
            list.add(value);
        return list;
    }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        m_db = m_site->openMain();
        QVERIFY(m_db);
        // A row of another kind under a list's name is never touched.
        QVERIFY(m_db->execute("INSERT INTO GraphProperties (GraphName, TextValue, Attribute, BooleanValue) "
                              "VALUES ('North', 'Colour', 'Red', 1)"));
    }

    void cleanup()
    {
        m_db.reset();
        m_site.reset();
    }

    void ticksByKey()
    {
        GraphValueList list = listOf({"Harbor", "12", "Board Room", "harbor"});
        // Added ticked, a repeated key once; a number is keyed in angle brackets.
        QCOMPARE(list.items().size(), 3);
        QCOMPARE(list.items().at(1).key, QStringLiteral("<12>"));
        QVERIFY(list.isChosen("12"));
        list.toggle("<12>");
        QVERIFY(!list.isChosen("12"));
        QVERIFY(list.isChosen("HARBOR"));
        QVERIFY(!list.isChosen("Summit"));
        list.selectNone();
        QVERIFY(!list.isChosen("Harbor"));
        list.selectAll();
        QVERIFY(list.isChosen("12") && list.isChosen("Board Room"));
    }

    void savedUnderANameAndLoaded()
    {
        ScriptedPrompt prompt;
        SavedSelections saved(*m_db);
        GraphValueList list = listOf({"Harbor", "12", "Board Room"});
        list.toggle("Harbor");
        QVERIFY(saved.save("North", list));
        QVERIFY(saved.save("South' OR 1=1 --", listOf({"Summit"})));
        // Saving under the same name replaces its rows only.
        list.toggle("<12>");
        QVERIFY(saved.save("North", list));
        QCOMPARE(rows("SELECT GraphName || '|' || TextValue || '|' || Attribute || '|' || BooleanValue "
                      "FROM GraphProperties ORDER BY 1"),
                 (QStringList{"North|Colour|Red|1", "North|SelectList|<12>|0", "North|SelectList|Board Room|1",
                              "North|SelectList|Harbor|0", "South' OR 1=1 --|SelectList|Summit|1"}));
        QCOMPARE(*saved.names(), (QStringList{"North", "South' OR 1=1 --"}));

        // Loaded into a list of other values: the values still present take the saved
        // ticks, a new one keeps its own, a value no longer there is passed over.
        GraphValueList now = listOf({"12", "Harbor", "Lobby"});
        const auto loaded = saved.load("north");
        QVERIFY(loaded);
        now.applySaved(*loaded);
        QVERIFY(!now.isChosen("12"));
        QVERIFY(!now.isChosen("Harbor"));
        QVERIFY(now.isChosen("Lobby"));
        QCOMPARE(now.items().size(), 3);
        QVERIFY(saved.load("Nobody")->isEmpty());
        QVERIFY(prompt.problems().isEmpty());
    }

    void aFailedSaveKeepsTheOldList()
    {
        ScriptedPrompt prompt;
        SavedSelections saved(*m_db);
        QVERIFY(saved.save("North", listOf({"Harbor"})));
        QVERIFY(m_db->execute("CREATE TRIGGER full BEFORE INSERT ON GraphProperties WHEN NEW.Attribute = 'Lobby' "
                              "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("disk is full"));
        const Outcome failed = saved.save("North", listOf({"Summit", "Lobby"}));
        QVERIFY(failed.isFailed());
        QCOMPARE(rows("SELECT Attribute FROM GraphProperties WHERE TextValue = 'SelectList'"), QStringList{"Harbor"});
        QVERIFY(prompt.problems().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_GraphValues)
#include "tst_graphvalues.moc"
