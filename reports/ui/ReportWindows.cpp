/*
 * Registers the desktop windows behind the report output's interfaces.
 */
#include "ReportWindows.h"

#include "QtFileChooser.h"
#include "QtJobProgress.h"
#include "frmMailCompose.h"
#include "frmPrintPreview.h"

void InstallReportWindows()
{
    // Static because their addresses are handed out and must stay valid after this function
    // returns.
    static QtFileChooser chooser;
    static QtJobProgress progress;
    FileChooser::setInstance(&chooser);
    JobProgress::setInstance(&progress);
    PreviewPresenter::setInstance(&frmPrintPreview::presenter());
    MailComposer::setInstance(&frmMailCompose::composer());
}
