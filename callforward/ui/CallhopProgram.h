#pragma once

#include <QByteArray>
#include <QWidget>

class CallHopLog;
class ForwardBatch;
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
    // window higher, never wider, so that it is read whole. Here, after the step's line is in
    // the log, the window system is heard: a display that went away ends the program between
    // two steps, before the next dial.
    void showMessage(const QString &message);

private:
    // What an end at once leaves: CALLHOP.LOG's last line, naming the cause, and on standard
    // error what the run did until then. Made before the window system is heard, since its
    // end after the display went away may use nothing but plain system calls.
    struct EndWords
    {
        QByteArray line;
        QByteArray said;
    };
    EndWords endWords(const char *cause) const;
    void sayEnd(const EndWords &words) const;

    QWidget m_window;
    QLabel *m_message = nullptr;
    // The run's log and batch while the run goes, and the words for the display's end.
    CallHopLog *m_log = nullptr;
    const ForwardBatch *m_batch = nullptr;
    EndWords m_displayEnd;
};
