#pragma once

#include "SimulatedBoard.h"
#include "VoiceService.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace Linewatch {

class frmMain;

// linewatch as its main() runs it, the QApplication aside: the simulated voice board, the
// voice service with ringdesk's call flows registered (their prompt files in
// `programDirectory`), and the line monitor started through the splash. The call flows run
// on threads of their own, so a call waiting on its line never freezes the window; they are
// stopped and joined before the window goes, and the window before the service whose
// instances it lists.
class LinewatchProgram
{
public:
    explicit LinewatchProgram(const QString &programDirectory);
    ~LinewatchProgram();
    LinewatchProgram(const LinewatchProgram &) = delete;
    LinewatchProgram &operator=(const LinewatchProgram &) = delete;

    // Names the program, runs the splash's shutdown check and loads the monitor, which
    // starts the lines `commandLine` names. False when the program ends instead
    // (AppControl holds the exit code).
    bool start(const QString &commandLine);

    // The shown monitor; null before start() or once it is closed.
    frmMain *window() const;
    VoiceService &service() { return m_service; }
    SimulatedBoard &board() { return m_board; }

private:
    SimulatedBoard m_board;
    VoiceService m_service;
    QPointer<QWidget> m_main;
};

} // namespace Linewatch
