/*
 * Drives the record detail window against a small test database and a clock that stands still.
 * Each test sets the record's name and SelectType on a new form and then shows it; showing is what
 * loads the record, so the variables have to be set first. The results are read from the window's
 * own widgets, found by object name. The database is built anew for each test, while the clock is
 * shared by them all.
 */
#include "frmSelect.h"

#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "ReferenceLists.h"
#include "SiteBuilder.h"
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
    // Fixed at 2 March 2026, 9:00 UTC, so the reservation of 3 March 2026 lies ahead and the one
    // of January 2025 is long past, whatever day the test runs.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<TestDataDir> m_site;

private slots:
    void initTestCase() { Clock::setInstance(&m_clock); }
    // The clock is a member of this object, so the global pointer to it is cleared before the
    // object goes.
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        Database &db = *dbMain();
        addPerson(db, {.last = "Adams", .first = "Grace", .organization = "Finance", .eventType = "Meeting"});
        addAsset(db, {.id = 1, .name = "Board Room"});
        addReservation(db, {.asset = 1, .start = At(2026, 3, 3, 9), .end = At(2026, 3, 3, 11), .name = "Budget review", .last = "Adams", .first = "Grace"});
        addReservation(db, {.asset = 1, .start = At(2025, 1, 3, 9), .end = At(2025, 1, 3, 11), .name = "Old meeting", .last = "Adams", .first = "Grace"});
        // Loaded last, once the person, location and reservations are in the database.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    void cleanup()
    {
        // The databases are closed before the object for their directory is destroyed.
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
        // Grace Adams has two reservations, but only the one still to come is listed.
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
        // One row before closing gives the count of 0 afterwards its meaning. The form is a local
        // variable, so it can still be queried once closed.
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
        // No such person is added in init(), so the load finds nothing and the window reports it
        // in its status label.
        form.ObjectName = QStringLiteral("Nobody");
        form.ObjectFirstName = QStringLiteral("Here");
        form.SelectType = 14;
        form.show();
        QVERIFY(form.findChild<QLabel *>(QStringLiteral("lblStatus"))->text().contains(QLatin1String("could not be found")));
    }
};

QTEST_MAIN(tst_SelectForm)
#include "tst_selectform.moc"
