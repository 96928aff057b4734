// What wherabout's main window decides, driven without the window: the tabs and their lists,
// the entry a pick finds in each list, the buttons that apply to it, and the captions and
// places each toolbar command gives.

#include "LocatorWindowModel.h"

#include <QTest>

using Locator::LocatorWindowModel;
using Command = LocatorWindowModel::Command;

// The test tables hold their cells by meta type, so `addColumn<Command>()` and `QFETCH(Command,
// ...)` need the enum declared. The macro has to stand at namespace scope, ahead of the class that
// uses it.
Q_DECLARE_METATYPE(Command)

class tst_LocatorWindowModel : public QObject
{
    Q_OBJECT

private:
    // A small site: two locations and a shared room, a piece of equipment, a conference and
    // three persons (Ann in her office with Bo as assistant and a file cabinet; Bo in the
    // board room; Cy out, with no office and Ann as assistant).
    LocatorModel site;

    // Makes an entry with neither position, storage, phones nor other data; callers add what a
    // test needs. Numbers are narrowed to qint16 without a check, so asset numbers here must stay
    // within 32767.
    static LocatorModel::Item entry(const QString &name, int asset, int listNumber, int image)
    {
        auto item = std::make_shared<LocatorItem>();
        item->Name = name;
        item->Asset = qint16(asset);
        item->ListNumber = qint16(listNumber);
        item->ListImage = qint16(image);
        return item;
    }
    // Level 1 and Y 500 are the same for each location, so X alone tells in a result which one was
    // marked. The key is the asset number, as "<256>", which lets two locations share a name.
    void addLocation(const QString &name, int asset, int image, int x)
    {
        LocatorModel::Item location = entry(name, asset, LocatorList::Locations, image);
        location->setPosition(name, 1, qint16(x), 500);
        site.colpAssets.add(LocatorModel::assetKey(asset), location);
    }
    // The name is the key, and `secretary` is such a key too, naming another person of the site.
    // Nothing derives the letter or the image from the name and asset: the caller has to keep them
    // in agreement.
    void addPerson(const QString &name, int asset, int letter, int image, const QString &secretary)
    {
        LocatorModel::Item person = entry(name, asset, letter, image);
        person->Secretary = secretary;
        site.colPersons.add(name, person);
    }

private slots:
    // Qt Test calls this before each data row as well as each plain test, so no row sees what
    // another did to the site.
    void init()
    {
        // Starts from empty collections; otherwise the second row would add entries under keys
        // that are already taken.
        site = LocatorModel();
        addLocation("Board", 256, LocatorItem::Conference, 100);
        addLocation("Desk 258", 258, LocatorItem::PersonIn, 750);
        // Two locations of one name: the first stands for both.
        addLocation("Annex", 300, LocatorItem::PersonIn, 200);
        // Stored beside the first Annex because "<301>" and "<300>" differ; only a listing or
        // search by name has to choose between them.
        addLocation("Annex", 301, LocatorItem::PersonIn, 300);
        // One object goes under the same key into both collections, as a rebuild from the database
        // does it. `addLocation` would not do, since it numbers the entry for the locations list.
        LocatorModel::Item cart = entry("Cart", 9, LocatorList::Equipment, LocatorItem::Equipment);
        cart->setPosition("Cart", 2, 40, 60);
        site.colpAssets.add(LocatorModel::assetKey(9), cart);
        site.colEquipment.add(LocatorModel::assetKey(9), cart);
        // The conference has no position of its own. Its asset 256 leads to Board, which supplies
        // the second caption line and the place marked at X 100.
        site.colConferences.add("Review", entry("Review", 256, LocatorList::Locations, LocatorItem::Conference));

        // Each assistant sits in another room than the person: Ann (258) has Bo (256), and Cy
        // (none) has Ann (258). A command that marked the wrong one's room would show in the X.
        addPerson("Adams, Ann", 258, 1, LocatorItem::PersonIn, "Berg, Bo");
        // `find` gives a pointer to the shared pointer, hence two dereferences. The reference
        // stays good while more persons are added, since the entry itself lives on the heap.
        LocatorItem &ann = **site.colPersons.find("Adams, Ann");
        ann.setStorage("Cab 1", 1, 5, 6);
        ann.AddPhone("Extension", "4100");
        ann.AddOther("Department", "Sales");
        addPerson("Berg, Bo", 256, 2, LocatorItem::PersonIn, QString());
        // Asset 0 means no office; no location of the site is keyed "<0>".
        addPerson("Cole, Cy", 0, 3, LocatorItem::PersonOut, "Adams, Ann");
    }

    // `tabs()` is static and needs no site. The count is 3 pictures, 26 letters and 2 for In and
    // Out, so a letter's tab is 3 plus its offset from A: Z is 3 + 25 = 28.
    void tabsNameEachListOnce()
    {
        const QList<LocatorWindowModel::Tab> tabs = LocatorWindowModel::tabs();
        QCOMPARE(tabs.size(), 31);
        // The pictures first, then the letters, then In and Out.
        QCOMPARE(tabs.at(0).list, int(LocatorList::Conferences));
        QCOMPARE(tabs.at(0).tip, QStringLiteral("Conferences"));
        QVERIFY(tabs.at(0).caption.isEmpty());
        QCOMPARE(tabs.at(1).list, int(LocatorList::Locations));
        QCOMPARE(tabs.at(2).list, int(LocatorList::Equipment));
        QCOMPARE(tabs.at(2).tip, QStringLiteral("Equipment"));
        QCOMPARE(tabs.at(3).caption, QStringLiteral("A"));
        QCOMPARE(tabs.at(3).list, int(LocatorList::FirstLetter));
        QCOMPARE(tabs.at(3).tip, QStringLiteral("Last Names Starting with A"));
        QCOMPARE(tabs.at(28).caption, QStringLiteral("Z"));
        QCOMPARE(tabs.at(28).list, int(LocatorList::LastLetter));
        QCOMPARE(tabs.at(28).tip, QStringLiteral("Last Names starting with Z"));
        QCOMPARE(tabs.at(29).caption, QStringLiteral("In"));
        QCOMPARE(tabs.at(29).list, int(LocatorList::PersonsIn));
        QCOMPARE(tabs.at(30).caption, QStringLiteral("Out"));
        QCOMPARE(tabs.at(30).tip, QStringLiteral("All Persons Who are Out"));
        // The set drops repeats: if two of the 31 tabs named one list, 30 numbers would be left.
        QSet<int> lists;
        for (const LocatorWindowModel::Tab &tab : tabs)
            lists.insert(tab.list);
        QCOMPARE(lists.size(), 31);
    }

    void listsShowTheirEntries_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a letter") << 1 << QStringList{"Adams, Ann"};
        // List 26 is the letter Z, which nobody here has: an empty list is the answer, not a
        // failure.
        QTest::newRow("a letter without persons") << 26 << QStringList{};
        QTest::newRow("persons in") << int(LocatorList::PersonsIn) << QStringList{"Adams, Ann", "Berg, Bo"};
        QTest::newRow("persons out") << int(LocatorList::PersonsOut) << QStringList{"Cole, Cy"};
        QTest::newRow("conferences") << int(LocatorList::Conferences) << QStringList{"Review"};
        // Five assets give four names, because the second Annex is passed over. They come in the
        // order they were added, and equipment counts among the locations.
        QTest::newRow("locations, one name once") << int(LocatorList::Locations) << QStringList{"Board", "Desk 258", "Annex", "Cart"};
        QTest::newRow("equipment") << int(LocatorList::Equipment) << QStringList{"Cart"};
    }
    void listsShowTheirEntries()
    {
        QFETCH(int, list);
        QFETCH(QStringList, names);
        // `listed` takes the list as an argument, so neither `setList` nor a pick is needed first.
        const LocatorWindowModel view(site);
        QStringList shown;
        for (const LocatorModel::Item &item : view.listed(list))
            shown.append(item->Name);
        QCOMPARE(shown, names);
    }

    // The -1 has to be apart from 0, since 0 is a proper result: Cole is found, but has no office.
    void pickFindsTheEntryOfItsList_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("asset"); // of the entry found; -1 for none
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<bool>("persons");
        QTest::newRow("a person with an office") << 1 << "Adams, Ann" << 258 << "Adams, Ann"
                                                 << "Desk 258" << true;
        // Person keys ignore letter case, and the caption shows the stored name rather than the
        // one typed.
        QTest::newRow("a person by a key of other case") << 1 << "adams, ann" << 258 << "Adams, Ann"
                                                         << "Desk 258" << true;
        // A letter narrows what is listed, not what is searched: list 2 is for B, yet Adams is
        // found.
        QTest::newRow("a person of another letter") << 2 << "Adams, Ann" << 258 << "Adams, Ann"
                                                    << "Desk 258" << true;
        QTest::newRow("a person with no office") << 3 << "Cole, Cy" << 0 << "Cole, Cy"
                                                 << "No Assigned Office" << true;
        QTest::newRow("a person who is in") << int(LocatorList::PersonsIn) << "Berg, Bo" << 256 << "Berg, Bo"
                                            << "Board" << true;
        QTest::newRow("a person who is out") << int(LocatorList::PersonsOut) << "Cole, Cy" << 0 << "Cole, Cy"
                                             << "No Assigned Office" << true;
        QTest::newRow("a conference") << int(LocatorList::Conferences) << "Review" << 256 << "Review"
                                      << "Board" << false;
        // Both lines are the location's own name, so only the asset, 300 and not 301, proves which
        // Annex was taken.
        QTest::newRow("a location, the first of its name") << int(LocatorList::Locations) << "Annex" << 300 << "Annex"
                                                           << "Annex" << false;
        QTest::newRow("a location's name counts case") << int(LocatorList::Locations) << "annex" << -1 << ""
                                                       << "" << false;
        QTest::newRow("equipment") << int(LocatorList::Equipment) << "Cart" << 9 << "Cart"
                                   << "Cart" << false;
        // The current list decides which collection is searched; a name known elsewhere in the
        // site does not count.
        QTest::newRow("a person among the conferences") << int(LocatorList::Conferences) << "Adams, Ann" << -1 << ""
                                                        << "" << false;
        QTest::newRow("a location among the equipment") << int(LocatorList::Equipment) << "Board" << -1 << ""
                                                        << "" << false;
    }
    void pickFindsTheEntryOfItsList()
    {
        QFETCH(int, list);
        QFETCH(QString, name);
        QFETCH(int, asset);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(bool, persons);
        LocatorWindowModel view(site);
        // Must come before the pick, which searches by the list set here.
        view.setList(list);
        QCOMPARE(view.showsPersons(), persons);
        // False for an unknown name holds only in a view that has picked nothing yet, so each row
        // makes its own view; with an entry already held, `pick` returns true.
        QCOMPARE(view.pick(name), asset >= 0);
        if (asset < 0) {
            QVERIFY(!view.current());
            return;
        }
        // QCOMPARE wants both sides of one type, so the qint16 is widened.
        QCOMPARE(int(view.current()->Asset), asset);
        QCOMPARE(view.strLabel1, line1);
        QCOMPARE(view.strLabel2, line2);
        QCOMPARE(view.caption(), line1 + '\n' + line2);
    }

    // Changing the list does not drop the current entry, and neither does a pick that finds
    // nothing. The result of `pick` therefore tells that there is an entry, not that the name was
    // found.
    void anUnknownNameKeepsTheEntryBefore()
    {
        LocatorWindowModel view(site);
        view.setList(1);
        QVERIFY(view.pick("Adams, Ann"));
        view.setList(int(LocatorList::Conferences));
        QVERIFY(view.pick("Nobody"));
        QCOMPARE(view.current()->Name, QStringLiteral("Adams, Ann"));
        // The captions are written again for the entry kept, as in a list of no persons.
        view.strLabel2 = "stale";
        QVERIFY(view.pick("Nobody"));
        // Found again through Ann's asset 258, although the list is now that of the conferences.
        QCOMPARE(view.strLabel2, QStringLiteral("Desk 258"));
    }

    void buttonsApplyToWhatTheEntryHas()
    {
        LocatorWindowModel view(site);
        // Asking before the first pick is allowed and gives no button.
        QVERIFY(!view.applies().office); // nothing picked
        view.setList(1);
        view.pick("Adams, Ann");
        LocatorWindowModel::Applies applies = view.applies();
        // Each flag rests on one thing `init` gave Ann: asset 258, the secretary, the cabinet, the
        // extension and the department.
        QVERIFY(applies.office && applies.assistant && applies.storage && applies.phones && applies.information);
        QCOMPARE(view.office()->Name, QStringLiteral("Desk 258"));
        view.setList(3);
        view.pick("Cole, Cy");
        applies = view.applies();
        QVERIFY(!applies.office && !applies.storage && !applies.phones && !applies.information);
        // The assistant depends on the secretary's name alone, so a person without an office can
        // still have one.
        QVERIFY(applies.assistant);
        QVERIFY(!view.office());
    }

    // A place of "-" means that `run` returns nothing, while "" means that it returns a place with
    // an empty name. X is not compared in the "-" rows.
    void commandsWriteCaptionsAndPlaces_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("place"); // "-" for none
        QTest::addColumn<int>("x");
        QTest::newRow("office of a person") << 1 << "Adams, Ann" << Command::Office << "Adams, Ann - Office Location"
                                            << "Desk 258"
                                            << "Desk 258" << 750;
        QTest::newRow("office of a person without one") << 3 << "Cole, Cy" << Command::Office << "Cole, Cy - Office Location"
                                                        << "No Assigned Office"
                                                        << "-" << 0;
        // The caption follows the list as well as the entry: among the persons in, the first line
        // stays the bare name, without "- Office Location".
        QTest::newRow("office of a person who is in") << int(LocatorList::PersonsIn) << "Berg, Bo" << Command::Office << "Berg, Bo"
                                                      << "Board"
                                                      << "Board" << 100;
        QTest::newRow("office of a conference") << int(LocatorList::Conferences) << "Review" << Command::Office << "Review - Room Location"
                                                << "Board"
                                                << "Board" << 100;
        QTest::newRow("office of a location") << int(LocatorList::Locations) << "Desk 258" << Command::Office << "Room Location"
                                              << "Desk 258"
                                              << "Desk 258" << 750;
        QTest::newRow("office of equipment") << int(LocatorList::Equipment) << "Cart" << Command::Office << "Cart"
                                             << "Cart"
                                             << "Cart" << 40;
        // The second line and the place are the assistant's: Bo's Board at 100, not Ann's Desk 258
        // at 750.
        QTest::newRow("assistant of a person") << 1 << "Adams, Ann" << Command::Assistant << "Berg, Bo for Adams, Ann"
                                               << "Board"
                                               << "Board" << 100;
        QTest::newRow("assistant of a person who is in") << int(LocatorList::PersonsIn) << "Adams, Ann" << Command::Assistant << "Berg, Bo for Adams, Ann"
                                                         << "Board"
                                                         << "Board" << 100;
        // Here captions and place part ways: the lines still speak of Cy, while the place marked
        // is the room of his assistant Ann.
        QTest::newRow("assistant of a person who is out") << int(LocatorList::PersonsOut) << "Cole, Cy" << Command::Assistant << "Cole, Cy"
                                                          << "No Assigned Office"
                                                          << "Desk 258" << 750;
        QTest::newRow("assistant of a conference") << int(LocatorList::Conferences) << "Review" << Command::Assistant << "Review"
                                                   << "Board"
                                                   << "-" << 0;
        // The first line changes to "Room Location" even though a location has no assistant and
        // nothing is marked.
        QTest::newRow("assistant of a location") << int(LocatorList::Locations) << "Board" << Command::Assistant << "Room Location"
                                                 << "Board"
                                                 << "-" << 0;
        // Name and X come from `setStorage` in `init`, not from the office.
        QTest::newRow("storage of a person") << 1 << "Adams, Ann" << Command::Storage << "Adams, Ann - Storage Location"
                                             << "Cab 1"
                                             << "Cab 1" << 5;
        // Without storage there is still a place, unnamed and at X 0, where the assistant command
        // gives none.
        QTest::newRow("storage of a conference") << int(LocatorList::Conferences) << "Review" << Command::Storage << "Review - Room Location"
                                                 << "Board"
                                                 << "" << 0;
        QTest::newRow("storage of a location") << int(LocatorList::Locations) << "Board" << Command::Storage << "Room Location"
                                               << "Board"
                                               << "" << 0;
        // Phones and information mark nothing and leave both lines as the pick wrote them.
        QTest::newRow("phones") << 1 << "Adams, Ann" << Command::Phones << "Adams, Ann"
                                << "Desk 258"
                                << "-" << 0;
        QTest::newRow("information") << int(LocatorList::Locations) << "Board" << Command::Information << "Board"
                                     << "Board"
                                     << "-" << 0;
    }
    void commandsWriteCaptionsAndPlaces()
    {
        QFETCH(int, list);
        QFETCH(QString, name);
        QFETCH(Command, command);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(QString, place);
        QFETCH(int, x);
        LocatorWindowModel view(site);
        view.setList(list);
        QVERIFY(view.pick(name));
        // `run` works on the list and entry set above. It writes the captions as a side effect, so
        // they are compared after the call even when it returns no place.
        const std::optional<LocatorWindowModel::Place> marked = view.run(command);
        QCOMPARE(view.strLabel1, line1);
        QCOMPARE(view.strLabel2, line2);
        QCOMPARE(marked.has_value(), place != "-");
        if (marked) {
            QCOMPARE(marked->name, place);
            QCOMPARE(int(marked->position.X), x);
        }
    }

    // Storage is the telling command here: with an entry it yields a place even for a conference
    // or location that has no storage, so an empty result comes from the missing entry.
    void commandsNeedAnEntry()
    {
        LocatorWindowModel view(site);
        QVERIFY(!view.run(Command::Storage));
        QVERIFY(view.strLabel1.isEmpty());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_LocatorWindowModel)
#include "tst_locatorwindowmodel.moc"
