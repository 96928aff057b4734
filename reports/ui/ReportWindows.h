#pragma once

// Puts the report output's windows in place for a desktop program: the save dialog, the
// progress with Cancel, the preview window for every previewed job and the mail compose
// window. Called once when the program starts, after the Qt prompt.
void InstallReportWindows();
