#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The 23 commands of an administration window and which of them the selected activity row
// allows. The window's toolbar (commands 1 to 16), its "Edit" menu (1 to 23, also the
// pop-up over the activity list) and its keys all read this one state, so no way in runs a
// command on a row of the wrong kind.
class SelectCommands
{
public:
    enum : int {
        Close = 1,
        NewReservation = 3,
        NewWaitList = 4,
        NewWorkRequest = 5,
        Delete = 7,
        ChangeStart = 8,
        Move = 9,
        ChangeEnd = 10,
        Gap = 11,
        Repeat = 12,
        Notes = 13,
        GuestExtension = 14,
        LinkedAttendees = 15,
        Cancel = 16,
        MarkCompleted = 17,
        MarkUncompleted = 18,
        Open = 19,
        ProcessWaitList = 20,
        PrintList = 22,
        MailList = 23,
    };
    static constexpr int Count = 23;
    static constexpr int ButtonCount = 16;

    struct Command
    {
        int number = 0;
        QString caption;   // the menu item's; "-" for a separator
        QString buttonKey; // the toolbar button's; empty for commands without one
        QString toolTip;
        int key = 0; // the Qt key that runs it, 0 for none
    };
    static const QList<Command> &table();
    static bool isSeparator(int command);
    // The command a key runs, 0 for none.
    static int commandForKey(int qtKey);

    // The base state the record's kind gives: a person's window makes new reservations,
    // wait-list entries and work requests; a location's or organization's only closes.
    void setRecordKind(bool person);
    // A row was selected (its icon number) or none is (nullopt): the reservation buttons
    // 7 to 16 follow its kind; an icon of no known kind leaves them as they were.
    void selectRow(std::optional<int> icon);

    // The toolbar button of a command (1 to 16); false for commands without one.
    bool buttonEnabled(int command) const;
    // The menu item of a command: as its button for 1 to 16; the work-order and wait-list
    // commands 17 to 20 as the selected row allows them; the prints always.
    bool menuEnabled(int command) const;
    // Whether the pop-up over the list shows the item, for the row last selected.
    bool popupVisible(int command) const;
    // The kind of the selected row (1 reservation, 2 wait-list entry, 3 work order, 0 none).
    int selectedKind() const { return m_kind; }

private:
    std::array<bool, ButtonCount + 1> m_buttons{}; // index = command
    std::optional<int> m_icon;
    int m_kind = 0;
};
