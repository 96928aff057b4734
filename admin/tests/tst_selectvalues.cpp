/*
 * Runs the tick-list dialog through its real widgets and checks the database afterwards. Each test
 * sets Mode and the matching key, shows the dialog so that it reads candidates and ticks, changes
 * ticks on the list items, and presses a button by name. What was stored is then read back with
 * plain SQL rather than through the dialog. The three tests cover a location-keyed mode and two
 * name-keyed ones, on a database rebuilt for each.
 */
#include "frmSelectValues.h"

#include "Database.h"
#include "ExInits.h"
#include "ReferenceLists.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The tick-list editor: it shows the candidates of its mode with their ticks, and stores the
// ticks on OK only.
class tst_SelectValues : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;

    // Returns the first column of every result row as text, in the order the query gives, so a
    // query that can return several rows needs an ORDER BY to be compared with a list.
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (const DbRow &row : dbMain()->select(sql))
            values.append(row.value(0).toString());
        return values;
    }

    static QListWidgetItem *row(frmSelectValues &dialog, const QString &text)
    {
        const QList<QListWidgetItem *> found =
            dialog.findChild<QListWidget *>(QStringLiteral("ListView1"))->findItems(text, Qt::MatchExactly);
        // Null when the text is missing or occurs more than once, so a duplicate candidate never
        // passes for the right one.
        return found.size() == 1 ? found.first() : nullptr;
    }

    static void click(frmSelectValues &dialog, const char *name)
    {
        // The name must be the object name of a button in the dialog, as the pointer found is used
        // at once.
        dialog.findChild<QPushButton *>(QLatin1String(name))->click();
    }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        Database &db = *dbMain();
        // The data gives the tests both states to start from: Adams belongs to Finance and Baker
        // to no organization, and Board Room is linked to North Wing but not to South Wing.
        addPerson(db, {.last = "Adams", .first = "Grace", .organization = "Finance"});
        addPerson(db, {.last = "Baker", .first = "Tom"});
        addAsset(db, {.id = 1, .name = "Board Room"});
        addAsset(db, {.id = 2, .name = "Harbor"});
        addArea(db, "North Wing");
        addArea(db, "South Wing");
        addOrganization(db, "Finance");
        addAssetArea(db, 1, "North Wing");
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    void cleanup()
    {
        CloseAllDatabases();
        m_site.reset();
    }

    void areasOfALocationAreTickedAndStored()
    {
        // Declared before the dialog, so it is in place when the dialog is built and outlives it.
        ScriptedPrompt prompt;
        frmSelectValues dialog;
        dialog.Mode = 1;
        dialog.AssetKey = 1;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Asset Areas"));
        // Checked for null first, since the next line dereferences the item.
        QVERIFY(row(dialog, QStringLiteral("North Wing")));
        QCOMPARE(row(dialog, QStringLiteral("North Wing"))->checkState(), Qt::Checked);
        QCOMPARE(row(dialog, QStringLiteral("South Wing"))->checkState(), Qt::Unchecked);

        // Swapping the two ticks tests both directions at once: the result must be South Wing
        // alone, so the old link has to be removed as well as the new one added.
        row(dialog, QStringLiteral("North Wing"))->setCheckState(Qt::Unchecked);
        row(dialog, QStringLiteral("South Wing"))->setCheckState(Qt::Checked);
        click(dialog, "cmdOK");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(column(QStringLiteral("SELECT AreaName FROM [Asset/Area] WHERE AssetID = 1")),
                 QStringList{QStringLiteral("South Wing")});
        QVERIFY(prompt.problems().isEmpty());
    }

    void cancelStoresNothing()
    {
        frmSelectValues dialog;
        dialog.Mode = 9;
        dialog.KeyName = QStringLiteral("Finance");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Organization Persons"));
        QCOMPARE(row(dialog, QStringLiteral("Adams, Grace"))->checkState(), Qt::Checked);
        // Baker is ticked only to be abandoned: after Cancel the query must still return Adams
        // alone.
        row(dialog, QStringLiteral("Baker, Tom"))->setCheckState(Qt::Checked);
        click(dialog, "cmdCancel");
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE Organization = 'Finance'")),
                 QStringList{QStringLiteral("Adams")});

        // Shown again, it reads the ticks afresh; Select All ticks the rows the filter shows.
        dialog.show();
        QCOMPARE(row(dialog, QStringLiteral("Baker, Tom"))->checkState(), Qt::Unchecked);
        // Lower-case "bak" still matches "Baker, Tom", and the Adams row is hidden but stays in
        // the list.
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFind"))->setText(QStringLiteral("bak"));
        QVERIFY(row(dialog, QStringLiteral("Adams, Grace"))->isHidden());
        // Clear All passes over hidden rows, so Adams keeps the tick. Select All then ticks Baker,
        // and OK stores both names, which shows that a ticked row counts even while the filter
        // hides it.
        click(dialog, "cmdClearAll");
        QCOMPARE(row(dialog, QStringLiteral("Adams, Grace"))->checkState(), Qt::Checked);
        click(dialog, "cmdSelectAll");
        click(dialog, "cmdOK");
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE Organization = 'Finance' ORDER BY LastName")),
                 (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker")}));
    }

    void locationsOfAnAreaAreStoredByArea()
    {
        frmSelectValues dialog;
        // The same link table as in mode 1, edited from the area's side: the key is the area name
        // and the candidates are locations.
        dialog.Mode = 11;
        dialog.KeyName = QStringLiteral("South Wing");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Area Assets"));
        row(dialog, QStringLiteral("Harbor"))->setCheckState(Qt::Checked);
        click(dialog, "cmdOK");
        // The list shows the name Harbor, but the link holds its number, 2. South Wing had no
        // locations before, so this is the only row.
        QCOMPARE(column(QStringLiteral("SELECT AssetID FROM [Asset/Area] WHERE AreaName = 'South Wing'")),
                 QStringList{QStringLiteral("2")});
    }
};

// The dialog is a widget, so a full QApplication is needed here.
QTEST_MAIN(tst_SelectValues)
#include "tst_selectvalues.moc"
