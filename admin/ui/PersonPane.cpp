/*
 * Builds a person's pages, two grids of rows that belong to the person, and one pick list shared
 * by the nine "?" buttons. A button records its index, fills List1 and shows it over the window; a
 * selection then writes the text into the field stored under that index and closes the list. Typed
 * entries in the organization, space type and area boxes are checked when the focus leaves them.
 * Loading shows the fields and then binds the grids, while saving writes pending grid rows before
 * the fields. First and last name together are the key throughout.
 */
#include "PersonPane.h"

#include "DataGrid.h"
#include "ExInits.h"
#include "GridModel.h"
#include "Translate.h"
#include "ListCommands.h"
#include "ListKind.h"
#include "NoteLists.h"
#include "PersonRecord.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "Twips.h"
#include "WindowEscape.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pick list kind of each "?" button, by index.
const int pickKinds[] = {PickListType::Persons, PickListType::Organizations, PickListType::EventTypes,
                         PickListType::Assets, PickListType::SearchProfiles, PickListType::Storage,
                         PickListType::Areas, PickListType::Areas, PickListType::Areas};

// Fills the two hidden key columns, which the user cannot enter. Without them a new row would not
// match the name filters set in bindGrids.
void setOwner(GridModel &model, int row, const QString &last, const QString &first)
{
    model.setValue(row, QStringLiteral("LastName"), last);
    model.setValue(row, QStringLiteral("FirstName"), first);
}

} // namespace

PersonPane::PersonPane(const QString &lastName, const QString &firstName, QWidget *pageParent, QObject *parent)
    : FieldPane(pageParent, parent), m_last(lastName), m_first(firstName)
{
    // --- Profile
    QWidget *profile = addPage(QStringLiteral("Personal Profile"), QStringLiteral("Profile"),
                               QStringLiteral("Personal Profile Information"), 0);
    auto *grid = new QGridLayout(profile);
    grid->setVerticalSpacing(2);
    // An index serves three tables: pickKinds, m_pickFields and m_pickButtons. The last two are
    // filled by appending, so the calls must run from 0 to 8 in order; a button made out of turn
    // would write its choice into another field.
    const auto pickButton = [&](int index, QWidget *field) {
        auto *button = new QPushButton(QStringLiteral("?"), profile);
        button->setObjectName(QStringLiteral("cmdSelelct%1").arg(index));
        // At 96 dpi a pixel is 15 twips, so 255 twips give 17 pixels and the button is 21 pixels
        // square.
        button->setFixedSize(Twips::toPixels(255) + 4, Twips::toPixels(255) + 4);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdSelelct_Click(index); });
        m_pickFields.append(field);
        m_pickButtons.append(button);
        return button;
    };
    // Makes a box whose entry is looked up when the focus leaves it. The filter delivers the
    // event, and membership in m_checked tells eventFilter that this box is to be checked.
    const auto checked = [&](const QString &name) {
        QLineEdit *box = textBox(profile, name, 0);
        box->installEventFilter(this);
        m_checked.append(box);
        return box;
    };
    // Assistant, location and search profile are labels, so their values come from the pick list
    // and not from typing. Storage can be typed but is not among the checked boxes.
    QLabel *assistant = valueLabel(profile, QStringLiteral("lblAssistant"));
    QLineEdit *organization = checked(QStringLiteral("lblOrganization"));
    QLineEdit *eventType = checked(QStringLiteral("lblEventType"));
    QLabel *location = valueLabel(profile, QStringLiteral("lblStdLocation"));
    QLabel *searchProfile = valueLabel(profile, QStringLiteral("lblSearchProfile"));
    QLineEdit *storage = textBox(profile, QStringLiteral("lblStorage"), 0, false);
    QLineEdit *areas[3] = {checked(QStringLiteral("lblArea1")), checked(QStringLiteral("lblArea2")),
                           checked(QStringLiteral("lblArea3"))};

    grid->addWidget(captionLabel(profile, QStringLiteral("Assistant")), 0, 0, 1, 2);
    grid->addWidget(assistant, 1, 0, 1, 2);
    grid->addWidget(pickButton(0, assistant), 1, 2);
    grid->addWidget(captionLabel(profile, QStringLiteral("Phone")), 2, 0);
    grid->addWidget(captionLabel(profile, QStringLiteral("Ext.")), 2, 1);
    grid->addWidget(textBox(profile, QStringLiteral("txtPhone"), 15), 3, 0);
    grid->addWidget(textBox(profile, QStringLiteral("txtExtension"), 6, true, true), 3, 1);
    grid->addWidget(captionLabel(profile, QStringLiteral("Organization")), 4, 0, 1, 2);
    grid->addWidget(organization, 5, 0, 1, 2);
    grid->addWidget(pickButton(1, organization), 5, 2);
    // Caption and box alternate in column 3: code 1 uses rows 0 and 1, code 3 rows 4 and 5.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        grid->addWidget(captionLabel(profile, QStringLiteral("PersonCode") + n, QStringLiteral("lblPersonCode") + n),
                        2 * (i - 1), 3);
        grid->addWidget(textBox(profile, QStringLiteral("txtPersonCode") + n, 20), 2 * (i - 1) + 1, 3);
    }
    grid->addWidget(captionLabel(profile, QStringLiteral("Space Type")), 0, 4);
    grid->addWidget(eventType, 1, 4);
    grid->addWidget(pickButton(2, eventType), 1, 5);
    grid->addWidget(captionLabel(profile, QStringLiteral("Preferred Location")), 2, 4);
    grid->addWidget(location, 3, 4);
    grid->addWidget(pickButton(3, location), 3, 5);
    grid->addWidget(captionLabel(profile, QStringLiteral("Search Profile")), 4, 4);
    grid->addWidget(searchProfile, 5, 4);
    grid->addWidget(pickButton(4, searchProfile), 5, 5);
    grid->addWidget(captionLabel(profile, QStringLiteral("Storage")), 0, 6);
    grid->addWidget(storage, 1, 6);
    grid->addWidget(pickButton(5, storage), 1, 7);
    grid->addWidget(captionLabel(profile, QStringLiteral("Home Areas")), 2, 6);
    // Area i goes into row 3 + i and takes button 6 + i, so the three areas use the last three
    // entries of pickKinds.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(areas[i], 3 + i, 6);
        grid->addWidget(pickButton(6 + i, areas[i]), 3 + i, 7);
    }
    grid->setRowStretch(6, 1);

    // --- Miscellaneous
    QWidget *misc = addPage(QStringLiteral("Personal Misc"), QStringLiteral("Misc"),
                            QStringLiteral("Personal Miscellaneous Information"), 1);
    auto *miscGrid = new QGridLayout(misc);
    miscGrid->setVerticalSpacing(2);
    miscGrid->addWidget(captionLabel(misc, QStringLiteral("Address")), 0, 0, 1, 2);
    for (int i = 1; i <= 3; ++i)
        miscGrid->addWidget(textBox(misc, QStringLiteral("txtAddress%1").arg(i), 50), i, 0, 1, 2);
    miscGrid->addWidget(captionLabel(misc, QStringLiteral("Empl. ID Number")), 0, 2);
    miscGrid->addWidget(textBox(misc, QStringLiteral("txtPersonID"), 10, false), 1, 2);
    miscGrid->addWidget(captionLabel(misc, QStringLiteral("Second Extension")), 2, 2);
    miscGrid->addWidget(textBox(misc, QStringLiteral("txtExtension2"), 0, true, true), 3, 2);
    // Created without a parent; addLayout below hands it to the grid, which then owns it.
    auto *line = new QHBoxLayout;
    line->addWidget(captionLabel(misc, QStringLiteral("e-Mail")));
    line->addWidget(textBox(misc, QStringLiteral("txtEmail"), 50), 1);
    line->addWidget(captionLabel(misc, QStringLiteral("Site")));
    QLineEdit *site = textBox(misc, QStringLiteral("txtSite"), 2, false);
    site->setMaximumWidth(40);
    line->addWidget(site);
    line->addWidget(captionLabel(misc, QStringLiteral("Soft Set")));
    QLineEdit *len = textBox(misc, QStringLiteral("txtLen"), 8);
    len->setMaximumWidth(90);
    line->addWidget(len);
    line->addWidget(captionLabel(misc, QStringLiteral("Key")));
    QLineEdit *key = textBox(misc, QStringLiteral("txtKey"), 0, true, true);
    key->setMaximumWidth(70);
    line->addWidget(key);
    miscGrid->addLayout(line, 4, 0, 1, 4);
    tblPhones = new DataGrid(misc);
    tblPhones->setObjectName(QStringLiteral("tblPhones"));
    tblPhones->setCaption(QStringLiteral("Additional Numbers"));
    // Spans rows 0 to 3 beside the address and number fields. Its column is the one that
    // stretches, so extra width goes to the grid.
    miscGrid->addWidget(tblPhones, 0, 3, 4, 1);
    miscGrid->setColumnStretch(3, 1);

    // --- Profile notes
    QWidget *notes = addPage(QStringLiteral("Profile Notes"), QStringLiteral("Notes"),
                             QStringLiteral("Personal Profile Notes"), 8);
    TDBGrid1 = new DataGrid(notes);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setCaption(QStringLiteral("Profile Notes"));
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(TDBGrid1);

    for (DataGrid *g : {tblPhones, TDBGrid1}) {
        // This is a copy, so the changes take effect through setBehaviour below. The two grids
        // differ in how they commit and in whether a selection change takes the focus.
        DataGrid::Behaviour behaviour = g->behaviour();
        behaviour.moduleCaption = QStringLiteral("Select Form");
        behaviour.commitMode = g == tblPhones ? DataGrid::CommitMode::RecordSet : DataGrid::CommitMode::Grid;
        behaviour.focusOnSelectionChange = g == tblPhones;
        g->setBehaviour(behaviour);
        g->setAllowAddNew(true);
        g->setAllowUpdate(true);
        // Every row written belongs to the window's person.
        g->model()->setBeforeUpdate([this](GridModel &model, int row) { setOwner(model, row, m_last, m_first); });
    }

    // --- Storage place
    addLevelPage(QStringLiteral("Storage Location"), QStringLiteral("Extended Locator Storage Information"));

    // --- The one pick list, over the window's activity list while it is open.
    List1 = new QListWidget(pageParent ? pageParent->window() : nullptr);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setUniformItemSizes(true);
    // Stays hidden until a "?" button opens it, since it would otherwise appear with the window it
    // is a child of.
    List1->hide();
    List1->installEventFilter(this);
    // Reacts to a changed selection and not to the mouse alone, so selecting a row with the
    // keyboard also picks it and closes the list.
    connect(List1, &QListWidget::itemSelectionChanged, this, &PersonPane::List1_Click);
    // Esc closes the open list alone, and the focus goes back to its button (which closes
    // the list as any focus that leaves it does).
    WindowEscape::dropDownList(List1, [this] {
        // The index has to be used before the focus moves: leaving the list runs closePickList
        // through eventFilter, and that resets the index to -1. The range test covers the case
        // where no pick is under way.
        if (m_pickIndex >= 0 && m_pickIndex < m_pickButtons.size())
            m_pickButtons.at(m_pickIndex)->setFocus(Qt::OtherFocusReason);
        closePickList();
    });
}

PersonPane::~PersonPane()
{
    // The list is a child of the window, or of nothing when there is no page parent, and so would
    // not be deleted along with the pane.
    delete List1;
}

QString PersonPane::caption() const
{
    return m_last + QStringLiteral(", ") + m_first;
}

// Expects an open database, which load has checked before calling. The phone and note sources are
// built anew on each load for the pane's person.
Outcome PersonPane::bindGrids()
{
    Database *db = dbMain();
    GridSource phones(QStringLiteral("Phones"),
                      {GridColumn::text(QStringLiteral("LastName"), QStringLiteral("LastName")).asHidden(),
                       GridColumn::text(QStringLiteral("FirstName"), QStringLiteral("FirstName")).asHidden(),
                       GridColumn::text(QStringLiteral("Type"), QStringLiteral("Type"), 1500, 255),
                       GridColumn::text(QStringLiteral("Number"), QStringLiteral("Number"), 1600, 255)});
    GridSource notes(QStringLiteral("ProfileNote"),
                     {GridColumn::text(QStringLiteral("LastName"), QStringLiteral("LastName")).asHidden(),
                      GridColumn::text(QStringLiteral("FirstName"), QStringLiteral("FirstName")).asHidden(),
                      GridColumn::text(QStringLiteral("NoteCategory"), QStringLiteral("Note Category"), 1800, 255),
                      GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"), 4000, 65535),
                      GridColumn::currency(QStringLiteral("Cost"), QStringLiteral("Cost"), 1200)});
    // Both names are needed to pick out the person; the last name alone would bring in the rows of
    // namesakes.
    for (GridSource *source : {&phones, &notes}) {
        source->addFilter(QStringLiteral("LastName"), m_last);
        source->addFilter(QStringLiteral("FirstName"), m_first);
    }
    const Result<QStringList> categories = NoteLists(*db).categories();
    // Leaves before either grid is given its new source.
    if (!categories)
        return categories.outcome();
    // Only a listed category can be entered.
    QList<GridValueItem> items;
    for (const QString &name : *categories)
        items.append({name, name});
    // A reference, so the value list goes into the column held by notes itself. This has to happen
    // before the loop below hands notes to its grid.
    GridColumn &category = notes.columns()[notes.columnIndex(QStringLiteral("NoteCategory"))];
    category.withValueList(items, true, true);
    category.sortList = true;
    for (const auto &[grid, source] : {std::pair{tblPhones, &phones}, std::pair{TDBGrid1, &notes}}) {
        grid->setDatabase(db);
        grid->setSource(*source, false);
        // The first grid that cannot be read ends the binding. As the phones come first, a failure
        // there leaves the notes grid without its new source.
        if (const Outcome read = grid->reread(); !read)
            return read;
    }
    // Tested after both grids are bound, so the person's rows are on show and the phone grid is
    // ready even though the result is a refusal.
    if (categories->isEmpty())
        return Outcome::refused(Translate(QStringLiteral(
            "There are no Note Categories Defined.  Define Note Categories before creating any Profile Notes.")));
    return Outcome::done();
}

Outcome PersonPane::load()
{
    Database *db = dbMain();
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open"));
    // An open list belongs to a pick begun on the former values, so it is closed and its index
    // dropped before new ones arrive.
    closePickList();
    beginLoad();
    QString level;
    const Outcome loaded = PersonRecord(*db, ReferenceLists::instance(), m_last, m_first).load(m_fields, &level);
    if (!loaded)
        return loaded;
    // The fields are shown before the grids are bound, so an outcome that is not a success can
    // still come back with the fields loaded.
    showLoaded(level);
    return bindGrids();
}

Outcome PersonPane::save()
{
    // Before a successful load there are no values of this person to write, so this counts as
    // success.
    if (!isLoaded())
        return Outcome::done();
    // The rows being edited in the grids are written first, each by its grid, which tells
    // the user of a row it refused and keeps it; the fields are saved all the same. A row the
    // database did not take is the window's failure to report, as the fields' would be.
    Outcome rows;
    for (DataGrid *grid : {tblPhones, TDBGrid1}) {
        const Outcome written = grid->writePending();
        // A failure ends the save here, before the fields. A refusal is remembered in rows and the
        // loop goes on; if both grids refuse, the notes grid's outcome is the one kept.
        if (written.isFailed())
            return written;
        if (!written)
            rows = written;
    }
    Database *db = beginSave();
    // With no fields to write, a row refused above must still reach the caller.
    if (!db)
        return rows;
    QString storedLevel;
    const Outcome saved = PersonRecord(*db, ReferenceLists::instance(), m_last, m_first).save(m_fields, &storedLevel);
    showAfterSave(storedLevel);
    // A problem with the fields takes precedence; when they were saved, the result is that of the
    // grid rows.
    return saved ? rows : saved;
}

// Gives null for an index outside the table, including the -1 that stands for no pick under way.
QWidget *PersonPane::pickField(int index) const
{
    return index >= 0 && index < m_pickFields.size() ? m_pickFields.at(index) : nullptr;
}

void PersonPane::cmdSelelct_Click(int index)
{
    // Also guards the reading of pickKinds further down, which has as many entries as there are
    // fields: nine.
    if (!pickField(index) || !List1)
        return;
    BusyPointer busy;
    m_pickIndex = index;
    // The pages may have joined their window after the pane was made.
    QWidget *window = m_pageParent ? m_pageParent->window() : nullptr;
    // The geometry set below is relative to the parent, so the list must be in the right window
    // first. Reparenting hides a widget, which does no harm here because show follows.
    if (window && List1->parentWidget() != window)
        List1->setParent(window);
    QWidget *activity = nullptr;
    if (window) {
        // The activity list goes by one of two object names depending on the window, and the first
        // one found is used.
        activity = window->findChild<QWidget *>(QStringLiteral("ListView1"));
        if (!activity)
            activity = window->findChild<QWidget *>(QStringLiteral("lstActivity"));
    }
    QRect area;
    // The activity list may be nested several widgets deep, so its corner is converted to the
    // window's coordinates. Without one, the upper half of the window is covered.
    if (activity && window)
        area = QRect(activity->mapTo(window, QPoint(0, 0)), activity->size());
    else if (window)
        area = QRect(QPoint(0, 0), QSize(window->width(), window->height() / 2));
    List1->setGeometry(area);
    // Columns are about 1800 twips wide. At 96 dpi an area of 600 pixels is 9000 twips, giving 5
    // columns with cells of 600 / 5 - 2 = 118 pixels. The lower bound of 1 avoids a division by
    // zero when the area is narrower than one column or empty.
    const int columns = qMax(1, Twips::fromPixels(area.width()) / 1800);
    List1->setGridSize(QSize(qMax(1, area.width() / columns - 2), List1->fontMetrics().height() + 4));

    QStringList entries = ReferenceLists::instance().FillListBox(pickKinds[index], true);
    // Plain string order would put capital letters before small ones, so the comparison ignores
    // case.
    std::sort(entries.begin(), entries.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Emptying and refilling can change the selection, which would run List1_Click, write into the
    // field and close the list. The block lasts to the end of the method.
    const QSignalBlocker quiet(List1);
    List1->clear();
    List1->addItems(entries);
    List1->clearSelection();
    // No row starts out chosen, so selecting the first entry counts as a change like selecting
    // another.
    List1->setCurrentRow(-1);
    List1->show();
    // The list shares the window with the widgets it covers and has to be lifted above them. It
    // then takes the focus, because losing it again is what closes the list.
    List1->raise();
    List1->setFocus();
}

void PersonPane::List1_Click()
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    if (!selected.isEmpty()) {
        const QString text = selected.first()->text();
        // Must be read before closePickList, which forgets the index.
        QWidget *field = pickField(m_pickIndex);
        // The target is either a label or a text box, and the two classes share no setText, so
        // each is tried in turn.
        if (auto *label = qobject_cast<QLabel *>(field))
            label->setText(text);
        else if (auto *box = qobject_cast<QLineEdit *>(field))
            box->setText(text);
        // Tells listeners of the change, but not before the pane has loaded its values.
        if (isLoaded())
            emit edited();
    }
    closePickList();
}

// Ends a pick, whether made, abandoned or overtaken by a new load. Calling it again with the list
// already closed changes nothing.
void PersonPane::closePickList()
{
    m_pickIndex = -1;
    if (List1)
        List1->hide();
}

void PersonPane::checkOnLeaving(QLineEdit *box)
{
    // Unchanged text is not looked up again, so merely tabbing through the boxes costs no lookup.
    // A box that was emptied does differ from its remembered text and goes on to the check.
    if (!isLoaded() || box->text() == m_fields.remembered(box->objectName()))
        return;
    ListCommands commands;
    Outcome known;
    // The object name decides which list is asked. The last branch serves lblArea1 to lblArea3, so
    // another box made with the checked helper would be treated as an area unless it gets a branch
    // here.
    if (box->objectName() == QLatin1String("lblOrganization"))
        known = commands.OrganizationFindOrCreate(box->text());
    else if (box->objectName() == QLatin1String("lblEventType"))
        known = commands.EventTypeFindOrCreate(box->text());
    else
        known = commands.AreaFindOrCreate(box->text());
    // An entry that was not accepted gives way to the remembered value: "Sales" mistyped as
    // "Salse" and refused becomes "Sales" again.
    if (!known)
        box->setText(m_fields.remembered(box->objectName()));
}

bool PersonPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The visibility test skips a list that is already hidden. Focus moving to another widget
        // therefore closes the list without a choice, and the field keeps its value.
        if (List1 && watched == List1 && List1->isVisible())
            closePickList();
        else if (auto *box = qobject_cast<QLineEdit *>(watched); box && m_checked.contains(box))
            checkOnLeaving(box);
    }
    // The event is always passed on to the base class, whose answer decides whether the watched
    // widget still gets it.
    return FieldPane::eventFilter(watched, event);
}

QString PersonPane::fieldCaption(const QString &control) const
{
    return PersonRecord::fieldCaption(control);
}

QString PersonPane::recordName() const
{
    // The name goes in after translation, in the "last, first" form that caption() builds.
    return Translate(QStringLiteral("the person %1")).arg(caption());
}
