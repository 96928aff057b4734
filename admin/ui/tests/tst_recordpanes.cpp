/*
 * Drives the person, location and organization pages through a frmSelect window, against a
 * database set up anew for each test. Host opens the window on one record and finds its
 * RecordPane; a test then loads the pane, edits widgets found by object name, saves and compares
 * the stored row by SQL. A ScriptedPrompt answers the questions, so an expected message is
 * announced before the step that raises it. PaneWindows catches the calls to other windows, and a
 * second connection to the same data plays another desk.
 */
#include "RecordPane.h"
#include "RecordPaneFactory.h"

#include "DataGrid.h"
#include "Database.h"
#include "EntityWindows.h"
#include "ExInits.h"
#include "FloorLevels.h"
#include "GridModel.h"
#include "LevelPage.h"
#include "ListKind.h"
#include "LocatorSettings.h"
#include "PersonPane.h"
#include "ReferenceLists.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WholeWrite.h"
#include "frmSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// The program's other windows as the panes open them: the map answers with a set position,
// the link editor and the space-type window only record that they were opened.
class PaneWindows : public EntityWindows
{
public:
    // The constructor makes this the instance the panes reach, and the destructor takes it away
    // again, so only one should be alive at a time. Tests declare it before the Host, which means
    // it is destroyed after the window.
    PaneWindows() { EntityWindows::setInstance(this); }
    ~PaneWindows() override { EntityWindows::setInstance(nullptr); }

    QStringList calls;
    int pickX = 0;
    int pickY = 0;

    Result<NewPerson> askNewPerson(const QStringList &) override { return Declined(); }
    Result<NewAsset> askNewAsset(const QStringList &) override { return Declined(); }
    PersonName askRenamePerson(const PersonName &) override { return {}; }
    void openSelectForm(const QString &, const QString &, int, int) override {}
    // Mode, name and number are joined into one entry: mode 2 with "North" and 0 gives
    // "values:2|North|0".
    void editValues(int mode, const QString &keyName, int assetKey) override
    {
        calls.append(QStringLiteral("values:%1|%2|%3").arg(mode).arg(keyName).arg(assetKey));
    }
    void openEventType(const QString &name) override { calls.append(QStringLiteral("eventType:") + name); }
    void openSearchProfile(const QString &) override {}
    void refillMainList(int) override {}
    // The answer is read from pickX and pickY at the time of the call, so a test sets them before
    // the click. Left at 0 and 0 they stand for a map closed without a pick. Both pointers must be
    // valid.
    void pickMapPosition(const QString &picture, int *x, int *y) override
    {
        calls.append(QStringLiteral("map:") + picture);
        *x = pickX;
        *y = pickY;
    }
};

// The administration window of one record, shown as its opener shows it, with its pages.
struct Host
{
    // The pointers below are borrowed from this window. Closing it removes the pane, so pane must
    // not be used after that.
    frmSelect window;
    RecordPane *pane = nullptr;
    QTreeWidget *activity;
    QWidget *pages;

    // The key goes into the window before show(), and the children are looked up after it. Nothing
    // is loaded here: each test calls pane->load() itself and checks the result.
    explicit Host(const SelectRecord::Key &key)
    {
        window.ObjectName = key.name;
        window.ObjectFirstName = key.firstName;
        window.SelectType = key.selectType;
        window.ObjectNumber = key.assetNumber;
        window.show();
        pane = window.findChild<RecordPane *>();
        activity = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        pages = window.findChild<QWidget *>(QStringLiteral("picTabHost"));
    }
    // Chooses the tab of `key`, which shows its page.
    QWidget *showPage(const QString &key)
    {
        auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabData(i).toString() == key)
                tabs->setCurrentIndex(i);
        }
        // Tab and page are matched separately by the same key. An unknown key leaves the current
        // tab alone and returns null.
        for (const RecordPane::Page &page : pane->pages()) {
            if (page.key == key)
                return page.widget;
        }
        return nullptr;
    }
    template<typename T>
    T *find(const QString &name) const
    {
        // The search starts at the page host, so it does not reach widgets elsewhere in the
        // window, such as the activity tree. It returns null when the name or the type does not
        // match.
        return pages->findChild<T *>(name);
    }
};

SelectRecord::Key person(const char *last, const char *first)
{
    // A person is identified by the two names, so the location number is left at 0.
    return {ListKind::FirstLetter, QString::fromLatin1(last), QString::fromLatin1(first), 0};
}

} // namespace

// The record pages of the administration window: what each shows, what a save writes, the
// pick lists and checked names of a person, and the floor levels with the map position.
class tst_RecordPanes : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private:
    std::unique_ptr<TestDataDir> m_site;

    // Valid only between init and cleanup, while the main database is open.
    Database &db() { return *dbMain(); }
    // Returns the first column of the first row. A failed query and an empty result both give an
    // invalid QVariant, which reads as an empty string or as 0.
    QVariant stored(const QString &sql)
    {
        const DbRows rows = db().query(sql).valueOr({});
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    QString rawLevelSetting(const QString &key)
    {
        // The fallback "absent" tells a setting that was never written from one stored as empty.
        return GetSetting(QString::fromLatin1(LocatorKeys::App), QStringLiteral("Levels"), key, QStringLiteral("absent"));
    }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        // Level 7 lies beyond the level list these tests start with; the save test checks that it
        // survives.
        addPerson(db(), {.last = "Adams", .first = "Grace", .organization = "Finance", .area = "North", .phone = "555-0100", .more = {{"StorageLvl", 7}}});
        // This person has no first name, for the test that picks an assistant known by last name
        // alone.
        addPerson(db(), {.last = "Cher", .first = ""});
        // The null LocationLvl lets the level page open with no level selected.
        addAsset(db(), {.id = 1, .name = "Board Room", .more = {{"DefaultExtension", "200"}, {"LocationLvl", QVariant()}}});
        // This room and the next share extension 300, so giving it to Board Room as well raises
        // two warnings.
        addAsset(db(), {.id = 2, .name = "Annex", .more = {{"DefaultExtension", "300"}}});
        addAsset(db(), {.id = 3, .name = "Loft", .more = {{"DefaultExtension", "300"}}});
        addOrganization(db(), QStringLiteral("Finance"));
        addArea(db(), QStringLiteral("North"));
        // One category and one gateway are stored, which is why the tests expect exactly one entry
        // in each of those drop-downs.
        QVERIFY(db().execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        QVERIFY(db().execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID) VALUES ('PBX-A')")));
        // The lists are loaded last so that they include the rows added above.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    void cleanup()
    {
        // The databases are closed before their directory goes, because some platforms refuse to
        // delete a file that is still open.
        CloseAllDatabases();
        m_site.reset();
    }

    void eachKindHasItsPagesInTabOrder_data()
    {
        QTest::addColumn<int>("selectType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        // The keys are listed in the order the tabs must have, since the comparison is between
        // whole lists.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("caption");
        QTest::newRow("person") << int(ListKind::FirstLetter) << "Adams"
                                << "Grace"
                                << QStringList{"Personal Profile", "Personal Misc", "Profile Notes", "Locator"}
                                << "Adams, Grace";
        QTest::newRow("location") << int(ListKind::Locations) << "Board Room"
                                  << ""
                                  << QStringList{"Location Profile", "Location Costs", "Locator", "Location Phones"}
                                  << "Board Room";
        QTest::newRow("organization") << int(ListKind::Organizations) << "Finance"
                                      << ""
                                      << QStringList{"Organization", "Organization Contact"} << "Finance";
    }
    void eachKindHasItsPagesInTabOrder()
    {
        QFETCH(int, selectType);
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QStringList, keys);
        QFETCH(QString, caption);
        // The number is 0 for every row, the location included, so "Board Room" has to be found by
        // its name.
        Host host({selectType, name, first, 0});
        QVERIFY(host.pane);
        QVERIFY(host.pane->load());
        QStringList shown;
        for (const RecordPane::Page &page : host.pane->pages()) {
            shown << page.key;
            // Each page must sit somewhere inside the tab host, not merely exist.
            QVERIFY(host.pages->isAncestorOf(page.widget));
        }
        QCOMPARE(shown, keys);
        QCOMPARE(host.pane->caption(), caption);
        // The closed window keeps no page and no pick list for the next record.
        host.window.close();
        QVERIFY(!host.window.findChild<RecordPane *>());
        // The containers directly under the tab host may stay after closing, but each must have
        // lost its child widgets.
        for (QWidget *container : host.pages->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY(container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        QVERIFY(!host.window.findChild<QListWidget *>(QStringLiteral("List1")));
        // Areas have no record pane, so the factory answers null for them.
        QVERIFY(!RecordPaneFactory::create({ListKind::Areas, QStringLiteral("North"), {}, 0}, host.pages, nullptr));
    }

    void thePersonPagesShowTheRecordPainted()
    {
        Host host(person("Adams", "Grace"));
        QVERIFY(host.pane->load());
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.showPage(QStringLiteral("Personal Profile"));
        auto *phone = host.find<QLineEdit>(QStringLiteral("txtPhone"));
        auto *organization = host.find<QLineEdit>(QStringLiteral("lblOrganization"));
        QCOMPARE(phone->text(), QStringLiteral("555-0100"));
        QCOMPARE(organization->text(), QStringLiteral("Finance"));
        // The label joins last and first name with a comma. With no assistant stored both are
        // empty and only ", " is left.
        QCOMPARE(host.find<QLabel>(QStringLiteral("lblAssistant"))->text(), QStringLiteral(", "));
        for (const char *code : {"lblPersonCode1", "lblPersonCode2", "lblPersonCode3"})
            QVERIFY(host.find<QLabel>(QString::fromLatin1(code)));
        host.window.repaint();
        // The condition is tried again until it holds or time runs out, because painting may
        // finish after repaint() returns. An empty fault text means that the field's text is shown
        // properly.
        QTRY_VERIFY2(ShownTextFault(phone).isEmpty(), qPrintable(ShownTextFault(phone)));
        QTRY_VERIFY2(ShownTextFault(organization).isEmpty(), qPrintable(ShownTextFault(organization)));

        // The notes page: the grid with its category drop-down.
        QWidget *notes = host.showPage(QStringLiteral("Profile Notes"));
        auto *grid = notes->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        QVERIFY(grid && grid->isVisible());
        const int category = grid->model()->columnIndex(QStringLiteral("NoteCategory"));
        // The category cell must accept only names from its drop-down.
        QVERIFY(grid->model()->column(category).limitToList);
        QCOMPARE(grid->model()->column(category).valueItems.size(), 1);
    }

    void aPaneSaveWritesOnlyWhatTheUserChanged()
    {
        Host host(person("Adams", "Grace"));
        QVERIFY(host.pane->load());
        std::unique_ptr<Database> otherDesk = m_site->openMain();
        // The other desk changes Organization after this pane has loaded "Finance". A save that
        // wrote every field would put "Finance" back over "Legal".
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Person SET Organization = 'Legal' WHERE LastName = 'Adams'")));
        host.find<QLineEdit>(QStringLiteral("txtPhone"))->setText(QStringLiteral("555-0142"));
        host.find<QLineEdit>(QStringLiteral("txtExtension"))->setText(QStringLiteral("4711"));
        QVERIFY(host.pane->save());
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("555-0142"));
        QCOMPARE(stored(QStringLiteral("SELECT Extension FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("4711"));
        QCOMPARE(stored(QStringLiteral("SELECT Organization FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("Legal"));
        // A stored level past the end of this desk's level list stays as stored.
        QCOMPARE(stored(QStringLiteral("SELECT StorageLvl FROM Person WHERE LastName = 'Adams'")).toInt(), 7);
        // The extension box keeps what is typed into it to digits.
        ScriptedPrompt prompt;
        auto *extension = host.find<QLineEdit>(QStringLiteral("txtExtension"));
        // The box still holds 4711 from above, and the typed digits would otherwise be added to
        // it.
        extension->clear();
        // Keys are sent one at a time, as a user types them. The digits 4 and 7 are accepted, and
        // the letter is dropped with a single beep.
        QTest::keyClicks(extension, QStringLiteral("47a"));
        QCOMPARE(extension->text(), QStringLiteral("47"));
        QCOMPARE(prompt.beeps(), 1);
    }

    // Both desks change the phone: this desk's save is refused and names the field, the phone
    // shows the other desk's number, and the e-mail typed here is stored by the next save.
    void aPaneSaveNeverWritesOverAnotherDesksChangeOfTheSameField()
    {
        Host host(person("Adams", "Grace"));
        QVERIFY(host.pane->load());
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.showPage(QStringLiteral("Personal Profile"));
        auto *phone = host.find<QLineEdit>(QStringLiteral("txtPhone"));
        auto *email = host.find<QLineEdit>(QStringLiteral("txtEmail"));
        phone->setText(QStringLiteral("555-0142"));
        email->setText(QStringLiteral("g.adams@example.com"));
        std::unique_ptr<Database> otherDesk = m_site->openMain();
        // This lands between the load and the save: the pane loaded 555-0100, the user typed
        // 555-0142 and the database now holds 555-0199.
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Person SET Phone = '555-0199' WHERE LastName = 'Adams'")));

        const Outcome refused = host.pane->save();
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.reason(), QStringLiteral("Another user changed Phone meanwhile, so nothing was saved. The field "
                                                  "shows the stored value now; save again to store your other changes."));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("555-0199"));
        // The e-mail had no conflict, yet it is not stored either: a refused save writes none of
        // its fields.
        QVERIFY(stored(QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'")).toString().isEmpty());
        QCOMPARE(phone->text(), QStringLiteral("555-0199"));
        // The typed e-mail stays on screen although the phone beside it was replaced.
        QCOMPARE(email->text(), QStringLiteral("g.adams@example.com"));
        host.window.repaint();
        QTRY_VERIFY2(ShownTextFault(phone).isEmpty(), qPrintable(ShownTextFault(phone)));

        // The phone now shows the stored 555-0199 and no longer counts as an edit, so this save
        // goes through with the e-mail alone.
        QVERIFY(host.pane->save());
        QCOMPARE(stored(QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'")).toString(),
                 QStringLiteral("g.adams@example.com"));
        QCOMPARE(stored(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("555-0199"));
    }

    void aPickedPersonWithoutFirstNameBecomesTheAssistant()
    {
        Host host(person("Adams", "Grace"));
        QVERIFY(host.pane->load());
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        auto *pane = qobject_cast<PersonPane *>(host.pane);
        QVERIFY(pane);
        pane->cmdSelelct_Click(0);
        QListWidget *list = pane->pickList();
        QVERIFY(list->isVisible());
        // The pick list must cover the activity tree exactly. The tree's corner is mapped to
        // window coordinates because the two need not share a parent.
        QCOMPARE(list->geometry(), QRect(host.activity->mapTo(&host.window, QPoint(0, 0)), host.activity->size()));
        // The first entry is blank, ahead of the names.
        QCOMPARE(list->item(0)->text(), QString());
        QList<QListWidgetItem *> cher = list->findItems(QStringLiteral("Cher"), Qt::MatchStartsWith);
        QCOMPARE(cher.size(), 1);
        // Selecting an entry is enough to take it: the list hides at once and the label changes,
        // with no further click.
        cher.first()->setSelected(true);
        QVERIFY(!list->isVisible());
        // Only the start is compared, because the missing first name leaves open what follows
        // "Cher".
        QVERIFY(host.find<QLabel>(QStringLiteral("lblAssistant"))->text().startsWith(QLatin1String("Cher")));
        QVERIFY(host.pane->save());
        QCOMPARE(stored(QStringLiteral("SELECT SecretaryLast FROM Person WHERE LastName = 'Adams'")).toString(), QStringLiteral("Cher"));
        QCOMPARE(stored(QStringLiteral("SELECT SecretaryFirst FROM Person WHERE LastName = 'Adams'")).toString(), QString());
    }

    void aTypedNewAreaIsCreatedOnlyWhenTheUserAgrees_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        // The counts include "North" from init, so 1 means that nothing was added and 2 that
        // "Roof" was.
        QTest::addColumn<int>("areas");
        QTest::newRow("no puts back the remembered area") << int(Prompt::AnswerNo) << "North" << 1;
        QTest::newRow("yes creates it") << int(Prompt::AnswerYes) << "Roof" << 2;
    }
    void aTypedNewAreaIsCreatedOnlyWhenTheUserAgrees()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(int, areas);
        PaneWindows windows;
        ScriptedPrompt prompt;
        Host host(person("Adams", "Grace"));
        QVERIFY(host.pane->load());
        auto *pane = qobject_cast<PersonPane *>(host.pane);
        QLineEdit *area = host.find<QLineEdit>(QStringLiteral("lblArea1"));
        // An existing name in other letter case asks nothing.
        area->setText(QStringLiteral("north"));
        // setText() does not move the focus, so the check that belongs to leaving the field is
        // called directly.
        pane->checkOnLeaving(area);
        QCOMPARE(area->text(), QStringLiteral("north"));
        QVERIFY(prompt.records().isEmpty());
        prompt.expectMessage(Prompt::Answer(answer), QStringLiteral("Roof is not an existing Area value.  Create?"));
        area->setText(QStringLiteral("Roof"));
        pane->checkOnLeaving(area);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
        // After No the field shows "North", the remembered spelling, and not the "north" that was
        // accepted a moment earlier.
        QCOMPARE(area->text(), shown);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Area")).toInt(), areas);
    }

    void aNewPhoneRowBelongsToThePerson()
    {
        Host host(person("Adams", "Grace"));
        QVERIFY(host.pane->load());
        auto *pane = qobject_cast<PersonPane *>(host.pane);
        GridModel *phones = pane->phoneGrid()->model();
        // Setting a value on the new-row line starts a row, and from then on it is addressed
        // through pendingRow(). The test sets no name, so the names checked below must come from
        // the pane.
        QVERIFY(phones->setValue(phones->newRowLine(), QStringLiteral("Type"), QStringLiteral("Global TN")));
        QVERIFY(phones->setValue(phones->pendingRow(), QStringLiteral("Number"), QStringLiteral("5551234")));
        QVERIFY(host.pane->save());
        const DbRows rows = *db().query(QStringLiteral("SELECT LastName, FirstName, Number FROM Phones"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().text(QStringLiteral("LastName")), QStringLiteral("Adams"));
        QCOMPARE(rows.first().text(QStringLiteral("FirstName")), QStringLiteral("Grace"));
        QCOMPARE(rows.first().text(QStringLiteral("Number")), QStringLiteral("5551234"));
    }

    void aLocationsSharedDefaultExtensionIsWarnedAbout()
    {
        ScriptedPrompt prompt;
        // One message is expected for each other room with the extension, Annex before Loft. Both
        // are announced before the save that raises them.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral(" Warning: Default Extension 300 is also assigned to room Annex"));
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral(" Warning: Default Extension 300 is also assigned to room Loft"));
        Host host({ListKind::Locations, QStringLiteral("Board Room"), {}, 1});
        QVERIFY(host.pane->load());
        QCOMPARE(host.find<QComboBox>(QStringLiteral("cbSwitch"))->count(), 1);
        host.find<QLineEdit>(QStringLiteral("txtDefaultExtension"))->setText(QStringLiteral("300"));
        QVERIFY(host.pane->save());
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
        QCOMPARE(stored(QStringLiteral("SELECT DefaultExtension FROM Asset WHERE AssetID = 1")).toString(), QStringLiteral("300"));
        // Saved again without an edit: no warning, nothing written.
        QVERIFY(host.pane->save());
        // The count is still the two from the first save.
        QCOMPARE(prompt.records().size(), 2);
    }

    void levelsNeedAChosenPictureAndASelectedLevel()
    {
        PaneWindows windows;
        ScriptedPrompt prompt;
        Host host({ListKind::Locations, QStringLiteral("Board Room"), {}, 1});
        QVERIFY(host.pane->load());
        auto *levels = host.find<LevelPage>(QStringLiteral("LevelPage"));
        QComboBox *list = levels->levelList();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->itemText(0), QStringLiteral("Level 0 Not Defined"));
        // With no level stored nothing is selected, and the text box shows that as -1.
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("txtLevel"))->text(), QStringLiteral("-1"));
        QVERIFY(!host.find<QPushButton>(QStringLiteral("cmdChangeLevel"))->isEnabled());
        QVERIFY(!host.find<QPushButton>(QStringLiteral("cmdPosition"))->isEnabled());
        // A direct call gets past the disabled buttons, so the handlers themselves must do nothing
        // when no level is selected.
        levels->cmdChangeLevel_Click();
        levels->cmdPosition_Click();
        QVERIFY(windows.calls.isEmpty());

        // No, then a cancelled picture dialog: nothing is written.
        QString picture;
        // The chooser captures picture by reference, so each later assignment changes its next
        // answer. An empty string means that the dialog was cancelled.
        levels->setPictureChooser([&picture](QWidget *) { return picture; });
        prompt.expectMessage(Prompt::AnswerNo, QStringLiteral("Are you certain you wish to add a new floor to the list"));
        levels->cmdAddLevel_Click();
        prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Are you certain you wish to add a new floor to the list"));
        levels->cmdAddLevel_Click();
        // Both settings must still be missing: the count may not be raised before a picture has
        // been chosen.
        QCOMPARE(rawLevelSetting(QStringLiteral("NumLevels")), QStringLiteral("absent"));
        QCOMPARE(rawLevelSetting(QStringLiteral("Level1")), QStringLiteral("absent"));
        QCOMPARE(list->count(), 1);

        picture = m_site->dataDir() + QStringLiteral("/floor1.png");
        prompt.expectMessage(Prompt::AnswerYes);
        levels->cmdAddLevel_Click();
        // NumLevels holds the highest level number, not the number of entries. Level 0 is always
        // listed, so a value of 1 gives two entries.
        QCOMPARE(rawLevelSetting(QStringLiteral("NumLevels")), QStringLiteral("1"));
        QCOMPARE(rawLevelSetting(QStringLiteral("Level1")), picture);
        QCOMPARE(list->count(), 2);
        // Adding a level does not select it.
        QCOMPARE(list->currentIndex(), -1);

        // Typing a level selects it; a number past the end does not.
        auto *typed = host.find<QLineEdit>(QStringLiteral("txtLevel"));
        // The list holds levels 0 and 1, so 2 is the first number past its end.
        typed->setText(QStringLiteral("2"));
        QCOMPARE(list->currentIndex(), -1);
        typed->setText(QStringLiteral("1"));
        QCOMPARE(list->currentIndex(), 1);
        QVERIFY(host.find<QPushButton>(QStringLiteral("cmdChangeLevel"))->isEnabled());

        // A cancelled picture dialog leaves the level's picture as it was.
        const QString before = picture;
        picture.clear();
        prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Are you certain you wish to change the image file for the floor"));
        levels->cmdChangeLevel_Click();
        QCOMPARE(rawLevelSetting(QStringLiteral("Level1")), before);
        picture = m_site->dataDir() + QStringLiteral("/floor1b.png");
        prompt.expectMessage(Prompt::AnswerYes);
        levels->cmdChangeLevel_Click();
        QCOMPARE(rawLevelSetting(QStringLiteral("Level1")), picture);
        QCOMPARE(list->itemText(1), picture);
        // Changing a picture replaces the entry and leaves the number of levels alone.
        QCOMPARE(rawLevelSetting(QStringLiteral("NumLevels")), QStringLiteral("1"));

        // Set Position hands the level's picture to the map and stores the pick at once.
        windows.pickX = 500;
        windows.pickY = 250;
        levels->cmdPosition_Click();
        // The whole list is compared, which also proves that the earlier calls without a selected
        // level never reached the map.
        QCOMPARE(windows.calls, QStringList{QStringLiteral("map:") + picture});
        QCOMPARE(levels->xLabel()->text(), QStringLiteral("500"));
        // Level, x and y are read from the database without any pane save in between.
        QCOMPARE(stored(QStringLiteral("SELECT LocationLvl FROM Asset WHERE AssetID = 1")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT LocationX FROM Asset WHERE AssetID = 1")).toInt(), 500);
        QCOMPARE(stored(QStringLiteral("SELECT LocationY FROM Asset WHERE AssetID = 1")).toInt(), 250);
        // Closing the map without a pick keeps the position.
        windows.pickX = 0;
        windows.pickY = 0;
        levels->cmdPosition_Click();
        // A pick of 0 and 0 must not overwrite the 250 stored before.
        QCOMPARE(levels->yLabel()->text(), QStringLiteral("250"));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    }

    void theLevelListFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("numLevels");
        QTest::addColumn<QStringList>("entries");
        // A setting of 2 gives levels 0, 1 and 2. Only level 1 has a picture, and the others show
        // their placeholder text.
        QTest::newRow("three levels, one with a picture")
            << "2" << QStringList{"Level 0 Not Defined", "/maps/one.png", "Level 2 Not Defined"};
        // Text that is not a number and a negative number both fall back to level 0 alone.
        QTest::newRow("not a number is one level") << "two" << QStringList{"Level 0 Not Defined"};
        QTest::newRow("negative is one level") << "-3" << QStringList{"Level 0 Not Defined"};
    }
    void theLevelListFollowsTheSettings()
    {
        QFETCH(QString, numLevels);
        QFETCH(QStringList, entries);
        QVERIFY(SaveSetting(QString::fromLatin1(LocatorKeys::App), QStringLiteral("Levels"), QStringLiteral("NumLevels"), numLevels));
        // The picture of level 1 is stored for every row. In the last two it lies past the end of
        // the list and must not lengthen it.
        QVERIFY(LocatorSettings::setLevelPicture(1, QStringLiteral("/maps/one.png")));
        QCOMPARE(FloorLevels::entries(), entries);
    }

    void aStoredLevelPlacesTheSelection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        // The list has three entries, so 2 is the last valid level and 3 is the first one past the
        // end.
        QTest::newRow("within the list") << "2" << 2;
        QTest::newRow("none stored") << "" << -1;
        QTest::newRow("minus one") << "-1" << -1;
        QTest::newRow("not a number") << "x" << -1;
        QTest::newRow("past the end keeps the selection") << "3" << 1;
    }
    void aStoredLevelPlacesTheSelection()
    {
        // This declares a local variable named stored, which hides the helper of that name within
        // this test.
        QFETCH(QString, stored);
        QFETCH(int, selected);
        // The arguments are the stored text, the number of entries and the current selection. An
        // empty, negative or unreadable text gives -1, while a number past the end returns the
        // current selection, here 1.
        QCOMPARE(FloorLevels::selection(stored, 3, 1), selected);
    }

    void theLocationPagesArePainted()
    {
        Host host({ListKind::Locations, QStringLiteral("Board Room"), {}, 1});
        QVERIFY(host.pane->load());
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.showPage(QStringLiteral("Location Phones"));
        auto *extension = host.find<QLineEdit>(QStringLiteral("txtDefaultExtension"));
        QCOMPARE(extension->text(), QStringLiteral("200"));
        host.window.repaint();
        // The field must be painted with its text, not merely hold it.
        QTRY_VERIFY2(ShownTextFault(extension).isEmpty(), qPrintable(ShownTextFault(extension)));
        host.showPage(QStringLiteral("Location Profile"));
        auto *location = host.find<QCheckBox>(QStringLiteral("chkLocation"));
        // init sets no value for this box, and it is expected in the third state, neither ticked
        // nor unticked.
        QCOMPARE(location->checkState(), Qt::PartiallyChecked);
    }
};

// Creates the application object and runs every test slot. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_RecordPanes)
#include "tst_recordpanes.moc"
