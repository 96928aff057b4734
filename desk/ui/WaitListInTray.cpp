/*
 * Clamps the picture number between FirstInTray and LastInTray; a negative count shows the empty
 * tray.
 */
#include "WaitListInTray.h"

#include "MainImages.h"

#include <QtGlobal>

namespace Desk {

int WaitListInTray::imageIndex(int count)
{
    return qBound(MainImages::FirstInTray, MainImages::FirstInTray + qMax(count, 0), MainImages::LastInTray);
}

} // namespace Desk
