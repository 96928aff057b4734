/*
 * Drives the tick-list dialog through its own widgets and, where ticks are stored, judges the
 * result by the database tables instead of the dialog. init() builds a fresh site for each test
 * and cleanup() takes it down, so no test sees rows another one left. A test sets Mode and the key
 * that goes with it before show(), since showing reads the candidates and their ticks. It then
 * changes ticks through row(), presses buttons through click() and reads the table back with
 * column().
 */
#include "frmSelectValues.h"

#include "Database.h"
#include "ExInits.h"
#include "ReferenceLists.h"
#include "Reservation.h"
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
    // Holds the data directory of the running test; it has to outlive the open databases.
    std::unique_ptr<TestDataDir> m_site;

    // Gives the first column of each row as text, so an ID is compared as "2". A failed query
    // gives an empty list, which then fails the comparison with the expected rows.
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (const DbRow &row : dbMain()->query(sql).valueOr({}))
            values.append(row.value(0).toString());
        return values;
    }

    // Null when no item, or more than one, has exactly this text, so a duplicated candidate fails
    // a test just as a missing one does.
    static QListWidgetItem *row(frmSelectValues &dialog, const QString &text)
    {
        const QList<QListWidgetItem *> found =
            dialog.findChild<QListWidget *>(QStringLiteral("ListView1"))->findItems(text, Qt::MatchExactly);
        return found.size() == 1 ? found.first() : nullptr;
    }

    static void click(frmSelectValues &dialog, const char *name)
    {
        // The click is handled before this returns, so callers can check the tables on the next
        // line.
        dialog.findChild<QPushButton *>(QLatin1String(name))->click();
    }

private slots:
    // Runs before each test. Adams starts in Finance and Baker in no organization, location 1 lies
    // in North Wing and location 2 in no area, so the tests meet both ticked and unticked
    // candidates.
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        Database &db = *dbMain();
        addPerson(db, {.last = "Adams", .first = "Grace", .organization = "Finance"});
        addPerson(db, {.last = "Baker", .first = "Tom"});
        addAsset(db, {.id = 1, .name = "Board Room"});
        addAsset(db, {.id = 2, .name = "Harbor"});
        addArea(db, "North Wing");
        addArea(db, "South Wing");
        addOrganization(db, "Finance");
        addAssetArea(db, 1, "North Wing");
        // Comes after the inserts, so the lists are loaded from the finished site.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    void cleanup()
    {
        // The databases are closed before their directory goes, as files still open could keep it
        // from being removed.
        CloseAllDatabases();
        m_site.reset();
    }

    void areasOfALocationAreTickedAndStored()
    {
        ScriptedPrompt prompt;
        frmSelectValues dialog;
        dialog.Mode = 1;
        dialog.AssetKey = 1;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Asset Areas"));
        // Ends the test here if the row is missing, before the pointer is used.
        QVERIFY(row(dialog, QStringLiteral("North Wing")));
        QCOMPARE(row(dialog, QStringLiteral("North Wing"))->checkState(), Qt::Checked);
        QCOMPARE(row(dialog, QStringLiteral("South Wing"))->checkState(), Qt::Unchecked);

        // Swapping both ticks tests removal and insertion at once: a store that only added would
        // leave North Wing and South Wing for location 1.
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
        row(dialog, QStringLiteral("Baker, Tom"))->setCheckState(Qt::Checked);
        click(dialog, "cmdCancel");
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE Organization = 'Finance'")),
                 QStringList{QStringLiteral("Adams")});

        // Shown again, it reads the ticks afresh; Select All ticks the rows the filter shows.
        dialog.show();
        QCOMPARE(row(dialog, QStringLiteral("Baker, Tom"))->checkState(), Qt::Unchecked);
        // The lower-case "bak" keeps "Baker, Tom" and hides "Adams, Grace", so the filter ignores
        // case.
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFind"))->setText(QStringLiteral("bak"));
        QVERIFY(row(dialog, QStringLiteral("Adams, Grace"))->isHidden());
        // Adams is hidden and keeps the tick, so unselecting also works on the filtered rows only.
        click(dialog, "cmdUnselect");
        QCOMPARE(row(dialog, QStringLiteral("Adams, Grace"))->checkState(), Qt::Checked);
        click(dialog, "cmdSelect");
        click(dialog, "cmdOK");
        // Adams was hidden when OK was pressed and is stored all the same. The parentheses keep
        // the macro from splitting the list at its comma.
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE Organization = 'Finance' ORDER BY LastName")),
                 (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker")}));
    }

    // Writes the table of mode 1 from the other side: the area is the key, and the location ticked
    // by name is stored by its ID, 2 for Harbor.
    void locationsOfAnAreaAreStoredByArea()
    {
        frmSelectValues dialog;
        dialog.Mode = 11;
        dialog.KeyName = QStringLiteral("South Wing");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Area Assets"));
        row(dialog, QStringLiteral("Harbor"))->setCheckState(Qt::Checked);
        click(dialog, "cmdOK");
        QCOMPARE(column(QStringLiteral("SELECT AssetID FROM [Asset/Area] WHERE AreaName = 'South Wing'")),
                 QStringList{QStringLiteral("2")});
    }

    void occupantsAreTickedByAClick()
    {
        ScriptedPrompt prompt;
        Database &db = *dbMain();
        const qint64 base = addReservation(db, {.asset = 2, .start = At(2026, 3, 6, 9), .end = At(2026, 3, 6, 10), .name = "Review", .last = "Adams", .first = "Grace"});
        frmSelectValues dialog;
        dialog.Mode = 14;
        dialog.ReservationKey = int(base);
        dialog.show();
        // A real mouse click needs the window on screen with its items laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Occupants"));
        auto *view = dialog.findChild<QListWidget *>(QStringLiteral("ListView1"));
        QListWidgetItem *baker = row(dialog, QStringLiteral("Baker, Tom"));
        QCOMPARE(baker->checkState(), Qt::Unchecked);
        const QImage before = dialog.grab().toImage();
        // One click anywhere on the item ticks it, and the tick is painted.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(baker).center());
        QCOMPARE(baker->checkState(), Qt::Checked);
        QVERIFY(dialog.grab().toImage() != before);
        click(dialog, "cmdOK");
        // Link > 0 leaves out the base reservation and finds the occupant's own row, on the same
        // location.
        QCOMPARE(column(QStringLiteral("SELECT LastName || ':' || Name || ':' || Asset FROM Reservation WHERE Link > 0")),
                 QStringList{QStringLiteral("Baker:Attend Review:2")});
        // The test never set AssetKey; the dialog took it from the reservation.
        QCOMPARE(dialog.AssetKey, 2);

        // The reservation deleted meanwhile: the user is told, nothing is written.
        dialog.show();
        QCOMPARE(row(dialog, QStringLiteral("Baker, Tom"))->checkState(), Qt::Checked);
        click(dialog, "cmdUnselect");
        QVERIFY(db.execute(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), base}}));
        // Announced before the click, because the message comes up while OK is being handled.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Unable to open reservation, possibly deleted by another user"));
        click(dialog, "cmdOK");
        QVERIFY(!dialog.isVisible());
        // Baker was unticked, yet the row stored earlier is still there.
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM Reservation WHERE Link > 0")),
                 QStringList{QStringLiteral("1")});
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().last().icon, Prompt::Exclamation);
    }

    // The engine blocks linked location 1 for "Attendance review" on location 2 under the
    // same name and person: the owner is no occupant, and unticking everybody leaves the
    // block where it is.
    void blocksOfLinkedLocationsAreNoOccupants()
    {
        ScriptedPrompt prompt;
        Database &db = *dbMain();
        addLink(db, 2, 1);
        Reservation r(db, UnattendedReservationRules);
        r.SetCurrent(-3);
        r.setNAsset(2);
        r.setDtmStart(At(2026, 3, 6, 9));
        r.setDtmEnd(At(2026, 3, 6, 10));
        QVERIFY(r.SetFromPerson(QStringLiteral("Adams"), QStringLiteral("Grace")));
        // The name begins with "Attend", as occupant rows such as "Attend Review" do, so a match
        // on that prefix alone would take the block for an occupant.
        r.setStrName(QStringLiteral("Attendance review"));
        // A failed Add() becomes -1 and is caught by the check below.
        const int base = r.Add().valueOr(-1);
        QVERIFY(base > 0);
        const QString rows = QStringLiteral("SELECT Asset || ':' || Name || ':' || EventType FROM Reservation "
                                            "WHERE Link > 0 ORDER BY ID");
        QCOMPARE(column(rows), QStringList{QStringLiteral("1:Attendance review:UNAVAILABLE")});
        frmSelectValues dialog;
        dialog.Mode = 14;
        dialog.ReservationKey = base;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(row(dialog, QStringLiteral("Adams, Grace"))->checkState(), Qt::Unchecked);
        row(dialog, QStringLiteral("Baker, Tom"))->setCheckState(Qt::Checked);
        click(dialog, "cmdOK");
        dialog.show();
        QCOMPARE(row(dialog, QStringLiteral("Adams, Grace"))->checkState(), Qt::Unchecked);
        QCOMPARE(row(dialog, QStringLiteral("Baker, Tom"))->checkState(), Qt::Checked);
        click(dialog, "cmdUnselect");
        click(dialog, "cmdOK");
        // Baker's row is gone again, while the block, which also has Link > 0, remains.
        QCOMPARE(column(rows), QStringList{QStringLiteral("1:Attendance review:UNAVAILABLE")});
        QVERIFY(prompt.problems().isEmpty());
    }

    void keepsItsSmallestSize()
    {
        frmSelectValues dialog;
        dialog.show();
        // Asks for less than the minimum; Qt holds the size at the dialog's limit.
        dialog.resize(100, 50);
        QCOMPARE(dialog.size(), QSize(352, 133));
    }
};

QTEST_MAIN(tst_SelectValues)
#include "tst_selectvalues.moc"
