#pragma once

#include "HeldValues.h"
#include "Outcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The record pages of an administration window: a person's, a location's or an
// organization's own fields, each page a tab under the activity list. The window owns the
// pane (RecordPaneFactory makes it); the pages are children of the widget the window hands
// over.
class RecordPane : public QObject
{
    Q_OBJECT
public:
    struct Page
    {
        QString key;     // the tab's key, which names the page ("Personal Profile", ...)
        QString caption; // the tab's text
        QString toolTip; // the tab's tool tip
        QWidget *widget = nullptr;
    };

    // The pane's entry among the values a person left is stored by save() at an end at once.
    explicit RecordPane(QObject *parent = nullptr);

    // Reads the record into the pages (from the program's shared database). Refused when
    // the record no longer exists, for instance deleted at another desk.
    virtual Outcome load() = 0;
    // Writes the fields changed since load and the rows being edited in the pages' grids;
    // nothing when none changed. What could not be written stays on the pages. Refused with
    // no reason when only a grid row stayed: the grid has told the user already.
    virtual Outcome save() = 0;
    // The pages in tab order.
    virtual QList<Page> pages() const = 0;
    // The window caption for the record.
    virtual QString caption() const = 0;
    // The record as a reader knows it: "the person Adams, Grace", "the location Board Room".
    virtual QString recordName() const = 0;
    // The fields changed since the last load or save, by the captions the user knows them by,
    // each once: what a save that does not go through leaves unstored. A grid's row being
    // edited is not among them: the grid tells of it itself.
    virtual QStringList unsavedFields() const = 0;
    // Whether the pages show values not stored.
    bool holdsChanges() const { return !unsavedFields().isEmpty(); }
    // The same fields, each with the value it shows (`Phone "555-0199"`).
    virtual QStringList unsavedValues() const = 0;

    // The pages' entry among the values a person left (HeldValues), kept up to date as they
    // change; a save that waits for an answer marks it under way.
    HeldValues::Holder &held() { return m_held; }
    // Tells the entry what the pages hold now.
    void refreshHeld();

signals:
    // The user changed a value on the pages, stored or not (holdsChanges() tells).
    void edited();
    // An edit is pending that losing the focus must save.
    void paneChanged();

private:
    HeldValues::Holder m_held;
};
