// Search profile lists: a person's search order, stored profiles, and the steps the
// profile editor inserts, deletes, shows and reads back.

#include "SearchProfileList.h"
#include "SearchSite.h"

#include <QTest>

namespace {

// A plain copy of what one step holds, so that a whole list can be compared with a literal. The
// comparison is exact about letter case, but QString's == takes a null text and an empty one as
// equal. A {} in an expected value therefore matches both, and a test that cares about Null has to
// ask isNull() itself.
struct Criterion
{
    int asset;
    QString eventType;
    QString area;
    bool operator==(const Criterion &o) const
    {
        return asset == o.asset && eventType == o.eventType && area == o.area;
    }
};

// Copies the steps out in search order. Positions in a SearchProfileList run from 1 to Count(),
// while the QList returned here counts from 0, so step 3 is criteria(list).at(2).
QList<Criterion> criteria(const SearchProfileList &list)
{
    QList<Criterion> result;
    for (int i = 1; i <= list.Count(); ++i)
        result.append({list.Item(i).Asset(), list.Item(i).EventType(), list.Item(i).Area()});
    return result;
}

} // namespace

namespace QTest {
// QCOMPARE calls this to print both lists when they differ, for example "(12, , ), (0, Office,
// North)". It has to stand before the first comparison of such lists, because a template cannot be
// specialized after it has been used. Single Criterion values have no such function, so a mismatch
// there is reported without its values.
template<>
inline char *toString(const QList<Criterion> &list)
{
    QStringList parts;
    for (const Criterion &c : list)
        parts.append(QStringLiteral("(%1, %2, %3)").arg(c.asset).arg(c.eventType, c.area));
    // QTest frees the returned text with delete[], which is why it is copied with qstrdup. The
    // buffer behind qPrintable is gone at the end of this statement.
    return qstrdup(qPrintable(parts.join(QStringLiteral(", "))));
}
} // namespace QTest

// Runs SearchProfileList against a database that is set up anew for each test and each data row.
// Most tests fill it through build() and the site's helpers, take a list from newList(), and check
// what the list offers, holds or has stored. Nothing carries over from one row to the next except
// through init() and cleanup().
class tst_SearchProfileList : public QObject
{
    Q_OBJECT

private:
    // Both members are filled by StartSearchSite in init() and handed to FinishSearchSite in
    // cleanup(), so they can be used only inside a test.
    std::unique_ptr<SearchSite> site;
    ScriptedPrompt *prompt = nullptr;

    // Places 12 and 20 of their own; 30 and 31 are offices in North, 32 an office in South.
    void build()
    {
        // The areas keep the steps apart. 12 and 20 lie in West, so no North or South step can
        // offer them. North has two offices, so a step can move on to its second location when the
        // first is taken. 32 is what remains when a search goes on to South.
        site->place(12, QStringLiteral("Own 12"), QStringLiteral("West"), QStringLiteral("Office"));
        site->place(20, QStringLiteral("Corner 20"), QStringLiteral("West"), QStringLiteral("Desk"));
        site->place(30, QStringLiteral("North 30"), QStringLiteral("North"), QStringLiteral("Office"));
        site->place(31, QStringLiteral("North 31"), QStringLiteral("North"), QStringLiteral("Office"));
        site->place(32, QStringLiteral("South 32"), QStringLiteral("South"), QStringLiteral("Office"));
    }
    // Each call gives an independent list for 9:00 to 17:00 on the day the reservations use. Tests
    // that reload a profile take a second list from here, so that what they see can only have come
    // from the database.
    std::unique_ptr<SearchProfileList> newList()
    {
        auto list = std::make_unique<SearchProfileList>(*site->db);
        list->setReferenceLists(&site->lists());
        list->setSearchStart(At(2026, 3, 3, 9, 0));
        list->setSearchEnd(At(2026, 3, 3, 17, 0));
        return list;
    }
    // Midnight to midnight covers the whole search period, so the asset is taken however the
    // search trims the ends of that period.
    void takeAllDay(int asset) { site->reservation(asset, At(2026, 3, 3, 0, 0), At(2026, 3, 4, 0, 0)); }

private slots:
    void init() { QVERIFY(StartSearchSite(site, prompt)); }
    // Problems found while closing the site fail the test that has just run, with their text in
    // the report.
    void cleanup()
    {
        const QString problems = FinishSearchSite(site, prompt);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A person's own location first, then each step of their profile in priority order,
    // then nothing.
    void personSearchOrder_data()
    {
        // Each row takes one more location than the row before, which moves the offer one place
        // along the order 12, 20, 30, 31. In the last row South 32 is still free, but no step
        // reaches it, so the answer is 0.
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("offered");
        QTest::newRow("own location free") << QList<int>{} << 12;
        QTest::newRow("own taken") << QList<int>{12} << 20;
        QTest::newRow("own and step 1 taken") << QList<int>{12, 20} << 30;
        QTest::newRow("first of the area taken") << QList<int>{12, 20, 30} << 31;
        QTest::newRow("all taken") << QList<int>{12, 20, 30, 31} << 0;
    }
    void personSearchOrder()
    {
        QFETCH(QList<int>, taken);
        QFETCH(int, offered);
        build();
        // The person also has a space type and an area of their own. The comparison of criteria
        // below shows that these add no step once a profile is named.
        site->seeker(QStringLiteral("Smith"), QStringLiteral("Jo"), 12, QStringLiteral("P"), QStringLiteral("Desk"),
                     {QStringLiteral("South")});
        // Stored out of order: the priority decides.
        site->step(QStringLiteral("P"), 2, 0, QStringLiteral("Office"), QStringLiteral("North"));
        // The "." stands in the area column of a step that names a location. It comes back
        // unchanged in the criterion and does not stop asset 20 from being offered.
        site->step(QStringLiteral("P"), 1, 20, QString(), QStringLiteral("."));
        for (int asset : taken)
            takeAllDay(asset);

        auto list = newList();
        QVERIFY(list->ReadFromPerson(QStringLiteral("Smith"), QStringLiteral("Jo")));
        QCOMPARE(list->ProfileName(), QStringLiteral("P"));
        QCOMPARE(criteria(*list), (QList<Criterion>{{12, {}, {}}, {20, {}, QStringLiteral(".")}, {0, QStringLiteral("Office"), QStringLiteral("North")}}));
        QCOMPARE(Found(list->exSearch()), offered);
        // The combo has one text per step in search order: the location's name for a step with an
        // asset, and "Any ... in ..." for a step with a space type and area.
        QCOMPARE(list->FillCombo(), (QStringList{QStringLiteral("Own 12"), QStringLiteral("Corner 20"),
                                                 QStringLiteral("Any Office in North")}));
    }

    // Without a profile the person's space type in each of their areas makes the "Areas"
    // profile, after their own location.
    void areasProfile_data()
    {
        // Both rows expect North before South, the order in which the person's areas are given.
        // The own location only adds a step in front.
        QTest::addColumn<int>("asset");
        QTest::addColumn<QList<Criterion>>("expected");
        const Criterion north{0, QStringLiteral("Office"), QStringLiteral("North")};
        const Criterion south{0, QStringLiteral("Office"), QStringLiteral("South")};
        QTest::newRow("no own location") << 0 << QList<Criterion>{north, south};
        QTest::newRow("own location") << 12 << QList<Criterion>{{12, {}, {}}, north, south};
    }
    void areasProfile()
    {
        QFETCH(int, asset);
        QFETCH(QList<Criterion>, expected);
        build();
        // Three areas are given but the middle one is empty. It must be skipped, so two area steps
        // are expected and not three.
        site->seeker(QStringLiteral("Lee"), QStringLiteral("Al"), asset, QString(), QStringLiteral("Office"),
                     {QStringLiteral("North"), QString(), QStringLiteral("South")});
        auto list = newList();
        // The name is given in different letter case from the stored one, and the person must
        // still be found.
        QVERIFY(list->ReadFromPerson(QStringLiteral("lee"), QStringLiteral("AL")));
        QCOMPARE(list->ProfileName(), QStringLiteral("Areas"));
        QCOMPARE(criteria(*list), expected);
        // With 12 and both North offices taken, the search has to pass over every earlier step and
        // reach South, so both rows end at 32.
        takeAllDay(12);
        takeAllDay(30);
        takeAllDay(31);
        QCOMPARE(Found(list->exSearch()), 32);
    }

    // A person with neither a profile nor a space type and areas gets at most the step for their
    // own location. Someone with no wishes, and someone who is not stored at all, both read
    // successfully and leave the list empty. Searching an empty list gives 0, which is an answer
    // and not a failure.
    void ownLocationOnlyOrNothing()
    {
        build();
        site->seeker(QStringLiteral("Own"), QStringLiteral("Only"), 12, QString(), QString());
        site->seeker(QStringLiteral("No"), QStringLiteral("Wishes"), 0, QString(), QString());
        auto list = newList();
        // Set beforehand so the test can tell that reading a person without a profile leaves the
        // name alone, and neither clears it nor turns it into "Areas".
        list->setProfileName(QStringLiteral("Kept"));
        QVERIFY(list->ReadFromPerson(QStringLiteral("Own"), QStringLiteral("Only")));
        QCOMPARE(criteria(*list), (QList<Criterion>{{12, {}, {}}}));
        QCOMPARE(list->ProfileName(), QStringLiteral("Kept"));

        auto empty = newList();
        QVERIFY(empty->ReadFromPerson(QStringLiteral("No"), QStringLiteral("Wishes")));
        QCOMPARE(empty->Count(), 0);
        QCOMPARE(Found(empty->exSearch()), 0);
        QVERIFY(empty->ReadFromPerson(QStringLiteral("Nobody"), QStringLiteral("Here")));
        QCOMPARE(empty->Count(), 0);
    }

    // The reservation being changed does not keep the person from their own location.
    void searchLeavesOutTheChangedReservation()
    {
        build();
        site->seeker(QStringLiteral("Smith"), QStringLiteral("Jo"), 12, QString(), QString());
        // The reservation runs from 8:00 to 10:00 and overlaps the search period by an hour,
        // enough to take location 12. Only passing its number to exSearch leaves it out of the
        // conflict check.
        const int own = site->reservation(12, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 10, 0));
        auto list = newList();
        list->ReadFromPerson(QStringLiteral("Smith"), QStringLiteral("Jo"));
        QCOMPARE(Found(list->exSearch()), 0);
        QCOMPARE(Found(list->exSearch(own)), 12);
    }

    // A search that cannot run must not look like one that found nothing: 0 means nothing is free,
    // while a failed result carries a reason. The step names no asset, so that the search depends
    // on the query deleted here.
    void failedSearchSaysSo()
    {
        build();
        site->run(QStringLiteral("DELETE FROM SavedQueries WHERE Name = 'Available'"));
        auto list = newList();
        list->AddProfile(0, QStringLiteral("Office"), QStringLiteral("North"));
        const Result<int> offered = list->exSearch();
        QVERIFY(offered.isFailed());
        QVERIFY(!offered.reason().isEmpty());
    }

    // The phones are stored as "Guest Extension" while the step says "Guest", so a match needs the
    // appended text: "Guest" + " Extension". That text is set after the first step was added and
    // must still count for it. Phone 40 is reserved from 10:00 to 11:00, inside the period, which
    // leaves 41.
    void equipmentSearch()
    {
        build();
        site->place(40, QStringLiteral("Phone 40"), QStringLiteral("North"), QStringLiteral("Guest Extension"), false);
        site->place(41, QStringLiteral("Phone 41"), QStringLiteral("North"), QStringLiteral("Guest Extension"), false);
        site->reservation(40, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 11, 0));
        auto list = newList();
        list->AddProfile(0, QStringLiteral("Guest"), QStringLiteral("North"));
        list->SetEventAppend(QStringLiteral(" Extension"));
        list->AddProfile(0, QString(), QStringLiteral("North"));
        // A step without a space type stays without one. The appended text alone must not become
        // its type.
        QCOMPARE(list->Item(2).EventType(), QString());
        QCOMPARE(Found(list->EquipSearch(-1)), 41);
    }

    // AddProfile answers whether the step was added. Steps are compared without regard to letter
    // case, so OFFICE in north repeats Office in North. Asset -1, the number for an unknown
    // location, is turned down as well, which leaves two steps from five calls.
    void addProfileDropsDuplicates()
    {
        auto list = newList();
        QVERIFY(list->AddProfile(12, QString(), QString()));
        QVERIFY(!list->AddProfile(12, QString(), QString()));
        QVERIFY(list->AddProfile(0, QStringLiteral("Office"), QStringLiteral("North")));
        QVERIFY(!list->AddProfile(0, QStringLiteral("OFFICE"), QStringLiteral("north")));
        QVERIFY(!list->AddProfile(-1, QString(), QString()));
        QCOMPARE(list->Count(), 2);
    }

    // Saving keeps the order as priorities and stores "." for an empty area; reloading
    // gives the same steps, with the "." kept.
    void saveAndReload()
    {
        build();
        // This row has to disappear, because saving replaces all steps of the named profile. The
        // row of "Other" below must survive it.
        site->step(QStringLiteral("P"), 1, 31, QString(), QStringLiteral("Old"));
        site->step(QStringLiteral("Other"), 1, 30, QString(), QStringLiteral("Kept"));
        auto list = newList();
        list->setProfileName(QStringLiteral("P"));
        list->AddProfile(20, QString(), QString());
        list->AddProfile(0, QStringLiteral("Office"), QStringLiteral("North"));
        // InsertProfile changes the position it is given, so it needs a variable. Inserting after
        // step 2 puts the empty step third.
        int at = 2;
        list->InsertProfile(at, true);
        QVERIFY(list->Save());

        // The space type is read as an IS NULL flag, which tells a stored Null from an empty text.
        const DbRows rows = site->rows(QStringLiteral(
            "SELECT Priority, AssetID, EventType IS NULL AS noType, Area FROM SearchProfile "
            "WHERE SearchProfile = 'P' ORDER BY Priority"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].integer(QStringLiteral("AssetID")), 20);
        QCOMPARE(rows[0].text(QStringLiteral("Area")), QStringLiteral("."));
        QCOMPARE(rows[1].integer(QStringLiteral("Priority")), 2);
        QCOMPARE(rows[1].integer(QStringLiteral("AssetID")), 0);
        QCOMPARE(rows[1].text(QStringLiteral("Area")), QStringLiteral("North"));
        QCOMPARE(rows[2].integer(QStringLiteral("Priority")), 3);
        QCOMPARE(rows[2].integer(QStringLiteral("AssetID")), 0);
        QVERIFY(rows[2].flag(QStringLiteral("noType")));
        QCOMPARE(rows[2].text(QStringLiteral("Area")), QStringLiteral("."));
        QCOMPARE(site->count(QStringLiteral("SearchProfile = 'Other'"), {}, QStringLiteral("SearchProfile")), 1);

        auto reloaded = newList();
        // The name is given in lower case to show that a profile is found whatever the case of its
        // letters.
        reloaded->setProfileName(QStringLiteral("p"));
        QVERIFY(reloaded->LoadSearch());
        QCOMPARE(criteria(*reloaded), (QList<Criterion>{{20, {}, QStringLiteral(".")},
                                                        {0, QStringLiteral("Office"), QStringLiteral("North")},
                                                        {0, {}, QStringLiteral(".")}}));
    }

    // The save is whole: a failing row leaves the stored profile as it was.
    void failedSaveChangesNothing()
    {
        site->step(QStringLiteral("P"), 1, 31, QString(), QStringLiteral("Old"));
        // The first new row goes in and the second is refused. In SQLite, RAISE(ABORT) undoes only
        // the statement that failed, so removing the old row and inserting the first new one are
        // undone only if Save rolls back its whole transaction.
        site->run(QStringLiteral("CREATE TEMP TRIGGER refuseSecond BEFORE INSERT ON main.SearchProfile "
                                 "WHEN NEW.Priority = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        auto list = newList();
        list->setProfileName(QStringLiteral("P"));
        list->AddProfile(20, QString(), QString());
        list->AddProfile(30, QString(), QString());
        const Outcome saved = list->Save();
        QVERIFY(saved.isFailed());
        QVERIFY(!saved.reason().isEmpty());
        // One row with asset 31 means the old profile is back. Without the rollback the old row
        // would be gone and asset 20 would stand in its place.
        const DbRows rows = site->rows(QStringLiteral("SELECT AssetID, Area FROM SearchProfile WHERE SearchProfile = 'P'"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].integer(QStringLiteral("AssetID")), 31);
    }

    // Loading with no profile name succeeds and drops the steps that were there, so old steps
    // cannot pass for the loaded profile.
    void loadWithoutNameEmptiesTheList()
    {
        auto list = newList();
        list->AddProfile(20, QString(), QString());
        QVERIFY(list->LoadSearch());
        QCOMPARE(list->Count(), 0);
    }

    // Inserting brings the position into the list and puts an empty step before or after it.
    void insertProfile_data()
    {
        // "result" is the position after it was brought into the list, and "emptyAt" is where the
        // new step ends up: the same number when inserting before, one more when inserting after.
        // With three steps and position 5, the position becomes 3. Inserting before makes the
        // empty step third and moves the old third to 4, while inserting after makes it fourth.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("after");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("emptyAt");
        QTest::newRow("empty list") << 0 << 4 << false << 1 << 1;
        QTest::newRow("before the first") << 3 << 1 << false << 1 << 1;
        QTest::newRow("below the first") << 3 << 0 << false << 1 << 1;
        QTest::newRow("after the last") << 3 << 3 << true << 3 << 4;
        QTest::newRow("beyond the end, before") << 3 << 5 << false << 3 << 3;
        QTest::newRow("beyond the end, after") << 3 << 5 << true << 3 << 4;
        QTest::newRow("after the middle") << 3 << 2 << true << 2 << 3;
    }
    void insertProfile()
    {
        QFETCH(int, count);
        QFETCH(int, at);
        QFETCH(bool, after);
        QFETCH(int, result);
        QFETCH(int, emptyAt);
        auto list = newList();
        for (int i = 1; i <= count; ++i)
            list->AddProfile(100 + i, QString(), QString());
        int index = at;
        QCOMPARE(list->InsertProfile(index, after), result);
        // The caller's variable must end up equal to the returned position. The inner qMax(count,
        // 1) covers the empty list: position 4 with no steps gives qMin(4, 1) = 1.
        QCOMPARE(index, qMax(1, qMin(at, qMax(count, 1))));
        QCOMPARE(list->Count(), count + 1);
        QCOMPARE(list->Item(emptyAt).Asset(), 0);
        // The old steps are numbered from 101, so counting upwards while skipping the empty one
        // proves that none was lost, overwritten or reordered.
        int expected = 101;
        for (int i = 1; i <= list->Count(); ++i) {
            if (i != emptyAt)
                QCOMPARE(list->Item(i).Asset(), expected++);
        }
        // Two inserted steps never collide.
        int again = 1;
        // The second empty step equals the first, which AddProfile would drop as a duplicate.
        // InsertProfile has to add it all the same.
        list->InsertProfile(again);
        QCOMPARE(list->Count(), count + 2);
    }

    void deleteProfile_data()
    {
        // "next" is the step to show after the deletion: the one that moved into the gap, or the
        // new last one if the end was removed. Deleting 2 of 3 gives 2, and deleting 3 of 3 gives
        // 2 as well. The only step of a list cannot be deleted.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("next"); // 0: nothing removed
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("only step") << 1 << 1 << 0 << QList<int>{101};
        QTest::newRow("last of three") << 3 << 3 << 2 << QList<int>{101, 102};
        QTest::newRow("middle of three") << 3 << 2 << 2 << QList<int>{101, 103};
        QTest::newRow("first of three") << 3 << 1 << 1 << QList<int>{102, 103};
        QTest::newRow("not a step") << 3 << 4 << 0 << QList<int>{101, 102, 103};
    }
    void deleteProfile()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, next);
        QFETCH(QList<int>, left);
        auto list = newList();
        for (int i = 1; i <= count; ++i)
            list->AddProfile(100 + i, QString(), QString());
        const std::optional<int> result = list->DeleteProfile(index);
        // An empty result means nothing was removed. It is turned into 0 for the comparison, which
        // is free for this use because positions start at 1.
        QCOMPARE(result.value_or(0), next);
        QList<int> assets;
        for (int i = 1; i <= list->Count(); ++i)
            assets.append(list->Item(i).Asset());
        QCOMPARE(assets, left);
    }

    // The editor's view of a step, and the step read back from it.
    void fillAndReadForm()
    {
        build();
        auto list = newList();
        // Showing a step of an empty list first creates an empty one, so the editor has something
        // to edit. This step stays first, and the two added below become 2 and 3.
        SearchProfileList::Step step = list->FillForm(3);
        QCOMPARE(list->Count(), 1);
        QVERIFY(step.spaceTypeArea && !step.singleLocation);
        QVERIFY(step.asset.isEmpty() && step.eventType.isEmpty() && step.area.isEmpty());

        list->AddProfile(20, QString(), QString());
        list->AddProfile(0, QStringLiteral("Office"), QStringLiteral("North"));
        step = list->FillForm(2);
        QVERIFY(step.singleLocation && !step.spaceTypeArea);
        QCOMPARE(step.asset, QStringLiteral("Corner 20"));
        step = list->FillForm(9); // shown as the last, without changing the caller's step
        QCOMPARE(step.eventType, QStringLiteral("Office"));
        QCOMPARE(step.area, QStringLiteral("North"));

        SearchProfileList::Step edited;
        edited.singleLocation = true;
        edited.asset = QStringLiteral("north 31");
        // The typed name is looked up without regard to letter case and stored as asset 31. The
        // step's former Office and North must be cleared, because it now names a single location.
        QVERIFY(list->ReadForm(3, edited));
        QCOMPARE(criteria(*list).at(2), (Criterion{31, {}, {}}));

        // Resets the option and the asset name from the edit above, so that only the space type
        // and area option is chosen.
        edited = {};
        edited.spaceTypeArea = true;
        edited.eventType = QStringLiteral("Desk");
        edited.area = QStringLiteral("Nowhere"); // typed texts are stored as they are
        QVERIFY(list->ReadForm(2, edited));
        // Step 2 held asset 20. Storing a space type and area must set the asset back to 0, or the
        // step would still name that location.
        QCOMPARE(criteria(*list).at(1), (Criterion{0, QStringLiteral("Desk"), QStringLiteral("Nowhere")}));

        QVERIFY(list->ReadForm(7, edited)); // not a step: nothing happens
        QVERIFY(list->ReadForm(1, {}));     // neither option: nothing stored
        QCOMPARE(list->Count(), 3);
        QCOMPARE(list->Item(1).Asset(), 0);
    }

    // An unknown location name is refused with the lookup's message; the step keeps what
    // it held and is never saved with asset -1.
    void unknownLocationIsRefused()
    {
        build();
        auto list = newList();
        list->setProfileName(QStringLiteral("P"));
        list->AddProfile(20, QString(), QString());
        SearchProfileList::Step edited;
        edited.singleLocation = true;
        edited.asset = QStringLiteral("Nowhere 99");
        // The message has to be announced before the call that brings it up, together with the
        // answer it will get.
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Could not find asset with nameNowhere 99"));
        QVERIFY(list->ReadForm(1, edited).isRefused());
        QCOMPARE(list->Item(1).Asset(), 20);
        // Saving after the refusal shows that the step can still be stored, with asset 20 and not
        // the -1 of a failed lookup.
        QVERIFY(list->Save());
        QCOMPARE(site->count(QStringLiteral("AssetID < 0"), {}, QStringLiteral("SearchProfile")), 0);
    }

    // A step without an area or a space type (Null once stored, or never set) still offers
    // the location of the reservation being changed, as a step with empty texts does.
    void ownLocationOfAStepWithoutAValue_data()
    {
        // The two rows reach a missing value by different ways: a space type that was stored as
        // Null and read back, and texts that were never set. A missing value means "any", so area
        // North alone lists both its offices, and a step with nothing set lists all five places.
        QTest::addColumn<bool>("roundTrip");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("saved and loaded, area only")
            << true << QStringLiteral("North") << QStringList{QStringLiteral("North 30"), QStringLiteral("North 31")};
        QTest::newRow("inserted, nothing set")
            << false << QString()
            << QStringList{QStringLiteral("Own 12"), QStringLiteral("Corner 20"), QStringLiteral("North 30"),
                           QStringLiteral("North 31"), QStringLiteral("South 32")};
    }
    void ownLocationOfAStepWithoutAValue()
    {
        QFETCH(bool, roundTrip);
        QFETCH(QString, area);
        QFETCH(QStringList, expected);
        build();
        const int changed = site->reservation(30, At(2026, 3, 3, 0, 0), At(2026, 3, 4, 0, 0));
        auto list = newList();
        list->setProfileName(QStringLiteral("P"));
        int at = 1;
        list->InsertProfile(at);
        // Item gives access to the step in the list itself, so the area set here is what Save and
        // the search then use.
        list->Item(1).setArea(area);
        if (roundTrip) {
            QVERIFY(list->Save());
            // A fresh list makes sure the step comes from the database and not from memory.
            list = newList();
            list->setProfileName(QStringLiteral("P"));
            QVERIFY(list->LoadSearch());
            QCOMPARE(list->Count(), 1);
            // Makes sure the row really tests a Null, since a comparison with an empty text would
            // pass for both.
            QVERIFY(list->Item(1).EventType().isNull());
        }
        // Location 30 is reserved all day by the changed reservation. It must come back in its
        // normal place in the order, not at the end.
        QCOMPARE(Found(list->FillAvailableList(1, changed)), expected);
        // Without the reservation being changed its location stays taken.
        expected.removeOne(QStringLiteral("North 30"));
        QCOMPARE(Found(list->FillAvailableList(1)), expected);
    }

    // The list has one step, so positions 0 and 2 are just outside it at either end. Both are
    // refused, whereas FillForm shows the last step for a position that is too high.
    void fillAvailableListOfOneStep()
    {
        build();
        auto list = newList();
        list->AddProfile(0, QStringLiteral("Office"), QStringLiteral("North"));
        QVERIFY(list->FillAvailableList(0).isRefused());
        QVERIFY(list->FillAvailableList(2).isRefused());
        takeAllDay(30);
        QCOMPARE(Found(list->FillAvailableList(1)), QStringList{QStringLiteral("North 31")});
    }
};

// The tests need no windows, so the program runs without a GUI application object. The moc file
// has to be included after the class, because Q_OBJECT is used here in a .cpp file and the
// generated code needs the full definition.
QTEST_GUILESS_MAIN(tst_SearchProfileList)
#include "tst_searchprofilelist.moc"
