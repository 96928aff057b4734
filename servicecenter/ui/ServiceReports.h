#pragma once

namespace ServiceCenter {

// Puts the service center's reports behind the buttons of its window (frmScmain): the daily,
// occupant, directory, exception and usage reports and the report files of the "CR Reports"
// page. Called once when the program starts, before the window is made.
void InstallServiceReports();

} // namespace ServiceCenter
