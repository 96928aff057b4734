/*
 * Builds a complete site in its constructor: the database is opened and filled, the lists are
 * loaded from it, and the model is then made over both. A test adds rows with booking, sets the
 * model up with open and reads the outcome back with reservation. The clock and the prompt are
 * references into the fixture, so a test steers the fixture's own objects.
 */
#pragma once

// A small site for the reservation dialog's tests: the test fixture with its clock on Monday
// 2 March 2026 at noon, fresh databases, a few rooms in two areas, a person with a search
// profile, and the dialog's model over them.

#include "Database.h"
#include "ReferenceLists.h"
#include "ReservationDialogModel.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QTest>

#include <memory>

class DialogSite
{
public:
    DialogSite()
        : fixture(At(2026, 3, 2, 12, 0))
    {
        db = dir.openMain();
        Database &d = *db;
        for (const char *area : {"North", "South"})
            addArea(d, QString::fromLatin1(area));
        addEventType(d, QStringLiteral("Meeting"));
        addEventType(d, QStringLiteral("Guest Extension"));
        addOrganization(d, QStringLiteral("Finance"));
        room(1, "Harbor", "North", "Meeting", 2);
        room(2, "Summit", "North", "Meeting", 2);
        room(3, "Lakeview", "South", "Meeting", 3);
        room(257, "Desk N-01", "North", "Guest Extension", 2);
        addPerson(d, {.last = "Adams", .first = "Grace", .organization = "Finance", .eventType = "Meeting", .searchProfile = "Rooms", .area = "North"});
        // The steps' priorities set the search order: North before South. With Harbor busy, a
        // search for a Meeting room therefore finds Summit, number 2, before Lakeview, number 3.
        addProfileStep(d, {.profile = "Rooms", .priority = 1, .eventType = "Meeting", .area = "North"});
        addProfileStep(d, {.profile = "Rooms", .priority = 2, .eventType = "Meeting", .area = "South"});
        addProfileStep(d, {.profile = "South only", .priority = 1, .eventType = "Meeting", .area = "South"});
        // The lists are loaded after the rows above are written, so that names such as "Summit"
        // can be resolved to their numbers.
        lists.setDatabase(db.get());
        lists.LoadAllLists();
        model = std::make_unique<ReservationDialogModel>(d, lists);
        model->opener = SetUpInput::Opener{"Adams", "Grace", "Rooms", "Meeting", "Finance", "North"};
    }
    ~DialogSite()
    {
        // The model was built over the database, so it is released first. Both go before dir,
        // whose files the database has open.
        model.reset();
        db.reset();
    }

    void room(int id, const char *name, const char *area, const char *eventType, int level)
    {
        addAsset(*db, {.id = id, .name = QString::fromLatin1(name), .more = {{"LocationLvl", level}}});
        addAssetArea(*db, id, QString::fromLatin1(area));
        addAssetEventType(*db, id, QString::fromLatin1(eventType));
    }
    int booking(int asset, const QDateTime &start, const QDateTime &end, bool permanent = false)
    {
        // The row is written by the site builder and not by Reservation::Add, so a test can
        // prepare a booking without running the code it tests. The returned ID serves as the key
        // for open.
        return int(addReservation(*db, {.asset = asset, .start = start, .end = end, .name = "Adams, Grace", .organization = "Finance", .last = "Adams", .first = "Grace", .eventType = "Meeting", .more = {{"Permanent", permanent ? 1 : 0}}}));
    }
    DbRow reservation(int id)
    {
        const DbRows rows = *db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :id"), {{"id", id}});
        // A missing row comes back as an empty DbRow, which lets a test check that a reservation
        // was deleted.
        return rows.isEmpty() ? DbRow() : rows.first();
    }
    // Opens the dialog's model for an action with the part-day sliders shown.
    ReservationDialogModel::Activation open(int action, int target, int key)
    {
        // activate works from these three values, so they are set first. Calling open again sets
        // the same model up afresh, as a caller does after a Reload.
        model->ActionType = action;
        model->TargetType = target;
        model->Key = key;
        SetUpInput settings;
        settings.partDays = true;
        return model->activate(clock.now(), settings);
    }

    TestFixture fixture;
    // These references bind to members of fixture, so fixture has to stay declared above them.
    ManualClock &clock = fixture.clock;
    ScriptedPrompt &prompt = fixture.prompt;
    TestDataDir dir;
    std::unique_ptr<Database> db;
    ReferenceLists lists;
    std::unique_ptr<ReservationDialogModel> model;
};
