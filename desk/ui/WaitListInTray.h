#pragma once

namespace Desk {

// The picture of the wait-list in-tray in the main window's status bar. The entries it
// counts are tidied and counted by WaitListTray (engine).
class WaitListInTray
{
public:
    // The image of the in-tray: 22 for an empty wait list up to 28 for six or more entries.
    static int imageIndex(int count);
};

} // namespace Desk
