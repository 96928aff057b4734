/*
 * Shows a list of values with ticks and lets the user change them by hand, in bulk or from a saved
 * set. The ticks live in m_list; the rows of ListView1 are a picture of it, tied to its items by
 * the key kept in Qt::UserRole. A change goes to m_list first and showTicks then copies the result
 * to the rows, so code that alters m_list must call showTicks afterwards. Saving and loading ask
 * for a name and do nothing without one or without an open main database.
 */
#include "frmGraphValues.h"

#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Prompt.h"
#include "SavedSelections.h"
#include "WholeWrite.h"
#include "frmSavedLists.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

frmGraphValues::frmGraphValues(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraphValues"));
    setWindowTitle(QStringLiteral("Form1"));
    setModal(true);
    resize(360, 420);

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setUniformItemSizes(true);
    connect(ListView1, &QListWidget::itemClicked, this, &frmGraphValues::ListView1_ItemClick);
    // Space counts as a click on the current row. The widget context limits it to times when the
    // list itself has the focus, so Space on a bottom button still presses that button.
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), ListView1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] { ListView1_ItemClick(ListView1->currentItem()); });

    // The row of panels along the bottom edge, each a button named by its key.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *panels = new QHBoxLayout(bar);
    panels->setContentsMargins(2, 2, 2, 2);
    auto *blank = new QLabel(bar);
    blank->setObjectName(QStringLiteral("Blank"));
    panels->addWidget(blank, 1);
    const auto panel = [this, bar, panels](const char *key, const char *text, const char *tip, void (frmGraphValues::*slot)()) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(key));
        button->setText(QString::fromLatin1(text));
        button->setToolTip(QString::fromLatin1(tip));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, slot);
        panels->addWidget(button);
    };
    panel("Save", "Save List", "Save this Select List", &frmGraphValues::saveList);
    panel("Load", "Load List", "Load a Saved List", &frmGraphValues::loadList);
    panel("All", "Select All", "Select All of the Items", &frmGraphValues::selectAll);
    panel("None", "Select None", "Select None of the Items", &frmGraphValues::selectNone);
    panel("Close", "Close", "Close the Form and Continue", &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(bar);
    CenterForm(this);
}

void frmGraphValues::setValues(const QStringList &values)
{
    m_list.clear();
    for (const QString &value : values)
        m_list.add(value);
    ListView1->clear();
    for (const GraphValueList::Item &item : m_list.items()) {
        auto *row = new QListWidgetItem(item.text, ListView1);
        row->setData(Qt::UserRole, item.key);
        // Without ItemIsUserCheckable Qt does not flip a box by itself; if it did, the flip and
        // the toggle in ListView1_ItemClick would both answer one click.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    showTicks();
}

void frmGraphValues::showTicks()
{
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem *row = ListView1->item(i);
        row->setCheckState(m_list.isTicked(row->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}

void frmGraphValues::ListView1_ItemClick(QListWidgetItem *row)
{
    // Space in a list with no current row arrives with a null item.
    if (!row)
        return;
    m_list.toggle(row->data(Qt::UserRole).toString());
    showTicks();
}

void frmGraphValues::selectAll()
{
    m_list.selectAll();
    showTicks();
}

void frmGraphValues::selectNone()
{
    m_list.selectNone();
    showTicks();
}

QString frmGraphValues::chooseName()
{
    if (askListName)
        return askListName();
    if (!m_savedLists)
        m_savedLists = new frmSavedLists(this);
    // The result of exec is not looked at; an empty SavedListName is what tells the callers to
    // stop.
    m_savedLists->exec();
    return m_savedLists->SavedListName;
}

void frmGraphValues::saveList()
{
    const QString name = chooseName();
    // Fetched after the name window has closed, since its event loop may have run for a while and
    // the connection could have changed meanwhile.
    Database *db = dbMain();
    if (name.isEmpty() || !db)
        return;
    BusyPointer busy;
    // A failure has been reported in the error box.
    SavedSelections(*db).save(name, m_list);
}

void frmGraphValues::loadList()
{
    const QString name = chooseName();
    Database *db = dbMain();
    if (name.isEmpty() || !db)
        return;
    BusyPointer busy;
    const auto saved = SavedSelections(*db).load(name);
    if (!saved) {
        // On a failed load m_list is left untouched, so the present ticks stay.
        ReportDbFailure(saved.outcome(), QStringLiteral("Load List"), name);
        return;
    }
    m_list.applySaved(*saved);
    showTicks();
}
