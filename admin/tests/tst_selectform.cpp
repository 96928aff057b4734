#include "frmSelect.h"

#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "ReferenceLists.h"
#include "TestDataDir.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

// The detail window: it shows the record named by its three variables with its activity,
// and its Close command empties it so it is free for the next record.
class tst_SelectForm : public QObject
{
    Q_OBJECT

private:
    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<TestDataDir> m_site;

private slots:
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        QVERIFY(dbMain()->execScript(QStringLiteral(
            "INSERT INTO Person (LastName, FirstName, Organization, EventType) "
            "VALUES ('Adams', 'Grace', 'Finance', 'Meeting');"
            "INSERT INTO Asset (AssetID, Name, Location) VALUES (1, 'Board Room', 1);"
            "INSERT INTO Reservation (Asset, Start, \"End\", Name, LastName, FirstName) VALUES "
            "(1, '2026-03-03 09:00:00', '2026-03-03 11:00:00', 'Budget review', 'Adams', 'Grace'),"
            "(1, '2025-01-03 09:00:00', '2025-01-03 11:00:00', 'Old meeting', 'Adams', 'Grace');")));
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    void cleanup()
    {
        CloseAllDatabases();
        m_site.reset();
    }

    void showsThePersonAndTheirCurrentActivity()
    {
        frmSelect form;
        form.ObjectName = QStringLiteral("Adams");
        form.ObjectFirstName = QStringLiteral("Grace");
        form.SelectType = 1;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Adams, Grace"));
        auto *activity = form.findChild<QTreeWidget *>(QStringLiteral("lstActivity"));
        QCOMPARE(activity->topLevelItemCount(), 1);
        QCOMPARE(activity->topLevelItem(0)->text(1), QStringLiteral("Budget review"));
        QCOMPARE(activity->topLevelItem(0)->text(2), QStringLiteral("Board Room"));
        bool finance = false;
        for (QLabel *label : form.findChildren<QLabel *>())
            finance = finance || label->text() == QLatin1String("Finance");
        QVERIFY(finance);
    }

    void closeFreesTheWindow()
    {
        frmSelect form;
        form.ObjectName = QStringLiteral("Board Room");
        form.SelectType = 27;
        form.show();
        QVERIFY(!form.isFree());
        QCOMPARE(form.findChild<QTreeWidget *>(QStringLiteral("lstActivity"))->topLevelItemCount(), 1);
        form.close();
        QVERIFY(form.isFree());
        QVERIFY(form.ObjectName.isEmpty());
        QCOMPARE(form.SelectType, 0);
        QVERIFY(form.windowTitle().isEmpty());
        QCOMPARE(form.findChild<QTreeWidget *>(QStringLiteral("lstActivity"))->topLevelItemCount(), 0);
    }

    void aRecordThatIsGoneSaysSo()
    {
        frmSelect form;
        form.ObjectName = QStringLiteral("Nobody");
        form.ObjectFirstName = QStringLiteral("Here");
        form.SelectType = 14;
        form.show();
        QVERIFY(form.findChild<QLabel *>(QStringLiteral("lblStatus"))->text().contains(QLatin1String("could not be found")));
    }
};

QTEST_MAIN(tst_SelectForm)
#include "tst_selectform.moc"
