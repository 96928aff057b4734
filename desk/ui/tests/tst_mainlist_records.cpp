/*
 * Runs the main window on a fresh site database for each test and works it as a user does: pick a
 * tab, select an item by its text, trigger a command by its action name. Answers are queued before
 * the command starts, as ModalScript steps for dialogs and ScriptedPrompt expectations for message
 * and input boxes, because the command's boxes open and close before trigger returns. The test
 * then compares the list, the table rows and the visible detail windows. The cleanup step fails a
 * test whose boxes did not match what was queued.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "Database.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "Translate.h"
#include "PersonInfo.h"
#include "ModalScript.h"
#include "ReferenceLists.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "frmEventType.h"
#include "frmSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

using Desk::frmMain;

// Add, rename, delete and open of reference records from the main list, through the
// reference-list commands and the program's own dialogs on a real database.
class tst_MainListRecords : public QObject
{
    Q_OBJECT

private:
    // Built by init in this order and released by cleanup with the window first and the folder
    // last. Members are destroyed in reverse order of declaration, which keeps the same sequence.
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<frmMain> m_window;
    // Borrowed from m_window, which owns it, so it is usable from the end of init until cleanup
    // destroys the window.
    QListWidget *m_list = nullptr;

    // Needs the main database to be open; the window's load in init sees to that.
    Database &db() { return *dbMain(); }

    // Gives the first column of the result as text, in the order the query delivers the rows. A
    // test that wants several columns joins them with || in the SQL, as in
    // 'Last|First|Organization'.
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (const DbRow &row : *db().query(sql))
            values.append(row.value(0).toString());
        return values;
    }

    // Keeps the order shown on screen, so comparing the result with a fixed list checks the
    // sorting as well as the content.
    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < m_list->count(); ++i)
            texts.append(m_list->item(i)->text());
        return texts;
    }

    // Wants exactly one item with this text. A failed check leaves this helper and marks the test
    // failed, but the caller's next lines still run, since QVERIFY2 returns from the function it
    // stands in.
    void selectItem(const QString &text)
    {
        const QList<QListWidgetItem *> found = m_list->findItems(text, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(text));
        m_list->setCurrentItem(found.first());
    }

    // Finds the action by object name among the window's children. The tests use both names a
    // command has: "Add" and "mnuEditAdd", for instance, both bring up frmAddPerson.
    void trigger(const char *name) { m_window->findChild<QAction *>(QLatin1String(name))->trigger(); }

    // Static so that dialog steps without a capture can call it. The text replaces what the box
    // held; setText does not emit textEdited, so code listening for real typing would not notice
    // it.
    static void type(QDialog *dialog, const char *box, const QString &text)
    {
        auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(box));
        QVERIFY(edit);
        edit->setText(text);
    }
    // Goes through the button's own click, which does nothing while the button is disabled; a step
    // that relies on it then leaves its dialog open.
    static void click(QDialog *dialog, const char *button)
    {
        auto *b = dialog->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY(b);
        b->click();
    }

    // The window's selectForms also holds closed windows kept for reuse, so visibility decides
    // which ones count as open. The result keeps the order of that pool.
    QList<frmSelect *> visibleSelectForms() const
    {
        QList<frmSelect *> shown;
        for (frmSelect *form : m_window->windows()->selectForms()) {
            if (form->isVisible())
                shown.append(form);
        }
        return shown;
    }

private slots:
    void init()
    {
        // These settings belong to the process, not to the window, so what one test leaves behind
        // would reach the next without the resets.
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
        // An empty hook lets load fill the lists from the database, which the tests depend on when
        // they read list items.
        frmMain::setLoadAllListsHook({});
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        {
            // Filled through a handle of its own that closes at the end of this block, before the
            // window opens the same database.
            auto setup = m_site->openMain();
            QVERIFY(setup);
            // The one person here with an organization, so a new record that shows Finance must
            // have copied it from this one.
            addPerson(*setup, {.last = "Adams", .first = "Grace", .organization = "Finance"});
            addPerson(*setup, {.last = "Baker", .first = "Tom"});
            // One person for each of the tabs 1, 2 and 3, so removing a person empties that tab
            // and adding one gives a list of two.
            addPerson(*setup, {.last = "Cole", .first = "Ann"});
            addAsset(*setup, {.id = 1, .name = "Board Room", .maxOccupancy = 12});
            // The highest number in the table. A location added by the program gets 258, and tests
            // that insert a second location themselves use 258 as well.
            addAsset(*setup, {.id = 257, .name = "Desk N-01", .maxOccupancy = 1});
            addArea(*setup, "North Wing");
            addArea(*setup, "South Wing");
            addOrganization(*setup, "Finance");
            addOrganization(*setup, "Sales");
            addEventType(*setup, "Meeting");
            // A person's window needs a note category for the profile notes.
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        }
        // Has to exist before load, so that a message raised while loading meets the script
        // instead of waiting for a user.
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_window = std::make_unique<frmMain>();
        QVERIFY(m_window->load());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Type and name together pick the list: the detail windows also have a ListView1, but
        // theirs is a QTreeWidget.
        m_list = m_window->findChild<QListWidget *>(QStringLiteral("ListView1"));
    }

    // The prompt's problems are read while it still exists. This catches a wrong box in tests that
    // do not look at the prompt themselves.
    void cleanup()
    {
        if (m_prompt)
            QVERIFY2(m_prompt->problems().isEmpty(), qPrintable(m_prompt->problems().join(QLatin1Char('\n'))));
        // The window goes while the prompt and the databases are still there for it to use. The
        // databases are closed before the folder that holds their files is removed.
        m_window.reset();
        m_prompt.reset();
        CloseAllDatabases();
        m_site.reset();
    }

    // Checks the whole way of a new person: spaces around the names removed in the table, the item
    // sorted into the list, and one detail window showing the new record.
    void addPersonStoresTrimmedNamesAndOpensTheirWindow()
    {
        // Tabs 1 to 3 and 19 list persons by the first letter of the last name, A being 1, so C is
        // 3 and S is 19. The tabs from 27 on hold other kinds of record.
        m_window->selectTab(3);
        ModalScript script;
        // Registered before the trigger: the dialog is modal, and by the time trigger returns it
        // must already have been answered and closed.
        script.when(QStringLiteral("frmAddPerson"), [](QDialog *d) {
            type(d, "txtLast", QStringLiteral("  Curie  "));
            type(d, "txtFirst", QStringLiteral("Marie "));
            // Names an existing person in the list's "Last, First" form. The new record takes over
            // that person's organization, which is why Finance is expected below.
            d->findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("Adams, Grace"));
            click(d, "cmdOK");
        });
        trigger("Add");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(column(QStringLiteral("SELECT LastName || '|' || FirstName || '|' || Organization FROM Person "
                                       "WHERE FirstName = 'Marie'")),
                 QStringList{QStringLiteral("Curie|Marie|Finance")});
        QCOMPARE(listTexts(), (QStringList{QStringLiteral("Cole, Ann"), QStringLiteral("Curie, Marie")}));
        const QList<frmSelect *> shown = visibleSelectForms();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->ObjectName, QStringLiteral("Curie"));
        QCOMPARE(shown.first()->ObjectFirstName, QStringLiteral("Marie"));
        // Persons share type 1 whatever letter tab they come from, here tab 3. A location's type
        // is 27, the same as its tab.
        QCOMPARE(shown.first()->SelectType, 1);
    }

    // A first name of three spaces counts as missing, because the dialog trims before it tests.
    // The refusal must leave the dialog open, and the cancel after it must leave table, list and
    // windows as they were.
    void addPersonWantsBothNamesAndCancelAddsNothing()
    {
        m_window->selectTab(1);
        // Queued ahead because the message appears inside the click on cmdOK, before that step
        // goes on to its own checks.
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Both Last and First Name fields must be filled in."));
        ModalScript script;
        script.when(QStringLiteral("frmAddPerson"), [](QDialog *d) {
            type(d, "txtLast", QStringLiteral("Ames"));
            type(d, "txtFirst", QStringLiteral("   "));
            click(d, "cmdOK");
            // Still open, with the trimmed texts.
            QVERIFY(d->isVisible());
            // A null QString equals an empty one, so this asks for an emptied box, not for a null
            // value.
            QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtFirst"))->text(), QString());
            click(d, "cmdCancel");
        });
        trigger("mnuEditAdd");
        QVERIFY(script.done());
        // The three persons from init and no fourth.
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM Person")), QStringList{QStringLiteral("3")});
        QVERIFY(visibleSelectForms().isEmpty());
        QCOMPARE(listTexts(), QStringList{QStringLiteral("Adams, Grace")});
    }

    // Retypes just the last name; the first name is kept from what the dialog filled in. The query
    // finds the row by that first name, so it shows that the existing row was changed.
    void renamePersonThroughTheDialog()
    {
        m_window->selectTab(1);
        selectItem(QStringLiteral("Adams, Grace"));
        ModalScript script;
        script.when(QStringLiteral("frmRenamePerson"), [](QDialog *d) {
            QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtLast"))->text(), QStringLiteral("Adams"));
            QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtFirst"))->text(), QStringLiteral("Grace"));
            type(d, "txtLast", QStringLiteral("Addams"));
            click(d, "Command1");
        });
        trigger("Rename");
        QVERIFY(script.done());
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE FirstName = 'Grace'")),
                 QStringList{QStringLiteral("Addams")});
        // Still under A, now with the new name.
        QCOMPARE(listTexts(), QStringList{QStringLiteral("Addams, Grace")});
    }

    // Typing alone must not store anything. The dialog is closed as from its title bar, with the
    // changed name still in the box.
    void closingTheRenameDialogRenamesNothing()
    {
        m_window->selectTab(2);
        selectItem(QStringLiteral("Baker, Tom"));
        ModalScript script;
        script.when(QStringLiteral("frmRenamePerson"), [](QDialog *d) {
            type(d, "txtLast", QStringLiteral("Barker"));
            d->close();
        });
        trigger("mnuEditRename");
        QVERIFY(script.done());
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE FirstName = 'Tom'")),
                 QStringList{QStringLiteral("Baker")});
        QCOMPARE(listTexts(), QStringList{QStringLiteral("Baker, Tom")});
    }

    // Answers the question first with No, then with Yes, through the two actions that delete. The
    // item must survive the first round and be gone from list and table after the second.
    void deletePersonAfterTheQuestion()
    {
        m_window->selectTab(2);
        selectItem(QStringLiteral("Baker, Tom"));
        m_prompt->expectMessage(Prompt::AnswerNo, QStringLiteral("Delete Baker, Tom"));
        trigger("Delete");
        QCOMPARE(listTexts(), QStringList{QStringLiteral("Baker, Tom")});
        // Selected again so that the second round does not depend on the selection outliving the
        // refused delete.
        selectItem(QStringLiteral("Baker, Tom"));
        m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete Baker, Tom"));
        trigger("mnuEditDelete");
        // This was the tab's one person, so the list is now empty.
        QVERIFY(listTexts().isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM Person WHERE LastName = 'Baker'")),
                 QStringList{QStringLiteral("0")});
    }

    // A comma in a last name would make list texts ambiguous: "Smith, Jr" with "John" reads the
    // same as "Smith" with "Jr, John". Both dialogs that take a last name must refuse it and stay
    // open.
    void typedLastNameWithCommaIsRefusedInTheOpenDialog()
    {
        m_window->selectTab(19);
        // Taken from the rule itself, so the test follows a change of wording. The same text
        // serves for both names tried below, as the reason does not depend on which name was
        // typed.
        const QString refusal = PersonInfo::checkLastName(QStringLiteral("Smith, Jr")).reason();
        m_prompt->expectMessage(Prompt::AnswerOk, refusal);
        // One for the add dialog and one for the rename dialog.
        m_prompt->expectMessage(Prompt::AnswerOk, refusal);
        ModalScript script;
        script.when(QStringLiteral("frmAddPerson"), [](QDialog *d) {
            type(d, "txtLast", QStringLiteral("Smith, Jr"));
            type(d, "txtFirst", QStringLiteral("John"));
            click(d, "cmdOK");
            QVERIFY(d->isVisible());
            // The refused text stays in the box so the user can correct it.
            QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtLast"))->text(), QStringLiteral("Smith, Jr"));
            click(d, "cmdCancel");
        });
        trigger("Add");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        m_window->selectTab(1);
        selectItem(QStringLiteral("Adams, Grace"));
        // The script has finished its first step by now and takes a new one for the next dialog.
        script.when(QStringLiteral("frmRenamePerson"), [](QDialog *d) {
            type(d, "txtLast", QStringLiteral("Adams, Jr"));
            click(d, "Command1");
            QVERIFY(d->isVisible());
            d->close();
        });
        trigger("Rename");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        // Neither the refused add nor the refused rename reached the table.
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person ORDER BY LastName")),
                 (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Cole")}));
    }

    // Rows stored by another program whose names join to the same "Last, First".
    void twoPersonsShowingOneNameAreEachDeletedByTheirOwnItem()
    {
        // Written straight to the table, since the dialogs would refuse the comma in the first of
        // these last names.
        addPerson(db(), {.last = "Smith, Jr", .first = "John"});
        addPerson(db(), {.last = "Smith", .first = "Jr, John"});
        // The lists were read in init, before these rows existed, and must be read again for the
        // items to appear.
        ReferenceLists::instance().LoadPersons();
        m_window->selectTab(19);
        QCOMPARE(listTexts(), (QStringList{QStringLiteral("Smith, Jr, John"), QStringLiteral("Smith, Jr, John")}));
        // First round: last name "Smith", first name "Jr, John". Second round: "Smith, Jr" and
        // "John". If the first delete had taken the wrong row or both, the second round would not
        // find its item.
        for (const QString &first : {QStringLiteral("Jr, John"), QStringLiteral("John")}) {
            const QString last = first == QLatin1String("John") ? QStringLiteral("Smith, Jr") : QStringLiteral("Smith");
            QListWidgetItem *item = nullptr;
            // Looked up by the key in the item's user data, because selectItem wants a single
            // match and both items show the same text. The search is repeated per round, as the
            // delete changes the list.
            for (int i = 0; i < m_list->count(); ++i) {
                if (m_list->item(i)->data(Qt::UserRole).toString() == PersonInfo::listKey(last, first))
                    item = m_list->item(i);
            }
            QVERIFY2(item, qPrintable(last));
            m_list->setCurrentItem(item);
            m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete Smith, Jr, John"));
            trigger("Delete");
            // Asks for the exact pair of fields, which differ between the two rows although the
            // joined names do not.
            QCOMPARE(column(QStringLiteral("SELECT count(*) FROM Person WHERE LastName = '%1' AND FirstName = '%2'")
                                .arg(last, first)),
                     QStringList{QStringLiteral("0")});
        }
        QVERIFY(listTexts().isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM Person")), QStringList{QStringLiteral("3")});
    }

    // Pairs the name in the table with the text the list shows for it, in two cases where they
    // differ.
    void locationOpensWithItsDetailsWhateverTheListShows_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("listed");
        // The list shows the first 15 characters of the 21 stored.
        QTest::newRow("name longer than the list keeps") << "Conference Room North"
                                                         << "Conference Room";
        // Location 257 already has this name, so number 258 is listed under a substitute made of
        // "ERROR" and its own number.
        QTest::newRow("duplicate renamed at load") << "Desk N-01"
                                                   << "ERROR 258";
    }
    // Opening must go by the location's number. A lookup by the listed text would find nothing for
    // either row, since no location is stored under that text.
    void locationOpensWithItsDetailsWhateverTheListShows()
    {
        QFETCH(QString, stored);
        QFETCH(QString, listed);
        addAsset(db(), {.id = 258, .name = stored, .description = "By the window"});
        // The duplicate is noticed while the lists load, so its message has to be expected before
        // LoadAssets runs. The shortened name loads without a message.
        if (listed.startsWith(QLatin1String("ERROR")))
            m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Duplicate Asset Name, Asset Temporarily renamed to ") + listed);
        ReferenceLists::instance().LoadAssets();
        m_window->selectTab(27);
        selectItem(listed);
        trigger("Open");
        const QList<frmSelect *> shown = visibleSelectForms();
        QCOMPARE(shown.size(), 1);
        frmSelect *form = shown.first();
        // The window names the location as stored, and lists its activity by its number.
        QCOMPARE(form->windowTitle(), stored);
        QCOMPARE(form->ObjectNumber, 258);
        QVERIFY(form->findChild<QTreeWidget *>(QStringLiteral("ListView1")));
        // Draws the whole window once into an image, so a fault in painting it would show up here
        // too.
        QVERIFY(!form->grab().isNull());
    }

    // Opens two persons and two locations, then deletes one of each. The windows of the deleted
    // records must close and the other two must stay.
    void aDeletedRecordsWindowCloses()
    {
        // A second location, so that one can be deleted while the other stays open.
        addAsset(db(), {.id = 258, .name = "Desk N-02", .maxOccupancy = 1});
        ReferenceLists::instance().LoadAssets();
        m_window->selectTab(2);
        selectItem(QStringLiteral("Baker, Tom"));
        trigger("Open");
        m_window->selectTab(3);
        selectItem(QStringLiteral("Cole, Ann"));
        trigger("Open");
        m_window->selectTab(27);
        selectItem(QStringLiteral("Desk N-01"));
        trigger("Open");
        selectItem(QStringLiteral("Desk N-02"));
        trigger("Open");
        QCOMPARE(visibleSelectForms().size(), 4);

        m_window->selectTab(2);
        selectItem(QStringLiteral("Baker, Tom"));
        m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete Baker, Tom"));
        trigger("Delete");
        m_window->selectTab(27);
        selectItem(QStringLiteral("Desk N-01"));
        m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete Desk N-01"));
        trigger("Delete");

        // The order expected below is that of the pool, which here is the order of opening.
        QStringList titles;
        for (frmSelect *form : visibleSelectForms())
            titles.append(form->windowTitle());
        QCOMPARE(titles, (QStringList{QStringLiteral("Cole, Ann"), QStringLiteral("Desk N-02")}));
        // Closed windows are kept and marked free, so of the four opened, two are free and two are
        // in use.
        int free = 0;
        for (frmSelect *form : m_window->windows()->selectForms())
            free += form->isFree() ? 1 : 0;
        QCOMPARE(free, 2);
    }

    // A person renamed at another desk, opened from a list not read again since: the window
    // says it cannot open the record, and after OK no window of it stays on the screen, as
    // the window system has it (a window hidden while it was being shown was still mapped).
    void aRecordThatCannotOpenLeavesNoWindow()
    {
        {
            // A second connection to the same database plays the other desk. It is closed again at
            // the end of the block, and the main window's list still holds the old name.
            std::unique_ptr<Database> otherDesk = m_site->openMain();
            QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Person SET LastName = 'Bakerfield' WHERE LastName = 'Baker'")));
        }
        m_window->selectTab(2);
        selectItem(QStringLiteral("Baker, Tom"));
        // The window is looked for under the old last name, which no longer matches a row.
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Trouble opening person record"));
        trigger("Open");
        QVERIFY(m_prompt->allAnswered());
        // Counts a form as shown if either the widget or its native window says so, since the two
        // can disagree when a window is hidden during its own showing. The handle is tested first
        // because a widget without a native window has none.
        const auto mapped = [this] {
            QStringList titles;
            for (frmSelect *form : m_window->windows()->selectForms())
                if (form->isVisible() || (form->windowHandle() && form->windowHandle()->isVisible()))
                    titles.append(form->windowHandle() ? form->windowHandle()->title() : form->windowTitle());
            return titles;
        };
        // Polls for a while, as the window system may take some turns of the event loop to follow.
        // The second comparison, after the pending events, catches a window that one of them would
        // bring back.
        QTRY_COMPARE(mapped(), QStringList());
        QCoreApplication::processEvents();
        QCOMPARE(mapped(), QStringList());
        // The window opens again for the next record.
        m_window->selectTab(3);
        selectItem(QStringLiteral("Cole, Ann"));
        trigger("Open");
        QStringList titles;
        for (frmSelect *form : visibleSelectForms())
            titles.append(form->windowTitle());
        QCOMPARE(titles, QStringList{QStringLiteral("Cole, Ann")});
        // Widget and native window agree again once a record opens normally.
        QCOMPARE(mapped(), QStringList{QStringLiteral("Cole, Ann")});
    }

    // Follows a new location through two dialogs, the name and then the ticks for its areas, into
    // two tables and finally into its own window.
    void addLocationWithItsAreasThenItsWindow()
    {
        m_window->selectTab(27);
        ModalScript script;
        // Steps are queued in the order the dialogs appear. Ticking chkAreas is what makes the
        // second one follow the first.
        script.when(QStringLiteral("frmNewAssetName"), [](QDialog *d) {
            type(d, "txtNewAssetName", QStringLiteral(" Desk N-02 "));
            d->findChild<QCheckBox *>(QStringLiteral("chkAreas"))->setChecked(true);
            click(d, "Command2");
        });
        script.when(QStringLiteral("frmSelectValues"), [](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Select Asset Areas"));
            auto *ticks = d->findChild<QListWidget *>(QStringLiteral("ListView1"));
            const QList<QListWidgetItem *> north = ticks->findItems(QStringLiteral("North Wing"), Qt::MatchExactly);
            QCOMPARE(north.size(), 1);
            north.first()->setCheckState(Qt::Checked);
            click(d, "cmdOK");
        });
        trigger("Add");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        // The next number above the highest in the table.
        QCOMPARE(column(QStringLiteral("SELECT AssetID || '|' || Location || '|' || MaxOccupancy FROM Asset "
                                       "WHERE Name = 'Desk N-02'")),
                 QStringList{QStringLiteral("258|1|1")});
        // The one ticked area is linked; South Wing, left unticked, is not.
        QCOMPARE(column(QStringLiteral("SELECT AreaName FROM [Asset/Area] WHERE AssetID = 258")),
                 QStringList{QStringLiteral("North Wing")});
        QVERIFY(listTexts().contains(QStringLiteral("Desk N-02")));
        QCOMPARE(visibleSelectForms().size(), 1);
        QCOMPARE(visibleSelectForms().first()->SelectType, 27);
    }

    // Detail windows are pooled. Two records open at once need two windows, but a closed window is
    // taken up again, even for a record of another kind.
    void closedDetailWindowIsReusedForTheNextRecord()
    {
        m_window->selectTab(29);
        selectItem(QStringLiteral("Finance"));
        trigger("Open");
        selectItem(QStringLiteral("Sales"));
        trigger("mnuEditOpen");
        QCOMPARE(visibleSelectForms().size(), 2);
        // The first opened comes first in the pool. The pointer is kept past close, which is
        // possible because closing frees the window for reuse and does not delete it.
        frmSelect *finance = visibleSelectForms().first();
        QCOMPARE(finance->ObjectName, QStringLiteral("Finance"));
        QCOMPARE(finance->windowTitle(), QStringLiteral("Finance"));

        finance->close();
        QVERIFY(finance->isFree());
        QVERIFY(finance->windowTitle().isEmpty());
        m_window->selectTab(27);
        selectItem(QStringLiteral("Board Room"));
        trigger("Open");
        // Still two: had a new window been made for the location, there would be three.
        QCOMPARE(m_window->windows()->selectForms().size(), 2);
        QCOMPARE(finance->ObjectName, QStringLiteral("Board Room"));
        QCOMPARE(finance->SelectType, 27);
        QVERIFY(finance->isVisible());
    }

    // The event type's window appears twice in the script, before and after the tick list that its
    // Command2 opens, and Command3 then ends it.
    void spaceTypeWindowSetsItsPersons()
    {
        m_window->selectTab(30);
        selectItem(QStringLiteral("Meeting"));
        ModalScript script;
        script.when(QStringLiteral("frmEventType"), [](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Meeting"));
            click(d, "Command2");
        });
        script.when(QStringLiteral("frmSelectValues"), [](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Select Event Persons"));
            auto *ticks = d->findChild<QListWidget *>(QStringLiteral("ListView1"));
            ticks->findItems(QStringLiteral("Cole, Ann"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
            click(d, "cmdOK");
        });
        script.when(QStringLiteral("frmEventType"), [](QDialog *d) { click(d, "Command3"); });
        trigger("Open");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        // The link is stored in the person's row, and just the ticked person carries it.
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Person WHERE EventType = 'Meeting'")),
                 QStringList{QStringLiteral("Cole")});
    }

    // The name asked for in the input box becomes the title of the editor. Cancelling the editor
    // must leave the table empty.
    void newSearchProfileOpensItsEditor()
    {
        m_window->selectTab(31);
        m_prompt->expectInput(QStringLiteral("Quiet desks"), false, QStringLiteral("Enter new Search Profile Name"));
        ModalScript script;
        script.when(QStringLiteral("frmExSearch"), [](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Quiet desks"));
            click(d, "cmdCancel");
        });
        trigger("Add");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        // Nothing is stored until the editor saves a step.
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM SearchProfile")), QStringList{QStringLiteral("0")});
    }

    // The typed name has spaces around it and is stored and sorted without them, ahead of North
    // Wing.
    void newAreaThroughTheInputBox()
    {
        m_window->selectTab(28);
        m_prompt->expectInput(QStringLiteral("  East Wing "), false, QStringLiteral("Enter new Area Name"));
        // Answering No skips choosing locations at this point. A tick list still opens after it,
        // as the next step shows, and is cancelled.
        m_prompt->expectMessage(Prompt::AnswerNo, QStringLiteral("Select locations belonging in this area"));
        ModalScript script;
        // The area's own window is its location tick list.
        script.when(QStringLiteral("frmSelectValues"), [](QDialog *d) { click(d, "cmdCancel"); });
        trigger("Add");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(listTexts(),
                 (QStringList{QStringLiteral("East Wing"), QStringLiteral("North Wing"), QStringLiteral("South Wing")}));
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM Area WHERE Name = 'East Wing'")),
                 QStringList{QStringLiteral("1")});
    }
};

// Provides main with an application object and runs the slots above. The .moc include is needed
// because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_MainListRecords)
#include "tst_mainlist_records.moc"
