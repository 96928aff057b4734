/*
 * Decides which commands of an administration window are available. `setRecordKind` and
 * `selectRow` write the state, an array of flags for commands 1 to 16 plus the icon of the
 * selected row, and the enabled and visible queries only read it. Commands 17 to 20 have no flag:
 * their answer is worked out from the icon at each query. The static table supplies captions and
 * keys and knows nothing of that state.
 */
#include "SelectCommands.h"

#include "ActivityList.h"

#include <Qt>

const QList<SelectCommands::Command> &SelectCommands::table()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The rows with the caption "-" must stay in step with `isSeparator`, which holds their
    // numbers separately.
    static const QList<Command> commands{
        {1, QStringLiteral("Close"), QStringLiteral("Close"), QStringLiteral("Close this Form <esc>"), Qt::Key_Escape},
        {2, QStringLiteral("-"), QString(), QString(), 0},
        {3, QStringLiteral("New Reservation"), QStringLiteral("New"), QStringLiteral("New Reservation <F2>"), Qt::Key_F2},
        {4, QStringLiteral("New Wait List"), QStringLiteral("WaitList"), QStringLiteral("New Wait List Entry <F3>"),
         Qt::Key_F3},
        {5, QStringLiteral("New Work Request"), QStringLiteral("NewWork"), QStringLiteral("New Work Request <F4>"),
         Qt::Key_F4},
        {6, QStringLiteral("-"), QString(), QString(), 0},
        {7, QStringLiteral("Delete"), QStringLiteral("Delete"), QStringLiteral("Delete this reservation <del>"),
         Qt::Key_Delete},
        {8, QStringLiteral("Change Start"), QStringLiteral("ChangeStart"), QStringLiteral("Change Reservation Start <F5>"),
         Qt::Key_F5},
        {9, QStringLiteral("Move"), QStringLiteral("Move"), QStringLiteral("Move the Reservation <F6>"), Qt::Key_F6},
        {10, QStringLiteral("Change End"), QStringLiteral("ChangeEnd"), QStringLiteral("Change the Reservation End <F7>"),
         Qt::Key_F7},
        {11, QStringLiteral("Gap"), QStringLiteral("Gap"), QStringLiteral("Insert a Gap into this Reservation <F8>"),
         Qt::Key_F8},
        {12, QStringLiteral("Repeat"), QStringLiteral("Repeat"), QStringLiteral("Repeat this Reservation"), 0},
        {13, QStringLiteral("Notes"), QStringLiteral("Notes"), QStringLiteral("Change the Reservation Notes"), 0},
        {14, QStringLiteral("Guest Extension"), QStringLiteral("GuestPhone"),
         QStringLiteral("Make a guest extension reservation"), 0},
        {15, QStringLiteral("Linked Attendees"), QStringLiteral("Occupant"),
         QStringLiteral("Make Linked Attendee Reservation"), 0},
        {16, QStringLiteral("Cancel Reservation"), QStringLiteral("Cancel"), QStringLiteral("Cancel This Reservation"), 0},
        {17, QStringLiteral("Mark as Completed"), QString(), QString(), 0},
        {18, QStringLiteral("Mark as Uncompleted"), QString(), QString(), 0},
        {19, QStringLiteral("Open"), QString(), QString(), 0},
        {20, QStringLiteral("Process Wait List"), QString(), QString(), 0},
        {21, QStringLiteral("-"), QString(), QString(), 0},
        {22, QStringLiteral("Print List"), QString(), QString(), 0},
        {23, QStringLiteral("e-mail List"), QString(), QString(), 0},
    };
    return commands;
}

bool SelectCommands::isSeparator(int command)
{
    return command == 2 || command == 6 || command == 21;
}

int SelectCommands::commandForKey(int qtKey)
{
    for (const Command &c : table()) {
        // Commands without a key hold 0, so without the first test a `qtKey` of 0 would give
        // command 2. F5 gives 8, whether or not that command is enabled at the moment.
        if (c.key != 0 && c.key == qtKey)
            return c.number;
    }
    return 0;
}

// Writes none of the flags 7 to 16 that `selectRow` owns, so the two may be called in either
// order.
void SelectCommands::setRecordKind(bool person)
{
    m_buttons[Close] = true;
    m_buttons[NewReservation] = person;
    m_buttons[NewWaitList] = person;
    m_buttons[NewWorkRequest] = person;
}

void SelectCommands::selectRow(std::optional<int> icon)
{
    m_icon = icon;
    if (!icon) {
        for (int c = Delete; c <= Cancel; ++c)
            m_buttons[c] = false;
        return;
    }
    // Buttons 7 to 16 by the row's icon.
    using Row = std::array<bool, 10>;
    // Stays empty for an icon the switch does not list, which is how the flags keep their earlier
    // values.
    std::optional<Row> row;
    switch (*icon) {
    case 1:
    case 2:
    case 3:
        // Position i stands for command 7 + i: here 7 to 15 are on and only 16, Cancel, is off.
        row = Row{true, true, true, true, true, true, true, true, true, false};
        break;
    case 6:
    case 7:
    case 8:
        // The second and third entries switch off 8 and 9, Change Start and Move; Cancel is on.
        row = Row{true, false, false, true, true, true, true, true, true, true};
        break;
    case 4:
    case 9:
    case 5:
    case 10:
    case 21:
    case 25:
    case 30:
        row = Row{true, false, false, false, false, false, false, false, false, false};
        break;
    case 28:
    case 29:
    case 26:
    case 27:
        row = Row{true, true, true, true, true, true, false, false, false, false};
        break;
    case 31:
        // Only the first and seventh entries are set: 7, Delete, and 13, Notes.
        row = Row{true, false, false, false, false, false, true, false, false, false};
        break;
    default:
        break;
    }
    if (row) {
        for (int c = Delete; c <= Cancel; ++c)
            m_buttons[c] = (*row)[c - Delete];
    }
    m_kind = ActivityList::rowKind(*icon);
}

bool SelectCommands::buttonEnabled(int command) const
{
    // The range test comes first because the array ends at index 16 and its `[]` checks no bounds.
    if (command < 1 || command > ButtonCount || isSeparator(command))
        return false;
    return m_buttons[command];
}

bool SelectCommands::menuEnabled(int command) const
{
    if (command < 1 || command > Count || isSeparator(command))
        return false;
    if (command <= ButtonCount)
        return m_buttons[command];
    // Commands 17 to 20 are enabled exactly when the pop-up would show them; past this test only
    // 22 and 23 remain.
    if (command >= MarkCompleted && command <= ProcessWaitList)
        return popupVisible(command);
    return true;
}

bool SelectCommands::popupVisible(int command) const
{
    if (command < 1 || command > Count)
        return false;
    // Must come before the general separator test, which would always show it. With 3 to 5 all
    // hidden, this line would stand directly below separator 2.
    if (command == 6)
        return buttonEnabled(NewReservation) || buttonEnabled(NewWaitList) || buttonEnabled(NewWorkRequest);
    if (isSeparator(command))
        return true;
    if (command <= ButtonCount)
        return m_buttons[command];
    if (command <= ProcessWaitList) {
        // With no row selected the icon counts as 0, which matches none of the tests below, so 17
        // to 20 are hidden. Icon 21 shows 17 and 19; icon 30 shows 18 and 19.
        const int icon = m_icon.value_or(0);
        const bool openWorkOrder = icon == 21 || icon == 25;
        const bool completed = icon == 30;
        const bool waitList = icon == 26 || icon == 27;
        switch (command) {
        case MarkCompleted:
            return openWorkOrder;
        case MarkUncompleted:
            return completed;
        case Open:
            return openWorkOrder || completed;
        // Only 20, `ProcessWaitList`, gets here: lower numbers have returned above or have a case
        // of their own.
        default:
            return waitList;
        }
    }
    return true;
}
