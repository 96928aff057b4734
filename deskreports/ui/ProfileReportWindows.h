#pragma once

class QWidget;
class frmAssetProfileReport;
class frmProfileReport;

// The main window's two profile report dialogs: each is made at its first use and then
// only shown again, modeless, so its choices stay while the program runs.
namespace ProfileReportWindows {
frmAssetProfileReport *showAssetProfileReport(QWidget *parent);
frmProfileReport *showPersonProfileReport(QWidget *parent);
} // namespace ProfileReportWindows
