#pragma once

#include "ActivityList.h"
#include "Prompt.h"
#include "SelectCommands.h"
#include "SelectRecord.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QShortcut;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class RecordPane;

// The administration window of one person, location or organization: a toolbar of
// commands, the activity list of the record's reservations, wait-list entries, work
// requests and cancellations, and a tab strip whose pages edit the record itself. Any number
// may be open, each modeless. The opener sets ObjectName, ObjectFirstName and SelectType
// (and a location's ObjectNumber) and shows it; the Close command empties and hides it, and
// the emptied window is the one the next opening reuses.
//
// Until a command runs, every activation loads the record afresh, unless the pages hold
// what their last save could not write; after a command, activations only refresh the
// activity list, so what the windows the commands opened changed shows when
// the user comes back. Leaving the window saves its record pages.
//
// The commands that open windows of dkmain are signals, connected by the opener.
class frmSelect : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmSelect(QWidget *parent = nullptr);
    ~frmSelect() override;

    // The SelectType of an idle window, which holds no record: a record's kind is never 0
    // (ListKind::AllPersons names a list, a person's record the letter of its name).
    static constexpr int NoRecord = 0;

    QString ObjectName;        // a person's last name, or the location's or organization's name
    QString ObjectFirstName;   // a person's first name, else empty
    int SelectType = NoRecord; // a person's letter (ListKind), ListKind::Locations or ListKind::Organizations
    int ObjectNumber = 0;      // a location's number, by which it is found; 0 otherwise

    // Idle, free for the next object: hidden, both names empty, no type and no number.
    bool isFree() const;

    // What the window does when it becomes the active window, and when it stops being it.
    void Form_Activate();
    void Form_Deactivate();
    // The record was deleted: a window showing it closes (as Close does), others stay.
    void recordDeleted(const QString &name, const QString &firstName, int selectType, int assetNumber);

    // The person fields the reservation dialog reads (empty in a location's or an
    // organization's window): the search profile, space type, organization, first area.
    QString lblSearchProfile() const { return m_record.searchProfile(); }
    QString lblEventType() const { return m_record.eventType(); }
    QString lblOrganization() const { return m_record.organization(); }
    QString lblArea1() const { return m_record.firstArea(); }
    // The last and first name the reservation dialog takes: a person's, or the location's
    // or organization's name and an empty first name.
    QString strLast() const { return ObjectName; }
    QString strFirst() const { return isPerson() ? ObjectFirstName : QString(); }

    // Runs command `command` (1 to 23) on the selected activity row.
    void RunCommand(int command);
    // Follows the selected activity row: its key and kind, and the commands it allows.
    void EnableCommands();
    // Reads the activity list afresh; nothing is selected afterwards.
    void FillActivityList();

    int SelectedKey() const { return m_selectedKey; }
    int SelectedKind() const { return m_selectedKind; }
    bool RefreshOnActivate() const { return m_refreshOnActivate; }
    const SelectCommands &commands() const { return m_commands; }
    // The rows of the activity list as it shows them.
    QList<ActivityRow> shownRows() const;

signals:
    // A reservation command for this window's reservation dialog: the command (3 new
    // reservation, 4 new wait-list entry, 7 delete, 8 change start, 9 move, 10 change end,
    // 11 gap, 14 guest extension, 16 cancel, 20 process a wait-list entry), the target type
    // (1 reservation, 2 wait-list entry) and the key of the selected row.
    void reservationCommand(int actionType, int targetType, int key);
    // Repeat, and the notes, of the reservation `key` selected in the activity list.
    void repeatCommand(int key);
    void notesCommand(int key);
    // The work-request window for work order `key`: command 5 has just added it (show the
    // window modeless), command 19 opens the selected one (show it modally; the list is
    // read again when the slot returns).
    void workRequestCommand(int command, int key);
    // The link editor, modally, in `mode` (14: the linked attendees of reservation `key`).
    void linkEditorCommand(int mode, int reservationKey);

public slots:
    // The Close command: saves the record pages, empties the window, hides it and keeps its
    // size and column widths.
    void mnuClose_Click();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool isPerson() const;
    SelectRecord::Key key() const;
    void Form_Load();
    // Reads the record into the window: its pane and pages, its caption, the base state of
    // the commands and the activity list. False when the record is gone (reported, and the
    // window closed).
    bool loadRecord();
    // FillActivityList without reporting: the caller reports a failure its own way.
    Outcome fillList();
    // At each fill: the list's columns widen to show their widest cells whole, never narrowed;
    // each column's widest is found among the texts the fill gave the list.
    void widenColumns(const QList<ActivityRow> &rows);
    // As a record opens: the window grows from the user's size to show the list's columns side
    // by side and some rows of the list, within its screen.
    void fitToList();
    // A size or column width the window did not give itself is the user's (a resize, a column
    // dragged): it becomes the user's own.
    void takeUserSizes();
    // The window's size and column widths now are the window's own doing, not the user's.
    void noteSetSizes();
    // Whether `size` is one the window gave itself lately. A window manager answers each resize
    // in its own time, and its answer to an earlier one can come after a later resize: the size
    // it reports then is still the window's own doing.
    bool gaveItself(Qt::Orientation dimension, int extent) const;
    // Neither maximised, minimised nor full screen: the size is one given to the window.
    bool hasOwnSize() const;
    void dropPane();
    // Saves the record pages; false when the save was refused (the user told once): what it
    // refused stays on the pages, never read over, until a save writes it. A write the
    // database did not take goes to the error box: Retry saves again; Ignore goes on without
    // the edits (true; on Close the window closes without them, never with half of them
    // written; on leaving they stay unsaved on the pages); Abort ends the program. While the
    // program ends at once, or at an end that stores nothing, the pages keep what they hold.
    bool savePane(const QString &procedure);
    // The error box of a failed save: what failed in the user's words, and what each answer
    // does with the changes. While it waits, the pages' held values are marked under way.
    Prompt::Answer reportFailedSave(const Outcome &failure, const QString &procedure);
    // Tells the pages' entry among the held values what they hold now: an end that may touch
    // no window (the display gone) names them from there.
    void tellUnsaved();
    // Whether the window's record is still in the database (not deleted at another desk).
    bool recordExists() const;
    // Shows a site's code fields (person and organization codes) only when the site has named
    // them: a code label still showing its design caption has no name.
    void showNamedCodes();
    // Empties and hides the window; false when the pages were to be saved and their save was
    // refused: the window then stays open as it is.
    bool closeWindow(bool savePages);
    // Stores the sizes the user gave the window and its columns, never the widening the
    // window gave itself.
    void storeSizes();
    // The window opening for another record takes the user's sizes again, and fits from them.
    void takeUserSizesBack();
    // Gives the page containers the height of the tallest page of the record's pane.
    void fitPageHost();
    void ShowSelectTab();
    void applyCommandState();
    void showPopup(const QPoint &pos);
    // A key of the window's commands (Esc, Del, F2 to F8), pressed wherever the focus is;
    // Esc comes here only when nothing open in the window took it (WindowEscape).
    void runKey(int qtKey);
    // Hands Del to `control` as if the window had not seen it.
    void passDelete(QWidget *control);
    // Del deletes what has the focus: a focused text box's text; the rows selected in a grid
    // of the pages, after a question; in the activity list, its row (command 7). Anywhere
    // else nothing.
    void deleteKey();
    void printList(bool noPageChecks);
    void afterWrite(const Outcome &written, const QString &task);
    int lookbackDays() const;
    // Runs `step` until it succeeds or the user stops retrying; false when it failed.
    bool activationStep(const std::function<Outcome()> &step, const QString &task);

    QToolBar *Toolbar1;
    QMenu *mnuEditRoot;
    QTreeWidget *ListView1;
    QTabBar *TabStrip1;
    QWidget *m_pageHost;
    QShortcut *m_deleteKey = nullptr;
    QList<QWidget *> picTab;
    QList<QAction *> m_buttons; // by command number; nullptr for the separators and 17 to 23
    QList<QAction *> mnuEdit;   // by command number
    QPointer<RecordPane> m_pane;
    SelectRecord::Key m_paneKey; // the record m_pane shows
    QList<QPointer<QWidget>> m_pages;
    SelectRecord m_record;
    SelectCommands m_commands;
    int m_selectedKey = 0;
    int m_selectedKind = 0;
    bool m_refreshOnActivate = false;
    bool m_paneChanged = false;
    bool m_loaded = false;
    bool m_recordLoaded = false;
    bool m_loadedByShow = false;
    bool m_belowBox = false;  // deactivated by a box of the program's own, not left
    bool m_showing = false;   // loading its record as it is shown
    bool m_saving = false;    // a save runs, its messages included
    bool m_editsHeld = false; // the pages hold edits their last save could not write
    QMetaObject::Connection m_focusWatch;
    // The window's size and column widths as the user gave them (at first as stored), and as
    // the window set them itself: its sizes lately, the newest last, and its widths last.
    QSize m_userSize;
    QList<int> m_userWidths;
    QList<QSize> m_setSizes;
    QList<int> m_setWidths;
};
