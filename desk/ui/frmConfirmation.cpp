/*
 * Shows one stored reservation on a General page of labels and a Notes page with an editable grid.
 * showFor finds or makes the window and sets ID; showing it leads to Form_Activate, which reads
 * the particulars and, if the Notes page is open, calls bindNotes. The grid may hold a note that
 * is not written yet, so changing to the General page, OK and the note buttons first call commit
 * and stop if it fails. m_notesOf remembers whose notes the grid holds, and m_dbClosed marks a
 * window that must not be used again.
 */
#include "frmConfirmation.h"

#include "ConfirmationParticulars.h"
#include "DataGrid.h"
#include "ExInits.h"
#include "GridModel.h"
#include "GridSource.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "MainDatabaseWatch.h"
#include "ProgramProperties.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "RowsOnLeaving.h"
#include "TranslateForm.h"
#include "frmLog.h"
#include "frmPrintReservation.h"
#include "NoteWindows.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace Desk {

namespace {

QLabel *label(QWidget *parent, const char *name, const char *text = "")
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *commandButton(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Describes the Note table to the grid: its columns, the key column and the rows to show. The
// reservation number is used twice, as the value a new row starts with and as the filter, so a
// note added here also belongs to the set being shown.
GridSource notesSource(int id, const QStringList &categories)
{
    using C = GridColumn;
    QList<GridValueItem> items;
    for (const QString &name : categories)
        items.append({name, name});
    GridSource source(QStringLiteral("Note"),
                      {C::integer(QStringLiteral("Key"), QStringLiteral("Key"), 600),
                       C::integer(QStringLiteral("Reservation"), QStringLiteral("Reservation"), 900)
                           .withNewRowValue(id),
                       C::text(QStringLiteral("Name"), QStringLiteral("Name"), 1500),
                       C::text(QStringLiteral("NoteCategory"), QStringLiteral("NoteCategory"), 1500)
                           .withValueList(items, true, true),
                       C::text(QStringLiteral("Note"), QStringLiteral("Note"), 2500),
                       C::currency(QStringLiteral("Cost"), QStringLiteral("Cost"), 900),
                       C::boolean(QStringLiteral("Confirm"), QStringLiteral("Confirm"), 800),
                       C::boolean(QStringLiteral("Completed"), QStringLiteral("Completed"), 900),
                       C::dateTime(QStringLiteral("CompletedTime"), QStringLiteral("CompletedTime"), 1600),
                       C::text(QStringLiteral("CompletedBy"), QStringLiteral("CompletedBy"), 1200)},
                      QStringLiteral("Key"));
    // Only this reservation's notes; a new row gets its number from the column above.
    source.addFilter(QStringLiteral("Reservation"), id);
    source.setRowNoun(QStringLiteral("note"));
    return source;
}

} // namespace

// The two references are kept, not copied, so the lists and the database must outlive the window's
// use of them. The order below matters: the widgets are made first, then connected, then
// translated, and only then are unused codes hidden.
frmConfirmation::frmConfirmation(ReferenceLists &lists, Database &db, QWidget *parent)
    : QDialog(parent), m_lists(lists), m_db(db)
{
    setObjectName(QStringLiteral("frmConfirmation"));
    setWindowTitle(QStringLiteral("Reservation Confirmation"));
    // Only the closing of the main database concerns this window; one opened on another database
    // ignores the signal, and m_dbClosed makes a second signal do nothing. The note has to be
    // committed while the grid still has its database, so the grid is detached after that.
    connect(&MainDatabaseWatch::instance(), &MainDatabaseWatch::aboutToClose, this, [this] {
        if (&m_db != dbMain() || m_dbClosed)
            return;
        // Hidden with the record window it belongs to, it may still hold a row.
        Table1->commit();
        hide();
        Table1->setDatabase(nullptr);
        m_dbClosed = true;
        // The window is deleted only when control is back in the event loop. Until then showFor
        // can still find it among the children, and m_dbClosed tells it to make a new one.
        deleteLater();
    });
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("General"));
    TabStrip1->setTabToolTip(0, QStringLiteral("General Information"));
    TabStrip1->addTab(QStringLiteral("Notes"));
    TabStrip1->setTabToolTip(1, QStringLiteral("Reservation Notes"));
    m_pages = new QStackedWidget(this);
    auto *general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("picTab1"));
    auto *notes = new QWidget(m_pages);
    notes->setObjectName(QStringLiteral("picTab2"));
    m_pages->addWidget(general);
    m_pages->addWidget(notes);

    // The General page: the particulars on the left, the three codes on the right.
    lblID = label(general, "lblID");
    lblAssetName = label(general, "lblAssetName");
    lblFrom = label(general, "lblFrom");
    lblUntilTitle = label(general, "lblUntilTitle", "Until");
    lblUntil = label(general, "lblUntil");
    lblPerson = label(general, "lblPerson");
    lblEventName = label(general, "lblEventName");
    lblEventType = label(general, "lblEventType");
    lblOrganization = label(general, "lblOrganization");
    lblAttendees = label(general, "lblAttendees");
    auto *rows = new QFormLayout;
    rows->addRow(label(general, "Label7", "ID:"), lblID);
    rows->addRow(label(general, "lblLocationTitle", "Location"), lblAssetName);
    rows->addRow(label(general, "Label2", "From"), lblFrom);
    rows->addRow(lblUntilTitle, lblUntil);
    rows->addRow(label(general, "Label1", "Reserved for"), lblPerson);
    rows->addRow(label(general, "Label3", "Event Name"), lblEventName);
    rows->addRow(label(general, "Label4", "Space Type"), lblEventType);
    rows->addRow(label(general, "Label5", "Organizations"), lblOrganization);
    rows->addRow(label(general, "Label6", "Number of Attendees"), lblAttendees);
    auto *codes = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        lblCode[i] = label(general, "", "");
        lblCode[i]->setObjectName(QStringLiteral("lblCode%1").arg(i));
        // The object names count from 0 and the titles from 1, so lblCode0 starts as
        // "ReservationCode1". That title is also what the end of the constructor compares with to
        // see whether a translation replaced it.
        lblCode[i]->setText(QStringLiteral("ReservationCode%1").arg(i + 1));
        txtCode[i] = label(general, "");
        txtCode[i]->setObjectName(QStringLiteral("txtCode%1").arg(i));
        txtCode[i]->setFrameShape(QFrame::StyledPanel);
        codes->addWidget(lblCode[i]);
        codes->addWidget(txtCode[i]);
    }
    codes->addStretch();
    cmdLogView = commandButton(general, "cmdLogView", "View Log File");
    auto *generalGrid = new QGridLayout(general);
    generalGrid->addLayout(rows, 0, 0);
    generalGrid->addLayout(codes, 0, 1);
    generalGrid->addWidget(cmdLogView, 1, 0, Qt::AlignLeft);
    generalGrid->setColumnStretch(0, 1);

    // The Notes page.
    auto *frame = new QGroupBox(QStringLiteral("Add Standard Notes"), notes);
    frame->setObjectName(QStringLiteral("Frame4"));
    cmdAssetStdNotes = commandButton(frame, "cmdAssetStdNotes", "Asset Standards");
    cmdEventStdNotes = commandButton(frame, "cmdEventStdNotes", "Event Standards");
    cmdNoteCategory = commandButton(notes, "cmdNoteCategory", "Note Categories");
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->addWidget(cmdAssetStdNotes);
    frameRow->addWidget(cmdEventStdNotes);
    Table1 = new DataGrid(notes);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setCaption(QStringLiteral("Notes"));
    // The settings are changed in a local copy, which has to be handed back to the grid to take
    // effect.
    DataGrid::Behaviour behaviour = Table1->behaviour();
    behaviour.moduleCaption = QStringLiteral("Reservation confirmation");
    Table1->setBehaviour(behaviour);
    // A note without a category stays in the grid, unwritten, for the user to complete.
    Table1->model()->setRefusal([](const GridModel &model, int row) {
        // An empty string lets the row be written; any other text is the reason for refusing it.
        return model.value(row, QStringLiteral("NoteCategory")).toString().isEmpty()
                   ? Translate(QStringLiteral("Notes must be given a category from the list"))
                   : QString();
    });
    // The condition turns false once the database has closed, since there is then nothing left to
    // write the note to.
    m_leaving = new RowsOnLeaving(this, Table1, [this] { return !m_dbClosed; });
    auto *notesTop = new QHBoxLayout;
    notesTop->addWidget(frame);
    notesTop->addWidget(cmdNoteCategory, 0, Qt::AlignBottom);
    notesTop->addStretch();
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->addLayout(notesTop);
    notesLayout->addWidget(Table1, 1);

    cmdPrint = commandButton(this, "cmdPrint", "Print Confirmation");
    cmdOK = commandButton(this, "cmdOK", "OK");
    // Return closes the window as Escape does, wherever the focus is that takes no Return.
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // Connected only now because QTabBar reports a current tab as soon as the first one is added.
    // TabStrip1_Click uses Table1 and m_pages, which did not exist at that point.
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmConfirmation::TabStrip1_Click);
    connect(cmdLogView, &QPushButton::clicked, this, &frmConfirmation::cmdLogView_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmConfirmation::cmdOK_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmConfirmation::cmdPrint_Click);
    connect(cmdNoteCategory, &QPushButton::clicked, this, &frmConfirmation::cmdNoteCategory_Click);
    connect(cmdAssetStdNotes, &QPushButton::clicked, this, [this] { pickStandardNotes(1); });
    connect(cmdEventStdNotes, &QPushButton::clicked, this, [this] { pickStandardNotes(2); });

    // Has to run when all labels exist and before the loop below, which judges each code by its
    // translated title.
    TranslateForm(this);
    // A code whose title the site did not translate is not one the site uses.
    for (int i = 0; i < 3; ++i) {
        // If the second title still reads "ReservationCode2" after translation, both that title
        // and its value are hidden; with any other title both are shown.
        const bool used = lblCode[i]->text() != QStringLiteral("ReservationCode%1").arg(i + 1);
        lblCode[i]->setVisible(used);
        txtCode[i]->setVisible(used);
    }
    CenterForm(this);
}

// The grid is a child widget, deleted by the base class after this body, so it still exists here
// and can let go of the database first.
frmConfirmation::~frmConfirmation()
{
    Table1->setDatabase(nullptr);
}

// The search starts at the top-level window, so all widgets inside one main window share one
// confirmation window. Without an owner there is nothing to search and a window without a parent
// is made.
frmConfirmation *frmConfirmation::showFor(QWidget *owner, ReferenceLists &lists, Database &db, int id)
{
    QWidget *top = owner ? owner->window() : nullptr;
    frmConfirmation *window = top ? top->findChild<frmConfirmation *>() : nullptr;
    // A window found here may be waiting for its deletion or be bound to another database. Its
    // database reference cannot be changed, so it is replaced.
    if (window && (window->m_dbClosed || &window->m_db != &db)) {
        delete window;
        window = nullptr;
    }
    if (!window) {
        window = new frmConfirmation(lists, db, top);
        window->setWindowFlag(Qt::Window);
    }
    // Set before the window is shown, because showEvent fills the pages from it. A window already
    // visible gets no show event from show(), so Form_Activate is called directly for it.
    window->ID = id;
    if (window->isVisible())
        window->Form_Activate();
    else
        window->show();
    window->raise();
    return window;
}

void frmConfirmation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Escape and the frame's close button reach this through reject(). If the note may not be left,
// the base class is not called and the window stays open. cmdOK_Click does not come this way: it
// commits and hides by itself.
void frmConfirmation::done(int result)
{
    if (m_leaving->mayGo())
        QDialog::done(result);
}

// Refills the window for the current ID without changing the page, so a window left on Notes comes
// back on Notes, with the notes of the new reservation.
void frmConfirmation::Form_Activate()
{
    lblID->setText(QString::number(ID));
    if (ID == 0) {
        hide();
        return;
    }
    const ConfirmationParticulars p = ConfirmationParticulars::read(m_db, m_lists, ID);
    // A reservation removed meanwhile: the page keeps what it showed.
    if (p.found) {
        lblAssetName->setText(p.location);
        lblFrom->setText(p.from);
        lblUntilTitle->setText(p.untilTitle);
        lblUntil->setText(p.until);
        lblPerson->setText(p.person);
        lblEventName->setText(p.eventName);
        lblEventType->setText(p.eventType);
        lblOrganization->setText(p.organization);
        lblAttendees->setText(p.attendees);
        for (int i = 0; i < 3; ++i)
            txtCode[i]->setText(p.codes[i]);
    }
    // Read again each time, so switching the log file on or off shows at the next showing.
    cmdLogView->setVisible(ProgramProperties::read().logging);
    // The notes shown are always this reservation's.
    if (m_pages->currentIndex() == 1)
        bindNotes();
}

// Ties the grid to the notes of the current ID. It may instead end with the General tab selected
// and the window hidden, so a caller that goes on to use the Notes page has to check for that
// afterwards.
void frmConfirmation::bindNotes()
{
    const Result<QStringList> categories = ConfirmationParticulars::noteCategories(m_db);
    // Only a list that was read and is empty turns the user away. A failed read passes this test
    // and goes on with no categories.
    if (categories && categories->isEmpty()) {
        Prompt::instance().message(
            QStringLiteral("There are no Note Categories Defined.  Define Note Categories before creating any Notes."),
            Prompt::Ok);
        // Changing the tab runs TabStrip1_Click at once, which brings the General page back before
        // the window hides. The next showing therefore starts there and not on the Notes page.
        TabStrip1->setCurrentIndex(0);
        hide();
        return;
    }
    // With 12 shown before and ID now 15, the pending note of 12 is dealt with before setSource
    // changes the filter to 15. When ID is still 12 this step is skipped and the pending note
    // stays in the grid.
    if (m_notesOf != ID) {
        // The note of the reservation shown before was told of as the user left the window for
        // the dialog that made this one: it is stored now if it can be (it names its own
        // reservation), otherwise told once as not stored; this reservation's notes take its place.
        Table1->writeOrGiveUp();
        m_notesOf = ID;
    }
    Table1->setDatabase(&m_db);
    Table1->setAllowAddNew(true);
    Table1->setAllowUpdate(true);
    // An unreadable category table leaves the grid without categories to offer. The same
    // reservation's notes keep the note that could not be written when the window was left.
    Table1->setSource(notesSource(ID, categories.valueOr({})), false);
    Table1->refresh(DataGrid::KeptRow::WrittenWhenItCan);
}

// The tab bar has already moved when this runs, but the page has not. The page follows only if the
// notes could be bound or, on the way back, if the pending note was written.
void frmConfirmation::TabStrip1_Click()
{
    const int tab = TabStrip1->currentIndex();
    if (tab == 1) {
        bindNotes();
        // bindNotes may have hidden the window or put the tab back to General; the Notes page must
        // not be opened then.
        if (!isVisible() || TabStrip1->currentIndex() != 1)
            return;
        m_pages->setCurrentIndex(1);
        Table1->setFocus();
    } else if (Table1->commit()) {
        m_pages->setCurrentIndex(0);
    } else {
        // The note the user is typing is not written yet: back to it.
        const QSignalBlocker quiet(TabStrip1);
        // The signals are blocked because this change would otherwise run TabStrip1_Click again
        // and bind the grid anew under the note being typed.
        TabStrip1->setCurrentIndex(1);
    }
}

void frmConfirmation::cmdLogView_Click()
{
    frmLog log(this);
    log.LogReservationID = ID;
    log.exec();
}

// Hides the window without deleting it, so showFor can use it again for the next reservation.
void frmConfirmation::cmdOK_Click()
{
    if (Table1->commit())
        hide();
}

void frmConfirmation::cmdPrint_Click()
{
    frmPrintReservation::showFor(m_db, m_lists, ID);
}

void frmConfirmation::cmdNoteCategory_Click()
{
    if (!Table1->commit())
        return;
    Notes::NoteWindows::showNoteCategories(true);
}

void frmConfirmation::pickStandardNotes(int tag)
{
    // The note being typed is written before the picker adds its own and the grid is refreshed. If
    // it cannot be written, the picker does not open.
    if (!Table1->commit())
        return;
    Notes::NoteWindows::pickStandardNotes(tag, ID);
    // The picker adds notes of its own: show the reservation's notes as they now are.
    if (m_pages->currentIndex() == 1)
        Table1->model()->refresh();
}

} // namespace Desk
