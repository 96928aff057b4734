/*
 * Builds small Qt windows with known faults and compares what the window checks say of them with
 * expected texts. The table-driven tests take their rows from a slot ending in _data and their
 * windows from makeWindow(), which lays out one base window and adds the case that the row or the
 * test names. The walk tests build their windows inside the test, with handlers that note in
 * captured local variables what the walk set off. Faults are matched by how they begin, and object
 * names form part of those texts, so renaming a control means changing the expected text too.
 */
#include "WindowCheck.h"

#include "Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Small windows, each laid out with one fault a user would meet (or none), and what the
// check must say of them.
class tst_WindowCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests; one whose name ends in _data is not a test but
    // fills the table for the slot named before the suffix, which then runs once per row.
    void windowFaults_data();
    void windowFaults();
    void leastSize();
    void controlFault_data();
    void controlFault();
    void walkOpensEveryWindow();
    void walkPressesEveryKeyOnEveryKindOfControl();
    void walkClosesWhatAKeyDropsDown();
};

namespace {

// Clean, HiddenByCode, MarkedOnPurpose and ScrolledContents are expected to give no fault, and so
// guard against false alarms; the other values are expected to give exactly one.
enum class Fixture {
    Clean,
    Outside,
    Overlapping,
    NoSize,
    NeverShown,
    HiddenByCode,
    MarkedOnPurpose,
    OutsideOnSecondTab,
    ScrolledContents,
    ClippedByBox,
    OutsideOnStripPage
};

// A 300x200 window with a name box and a button laid out, then the fixture's fault.
std::unique_ptr<QWidget> makeWindow(Fixture fixture)
{
    // The caller owns the window, and the window owns the rest: a widget made here without a
    // parent gets one when it is put into a layout, a tab or a scroll area.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmFixture"));
    auto *layout = new QVBoxLayout(window.get());
    auto *tabs = new QTabWidget;
    layout->addWidget(tabs);
    auto *first = new QWidget;
    auto *firstLayout = new QVBoxLayout(first);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("txtName"));
    firstLayout->addWidget(name);
    auto *save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("cmdSave"));
    firstLayout->addWidget(save);
    // The stretch takes the spare height, so the name box and the button stay at the top of the
    // page and leave room below for controls placed by hand.
    firstLayout->addStretch();
    tabs->addTab(first, QStringLiteral("&General"));
    auto *second = new QWidget;
    tabs->addTab(second, QStringLiteral("&Notes"));
    // The positions in the cases below are worked out against this size, so changing it can make a
    // fault vanish or add one.
    window->resize(300, 200);

    switch (fixture) {
    case Fixture::Clean: break;
    case Fixture::Outside: {
        auto *far = new QLineEdit(first);
        far->setObjectName(QStringLiteral("txtFar"));
        // Reaches from 250 to 350 across the page, past the right edge of a window 300 wide.
        far->setGeometry(250, 120, 100, 20);
        break;
    }
    case Fixture::Overlapping: {
        auto *over = new QLabel(QStringLiteral("Over the name"), first);
        over->setObjectName(QStringLiteral("lblOver"));
        // The layout gives the name box its place when the window is shown; read earlier, its
        // geometry would not be the final one and the label could miss it.
        window->show();
        over->setGeometry(name->geometry().translated(10, 2));
        break;
    }
    case Fixture::NoSize: {
        auto *flat = new QLineEdit(first);
        flat->setObjectName(QStringLiteral("txtFlat"));
        // A width of 0 is enough for the fault: the height of 20 leaves nothing to click.
        flat->setGeometry(10, 10, 0, 20);
        break;
    }
    case Fixture::NeverShown: {
        // The page has to be showing before the box is added. Qt shows the children along with a
        // window, but one that joins later stays unseen until it is shown itself, and the show()
        // at the end does nothing for a window already visible.
        window->show();
        auto *late = new QLineEdit(first); // added to a shown page and never shown itself
        late->setObjectName(QStringLiteral("txtLate"));
        late->setGeometry(10, 40, 100, 20);
        break;
    }
    case Fixture::HiddenByCode: {
        auto *code = new QLineEdit(first);
        code->setObjectName(QStringLiteral("txtCode"));
        // This place also reaches 350, so the box would count as outside were it not hidden.
        code->setGeometry(250, 10, 100, 20);
        // An explicit hide() outlasts the show() of the window below, which is what sets this box
        // apart from txtLate.
        code->hide();
        break;
    }
    case Fixture::MarkedOnPurpose: {
        auto *kept = new QLineEdit(first);
        kept->setObjectName(QStringLiteral("txtKept"));
        kept->setGeometry(0, 0, 0, 0);
        // Without the property this box would be a fault for its lack of size, as txtFlat is.
        kept->setProperty(WindowCheck::HiddenOnPurposeProperty, true);
        break;
    }
    case Fixture::OutsideOnSecondTab: {
        auto *note = new QLineEdit(second);
        note->setObjectName(QStringLiteral("txtNote"));
        // Spans -50 to 50, so its left half is cut off. The page is not the one showing, so the
        // fault comes to light only if the check turns to the second tab.
        note->setGeometry(-50, 10, 100, 20);
        break;
    }
    case Fixture::ScrolledContents: {
        auto *area = new QScrollArea;
        auto *contents = new QWidget;
        // Larger than the window both ways, so the box at height 500 starts out of sight but can
        // be scrolled to.
        contents->setMinimumSize(600, 600);
        auto *low = new QLineEdit(contents);
        low->setObjectName(QStringLiteral("txtLow"));
        low->setGeometry(10, 500, 100, 20);
        area->setWidget(contents);
        new QVBoxLayout(second);
        second->layout()->addWidget(area);
        break;
    }
    case Fixture::ClippedByBox: {
        auto *box = new QWidget(first);
        box->setGeometry(150, 100, 60, 30);
        auto *wide = new QPushButton(QStringLiteral("Wide"), box);
        wide->setObjectName(QStringLiteral("cmdWide"));
        // Runs from 20 to 100 in a box 60 wide, so 40 of its 80 pixels are cut off. Its far edge
        // is at 150 + 100 = 250 on the page, inside the window, so only the box is to blame.
        wide->setGeometry(20, 0, 80, 25);
        break;
    }
    case Fixture::OutsideOnStripPage: {
        // A tab strip whose pages the window shows and hides itself, the second with a fault.
        auto *strip = new QTabBar;
        strip->addTab(QStringLiteral("&Person"));
        strip->addTab(QStringLiteral("&Phones"));
        auto *person = new QWidget;
        auto *phones = new QWidget;
        auto *phone = new QLineEdit(phones);
        phone->setObjectName(QStringLiteral("txtPhone"));
        // Ends at 910 across, far past the window's edge.
        phone->setGeometry(10, 10, 900, 20);
        // The page has no layout to ask for room, so this keeps it tall enough for the box, which
        // ends at 30; the width is then the only fault.
        phones->setMinimumHeight(40);
        phones->hide();
        // The strip knows nothing of its pages: this handler alone swaps them. Naming phones as
        // the context ends the connection when that page is destroyed.
        QObject::connect(strip, &QTabBar::currentChanged, phones, [person, phones](int index) {
            person->setVisible(index == 0);
            phones->setVisible(index == 1);
        });
        layout->addWidget(strip);
        layout->addWidget(person);
        layout->addWidget(phones);
        break;
    }
    }
    window->show();
    return window;
}

} // namespace

// Lets the test table store a Fixture in a column and QFETCH read it back; it must stand outside
// any namespace and after the enum.
Q_DECLARE_METATYPE(Fixture)

void tst_WindowCheck::windowFaults_data()
{
    QTest::addColumn<Fixture>("fixture");
    // Holds how each fault begins, in the order reported; an empty list means that no fault may be
    // reported.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("laid out") << Fixture::Clean << QStringList();
    QTest::newRow("a box past the right edge")
        << Fixture::Outside << QStringList{QStringLiteral("[General] txtFar lies outside")};
    QTest::newRow("a label over a box")
        << Fixture::Overlapping << QStringList{QStringLiteral("[General] txtName and [General] lblOver cover each other")};
    QTest::newRow("a box of no width") << Fixture::NoSize << QStringList{QStringLiteral("[General] txtFlat has no size")};
    QTest::newRow("a box added after showing")
        << Fixture::NeverShown << QStringList{QStringLiteral("[General] txtLate is never shown")};
    QTest::newRow("a box the code hid") << Fixture::HiddenByCode << QStringList();
    QTest::newRow("a box marked as out of the way") << Fixture::MarkedOnPurpose << QStringList();
    QTest::newRow("a box off the second tab")
        << Fixture::OutsideOnSecondTab << QStringList{QStringLiteral("[Notes] txtNote lies outside")};
    QTest::newRow("a box down the scrolled contents") << Fixture::ScrolledContents << QStringList();
    // The clipping box has no object name, so the fault names it by its class.
    QTest::newRow("a button cut off by its box")
        << Fixture::ClippedByBox << QStringList{QStringLiteral("[General] cmdWide lies outside QWidget")};
    // A page of a tab box is named in brackets before the control, a tab of a bare strip as "tab
    // Phones:" before the whole fault.
    QTest::newRow("a box off a page of a tab strip")
        << Fixture::OutsideOnStripPage << QStringList{QStringLiteral("tab Phones: txtPhone lies outside")};
}

void tst_WindowCheck::windowFaults()
{
    QFETCH(Fixture, fixture);
    QFETCH(QStringList, expected);

    const std::unique_ptr<QWidget> window = makeWindow(fixture);
    auto *tabs = window->findChild<QTabWidget *>();
    const QStringList faults = WindowCheck::WindowFaults(window.get());

    // A failed QCOMPARE leaves the test, so the loop below never indexes past the faults found.
    QCOMPARE(faults.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(faults[i].startsWith(expected[i]), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(tabs->currentIndex(), 0); // the pages showing before are put back
    // A tab box has a QTabBar inside it, so this covers that one in each fixture as well as the
    // bare strip of OutsideOnStripPage.
    for (QTabBar *strip : window->findChildren<QTabBar *>())
        QCOMPARE(strip->currentIndex(), 0);
}

void tst_WindowCheck::leastSize()
{
    // A window whose layout lets it shrink below a box placed by hand: fine as it opens,
    // the box cut off at its least size; the size it opened at is given back.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Name")));
    layout->addStretch();
    auto *placed = new QLineEdit(&window);
    placed->setObjectName(QStringLiteral("txtPlaced"));
    // Spans 200 to 320, inside the 400 the window opens at. The layout does not manage this box,
    // so the least size it works out takes no account of it.
    placed->setGeometry(200, 60, 120, 20);
    window.resize(400, 200);
    window.show();

    // No fault at the opening size proves that the one found below comes from shrinking alone.
    QCOMPARE(WindowCheck::WindowFaults(&window), QStringList());
    const QStringList faults = WindowCheck::WindowFaultsAtBothSizes(&window);
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults[0].startsWith(QStringLiteral("at least size ")) && faults[0].contains(QStringLiteral("txtPlaced lies outside")),
             qPrintable(faults[0]));
    QCOMPARE(window.size(), QSize(400, 200));
}

void tst_WindowCheck::controlFault_data()
{
    // Object name of a control in the window that controlFault() builds afresh for each row.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");

    QTest::newRow("usable") << QStringLiteral("txtName") << QString();
    QTest::newRow("disabled") << QStringLiteral("cmdSave") << QStringLiteral("[General] cmdSave is disabled");
    QTest::newRow("hidden") << QStringLiteral("txtCode") << QStringLiteral("[General] txtCode is not visible");
    QTest::newRow("cut off") << QStringLiteral("txtFar") << QStringLiteral("[General] txtFar is not wholly inside");
    // ControlFault() judges the window as it stands and turns no pages, so a box on the other tab
    // counts as not visible.
    QTest::newRow("on the other tab") << QStringLiteral("txtNote") << QStringLiteral("[Notes] txtNote is not visible");
}

void tst_WindowCheck::controlFault()
{
    QFETCH(QString, control);
    QFETCH(QString, expected);

    // The Outside fixture brings txtFar for the "cut off" row; the lines below add what the other
    // rows need.
    const std::unique_ptr<QWidget> window = makeWindow(Fixture::Outside);
    window->findChild<QWidget *>(QStringLiteral("cmdSave"))->setEnabled(false);
    auto *code = new QLineEdit(window->findChild<QWidget *>(QStringLiteral("txtName"))->parentWidget());
    code->setObjectName(QStringLiteral("txtCode"));
    // WindowFaults() leaves a box hidden by code alone, but ControlFault() reports it: the
    // question here is whether it can be used now.
    code->hide();
    auto *note = new QLineEdit(window->findChild<QTabWidget *>()->widget(1));
    note->setObjectName(QStringLiteral("txtNote"));

    const QString fault = WindowCheck::ControlFault(window->findChild<QWidget *>(control));
    // The empty case is tested apart because any text starts with an empty one, so startsWith()
    // would let every fault pass.
    QVERIFY2(expected.isEmpty() ? fault.isEmpty() : fault.startsWith(expected), qPrintable(fault));
}

void tst_WindowCheck::walkOpensEveryWindow()
{
    // A main window whose menu opens a dialog with exec() and whose button opens a window
    // beside it and asks a question first; each has a fault of its own.
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmHome"));
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *open = new QPushButton(QStringLiteral("&Open"));
    open->setObjectName(QStringLiteral("cmdOpen"));
    layout->addWidget(open);
    auto *quit = new QPushButton(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("cmdQuit"));
    layout->addWidget(quit);
    main.setCentralWidget(central);
    // close() only hides this window, which lives on the stack, so it can still be used after the
    // second walk.
    QObject::connect(quit, &QPushButton::clicked, &main, &QWidget::close);

    QMenu *file = main.menuBar()->addMenu(QStringLiteral("&File"));
    QAction *properties = file->addAction(QStringLiteral("&Properties..."));
    properties->setObjectName(QStringLiteral("mnuProperties"));
    bool answeredInside = false;
    QObject::connect(properties, &QAction::triggered, &main, [&] {
        // exec() does not return until the dialog is closed, so the walk has to check and close it
        // from within exec().
        QDialog dialog(&main);
        dialog.setObjectName(QStringLiteral("frmProperties"));
        auto *a = new QLabel(QStringLiteral("First"), &dialog);
        a->setObjectName(QStringLiteral("lblFirst"));
        a->setGeometry(10, 10, 100, 20);
        auto *b = new QLabel(QStringLiteral("Second"), &dialog);
        b->setObjectName(QStringLiteral("lblSecond"));
        // Covers 20 to 120 by 12 to 32, against 10 to 110 by 10 to 30 for the first label, so they
        // share 90 by 18 pixels.
        b->setGeometry(20, 12, 100, 20);
        dialog.resize(200, 100);
        dialog.exec();
        // Reached only once exec() has returned, so it proves that the walk closed the dialog.
        answeredInside = true;
    });
    // Kept outside the handler because show() returns at once: the window must outlive the click,
    // and the test looks at it after the walk.
    std::unique_ptr<QWidget> side;
    QObject::connect(open, &QPushButton::clicked, &main, [&] {
        // Opens the window only on No, the declining answer the walk is to give; any other answer
        // leaves frmSide out of the report.
        if (Prompt::instance().message(QStringLiteral("Open it?"), Prompt::YesNo) != Prompt::AnswerNo)
            return;
        side = std::make_unique<QWidget>();
        side->setObjectName(QStringLiteral("frmSide"));
        auto *far = new QLineEdit(side.get());
        far->setObjectName(QStringLiteral("txtFar"));
        // Ends at 250 in a window 200 wide.
        far->setGeometry(150, 10, 100, 20);
        side->resize(200, 100);
        side->show();
    });
    main.resize(300, 200);
    main.show();

    WindowCheck::WalkOptions options;
    // Skipped in this walk because it closes the very window being walked.
    options.skip = {QStringLiteral("cmdQuit")};
    const WindowCheck::WalkReport report = WindowCheck::WalkWindow(&main, options);

    QVERIFY(answeredInside);
    // The order counts: commands of the menus come before the buttons.
    QCOMPARE(report.opened, (QStringList{QStringLiteral("frmHome > mnuProperties > frmProperties"),
                                         QStringLiteral("frmHome > cmdOpen > frmSide")}));
    QCOMPARE(report.prompts, QStringList{QStringLiteral("Open it?")});
    QCOMPARE(report.faults.size(), 2);
    QVERIFY2(report.faults[0].startsWith(QStringLiteral("frmHome > mnuProperties > frmProperties: lblFirst and lblSecond cover")),
             qPrintable(report.faults.join(QLatin1Char('\n'))));
    QVERIFY2(report.faults[1].startsWith(QStringLiteral("frmHome > cmdOpen > frmSide: txtFar lies outside")),
             qPrintable(report.faults.join(QLatin1Char('\n'))));
    QVERIFY(report.closedBy.isEmpty());
    QVERIFY(main.isVisible());
    // The walk closes the window but does not destroy it, so the pointer is still good here.
    QVERIFY(!side->isVisible());

    // A command that closes the walked window ends the walk of it, and says so.
    options.skip.clear();
    // With nothing skipped, cmdQuit is now clicked as well.
    const WindowCheck::WalkReport closing = WindowCheck::WalkWindow(&main, options);
    QCOMPARE(closing.closedBy, QStringList{QStringLiteral("frmHome > cmdQuit")});
}

void tst_WindowCheck::walkPressesEveryKeyOnEveryKindOfControl()
{
    // A window with a control of each kind, the grid on its second tab, and two keys of its
    // own: F5 notes where the focus is, Del passes the key on to the focused control, which
    // hands it back to the window unless it takes Del for itself (a text box does).
    QWidget window;
    window.setObjectName(QStringLiteral("frmKeys"));
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget;
    layout->addWidget(tabs);
    auto *first = new QWidget;
    auto *firstLayout = new QVBoxLayout(first);
    const auto add = [](QLayout *to, QWidget *control, const char *name) {
        control->setObjectName(QLatin1String(name));
        to->addWidget(control);
    };
    auto *items = new QListWidget;
    items->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    add(firstLayout, items, "lstItems");
    add(firstLayout, new QLineEdit, "txtName");
    auto *kinds = new QComboBox;
    kinds->addItems({QStringLiteral("A"), QStringLiteral("B")});
    add(firstLayout, kinds, "cbKind");
    add(firstLayout, new QCheckBox(QStringLiteral("&All")), "chkAll");
    add(firstLayout, new QPushButton(QStringLiteral("&Go")), "cmdGo");
    tabs->addTab(first, QStringLiteral("&General"));
    auto *second = new QWidget;
    add(new QVBoxLayout(second), new QTableWidget(2, 2), "grdRows");
    tabs->addTab(second, QStringLiteral("&Rows"));

    QStringList focusAtF5;
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), &window);
    // Reads the focus widget without a null check, so it relies on some control having the focus
    // whenever F5 is pressed.
    QObject::connect(f5, &QShortcut::activated, &window,
                     [&] { focusAtF5 << QApplication::focusWidget()->objectName(); });
    auto *del = new QShortcut(QKeySequence(Qt::Key_Delete), &window);
    QObject::connect(del, &QShortcut::activated, &window, [] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // sendEvent() delivers the key before it returns, so an event on the stack will do. If the
        // control does not accept it, Qt passes it on to the parents, up to the window.
        QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
    });
    window.resize(300, 300);
    window.show();
    // The focus widget belongs to the active window, so the keys must wait until this window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const WindowCheck::WalkReport report = WindowCheck::WalkWindow(&window);

    // One entry for each of the six kinds, so F5 was pressed once on each; grdRows shows that the
    // walk turned to the second tab to reach the grid.
    QCOMPARE(focusAtF5, (QStringList{QStringLiteral("lstItems"), QStringLiteral("txtName"), QStringLiteral("cbKind"),
                                     QStringLiteral("chkAll"), QStringLiteral("cmdGo"), QStringLiteral("grdRows")}));
    // Keeps the part of each loop fault before its first colon: the window, the key and the
    // control.
    QStringList loops;
    for (const QString &fault : report.faults)
        if (fault.contains(QLatin1String("key loop")))
            loops << fault.section(QLatin1Char(':'), 0, 0);
    // txtName is the one control missing: a text box takes Del for itself, so the key does not
    // come round again.
    QCOMPARE(loops, (QStringList{QStringLiteral("frmKeys > Del on list lstItems"),
                                 QStringLiteral("frmKeys > Del on combo box cbKind"),
                                 QStringLiteral("frmKeys > Del on check box chkAll"),
                                 QStringLiteral("frmKeys > Del on button cmdGo"),
                                 QStringLiteral("frmKeys > Del on grid grdRows")}));
    // Loops are the only faults allowed in this window.
    QCOMPARE(report.faults.size(), loops.size());
    // The pages showing before are put back.
    QCOMPARE(tabs->currentIndex(), 0);
}

void tst_WindowCheck::walkClosesWhatAKeyDropsDown()
{
    // F9 drops down the list of a combo box and F10 pops up a menu, wherever the focus is;
    // F5 notes where the focus is. A list or menu left open would take the keys that follow.
    QWidget window;
    window.setObjectName(QStringLiteral("frmDrops"));
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("txtName"));
    layout->addWidget(name);
    auto *kinds = new QComboBox;
    kinds->setObjectName(QStringLiteral("cbKind"));
    kinds->addItems({QStringLiteral("A"), QStringLiteral("B")});
    layout->addWidget(kinds);
    auto *go = new QPushButton(QStringLiteral("&Go"));
    go->setObjectName(QStringLiteral("cmdGo"));
    layout->addWidget(go);
    // Declared after the window, so it is destroyed first and the window, its parent, does not try
    // to delete it as well.
    QMenu menu(&window);
    menu.addAction(QStringLiteral("First"));
    menu.addAction(QStringLiteral("Second"));

    QStringList focusAtF5;
    int listsOpened = 0, menusOpened = 0;
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), &window), &QShortcut::activated, &window,
                     [&] { focusAtF5 << QApplication::focusWidget()->objectName(); });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F9), &window), &QShortcut::activated, &window, [&] {
        kinds->showPopup();
        // Adds 1 only if something really dropped down, so a key that had no effect is not
        // counted.
        listsOpened += QApplication::activePopupWidget() != nullptr;
    });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F10), &window), &QShortcut::activated, &window, [&] {
        // popup() takes a place on the screen, hence the mapping from the window's own
        // coordinates.
        menu.popup(window.mapToGlobal(QPoint(10, 10)));
        menusOpened += QApplication::activePopupWidget() == &menu;
    });
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const WindowCheck::WalkReport report = WindowCheck::WalkWindow(&window);

    // Once for each kind of control here: text box, combo box and button.
    QCOMPARE(listsOpened, 3);
    QCOMPARE(menusOpened, 3);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!menu.isVisible());
    // Each key after a list or menu opened still reached the window, on every control.
    QCOMPARE(focusAtF5, (QStringList{QStringLiteral("txtName"), QStringLiteral("cbKind"), QStringLiteral("cmdGo")}));
    QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join(QLatin1Char('\n'))));
}

// Makes the application object that widgets need and runs the slots. The include below is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_WindowCheck)
#include "tst_windowcheck.moc"
