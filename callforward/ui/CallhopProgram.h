#pragma once

#include <QWidget>

class QLabel;

// callhop as its main() runs it, the QApplication aside: one run that cancels the call
// forwarding of ended reservations and forwards the extensions of started ones through the
// MCA adaptor. It asks nothing; its small window shows each step as the run posts it to
// CALLHOP.LOG, so it is shown and painted before the run begins.
class CallhopProgram
{
public:
    CallhopProgram();

    // Names the program, reads the settings and makes the run. Exit code 0 when the run
    // completed or a shutdown condition held it, 1 when the adaptor, the database or a
    // setting failed (CALLHOP.LOG says which). A start refused (a settings file, a setting,
    // the data folder) is said on standard error and in the window, which shows it a little
    // over ten seconds first (HoldOnScreen).
    int run();

    QWidget &window() { return m_window; }
    // Shows a step of the run in the window, painted at once. A line that wraps makes the
    // window higher, never wider, so that it is read whole.
    void showMessage(const QString &message);

private:
    QWidget m_window;
    QLabel *m_message = nullptr;
};
