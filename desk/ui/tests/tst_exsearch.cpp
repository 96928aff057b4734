// The search profile editor: moving between steps, inserting and deleting them, saving the
// profile, and the persons' tick list.

#include "frmExSearch.h"

#include "Database.h"
#include "ReferenceLists.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Desk::frmExSearch;

// Drives the profile editor through its real buttons and boxes against a temporary database, then
// reads the rows back with SQL to see what was stored. Each test gets a fresh database, reference
// lists and scripted prompt from init(). Most then call storeProfile() for three known steps and
// open() to show the form, in that order, since the form takes its steps from the database when
// shown. The tests tell apart the editor's working copy of the steps, which buttons change, from
// the stored rows, which change on OK or Select Persons.
class tst_ExSearch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<TestFixture> fixture;
    // Borrowed from fixture, which owns it: it dangles once fixture is reset.
    ScriptedPrompt *prompt = nullptr;
    std::unique_ptr<ReferenceLists> lists;
    std::unique_ptr<frmExSearch> form;

    // Steps of profile "P": Corner 20, Office in North, Desk in South.
    void storeProfile()
    {
        // A location step has an asset and the area "."; the two space type steps leave the asset
        // out and read back as asset 0.
        addProfileStep(*db, {.profile = "P", .priority = 1, .asset = 20, .area = "."});
        addProfileStep(*db, {.profile = "P", .priority = 2, .eventType = "Office", .area = "North"});
        addProfileStep(*db, {.profile = "P", .priority = 3, .eventType = "Desk", .area = "South"});
    }
    // Shows the editor on one profile. The profile list is loaded again here because init() does
    // not load it and a test stores its rows after init(). The database, lists and name must be
    // set before show(), which is when the form fills itself.
    void open(const QString &name)
    {
        lists->LoadSearchProfiles();
        form = std::make_unique<frmExSearch>();
        form->setDatabase(db.get());
        form->setReferenceLists(lists.get());
        form->strName = name;
        form->show();
    }
    // Finds a child by its object name. qFail records the failure under the name sought but does
    // not leave the test function, so the caller still gets a null pointer back.
    template<typename T>
    T *control(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        if (!w)
            QTest::qFail(name, __FILE__, __LINE__);
        return w;
    }
    void click(const char *name) { control<QPushButton>(name)->click(); }
    QString caption() { return control<QGroupBox>("Frame1")->title(); }
    QString text(const char *box) { return control<QComboBox>(box)->currentText(); }
    // isEnabled() also counts the parents: a control inside a disabled frame reads as disabled.
    bool enabled(const char *name) { return control<QWidget>(name)->isEnabled(); }
    // The stored steps of a profile as "asset/type/area" texts in priority order.
    QStringList stored(const QString &name)
    {
        QStringList steps;
        // IFNULL turns a missing space type into "-", so a NULL is told apart from an empty text,
        // which would leave nothing between the slashes.
        const DbRows rows = *db->query(QStringLiteral("SELECT Priority, AssetID, IFNULL(EventType, '-') AS t, Area "
                                                      "FROM SearchProfile WHERE SearchProfile = :p ORDER BY Priority"),
                                       {{QStringLiteral("p"), name}});
        int priority = 1;
        for (const DbRow &row : rows) {
            // Priorities must run 1, 2, 3 without a gap. With rows 1 and 3, the second is compared
            // with 2 and an extra entry goes into the list, so the comparison with the expected
            // steps fails.
            if (row.integer(QStringLiteral("Priority")) != priority++)
                steps.append(QStringLiteral("priority out of order"));
            steps.append(QStringLiteral("%1/%2/%3").arg(row.integer(QStringLiteral("AssetID"))).arg(row.text(QStringLiteral("t")), row.text(QStringLiteral("Area"))));
        }
        return steps;
    }

private slots:
    void init()
    {
        dir = std::make_unique<TestDataDir>();
        QVERIFY(dir->isValid());
        db = dir->openMain();
        QVERIFY(db);
        fixture = std::make_unique<TestFixture>();
        prompt = &fixture->prompt;
        // The records come before the lists are loaded below, so that the form's boxes can offer
        // them.
        addAsset(*db, {.id = 20, .name = "Corner 20"});
        addAsset(*db, {.id = 31, .name = "North 31"});
        addArea(*db, "North");
        addArea(*db, "South");
        addEventType(*db, "Office");
        addEventType(*db, "Desk");
        lists = std::make_unique<ReferenceLists>();
        lists->setDatabase(db.get());
        lists->LoadAssets();
        lists->LoadAreas();
        lists->LoadEventTypes();
    }
    // The form goes first, as it was given plain pointers to the lists and the database; the
    // folder goes last, after the database in it is closed. The problems are copied while the
    // prompt still exists. The check stands at the end because a failing QVERIFY2 returns at once
    // and would skip the resets.
    void cleanup()
    {
        form.reset();
        lists.reset();
        const QStringList problems = prompt->problems();
        fixture.reset();
        db.reset();
        dir.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // A profile without rows opens on one empty space type and area step; OK saves it.
    void newProfile()
    {
        open(QStringLiteral("New"));
        QCOMPARE(form->windowTitle(), QStringLiteral("New"));
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 1"));
        QVERIFY(control<QRadioButton>("optSearch_1")->isChecked());
        QVERIFY(!enabled("cbAsset") && enabled("cbEventType") && enabled("cbArea"));
        // With a single step there is nowhere to move, and Delete is off too, so a profile keeps
        // at least one step.
        for (const char *name : {"cmdDelete", "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
            QVERIFY2(!enabled(name), name);
        QVERIFY(text("cbArea").isEmpty() && text("cbEventType").isEmpty());
        // findText gives -1 for a missing entry. The location box is filled even while it is
        // disabled.
        QVERIFY(control<QComboBox>("cbAsset")->findText(QStringLiteral("North 31")) >= 0);
        QVERIFY(control<QComboBox>("cbArea")->findText(QStringLiteral("South")) >= 0);
        click("cmdOK");
        QVERIFY(!form->isVisible());
        // An untouched step is stored as asset 0, no space type and the area ".", though the area
        // box was empty.
        QCOMPARE(stored(QStringLiteral("New")), QStringList{QStringLiteral("0/-/.")});
        // The test does not load the lists again: saving the new profile has to bring its name
        // into them.
        QVERIFY(lists->searchProfiles().contains(QStringLiteral("New")));
    }

    void navigation()
    {
        storeProfile();
        open(QStringLiteral("P"));
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
        QVERIFY(control<QRadioButton>("optSearch_0")->isChecked());
        QCOMPARE(text("cbAsset"), QStringLiteral("Corner 20"));
        QVERIFY(enabled("cbAsset") && !enabled("cbEventType") && !enabled("cbArea"));
        QVERIFY(!enabled("cmdFirst") && !enabled("cmdPrevious") && enabled("cmdNext") && enabled("cmdLast"));
        QVERIFY(enabled("cmdDelete"));

        click("cmdNext");
        QCOMPARE(caption(), QStringLiteral("Step 2 Of 3"));
        QCOMPARE(text("cbEventType"), QStringLiteral("Office"));
        QCOMPARE(text("cbArea"), QStringLiteral("North"));
        // The first step's location must not linger in the box on a step that has none.
        QVERIFY(text("cbAsset").isEmpty());
        QVERIFY(enabled("cmdFirst") && enabled("cmdNext"));

        click("cmdLast");
        QCOMPARE(caption(), QStringLiteral("Step 3 Of 3"));
        QCOMPARE(text("cbArea"), QStringLiteral("South"));
        QVERIFY(!enabled("cmdNext") && !enabled("cmdLast") && enabled("cmdPrevious"));

        click("cmdPrevious");
        QCOMPARE(caption(), QStringLiteral("Step 2 Of 3"));
        click("cmdFirst");
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
        // The form counts its steps from 1, as the caption does.
        QCOMPARE(form->nIndex, 1);

        // A picture of the window beside the test program, for a look at its layout.
        click("cmdNext");
        QVERIFY(form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/exsearch.png")));
    }

    // Edits are stored when the editor moves on, and OK saves the steps in their order.
    void editsAreKeptAndSaved()
    {
        storeProfile();
        open(QStringLiteral("P"));
        // Turns step 1 from a location into a space type step; its asset 20 must not survive the
        // save, hence "0/Desk/." below.
        control<QRadioButton>("optSearch_1")->click();
        QVERIFY(!enabled("cbAsset") && enabled("cbArea"));
        control<QComboBox>("cbEventType")->setEditText(QStringLiteral("Desk"));
        control<QComboBox>("cbArea")->setEditText(QString());
        click("cmdNext");
        // The other way round for step 2: Office and North are dropped and "31/-/." is stored.
        control<QRadioButton>("optSearch_0")->click();
        // Typed in lower case on purpose: the name is matched without regard to case, and the box
        // shows the stored spelling when the step comes back.
        control<QComboBox>("cbAsset")->setEditText(QStringLiteral("north 31"));
        click("cmdPrevious");
        QCOMPARE(text("cbEventType"), QStringLiteral("Desk"));
        click("cmdNext");
        QCOMPARE(text("cbAsset"), QStringLiteral("North 31"));
        click("cmdOK");
        QCOMPARE(stored(QStringLiteral("P")),
                 (QStringList{QStringLiteral("0/Desk/."), QStringLiteral("31/-/."), QStringLiteral("0/Desk/South")}));

        // Opened again, the space type step saved without an area shows the stored ".".
        form->show();
        // Back at step 1, although OK was clicked on step 2.
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
        QVERIFY(control<QRadioButton>("optSearch_1")->isChecked());
        QCOMPARE(text("cbEventType"), QStringLiteral("Desk"));
        QCOMPARE(text("cbArea"), QStringLiteral("."));
    }

    void cancelWritesNothing()
    {
        storeProfile();
        const QStringList before = stored(QStringLiteral("P"));
        open(QStringLiteral("P"));
        // Every kind of change is made before Cancel: a blank step goes in before the first, Next
        // moves to Corner 20 (now step 2 of 4), text is typed there and the step is deleted.
        click("cmdAfter");
        click("cmdNext");
        control<QComboBox>("cbArea")->setEditText(QStringLiteral("Elsewhere"));
        click("cmdDelete");
        click("cmdCancel");
        QVERIFY(!form->isVisible());
        // Cancel lets the working copy go, which is why the next show reads the database again.
        QVERIFY(!form->stepList());
        QCOMPARE(stored(QStringLiteral("P")), before);
        // Shown again it starts from what is stored.
        form->show();
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
    }

    // The button names run opposite to what they do: cmdAfter inserts before the shown step and
    // cmdBefore after it. Both rows start from step 2 of 3.
    void insertBeforeAndAfter_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("saved");
        // The blank step takes place 2, and Office and Desk move to 3 and 4.
        QTest::newRow("Insert Before") << QByteArray("cmdAfter") << QStringLiteral("Step 2 Of 4")
                                       << QStringList{QStringLiteral("20/-/."), QStringLiteral("0/-/."),
                                                      QStringLiteral("0/Office/North"), QStringLiteral("0/Desk/South")};
        // Office keeps place 2, the blank step becomes the third and is shown, and Desk moves to
        // 4.
        QTest::newRow("Insert After") << QByteArray("cmdBefore") << QStringLiteral("Step 3 Of 4")
                                      << QStringList{QStringLiteral("20/-/."), QStringLiteral("0/Office/North"),
                                                     QStringLiteral("0/-/."), QStringLiteral("0/Desk/South")};
    }
    void insertBeforeAndAfter()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, caption);
        QFETCH(QStringList, saved);
        storeProfile();
        open(QStringLiteral("P"));
        click("cmdNext");
        // Pins the caption the user reads to the object name, so that swapping one without the
        // other fails here.
        QCOMPARE(control<QPushButton>(button.constData())->text(),
                 QString::fromLatin1(button == "cmdAfter" ? "Insert Before" : "Insert After"));
        click(button.constData());
        // The fetched local named caption hides the member function, hence this->.
        QCOMPARE(this->caption(), caption);
        QVERIFY(control<QRadioButton>("optSearch_1")->isChecked());
        QVERIFY(text("cbEventType").isEmpty() && text("cbArea").isEmpty() && text("cbAsset").isEmpty());
        click("cmdOK");
        QCOMPARE(stored(QStringLiteral("P")), saved);
    }

    void insertAtTheEnds()
    {
        storeProfile();
        open(QStringLiteral("P"));
        click("cmdAfter"); // before the first
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 4"));
        // There are four steps by now, so the insert after the last makes a fifth.
        click("cmdLast");
        click("cmdBefore"); // after the last
        QCOMPARE(caption(), QStringLiteral("Step 5 Of 5"));
        QVERIFY(!enabled("cmdNext"));
        click("cmdOK");
        QCOMPARE(stored(QStringLiteral("P")),
                 (QStringList{QStringLiteral("0/-/."), QStringLiteral("20/-/."), QStringLiteral("0/Office/North"),
                              QStringLiteral("0/Desk/South"), QStringLiteral("0/-/.")}));
    }

    void deleteSteps()
    {
        storeProfile();
        open(QStringLiteral("P"));
        click("cmdLast");
        control<QComboBox>("cbArea")->setEditText(QStringLiteral("Typed"));
        click("cmdDelete"); // the last: the new last is shown, the typing is gone
        QCOMPARE(caption(), QStringLiteral("Step 2 Of 2"));
        QCOMPARE(text("cbArea"), QStringLiteral("North"));
        click("cmdFirst");
        click("cmdDelete"); // the first: the former second moves up
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 1"));
        QCOMPARE(text("cbEventType"), QStringLiteral("Office"));
        for (const char *name : {"cmdDelete", "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
            QVERIFY2(!enabled(name), name);
        // Office was stored with priority 2 and must be saved with 1; stored() would add its "out
        // of order" entry otherwise.
        click("cmdOK");
        QCOMPARE(stored(QStringLiteral("P")), QStringList{QStringLiteral("0/Office/North")});
    }

    // An unknown location is refused with the lookup's message; the editor stays on the step.
    void unknownLocationKeepsTheStep()
    {
        storeProfile();
        open(QStringLiteral("P"));
        control<QComboBox>("cbAsset")->setEditText(QStringLiteral("Nowhere"));
        // The answer has to be queued before the click, since the message box is shown and
        // answered inside it.
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Could not find asset with name"));
        click("cmdNext");
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Nowhere"));
        // OK checks the shown step as a move does: on a refusal the window stays open and the
        // stored row keeps asset 20.
        click("cmdOK");
        QVERIFY(form->isVisible());
        QCOMPARE(stored(QStringLiteral("P")).first(), QStringLiteral("20/-/."));
        control<QComboBox>("cbAsset")->setEditText(QStringLiteral("North 31"));
        click("cmdOK");
        QCOMPARE(stored(QStringLiteral("P")).first(), QStringLiteral("31/-/."));
    }

    // Select Persons stores the shown step, saves the profile, opens the persons' tick list
    // for it, and then starts again at step 1 from what is stored.
    void selectPersons()
    {
        storeProfile();
        open(QStringLiteral("P"));
        QStringList opened;
        QStringList storedWhenOpened;
        // Replaces the opening of the tick list. The rows are read inside the callback, which
        // proves that the save came before the opening and not merely before the click returned.
        form->setSelectPersons([&](const QString &name) {
            opened.append(name);
            storedWhenOpened = stored(name);
        });
        click("cmdLast");
        // Typed on step 3 without moving off it, so the Select Persons click itself has to store
        // the step. Starting from step 3 also makes the return to step 1 visible.
        control<QComboBox>("cbArea")->setEditText(QStringLiteral("North"));
        click("cmdSelectPersons");
        QCOMPARE(opened, QStringList{QStringLiteral("P")});
        QCOMPARE(storedWhenOpened.last(), QStringLiteral("0/Desk/North"));
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
        QCOMPARE(text("cbAsset"), QStringLiteral("Corner 20"));
        QVERIFY(form->isVisible());
    }

    // The persons' tick list of the program is the link editor of a search profile's persons.
    void selectPersonsOpensTheLinkEditor()
    {
        storeProfile();
        open(QStringLiteral("P"));
        // No replacement is set here, so the form's own opener runs; cleanup() fails the test if
        // it raised an unexpected message.
        click("cmdSelectPersons"); // the no-op windows of tests show nothing
        QCOMPARE(caption(), QStringLiteral("Step 1 Of 3"));
    }

    void closeBoxDiscards()
    {
        storeProfile();
        open(QStringLiteral("P"));
        // The working copy is down to two steps, so three stored rows afterwards show that closing
        // saved nothing.
        click("cmdDelete");
        form->close();
        QVERIFY(!form->stepList());
        QCOMPARE(stored(QStringLiteral("P")).size(), 3);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ExSearch)
#include "tst_exsearch.moc"
