// What OK stores, against the engine on a fresh site (Monday 2 March 2026, 12:00): new
// reservations and wait-list entries, changed starts and ends, moves, and what a save does
// when another desk changed the reservation since the dialog loaded it.

#include "DialogSite.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ReservationCommit.h"
#include "WaitList.h"

using namespace ReservationAction;

namespace {

QDate day(int d)
{
    return QDate(2026, 3, d);
}

QDateTime at(int d, int hour)
{
    return At(2026, 3, d, hour, 0);
}

// The values of a request for `asset` from day `d1` hour `h1` through day `d2` hour `h2`.
DialogValues request(int d1, int h1, int d2, int h2, const QString &asset = QString())
{
    DialogValues v;
    v.from = DialogMoment(day(d1), h1);
    v.through = DialogMoment(day(d2), h2);
    v.name = QStringLiteral("Adams, Grace");
    v.eventType = QStringLiteral("Meeting");
    v.organization = QStringLiteral("Finance");
    v.search = QStringLiteral("Rooms");
    v.attendees = 2;
    v.assetName = asset;
    return v;
}

} // namespace

class tst_ReservationCommit : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        site = std::make_unique<DialogSite>();
        QVERIFY(site->db);
    }
    void cleanup()
    {
        const QStringList problems = site->prompt.problems();
        site.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // A new reservation on the chosen location, or on the first free one the person's
    // profile finds; refusals keep the dialog open and store nothing.
    void newReservation_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<int>("storedAsset"); // 0: nothing stored
        QTest::addColumn<QString>("message");
        QTest::newRow("chosen") << "Summit" << 11 << 2 << QString();
        QTest::newRow("searched: Harbor is busy") << "" << 11 << 2 << QString();
        QTest::newRow("chosen, busy") << "Harbor" << 11 << 0 << "reserved for part of the period";
        QTest::newRow("unknown name") << "Nowhere" << 11 << 0 << "Could not find asset";
        QTest::newRow("end before start") << "Summit" << 8 << 0 << "";
    }
    void newReservation()
    {
        QFETCH(QString, asset);
        QFETCH(int, endHour);
        QFETCH(int, storedAsset);
        QFETCH(QString, message);
        site->booking(1, at(3, 8), at(3, 12));
        QVERIFY(site->open(NewReservation, TargetReservation, 0).show);
        if (storedAsset == 0)
            site->prompt.expectMessage(Prompt::AnswerOk, message);
        const qint64 before = countRows();

        ReservationCommit commit(*site->model, site->lists);
        const auto answer = commit.commit(request(3, 9, 3, endHour, asset), site->clock.now());
        if (storedAsset == 0) {
            QCOMPARE(answer, ReservationCommit::KeepOpen);
            QCOMPARE(countRows(), before);
            return;
        }
        QCOMPARE(answer, ReservationCommit::Stored);
        const DbRow row = site->reservation(site->model->Result);
        QCOMPARE(row.integer("Asset"), storedAsset);
        QCOMPARE(row.dateTime("Start"), at(3, 9));
        QCOMPARE(row.dateTime("End"), at(3, 11));
        QCOMPARE(row.text("LastName"), QStringLiteral("Adams"));
        QCOMPARE(row.text("EventType"), QStringLiteral("Meeting"));
        QCOMPARE(row.integer("Attendees"), 2);
    }

    void newWaitListEntryKeepsTheRequest()
    {
        QVERIFY(site->open(NewWaitList, TargetWaitList, 0).show);
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(4, 9, 4, 17, "Lakeview"), site->clock.now()), ReservationCommit::Stored);
        const DbRows rows = site->db->select(QStringLiteral("SELECT * FROM ExWaitList WHERE RequestID = :id"),
                                             {{"id", site->model->Result}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().integer("AssetID"), 3);
        QCOMPARE(rows.first().dateTime("Start"), at(4, 9));
        QCOMPARE(rows.first().dateTime("End"), at(4, 17));
        QCOMPARE(rows.first().text("LastName"), QStringLiteral("Adams"));
        QCOMPARE(rows.first().text("SearchProfile"), QStringLiteral("Rooms"));
    }

    // A change of end or start touches only that end; a move takes the new period and
    // location together; a move onto a busy location stores no move.
    void changeAndMove_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("storedAsset");
        QTest::newRow("end") << int(ChangeEnd) << "" << int(ReservationCommit::Stored) << at(5, 9) << at(5, 15) << 1;
        QTest::newRow("start") << int(ChangeStart) << "" << int(ReservationCommit::Stored) << at(5, 8) << at(5, 11) << 1;
        QTest::newRow("move") << int(Move) << "Lakeview" << int(ReservationCommit::Stored) << at(5, 8) << at(5, 15) << 3;
        QTest::newRow("move onto busy")
            << int(Move) << "Summit" << int(ReservationCommit::KeepOpen) << at(5, 9) << at(5, 11) << 1;
    }
    void changeAndMove()
    {
        QFETCH(int, action);
        QFETCH(QString, asset);
        QFETCH(int, answer);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, storedAsset);
        const int id = site->booking(1, at(5, 9), at(5, 11));
        site->booking(2, at(5, 12), at(5, 13));
        QVERIFY(site->open(action, TargetReservation, id).show);
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(int(commit.commit(request(5, 8, 5, 15, asset), site->clock.now())), answer);
        const DbRow row = site->reservation(id);
        QCOMPARE(row.dateTime("Start"), start);
        QCOMPARE(row.dateTime("End"), end);
        QCOMPARE(row.integer("Asset"), storedAsset);
    }

    // Another desk changed the reservation after the dialog loaded it: the save is refused
    // with the reason, nothing of the other desk's change is overwritten, and the dialog is
    // told to show the reservation as it now stands.
    void anotherDesksChangeIsKept_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("end") << "End" << QVariant(QStringLiteral("2026-03-05 12:00:00"));
        QTest::newRow("location") << "Asset" << QVariant(3);
        QTest::newRow("event name") << "Name" << QVariant(QStringLiteral("Board meeting"));
        QTest::newRow("attendees") << "Attendees" << QVariant(9);
        QTest::newRow("permanent") << "Permanent" << QVariant(1);
    }
    void anotherDesksChangeIsKept()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        const int id = site->booking(1, at(5, 9), at(5, 11));
        QVERIFY(site->open(ChangeEnd, TargetReservation, id).show);

        std::unique_ptr<Database> other = site->dir.openMain();
        QVERIFY(other);
        const DbRow before = site->reservation(id);
        // The column comes from the fixed table above; the value is bound.
        QVERIFY(other->exec(QStringLiteral("UPDATE Reservation SET \"%1\" = :v WHERE ID = :id").arg(column),
                            {{"v", value}, {"id", id}}));
        const DbRow theirs = site->reservation(id);

        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("changed by another user"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 9, 5, 16), site->clock.now()), ReservationCommit::Reload);
        const DbRow after = site->reservation(id);
        for (const char *field : {"Start", "End", "Asset", "Name", "Attendees", "Permanent", "EventType"})
            QCOMPARE(after.value(QLatin1String(field)), theirs.value(QLatin1String(field)));
        QVERIFY(theirs.value(column) != before.value(column));

        // Set up again, the dialog starts from the row as it now stands, and stores.
        QVERIFY(site->open(ChangeEnd, TargetReservation, id).show);
        QCOMPARE(site->model->currentReservation().strName(), theirs.text("Name"));
        QCOMPARE(commit.commit(request(5, 9, 5, 16), site->clock.now()), ReservationCommit::Stored);
        QCOMPARE(site->reservation(id).dateTime("End"), at(5, 16));
        if (column != QLatin1String("End"))
            QCOMPARE(site->reservation(id).value(column), theirs.value(column));
    }

    void removedMeanwhile()
    {
        const int id = site->booking(1, at(5, 9), at(5, 11));
        QVERIFY(site->open(ChangeEnd, TargetReservation, id).show);
        std::unique_ptr<Database> other = site->dir.openMain();
        QVERIFY(other->exec(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), {{"id", id}}));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("deleted by another user"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 9, 5, 16), site->clock.now()), ReservationCommit::Reload);
        QVERIFY(site->reservation(id).record().isEmpty());
    }

private:
    qint64 countRows()
    {
        return site->db->select(QStringLiteral("SELECT COUNT(*) AS n FROM Reservation")).first().integer("n");
    }

    std::unique_ptr<DialogSite> site;
};

QTEST_MAIN(tst_ReservationCommit)
#include "tst_reservationcommit.moc"
