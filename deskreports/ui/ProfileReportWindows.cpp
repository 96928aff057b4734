/*
 * Keeps one dialog of each kind in a static QPointer and shows it again on later calls. The
 * pointer turns null when its dialog is destroyed, for example with its parent, and the next call
 * then makes another.
 */
#include "ProfileReportWindows.h"

#include "frmAssetProfileReport.h"
#include "frmProfileReport.h"

#include <QPointer>

namespace {

template<typename Window>
Window *showKept(QPointer<Window> &kept, QWidget *parent)
{
    // The parent counts only when the dialog is made; later calls ignore it.
    if (!kept)
        kept = new Window(parent);
    kept->show();
    kept->raise();
    kept->activateWindow();
    return kept;
}

} // namespace

namespace ProfileReportWindows {

frmAssetProfileReport *showAssetProfileReport(QWidget *parent)
{
    static QPointer<frmAssetProfileReport> kept;
    return showKept(kept, parent);
}

frmProfileReport *showPersonProfileReport(QWidget *parent)
{
    static QPointer<frmProfileReport> kept;
    return showKept(kept, parent);
}

} // namespace ProfileReportWindows
