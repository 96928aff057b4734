#pragma once

#include "Progress.h"

// Where a long output step (hundreds of pages sent to the printer or written to a PDF file)
// shows how far it got and learns that the user wants it stopped. The program installs a
// window with a Cancel button (reports/ui); until one is installed the progress goes to
// ShowProgress and nothing cancels.
namespace JobProgress {

Progress &instance();
// Installs `progress` (not owned); nullptr goes back to the default.
void setInstance(Progress *progress);

} // namespace JobProgress
