// What OK stores, against the engine on a fresh site (Monday 2 March 2026, 12:00): new
// reservations and wait-list entries, changed starts and ends, moves, and what a save does
// when another desk changed the reservation since the dialog loaded it.

#include "DialogSite.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ReservationCommit.h"
#include "SiteBuilder.h"
#include "WaitList.h"

using namespace ReservationAction;

namespace {

QDate day(int d)
{
    return QDate(2026, 3, d);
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
        QTest::newRow("chosen, busy: no wait list") << "Harbor" << 11 << 0 << "Create Wait List Item?";
        QTest::newRow("unknown name") << "Nowhere" << 11 << 0 << "Could not find asset";
        QTest::newRow("end before start") << "Summit" << 8 << 0 << "";
    }
    void newReservation()
    {
        QFETCH(QString, asset);
        QFETCH(int, endHour);
        QFETCH(int, storedAsset);
        QFETCH(QString, message);
        site->booking(1, At(2026, 3, 3, 8), At(2026, 3, 3, 12));
        QVERIFY(site->open(NewReservation, TargetReservation, 0).show);
        if (storedAsset == 0)
            site->prompt.expectMessage(message.contains("Wait List") ? Prompt::AnswerNo : Prompt::AnswerOk, message);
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
        QCOMPARE(row.dateTime("Start"), At(2026, 3, 3, 9));
        QCOMPARE(row.dateTime("End"), At(2026, 3, 3, 11));
        QCOMPARE(row.text("LastName"), QStringLiteral("Adams"));
        QCOMPARE(row.text("EventType"), QStringLiteral("Meeting"));
        QCOMPARE(row.integer("Attendees"), 2);
    }

    // With the action log on, the name it is written under is asked once for the dialog:
    // the next new reservation of the same dialog is logged under the same name.
    void theLogNameIsAskedOnceForTheDialog()
    {
        QVERIFY(site->dir.writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + QFile::encodeName(site->dir.dataDir())
                                                                          + "\r\n[Database]\r\nLogging=1\r\n"));
        site->prompt.expectInput(QStringLiteral("Ann"), false, QStringLiteral("Enter your name for the log file"));
        for (const char *room : {"Summit", "Lakeview"}) {
            QVERIFY(site->open(NewReservation, TargetReservation, 0).show);
            ReservationCommit commit(*site->model, site->lists);
            QCOMPARE(commit.commit(request(3, 9, 3, 11, QString::fromLatin1(room)), site->clock.now()),
                     ReservationCommit::Stored);
        }
        QVERIFY(site->prompt.allAnswered());
        Result<std::unique_ptr<Database>> log = Database::open(QDir(site->dir.dataDir()).filePath(QStringLiteral("DKRLOG.MDB")));
        QVERIFY2(log, qPrintable(log.reason()));
        QCOMPARE((*log)->query(QStringLiteral("SELECT User FROM Log"))->size(), 2);
        const DbRows users = *(*log)->query(QStringLiteral("SELECT DISTINCT User FROM Log"));
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().text(QStringLiteral("User")), QStringLiteral("Ann"));
    }

    void newWaitListEntryKeepsTheRequest()
    {
        QVERIFY(site->open(NewWaitList, TargetWaitList, 0).show);
        ReservationCommit commit(*site->model, site->lists);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("New Wait List Entry"));
        QCOMPARE(commit.commit(request(4, 9, 4, 17, "Lakeview"), site->clock.now()), ReservationCommit::Stored);
        const DbRows rows = *site->db->query(QStringLiteral("SELECT * FROM ExWaitList WHERE RequestID = :id"),
                                             {{"id", site->model->Result}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().integer("AssetID"), 3);
        QCOMPARE(rows.first().dateTime("Start"), At(2026, 3, 4, 9));
        QCOMPARE(rows.first().dateTime("End"), At(2026, 3, 4, 17));
        QCOMPARE(rows.first().text("LastName"), QStringLiteral("Adams"));
        QCOMPARE(site->prompt.records().last().text,
                 QStringLiteral("New Wait List Entry %1 Added").arg(site->model->Result));
    }

    // A changed start or end of a wait-list entry is stored and told in one information
    // box: "Wait List Entry", its number and "Updated".
    void waitListChangeSaysUpdated_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("start") << int(ChangeStart) << At(2026, 3, 4, 8) << At(2026, 3, 5, 17);
        QTest::newRow("end") << int(ChangeEnd) << At(2026, 3, 4, 9) << At(2026, 3, 5, 15);
    }
    void waitListChangeSaysUpdated()
    {
        QFETCH(int, action);
        const int entry = int(addWaitListEntry(*site->db, {.asset = 3, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 5, 17), .name = "Adams, Grace", .last = "Adams", .first = "Grace", .eventType = "Meeting"}));
        QVERIFY(site->open(action, TargetWaitList, entry).show);
        ReservationCommit commit(*site->model, site->lists);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Updated"));
        QCOMPARE(commit.commit(request(4, 8, 5, 15), site->clock.now()), ReservationCommit::Stored);
        QCOMPARE(site->model->Result, entry);
        const DbRow row = site->db->query(QStringLiteral("SELECT * FROM ExWaitList WHERE RequestID = :id"), {{"id", entry}})->first();
        QTEST(row.dateTime("Start"), "start");
        QTEST(row.dateTime("End"), "end");
        QCOMPARE(site->prompt.records().size(), 1);
        QCOMPARE(site->prompt.records().first().text, QStringLiteral("Wait List Entry %1 Updated").arg(entry));
        QCOMPARE(site->prompt.records().first().icon, Prompt::Information);
        QCOMPARE(site->prompt.records().first().buttons, Prompt::Ok);
    }

    // A reservation that cannot be made offers a wait-list entry: for the picked location,
    // or for any location of the search profile.
    void waitListOffered_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<int>("entryAsset");
        QTest::addColumn<QString>("profile");
        QTest::newRow("picked") << "Harbor" << 1 << "";
        QTest::newRow("searched") << "" << 0 << "Rooms";
    }
    void waitListOffered()
    {
        QFETCH(QString, asset);
        QFETCH(int, entryAsset);
        QFETCH(QString, profile);
        for (int room : {1, 2, 3})
            site->booking(room, At(2026, 3, 3, 8), At(2026, 3, 3, 12));
        QVERIFY(site->open(NewReservation, TargetReservation, 0).show);
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Create Wait List Item?"));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("New Wait List Entry"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(3, 9, 3, 11, asset), site->clock.now()), ReservationCommit::Stored);
        const DbRows rows = *site->db->query(QStringLiteral("SELECT * FROM ExWaitList"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().integer("RequestID"), site->model->Result);
        QCOMPARE(rows.first().integer("AssetID"), entryAsset);
        QCOMPARE(rows.first().text("SearchProfile"), profile);
        QCOMPARE(rows.first().text("LastName"), QStringLiteral("Adams"));
        QCOMPARE(rows.first().dateTime("End"), At(2026, 3, 3, 11));
        // The offer's default button is No: Enter or Space, typed on, make no entry.
        QCOMPARE(site->prompt.records().first().defaultAnswer, Prompt::AnswerNo);
    }

    // Nothing of an earlier reservation the dialog held carries into a new one.
    void newReservationStartsFresh()
    {
        QVERIFY(site->open(NewReservation, TargetReservation, 0).show);
        Reservation &earlier = site->model->currentReservation();
        earlier.setStrCode1(QStringLiteral("X-1"));
        earlier.setLink(99);
        earlier.setStrPassword(QStringLiteral("secret"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(3, 9, 3, 11, "Summit"), site->clock.now()), ReservationCommit::Stored);
        const DbRow row = site->reservation(site->model->Result);
        QCOMPARE(row.text("Code1"), QString());
        QCOMPARE(row.integer("Link"), 0);
        QCOMPARE(row.text("Password"), QString());
    }

    // Reserving from a wait-list entry removes the entry once the reservation exists; when
    // it cannot be made the entry stays.
    void reserveFromWaitListEntry_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<bool>("made");
        QTest::newRow("made") << "Summit" << true;
        QTest::newRow("taken") << "Harbor" << false;
    }
    void reserveFromWaitListEntry()
    {
        QFETCH(QString, asset);
        QFETCH(bool, made);
        site->booking(1, At(2026, 3, 3, 8), At(2026, 3, 3, 12));
        addPerson(*site->db, {.last = "Baker", .first = "Tom"});
        const int entry = int(addWaitListEntry(*site->db, {.start = At(2026, 3, 3, 9), .end = At(2026, 3, 3, 11), .name = "Baker, Tom", .last = "Baker", .first = "Tom", .eventType = "Meeting"}));
        QVERIFY(site->open(FromWaitList, TargetWaitList, entry).show);
        if (!made)
            site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("reserved for part of the period"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(3, 9, 3, 11, asset), site->clock.now()),
                 made ? ReservationCommit::Stored : ReservationCommit::KeepOpen);
        const qint64 entries =
            site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ExWaitList"))->first().integer("n");
        QCOMPARE(entries, made ? 0 : 1);
        if (made)
            QCOMPARE(site->reservation(site->model->Result).text("LastName"), QStringLiteral("Baker"));
    }

    // Two desks reserve one wait-list entry at once: one reservation is made, the entry
    // goes with it, and the other desk is told.
    void twoDesksOneWaitListEntry()
    {
        const int entry = int(addWaitListEntry(*site->db, {.start = At(2026, 3, 3, 9), .end = At(2026, 3, 3, 11), .name = "Adams, Grace", .last = "Adams", .first = "Grace", .eventType = "Meeting"}));
        std::unique_ptr<Database> otherDb = site->dir.openMain();
        ReservationDialogModel other(*otherDb, site->lists);
        other.ActionType = FromWaitList;
        other.TargetType = TargetWaitList;
        other.Key = entry;
        SetUpInput settings;
        settings.partDays = true;
        QVERIFY(other.activate(site->clock.now(), settings).show);
        QVERIFY(site->open(FromWaitList, TargetWaitList, entry).show);

        ReservationCommit theirs(other, site->lists);
        QCOMPARE(theirs.commit(request(3, 9, 3, 11, "Summit"), site->clock.now()), ReservationCommit::Stored);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("reserved or removed by another user"));
        ReservationCommit mine(*site->model, site->lists);
        QCOMPARE(mine.commit(request(3, 9, 3, 11, "Lakeview"), site->clock.now()), ReservationCommit::KeepOpen);
        QCOMPARE(countRows(), 1);
        QCOMPARE(site->reservation(other.Result).integer("Asset"), 2);
        QCOMPARE(site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ExWaitList"))->first().integer("n"), 0);
    }

    // A changed end that meets the person's next booking of the same location, to the
    // second, offers the merge; Yes leaves one booking through the later one's end with
    // its permanent flag.
    void mergeOffer_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("asset");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::newRow("merged") << "Adams" << 1 << 0 << true << true;
        QTest::newRow("declined") << "Adams" << 1 << 0 << true << false;
        QTest::newRow("another person") << "Baker" << 1 << 0 << false << false;
        QTest::newRow("another location") << "Adams" << 2 << 0 << false << false;
        QTest::newRow("a minute later") << "Adams" << 1 << 1 << false << false;
    }
    void mergeOffer()
    {
        QFETCH(QString, last);
        QFETCH(int, asset);
        QFETCH(int, minute);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        const int first = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        const int later = int(addReservation(*site->db, {.asset = asset, .start = At(2026, 3, 5, 14, minute), .end = At(2026, 3, 5, 17), .name = "x", .last = last, .first = "Grace", .eventType = "Meeting", .more = {{"Permanent", 1}}}));
        QVERIFY(site->open(ChangeEnd, TargetReservation, first).show);
        if (asked)
            site->prompt.expectMessage(yes ? Prompt::AnswerYes : Prompt::AnswerNo,
                                       QStringLiteral("Merge the two reservations?"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 9, 5, 14), site->clock.now()), ReservationCommit::Stored);
        QCOMPARE(site->model->Result, first);
        QCOMPARE(site->reservation(first).dateTime("End"), yes ? At(2026, 3, 5, 17) : At(2026, 3, 5, 14));
        QCOMPARE(site->reservation(first).integer("Permanent") != 0, yes);
        QCOMPARE(site->reservation(later).record().isEmpty(), yes);
        // The question's default button is No: Enter or Space, typed on, delete nothing.
        if (asked)
            QCOMPARE(site->prompt.records().first().defaultAnswer, Prompt::AnswerNo);
    }

    // The extension of a merge refused (the room closes at 16:00 on Thursdays, and the
    // later booking was stored past it): both bookings stay as they were.
    void refusedMergeLeavesBoth()
    {
        QVERIFY(site->db->execute(QStringLiteral("UPDATE Asset SET LimitHours = 1, ThursdayOpen = 480, "
                                                 "ThursdayClose = 960 WHERE AssetID = 1")));
        const int first = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        const int later = site->booking(1, At(2026, 3, 5, 14), At(2026, 3, 5, 17));
        QVERIFY(site->open(ChangeEnd, TargetReservation, first).show);
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Merge the two reservations?"));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Problem extending earlier reservation"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 9, 5, 14), site->clock.now()), ReservationCommit::Hide);
        QCOMPARE(site->model->Result, 0);
        QCOMPARE(commit.confirmation(), 0);
        QCOMPARE(site->reservation(first).dateTime("End"), At(2026, 3, 5, 14));
        QCOMPARE(site->reservation(later).dateTime("End"), At(2026, 3, 5, 17));
        QCOMPARE(site->model->currentReservation().dtmEnd(), At(2026, 3, 5, 14));
    }

    // Another desk changes the later booking while the merge question is open. Yes merges
    // only a booking that still belongs to the person, lies on the same location and
    // begins where the changed one ends; otherwise nothing is merged or deleted, the user
    // is told, and the changed booking keeps the end it was saved with before the question.
    void mergeOfABookingChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("mergedEnd"); // 0: not merged
        QTest::newRow("moved") << "UPDATE Reservation SET Asset = 2 WHERE ID = :id" << 0;
        QTest::newRow("start changed") << "UPDATE Reservation SET Start = '2026-03-05 14:00:01' WHERE ID = :id" << 0;
        QTest::newRow("another person") << "UPDATE Reservation SET LastName = 'Baker' WHERE ID = :id" << 0;
        QTest::newRow("deleted") << "DELETE FROM Reservation WHERE ID = :id" << 0;
        QTest::newRow("end changed: merged") << "UPDATE Reservation SET \"End\" = '2026-03-05 18:00:00' WHERE ID = :id"
                                             << 18;
    }
    void mergeOfABookingChangedMeanwhile()
    {
        QFETCH(QString, change);
        QFETCH(int, mergedEnd);
        const int first = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        const int later = site->booking(1, At(2026, 3, 5, 14), At(2026, 3, 5, 17), true);
        Result<std::unique_ptr<Database>> opened = Database::open(site->db->path());
        QVERIFY(opened);
        const std::unique_ptr<Database> otherDesk = opened.take();
        QVERIFY(site->open(ChangeEnd, TargetReservation, first).show);
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Merge the two reservations?"),
                                   [&] { QVERIFY(otherDesk->execute(change, {{"id", later}})); });
        if (mergedEnd == 0)
            site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("changed by another user"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 9, 5, 14), site->clock.now()), ReservationCommit::Stored);
        QCOMPARE(site->model->Result, first);
        QCOMPARE(commit.confirmation(), first);
        const QDateTime end = mergedEnd == 0 ? At(2026, 3, 5, 14) : At(2026, 3, 5, mergedEnd);
        QCOMPARE(site->reservation(first).dateTime("End"), end);
        QCOMPARE(site->reservation(first).integer("Permanent") != 0, mergedEnd != 0);
        QCOMPARE(site->model->currentReservation().dtmEnd(), end);
        const DbRow after = site->reservation(later);
        if (mergedEnd != 0 || change.startsWith("DELETE")) {
            QVERIFY(after.record().isEmpty());
            return;
        }
        // The other desk's booking stands as that desk left it.
        QCOMPARE(after.integer("Permanent"), 1);
        QCOMPARE(after.dateTime("End"), At(2026, 3, 5, 17));
        QVERIFY(after.integer("Asset") != 1 || after.text("LastName") != "Adams" || after.dateTime("Start") != At(2026, 3, 5, 14));
    }

    // A gap cuts the reservation in two in one transaction: the first part not permanent,
    // the rest a copy with the flag and the notes.
    void gapCutsInTwo()
    {
        const int id = site->booking(1, At(2026, 3, 5, 8), At(2026, 3, 5, 18), true);
        addNote(*site->db, {.reservation = id, .text = "Projector"});
        QVERIFY(site->open(Gap, TargetReservation, id).show);
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 10, 5, 14), site->clock.now()), ReservationCommit::Stored);
        const DbRow firstPart = site->reservation(id);
        QCOMPARE(firstPart.dateTime("End"), At(2026, 3, 5, 10));
        QCOMPARE(firstPart.integer("Permanent"), 0);
        const DbRow rest = site->reservation(site->model->Result);
        QCOMPARE(rest.dateTime("Start"), At(2026, 3, 5, 14));
        QCOMPARE(rest.dateTime("End"), At(2026, 3, 5, 18));
        QVERIFY(rest.integer("Permanent") != 0);
        QCOMPARE(site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Note WHERE Reservation = :id"),
                                 {{"id", site->model->Result}})
                     ->first()
                     .integer("n"),
                 1);
    }

    // The gap's first half refused (another desk renamed the booking): nothing is cut.
    void gapRefusedCutsNothing()
    {
        const int id = site->booking(1, At(2026, 3, 5, 8), At(2026, 3, 5, 18));
        QVERIFY(site->open(Gap, TargetReservation, id).show);
        std::unique_ptr<Database> other = site->dir.openMain();
        QVERIFY(other->execute(QStringLiteral("UPDATE Reservation SET Name = 'Renamed' WHERE ID = :id"), {{"id", id}}));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Problem shortenting reservation"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 10, 5, 14), site->clock.now()), ReservationCommit::Reload);
        QCOMPARE(site->reservation(id).dateTime("End"), At(2026, 3, 5, 18));
        QCOMPARE(site->reservation(id).text("Name"), QStringLiteral("Renamed"));
        QCOMPARE(site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Reservation"))->first().integer("n"), 1);
    }

    // A guest extension takes a free guest-extension location of the reservation's area,
    // linked to it; two extensions never hold the same location at once.
    void guestExtensions()
    {
        // Equipment, not a place: what a guest extension looks for.
        QVERIFY(site->db->execute(QStringLiteral("UPDATE Asset SET Location = 0 WHERE AssetID = 257")));
        const int id = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        auto activation = site->open(GuestExtension, TargetReservation, id);
        QVERIFY(activation.commitNow);
        ReservationCommit commit(*site->model, site->lists);
        const DialogValues v = request(5, 9, 5, 11);
        QCOMPARE(commit.commit(v, site->clock.now()), ReservationCommit::Stored);
        const DbRow extension = site->reservation(site->model->Result);
        QCOMPARE(extension.integer("Asset"), 257);
        QCOMPARE(extension.integer("Link"), id);
        QCOMPARE(extension.text("EventType"), QStringLiteral("Guest Extension"));
        QCOMPARE(extension.dateTime("Start"), At(2026, 3, 5, 9));

        // From the record that now holds the first extension, the engine refuses a second
        // on the same location.
        Reservation &r = site->model->currentReservation();
        r.setNAsset(257);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("reserved for part of the period"));
        QVERIFY(!r.Add());
        site->prompt.clear();

        // A second extension through the dialog finds no free location: nothing is stored.
        QVERIFY(site->open(GuestExtension, TargetReservation, id).commitNow);
        QCOMPARE(commit.commit(v, site->clock.now()), ReservationCommit::Hide);
        QCOMPARE(site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Reservation WHERE Link = :id"),
                                 {{"id", id}})
                     ->first()
                     .integer("n"),
                 1);
    }

    // An unknown location name is refused before the engine is called.
    void unknownLocationIsRefusedFirst()
    {
        const int id = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        QVERIFY(site->open(Move, TargetReservation, id).show);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Could not find asset"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 12, 5, 15, "Nowhere"), site->clock.now()), ReservationCommit::KeepOpen);
        QCOMPARE(site->reservation(id).dateTime("Start"), At(2026, 3, 5, 9));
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
        QTest::newRow("end") << int(ChangeEnd) << "" << int(ReservationCommit::Stored) << At(2026, 3, 5, 9) << At(2026, 3, 5, 15) << 1;
        QTest::newRow("start") << int(ChangeStart) << "" << int(ReservationCommit::Stored) << At(2026, 3, 5, 8) << At(2026, 3, 5, 11) << 1;
        QTest::newRow("move") << int(Move) << "Lakeview" << int(ReservationCommit::Stored) << At(2026, 3, 5, 8) << At(2026, 3, 5, 15) << 3;
        QTest::newRow("move onto busy")
            << int(Move) << "Summit" << int(ReservationCommit::KeepOpen) << At(2026, 3, 5, 9) << At(2026, 3, 5, 11) << 1;
    }
    void changeAndMove()
    {
        QFETCH(int, action);
        QFETCH(QString, asset);
        QFETCH(int, answer);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, storedAsset);
        const int id = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        site->booking(2, At(2026, 3, 5, 12), At(2026, 3, 5, 13));
        QVERIFY(site->open(action, TargetReservation, id).show);
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(int(commit.commit(request(5, 8, 5, 15, asset), site->clock.now())), answer);
        const DbRow row = site->reservation(id);
        QCOMPARE(row.dateTime("Start"), start);
        QCOMPARE(row.dateTime("End"), end);
        QCOMPARE(row.integer("Asset"), storedAsset);
    }

    // A changed start or end that leaves the period ending before it starts is refused with
    // the reason, for a reservation and a wait-list entry alike, and nothing is stored.
    void changeThatEndsBeforeItStarts_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("target");
        QTest::newRow("reservation end") << int(ChangeEnd) << int(TargetReservation);
        QTest::newRow("reservation start") << int(ChangeStart) << int(TargetReservation);
        QTest::newRow("wait-list end") << int(ChangeEnd) << int(TargetWaitList);
        QTest::newRow("wait-list start") << int(ChangeStart) << int(TargetWaitList);
    }
    void changeThatEndsBeforeItStarts()
    {
        QFETCH(int, action);
        QFETCH(int, target);
        const bool waitList = target == TargetWaitList;
        const int id = waitList ? int(addWaitListEntry(*site->db, {.asset = 1, .start = At(2026, 3, 5, 9), .end = At(2026, 3, 5, 11), .name = "Adams, Grace", .last = "Adams", .first = "Grace", .eventType = "Meeting"}))
                                : site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        QVERIFY(site->open(action, target, id).show);
        ReservationCommit commit(*site->model, site->lists);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("ends before it starts"));
        // An end at 8 before the kept start at 9, or a start at 12 after the kept end at 11.
        const DialogValues values = action == ChangeEnd ? request(5, 6, 5, 8) : request(5, 12, 5, 13);
        QCOMPARE(commit.commit(values, site->clock.now()), ReservationCommit::KeepOpen);
        const DbRow row = waitList ? site->db->query(QStringLiteral("SELECT * FROM ExWaitList WHERE RequestID = :id"), {{"id", id}})->first()
                                   : site->reservation(id);
        QCOMPARE(row.dateTime("Start"), At(2026, 3, 5, 9));
        QCOMPARE(row.dateTime("End"), At(2026, 3, 5, 11));
        QCOMPARE(site->prompt.records().size(), 1);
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
        const int id = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        QVERIFY(site->open(ChangeEnd, TargetReservation, id).show);

        std::unique_ptr<Database> other = site->dir.openMain();
        QVERIFY(other);
        const DbRow before = site->reservation(id);
        // The column comes from the fixed table above; the value is bound.
        QVERIFY(other->execute(QStringLiteral("UPDATE Reservation SET \"%1\" = :v WHERE ID = :id").arg(column),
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
        DialogValues again = request(5, 9, 5, 16);
        again.permanent = site->model->currentReservation().nPermanent();
        QCOMPARE(commit.commit(again, site->clock.now()), ReservationCommit::Stored);
        QCOMPARE(site->reservation(id).dateTime("End"), At(2026, 3, 5, 16));
        if (column != QLatin1String("End"))
            QCOMPARE(site->reservation(id).value(column), theirs.value(column));
    }

    void removedMeanwhile()
    {
        const int id = site->booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        QVERIFY(site->open(ChangeEnd, TargetReservation, id).show);
        std::unique_ptr<Database> other = site->dir.openMain();
        QVERIFY(other->execute(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), {{"id", id}}));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("deleted by another user"));
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(commit.commit(request(5, 9, 5, 16), site->clock.now()), ReservationCommit::Reload);
        QVERIFY(site->reservation(id).record().isEmpty());
    }

    // Two desks, each on its own connection, commit the same free period of one location:
    // exactly one stores; the other is told and offered the wait list.
    void twoDesksOneFreePeriod()
    {
        std::unique_ptr<Database> otherDb = site->dir.openMain();
        ReservationDialogModel other(*otherDb, site->lists);
        other.opener = site->model->opener;
        other.ActionType = NewReservation;
        other.TargetType = TargetReservation;
        SetUpInput settings;
        settings.partDays = true;
        QVERIFY(other.activate(site->clock.now(), settings).show);
        QVERIFY(site->open(NewReservation, TargetReservation, 0).show);

        ReservationCommit mine(*site->model, site->lists);
        ReservationCommit theirs(other, site->lists);
        QCOMPARE(theirs.commit(request(6, 9, 6, 11, "Summit"), site->clock.now()), ReservationCommit::Stored);
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Create Wait List Item?"));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("New Wait List Entry"));
        QCOMPARE(mine.commit(request(6, 9, 6, 11, "Summit"), site->clock.now()), ReservationCommit::Stored);
        QVERIFY(site->prompt.records().first().text.contains(QStringLiteral("reserved for part of the period")));
        QCOMPARE(countRows(), 1);
        QCOMPARE(site->reservation(other.Result).integer("Asset"), 2);
        QCOMPARE(site->db->query(QStringLiteral("SELECT AssetID FROM ExWaitList"))->first().integer("AssetID"), 2);
    }

    // A new reservation whose add fails is told once, in the add's own error box; after Ignore
    // the commit goes on as for any reservation that was not made: the offer of a wait-list
    // entry, asked without the failure repeated. No writes nothing; Yes writes the entry.
    void aFailedAddIsToldOnceThenTheWaitListIsOffered_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void aFailedAddIsToldOnceThenTheWaitListIsOffered()
    {
        QFETCH(bool, yes);
        QVERIFY(site->open(NewReservation, TargetReservation, 0).show);
        QVERIFY(site->db->execute(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON Reservation "
                                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
        const QString question = QStringLiteral("Reservation could not be made, Create Wait List Item?");
        site->prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Procedure = Add"));
        site->prompt.expectMessage(yes ? Prompt::AnswerYes : Prompt::AnswerNo, question);
        if (yes)
            site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("New Wait List Entry"));
        ReservationCommit commit(*site->model, site->lists);
        const ReservationCommit::Answer answer = commit.commit(request(5, 10, 5, 14), site->clock.now());
        QVERIFY(site->prompt.allAnswered());
        QCOMPARE(answer, yes ? ReservationCommit::Stored : ReservationCommit::KeepOpen);
        const QList<ScriptedPrompt::Record> &boxes = site->prompt.records();
        QCOMPARE(boxes.size(), yes ? 3 : 2);
        QCOMPARE(boxes.at(0).buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(boxes.at(1).text, question);
        QCOMPARE(boxes.at(1).buttons, Prompt::YesNo);
        QCOMPARE(countRows(), qint64(0));
        const qint64 entries = site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ExWaitList"))->first().integer("n");
        QCOMPARE(entries, qint64(yes ? 1 : 0));
        QCOMPARE(site->model->Result, yes ? int(site->db->query(QStringLiteral("SELECT RequestID FROM ExWaitList"))->first().integer("RequestID")) : 0);
    }

    // Each way a commit's write can be refused tells the user in its own words, and leaves
    // the bookings and the wait list as they were. The database refuses the write through a
    // trigger, as it would refuse one for a full disk or a broken row; where the engine
    // reports the failed statement in its error box first, Ignore goes on to the message.
    void aRefusedWriteSaysWhichStepFailed_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("refusal"); // the trigger that refuses the write; empty: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("engineBox");

        const QString updateBooking = QStringLiteral("BEFORE UPDATE ON Reservation");
        const QString insertBooking = QStringLiteral("BEFORE INSERT ON Reservation");
        const QString updateEntry = QStringLiteral("BEFORE UPDATE ON ExWaitList");
        const QString insertEntry = QStringLiteral("BEFORE INSERT ON ExWaitList");
        QTest::newRow("changed end") << int(ChangeEnd) << int(TargetReservation) << updateBooking
                                     << "Problem Saving New Values" << int(ReservationCommit::KeepOpen) << true;
        QTest::newRow("new wait-list entry") << int(NewWaitList) << int(TargetWaitList) << insertEntry
                                             << "Problem Creating Wait List Entry" << int(ReservationCommit::KeepOpen) << true;
        QTest::newRow("changed wait-list entry") << int(ChangeEnd) << int(TargetWaitList) << updateEntry
                                                 << "Problem Creating Wait List Entry" << int(ReservationCommit::KeepOpen) << true;
        QTest::newRow("gap: the part after it") << int(Gap) << int(TargetReservation) << insertBooking
                                                << "Problem Creating Reservation Following Gap"
                                                << int(ReservationCommit::KeepOpen) << false;
        QTest::newRow("wait-list gap: the part before it") << int(Gap) << int(TargetWaitList) << updateEntry
                                                           << "Problem shortenting Wait List Entry"
                                                           << int(ReservationCommit::KeepOpen) << true;
        QTest::newRow("wait-list gap: the part after it") << int(Gap) << int(TargetWaitList) << insertEntry
                                                          << "Problem Creating Wait List Entry Following Gap"
                                                          << int(ReservationCommit::KeepOpen) << true;
        QTest::newRow("unknown action") << 99 << int(TargetReservation) << QString() << "Invalid Action Type"
                                        << int(ReservationCommit::Hide) << false;
    }
    void aRefusedWriteSaysWhichStepFailed()
    {
        QFETCH(int, action);
        QFETCH(int, target);
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        QFETCH(int, answer);
        QFETCH(bool, engineBox);
        // A booking and a wait-list entry of the whole day, for the changes and the gaps.
        const int booking = site->booking(1, At(2026, 3, 5, 8), At(2026, 3, 5, 18));
        const int entry = int(addWaitListEntry(*site->db, {.asset = 3, .start = At(2026, 3, 5, 8), .end = At(2026, 3, 5, 18), .name = "Adams, Grace", .last = "Adams", .first = "Grace", .eventType = "Meeting"}));
        const bool known = action != 99;
        const int key = action == NewWaitList ? 0 : target == TargetWaitList ? entry
                                                                             : booking;
        QVERIFY(site->open(known ? action : ChangeEnd, target, key).show);
        site->model->ActionType = action;
        if (!refusal.isEmpty())
            QVERIFY(site->db->execute(QStringLiteral("CREATE TRIGGER refused ") + refusal
                                      + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
        const QString before = bookingsAndEntries();

        if (engineBox)
            site->prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("the disk is full"));
        site->prompt.expectMessage(Prompt::AnswerOk, message);
        ReservationCommit commit(*site->model, site->lists);
        QCOMPARE(int(commit.commit(request(5, 10, 5, 14), site->clock.now())), answer);
        QCOMPARE(site->model->Result, 0);
        // The message in these very words, on a line of its own (the database's reason may follow).
        QCOMPARE(site->prompt.records().size(), engineBox ? 2 : 1);
        QCOMPARE(site->prompt.records().last().text.section(QStringLiteral("\r\n"), 0, 0), message);
        QCOMPARE(bookingsAndEntries(), before);
    }

private:
    // Every booking and wait-list entry as text, to see that nothing of them changed.
    QString bookingsAndEntries()
    {
        QStringList rows;
        for (const char *sql : {"SELECT * FROM Reservation ORDER BY ID", "SELECT * FROM ExWaitList ORDER BY RequestID"})
            for (const DbRow &row : *site->db->query(QString::fromLatin1(sql)))
                for (int c = 0; c < row.record().count(); ++c)
                    rows.append(row.value(c).toString());
        return rows.join(QLatin1Char('|'));
    }

    qint64 countRows()
    {
        return site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Reservation"))->first().integer("n");
    }

    std::unique_ptr<DialogSite> site;
};

QTEST_MAIN(tst_ReservationCommit)
#include "tst_reservationcommit.moc"
