/*
 * Builds a small site on disk for each test, opens the main window on it and works the record
 * windows of a person, a location and an organization as a user would. init() fills the databases,
 * then makes the prompt and the window; open() finds a record in the main list and returns its
 * window; choose() turns to one of its tabs. What a test typed is judged by reading the database
 * with stored(), not the window. Leaving a record window means activating the main window, so
 * tests first wait until the record window is really active.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "Database.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "Translate.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "frmSelect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QSqlRecord>
#include <QTest>

using Desk::frmMain;

namespace {

// What a user meets on one tab of a record's administration window.
struct TabCheck
{
    // Compared with the data stored on the tab, and the value by which choose() finds the tab to
    // click.
    QString key;
    QString toolTip;
    QStringList controls; // each must be on the page, visible and inside the window
};

using TabChecks = QList<TabCheck>;

} // namespace

// Lets the list travel as a column of test data through addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TabChecks)

// The administration window as dkmain opens it from its main list (Open, or a double
// click), with its real record pages on a small site like the demo: every tab shows its
// page's controls, and what is typed there is stored when the user leaves the window.
class tst_AdminWindow : public QObject
{
    Q_OBJECT

private:
    // The members are declared in the order they are built. Destruction runs the other way, so the
    // window goes before the prompt and the site's folder last, as in cleanup().
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<frmMain> m_window;
    // The main window's list, borrowed from m_window and looked up again in each init().
    QListWidget *m_list = nullptr;

    Database &db() { return *dbMain(); }

    QString stored(const QString &sql)
    {
        // Gives the first column of the first row as text. A Null reads as an empty string, so
        // "(no row)" keeps a missing record apart from an empty field.
        const DbRows rows = *db().query(sql);
        return rows.isEmpty() ? QStringLiteral("(no row)") : rows.first().value(0).toString();
    }

    // Opens the record listed as `item` on main tab `tab`, the way the user asked.
    frmSelect *open(int tab, const QString &item, bool doubleClick)
    {
        // The list shows the records of the chosen main tab, so the tab has to be selected before
        // the item is looked for.
        m_window->selectTab(tab);
        const QList<QListWidgetItem *> found = m_list->findItems(item, Qt::MatchExactly);
        // A name that is missing or listed twice gives null rather than a guess, and the calling
        // test stops on it.
        if (found.size() != 1)
            return nullptr;
        // The Open action takes no argument and works on the list's current item, so that is set
        // first.
        m_list->setCurrentItem(found.first());
        if (doubleClick) {
            // A double click is a press, a release and a second press reported as a double click.
            m_list->scrollToItem(found.first());
            // Taken after the scroll, because the rectangle is relative to the visible part of the
            // list.
            const QPoint at = m_list->visualItemRect(found.first()).center();
            QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, at);
        } else {
            m_window->findChild<QAction *>(QStringLiteral("Open"))->trigger();
        }
        // A closed record window is kept as a free one and can still be in this list, so the one
        // just opened is picked by being both visible and in use.
        for (frmSelect *form : m_window->windows()->selectForms()) {
            if (form->isVisible() && !form->isFree())
                return form;
        }
        return nullptr;
    }

    // Makes `form` the active window as the user's click would; a window of the main window
    // counts as active already while the main window is, so the test waits for the form itself.
    static bool activate(frmSelect *form)
    {
        // The window system grants activation some time after the request. Without the wait, a
        // test could switch back to the main window before the form was ever active, and there
        // would be no leaving to store anything.
        form->activateWindow();
        return QTest::qWaitFor([form] { return QApplication::activeWindow() == form; });
    }

    static QTabBar *tabs(frmSelect *form) { return form->findChild<QTabBar *>(QStringLiteral("TabStrip1")); }

    // Clicks the tab of `key`; false when the window has none.
    static bool choose(frmSelect *form, const QString &key)
    {
        // Tabs are told apart by their stored key, not by their caption or place.
        QTabBar *bar = tabs(form);
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabData(i).toString() == key) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                // False as well when the click landed but the tab did not become the current one.
                return bar->currentIndex() == i;
            }
        }
        return false;
    }

    // What is wrong with `control` as the user would see it: hidden, no size, or (partly)
    // outside its window. Empty when it is there.
    static QString placementFault(QWidget *control)
    {
        // The checks run from the coarsest to the finest and the first fault found is returned.
        // Null comes first, since the later messages ask the control for its name.
        if (!control)
            return QStringLiteral("missing");
        if (!control->isVisible())
            return control->objectName() + QStringLiteral(" is hidden");
        if (control->width() <= 0 || control->height() <= 0)
            return control->objectName() + QStringLiteral(" has no size");
        QWidget *window = control->window();
        // The control's place is taken in window coordinates, whatever it is nested in. One that
        // starts at x = 590 and is 30 wide ends at 620 and is reported in a window 600 wide.
        const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
        if (!window->rect().contains(inWindow))
            return QStringLiteral("%1 at %2,%3 %4x%5 lies outside its window of %6x%7")
                .arg(control->objectName())
                .arg(inWindow.x())
                .arg(inWindow.y())
                .arg(inWindow.width())
                .arg(inWindow.height())
                .arg(window->width())
                .arg(window->height());
        // Each control of the page is drawn within the page's container, not under it.
        for (QWidget *p = control->parentWidget(); p && p != window; p = p->parentWidget()) {
            // A control can lie inside the window and still be cut by a container between them: in
            // one 100 high, a control 20 high at y = 90 loses its lower half. The window itself is
            // left out of the loop, having been checked above.
            if (!QRect(QPoint(0, 0), p->size()).contains(QRect(control->mapTo(p, QPoint(0, 0)), control->size())))
                return control->objectName() + QStringLiteral(" is cut off by ") + p->objectName();
        }
        return QString();
    }

private slots:
    void init()
    {
        // These states belong to the process, not to the window, so what an earlier test left in
        // them is cleared before the new site is built.
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        {
            // The block ends this connection before the main window loads and opens the site for
            // itself.
            auto setup = m_site->openMain();
            QVERIFY(setup);
            // Only the first person gets an organization, event type, area and phone, so her pages
            // have values to show. The records these names refer to are added further down.
            addPerson(*setup, {.last = "Adams", .first = "Grace", .organization = "Finance", .eventType = "Meeting", .area = "North Wing", .phone = "555-0100"});
            addPerson(*setup, {.last = "Baker", .first = "Tom"});
            addAsset(*setup, {.id = 1, .name = "Board Room", .description = "Seats twelve", .maxOccupancy = 12});
            addAsset(*setup, {.id = 257, .name = "Desk N-01", .maxOccupancy = 1});
            addArea(*setup, "North Wing");
            addOrganization(*setup, "Finance");
            addEventType(*setup, "Meeting");
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID) VALUES ('GW1')")));
            // Gives the person and the Board Room an entry in their activity lists.
            addReservation(*setup, {.asset = 1, .start = At(2030, 3, 2, 9), .end = At(2030, 3, 2, 11), .name = "Planning", .last = "Adams", .first = "Grace"});
        }
        {
            // The site names its first person code and its second organization code.
            Result<std::unique_ptr<Database>> opened = Database::open(QDir(m_site->dataDir()).filePath(QStringLiteral("language.mdb")));
            QVERIFY2(opened, qPrintable(opened.reason()));
            const std::unique_ptr<Database> language = opened.take();
            // Two codes get a name and the others stay without one. everyTabShowsItsPage expects
            // the named fields on the page and the unnamed ones hidden. The rows must be stored
            // before the window loads.
            for (const auto &[english, translated] : {std::pair{"PersonCode1", "Badge"}, std::pair{"OrganizationCode2", "Cost Centre"}})
                InsertRow(*language, QStringLiteral("Language"),
                          {{QStringLiteral("Language"), QStringLiteral("ENU")},
                           {QStringLiteral("English Text"), QString::fromLatin1(english)},
                           {QStringLiteral("Translated Text"), QString::fromLatin1(translated)}});
        }
        // In place before the window is made and loaded, so a message on the way up is recorded
        // rather than left waiting for a user.
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_window = std::make_unique<frmMain>();
        QVERIFY(m_window->load());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_list = m_window->findChild<QListWidget *>(QStringLiteral("ListView1"));
    }

    void cleanup()
    {
        // The site goes whatever the test left, so that a failed case does not spoil the next.
        const QStringList problems = m_prompt ? m_prompt->problems() : QStringList();
        // The window goes while the prompt and the databases it works with still exist. The
        // databases are closed before the site's folder is removed, since an open file can keep
        // its folder from being deleted.
        m_window.reset();
        m_prompt.reset();
        CloseAllDatabases();
        ClearTranslations();
        m_site.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void everyTabShowsItsPage_data()
    {
        // One row for each kind of record. The tabs are listed in the order of the window, because
        // the test compares them by index.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<TabChecks>("checks");
        QTest::addColumn<QStringList>("unnamed"); // code fields the site has not named: hidden
        QTest::addColumn<QString>("painted");     // a text box whose text the screen shows

        QTest::newRow("person, Open") << 1 << "Adams, Grace" << false
                                      << TabChecks{{"Personal Profile", "Personal Profile Information", {"lblAssistant", "txtPhone", "txtExtension", "lblOrganization", "lblPersonCode1", "txtPersonCode1", "lblEventType", "lblStdLocation", "lblSearchProfile", "lblStorage", "lblArea1", "lblArea2", "lblArea3", "cmdSelelct0", "cmdSelelct4", "cmdSelelct8"}},
                                                   {"Personal Misc", "Personal Miscellaneous Information", {"txtAddress1", "txtAddress3", "txtPersonID", "txtExtension2", "txtEmail", "txtSite", "txtLen", "txtKey", "tblPhones"}},
                                                   {"Profile Notes", "Personal Profile Notes", {"TDBGrid1"}},
                                                   {"Locator", "Extended Locator Storage Information", {"cbLevel", "txtLevel", "lblX", "lblY", "cmdPosition"}}}
                                      << QStringList{"lblPersonCode2", "txtPersonCode2", "lblPersonCode3", "txtPersonCode3"}
                                      << "txtPhone";
        // This row opens its window by a double click, so both ways into a record window are
        // covered.
        QTest::newRow("location, double click")
            << 27 << "Board Room" << true
            << TabChecks{{"Location Profile", "Location Profile Information", {"txtDescription", "txtOccupancy", "chkLocation", "cmdRestrict0", "cmdRestrict1", "cmdRestrict3", "cmdRestrict4"}},
                         {"Location Costs", "Location Cost Information", {"txtBaseCost", "txtUnitCost", "txtDayCost", "txtCostUnit"}},
                         {"Locator", "Extended Locator Information", {"cbLevel", "txtLevel", "lblX", "lblY", "cmdPosition"}},
                         {"Location Phones", "Location Phone Information", {"txtJack", "txtPort", "txtSetType", "txtDefaultExtension", "txtDefaultExtension2", "cbSwitch"}}}
            << QStringList{} << "txtDescription";
        // Of the three codes only the second has a name on this site, so it is expected among the
        // controls and the other two among the hidden ones. The empty last column skips the check
        // of painted text.
        QTest::newRow("organization, Open")
            << 29 << "Finance" << false
            << TabChecks{{"Organization", "Organization Profile Information", {"txtBillingFactor", "txtBillingCode", "lblOrganizationCode2", "txtOrganizationCode2", "cmdOrgSelectPersons"}},
                         {"Organization Contact", "Organization Contact Information", {"txtOrganizationLastName", "txtOrganizationFirstName", "txtOrganizationPhone", "txtOrganizationExtension", "txtOrganizationAddress1", "txtOrganizationAddress3"}}}
            << QStringList{"lblOrganizationCode1", "txtOrganizationCode1", "lblOrganizationCode3", "txtOrganizationCode3"}
            << "";
    }
    void everyTabShowsItsPage()
    {
        QFETCH(int, tab);
        QFETCH(QString, item);
        QFETCH(bool, doubleClick);
        QFETCH(TabChecks, checks);
        QFETCH(QStringList, unnamed);
        QFETCH(QString, painted);
        frmSelect *form = open(tab, item, doubleClick);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Checked ahead of the loop, so a tab too many is found as well as one that is missing.
        QCOMPARE(tabs(form)->count(), checks.size());
        for (int i = 0; i < checks.size(); ++i) {
            const TabCheck &check = checks.at(i);
            QCOMPARE(tabs(form)->tabData(i).toString(), check.key);
            QCOMPARE(tabs(form)->tabToolTip(i), check.toolTip);
            QVERIFY2(choose(form, check.key), qPrintable(check.key));
            for (const QString &name : check.controls) {
                // The first match is kept when none is visible, so the report says that the
                // control is hidden instead of calling it missing.
                QWidget *control = form->findChild<QWidget *>(name);
                // A name on two pages (the level controls) is looked for on the page shown.
                for (QWidget *candidate : form->findChildren<QWidget *>(name)) {
                    if (candidate->isVisible())
                        control = candidate;
                }
                const QString fault = placementFault(control);
                QVERIFY2(fault.isEmpty(), qPrintable(check.key + QStringLiteral(": ") + name + QStringLiteral(": ") + fault));
            }
        }
        for (const QString &name : unnamed) {
            QWidget *control = form->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            // isHidden() asks whether the field itself was hidden. isVisible() would not do, as it
            // is false for any field on a page that is not shown, and the loop has ended on the
            // last tab.
            QVERIFY2(control->isHidden(), qPrintable(name));
        }
        // The person's window has this label and the others do not, so the check passes over their
        // rows.
        if (auto *badge = form->findChild<QLabel *>(QStringLiteral("lblPersonCode1")))
            QCOMPARE(badge->text(), QStringLiteral("Badge"));
        if (!painted.isEmpty()) {
            // The loop has ended on the last tab, while the painted box is on the first one.
            QVERIFY(choose(form, checks.first().key));
            auto *box = form->findChild<QLineEdit *>(painted);
            // An empty box would leave nothing to judge on the screen, so the value set up in
            // init() has to have arrived in it.
            QVERIFY(!box->text().isEmpty());
            form->repaint();
            // What the screen shows can lag behind the repaint, so the picture is taken again
            // until the text is found or the time runs out.
            QTRY_VERIFY2(ShownTextFault(box).isEmpty(), qPrintable(ShownTextFault(box)));
        }
    }

    // The tab strip stays where it is whichever page the user chooses: the split between
    // the activity list and the pages is the window's.
    void tabsStayWhereTheyAre_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("item");
        QTest::newRow("person") << 1 << "Adams, Grace";
        QTest::newRow("location") << 27 << "Board Room";
        QTest::newRow("organization") << 29 << "Finance";
    }
    void tabsStayWhereTheyAre()
    {
        QFETCH(int, tab);
        QFETCH(QString, item);
        frmSelect *form = open(tab, item, false);
        QVERIFY(form);
        QVERIFY(activate(form));
        QTabBar *bar = tabs(form);
        auto *activity = form->findChild<QWidget *>(QStringLiteral("ListView1"));
        // The strip's place in the window and the list's height are noted once, before the first
        // page is chosen, and each page is measured against them.
        const QRect strip(bar->mapTo(form, QPoint(0, 0)), bar->size());
        const int listHeight = activity->height();
        for (int i = bar->count() - 1; i >= 0; --i) {
            const QString key = bar->tabData(i).toString();
            // Clicked where the tab was when the window opened.
            const QPoint at = strip.topLeft() + bar->tabRect(i).center();
            // Asks the window which child a click at that point would reach. A page that had grown
            // over the strip would be found here, where a click sent straight to the tab bar would
            // still succeed.
            QWidget *under = form->childAt(at);
            QVERIFY2(under == bar, qPrintable(key + QStringLiteral(": the click lands on ") + (under ? under->objectName() : QString())));
            // The point is turned from window coordinates into those of the widget that is hit.
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(form, at));
            QCOMPARE(bar->currentIndex(), i);
            // A page change can leave layout work waiting in the event queue. It is done first, so
            // that the comparison sees the final positions.
            QCoreApplication::processEvents();
            QCOMPARE(QRect(bar->mapTo(form, QPoint(0, 0)), bar->size()), strip);
            QCOMPARE(activity->height(), listHeight);
            // The page shown fits the room below the tab strip.
            QWidget *page = form->findChild<QWidget *>(QStringLiteral("picTabHost"));
            for (QWidget *control : page->findChildren<QWidget *>()) {
                // Hidden controls take no room, and children without a name are passed over
                // because a failure could not say which one it was.
                if (!control->isVisible() || control->objectName().isEmpty())
                    continue;
                const QRect in(control->mapTo(form, QPoint(0, 0)), control->size());
                QVERIFY2(form->rect().contains(in), qPrintable(key + QStringLiteral(": ") + control->objectName()));
            }
        }
    }

    // A record window opened and closed without typing writes nothing, whatever its fields
    // hold: text in a number field, more than a box takes, a fraction, Null, several lines.
    void untouchedFieldsAreNotWritten_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");       // the key column
        QTest::addColumn<QVariant>("keyValue"); // and the record's value in it
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("escape"); // closed with Escape, else left for the main window
        // The key's value is a QVariant because persons and organizations are found by a text and
        // the location by a number.
        const struct
        {
            const char *name;
            int tab;
            const char *item;
            const char *table;
            const char *key;
            QVariant keyValue;
            QStringList columns;
        } records[] = {
            {"person", 1, "Adams, Grace", "Person", "LastName", QStringLiteral("Adams"), {"SecretaryLast", "SecretaryFirst", "Phone", "Extension", "Extension2", "Len", "Key", "SiteID", "Organization", "Code1", "Code2", "Code3", "EventType", "Asset", "SearchProfile", "Storage", "Area", "Area2", "Area3", "Address1", "Address2", "Address3", "e-Mail", "ID", "StorageLvl", "StorageX", "StorageY"}},
            {"location", 27, "Board Room", "Asset", "AssetID", 1, {"Description", "Jack", "Port", "StationType", "PbxGateway", "CostUnit", "MaxOccupancy", "Location", "DefaultExtension", "DefaultExtension2", "CostBase", "CostHour", "CostDay", "LocationLvl", "LocationX", "LocationY"}},
            {"organization", 29, "Finance", "Organization", "Name", QStringLiteral("Finance"), {"Billable", "BillingCode", "Code1", "Code2", "Code3", "LastName", "FirstName", "Phone", "Extension", "Address1", "Address2", "Address3"}},
        };
        // Values a form could change merely by reading and writing them back: "0042" would turn
        // into 42, and padded text could lose its blanks. The empty text is built from an empty
        // literal, so it is bound as text and not as Null, which has a case of its own.
        const struct
        {
            const char *name;
            QVariant value;
        } values[] = {
            {"a word", QStringLiteral("No")},
            {"digits as text", QStringLiteral("0042")},
            {"a fraction", 12.5},
            {"a negative number", -3},
            {"a large number", Q_INT64_C(123456789012345)},
            {"an amount of four decimals", Q_INT64_C(12345678)},
            {"a long text", QString(300, QLatin1Char('w')) + QStringLiteral(" end")},
            {"two lines", QStringLiteral("first\nsecond")},
            {"blanks around", QStringLiteral("  padded  ")},
            {"a double quote", QStringLiteral("say \"hi\"")},
            {"the empty text", QString(QLatin1String(""))},
            {"Null", QVariant()},
        };
        // Three records, twelve values and two ways of leaving make 72 rows, each with a name such
        // as "person, a word, Escape".
        for (const auto &r : records) {
            for (const auto &v : values) {
                for (const bool escape : {true, false}) {
                    QTest::addRow("%s, %s, %s", r.name, v.name, escape ? "Escape" : "left")
                        << r.tab << QString::fromLatin1(r.item) << QString::fromLatin1(r.table)
                        << QString::fromLatin1(r.key) << r.keyValue << r.columns << v.value << escape;
                }
            }
        }
    }
    void untouchedFieldsAreNotWritten()
    {
        QFETCH(int, tab);
        QFETCH(QString, item);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QVariant, keyValue);
        QFETCH(QStringList, columns);
        QFETCH(QVariant, value);
        QFETCH(bool, escape);
        // Both the update and the reading back end in this condition. Table and column names are
        // quoted throughout, since a name like e-Mail would otherwise be read as a subtraction.
        const QString where = QStringLiteral(" WHERE \"%1\" = :key").arg(key);
        for (const QString &column : columns) {
            // A column that may not be Null keeps its value in the Null case.
            const Result<DbChange> set = db().execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = :value").arg(table, column) + where,
                                                      {{QStringLiteral("value"), value}, {QStringLiteral("key"), keyValue}});
            // Only the Null case may fail to be stored; any other value that is refused ends the
            // test, as the column would then not be tried at all.
            QVERIFY2(set || value.isNull(), qPrintable(column + QStringLiteral(": ") + set.reason()));
        }
        // Each column's value and kind as stored.
        const auto row = [&] {
            // Reads the whole record, so a write to a column that was not set up shows too. The
            // type is part of the text: a "42" stored as text and a 42 stored as a number differ
            // only there.
            const DbRows rows = *db().query(QStringLiteral("SELECT * FROM \"%1\"").arg(table) + where,
                                            {{QStringLiteral("key"), keyValue}});
            QStringList cells;
            const QSqlRecord &record = rows.first().record();
            for (int i = 0; i < record.count(); ++i)
                cells.append(record.isNull(i) ? record.fieldName(i) + QStringLiteral(" is Null")
                                              : QStringLiteral("%1 = %2 (%3)").arg(record.fieldName(i), record.value(i).toString(), QString::fromLatin1(record.value(i).typeName())));
            return cells;
        };
        // Taken after the values are set and before the window opens, so a later difference is the
        // window's doing.
        const QStringList before = row();
        frmSelect *form = open(tab, item, false);
        QVERIFY(form);
        QVERIFY(activate(form));
        // The user looks at every page, and types nothing.
        QTabBar *bar = tabs(form);
        // Each page is shown once, so fields that are filled only when their page comes up are
        // covered as well.
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY(choose(form, bar->tabData(i).toString()));
        if (escape) {
            // Escape closes the window, which is then free again. The other way leaves it open and
            // only moves the activation to the main window.
            QTest::keyClick(form, Qt::Key_Escape);
            QTRY_VERIFY(form->isFree());
        } else {
            m_window->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        }
        const QStringList after = row();
        // Compared cell by cell, so a failure shows the name and both values of the column that
        // changed.
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(after.at(i), before.at(i));
    }

    // Typed into a page, stored when the user leaves the window for the main window.
    void whatIsTypedIsStoredOnLeaving_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // Each row gives the query that reads the typed field back, so the result comes from the
        // database and not from the box.
        QTest::newRow("person e-mail") << 1 << "Adams, Grace"
                                       << "Personal Misc"
                                       << "txtEmail"
                                       << "grace@example.com"
                                       << "SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'"
                                       << "grace@example.com";
        QTest::newRow("person employee number") << 1 << "Adams, Grace"
                                                << "Personal Misc"
                                                << "txtPersonID"
                                                << "4711"
                                                << "SELECT ID FROM Person WHERE LastName = 'Adams'"
                                                << "4711";
        QTest::newRow("location jack") << 27 << "Board Room"
                                       << "Location Phones"
                                       << "txtJack"
                                       << "J-12"
                                       << "SELECT Jack FROM Asset WHERE AssetID = 1"
                                       << "J-12";
        QTest::newRow("organization contact") << 29 << "Finance"
                                              << "Organization Contact"
                                              << "txtOrganizationPhone"
                                              << "555-0177"
                                              << "SELECT Phone FROM Organization WHERE Name = 'Finance'"
                                              << "555-0177";
    }
    void whatIsTypedIsStoredOnLeaving()
    {
        QFETCH(int, tab);
        QFETCH(QString, item);
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        frmSelect *form = open(tab, item, false);
        QVERIFY(form);
        QVERIFY(activate(form));
        QVERIFY(choose(form, page));
        auto *box = form->findChild<QLineEdit *>(control);
        QVERIFY(box && box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        // Selecting all makes the typed text replace what the box held instead of being added to
        // it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Shows that the box took each character before the window is left, so a wrong stored
        // value is not put down to the typing.
        QCOMPARE(box->text(), typed);
        // This is the leaving that stores the page. Activation arrives later than the request, so
        // the database is read only after the main window is active.
        m_window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        QCOMPARE(stored(query), expected);
    }

    // A location's cost is offered in its box as stored, to its last digit, with the focus in
    // it; one digit changed, the others are stored as they were when the user leaves the window.
    void aCostIsOfferedAsStored_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::newRow("base cost") << "txtBaseCost"
                                   << "CostBase";
        QTest::newRow("unit cost") << "txtUnitCost"
                                   << "CostHour";
        QTest::newRow("daily cost") << "txtDayCost"
                                    << "CostDay";
    }
    void aCostIsOfferedAsStored()
    {
        QFETCH(QString, control);
        QFETCH(QString, field);
        const QString cost = QStringLiteral("SELECT %1 FROM Asset WHERE AssetID = 1").arg(field);
        // Costs are stored as whole numbers of ten-thousandths: 12345678 is offered as 1234.5678.
        // All eight digits differ, so a digit lost or rounded in the box is noticed.
        QVERIFY(db().execute(QStringLiteral("UPDATE Asset SET %1 = 12345678 WHERE AssetID = 1").arg(field)));
        frmSelect *form = open(27, QStringLiteral("Board Room"), false);
        QVERIFY(form);
        QVERIFY(activate(form));
        QVERIFY(choose(form, QStringLiteral("Location Costs")));
        auto *box = form->findChild<QLineEdit *>(control);
        QCOMPARE(placementFault(box), QString());
        QTest::mouseClick(box, Qt::LeftButton);
        // The text is read only with the focus in the box, since that is the state in which the
        // user changes it.
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->text(), QStringLiteral("1234.5678"));
        QTRY_COMPARE(ShownTextFault(box), QString());
        // Home and Delete take away the first digit, leaving 234.5678, and the 2 typed in its
        // place makes 2234.5678. The digits behind it are never typed, so they can be stored
        // correctly only if the box held them in full.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QStringLiteral("2"));
        QCOMPARE(box->text(), QStringLiteral("2234.5678"));
        m_window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        // 2234.5678 comes back as 22345678, which differs from the old value in the first digit
        // alone.
        QCOMPARE(stored(cost), QStringLiteral("22345678"));
    }

    // An employee number that is not a number is refused, naming the field; nothing is
    // written and the text stays for a correction.
    void anEmployeeNumberMustBeANumber()
    {
        frmSelect *form = open(1, QStringLiteral("Adams, Grace"), false);
        QVERIFY(form);
        QVERIFY(activate(form));
        QVERIFY(choose(form, QStringLiteral("Personal Misc")));
        auto *email = form->findChild<QLineEdit *>(QStringLiteral("txtEmail"));
        auto *id = form->findChild<QLineEdit *>(QStringLiteral("txtPersonID"));
        QTest::mouseClick(email, Qt::LeftButton);
        // A valid entry goes in first, so the test can see whether it is stored by itself when the
        // other field is refused.
        QTest::keyClicks(email, QStringLiteral("grace@example.com"));
        QTest::mouseClick(id, Qt::LeftButton);
        QTest::keyClicks(id, QStringLiteral("E-17"));
        // Expected before close(), because the message comes up while the window is trying to
        // close.
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Empl. ID Number: \"E-17\" is not a valid number."));
        form->close();
        QVERIFY(m_prompt->allAnswered());
        // The refusal also stops the closing, so the user still has the window and the text to
        // correct.
        QVERIFY(form->isVisible());
        QCOMPARE(id->text(), QStringLiteral("E-17"));
        // The e-mail address was valid but is not stored either: one refused field holds back what
        // was typed beside it. An empty result means that the record is there and the field holds
        // nothing.
        QCOMPARE(stored(QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'")), QString());
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM Person WHERE LastName = 'Adams'")), QString());
        // With the number corrected the same close() goes through. The address was not typed
        // again, so finding it stored shows that the refused attempt left it in its box.
        id->setText(QStringLiteral("17"));
        form->close();
        QVERIFY(form->isFree());
        QCOMPARE(stored(QStringLiteral("SELECT \"e-Mail\" FROM Person WHERE LastName = 'Adams'")),
                 QStringLiteral("grace@example.com"));
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM Person WHERE LastName = 'Adams'")), QStringLiteral("17"));
    }
};

// Each row of a _data function runs as a test of its own with init() and cleanup() around it, so
// the 72 rows of untouchedFieldsAreNotWritten each build a new site.
QTEST_MAIN(tst_AdminWindow)
#include "tst_adminwindow.moc"
