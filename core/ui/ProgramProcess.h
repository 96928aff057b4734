#pragma once

#include "RuntimeFolder.h"

#include <QApplication>

#include <optional>

// The first object main() of a program with windows makes, and the last to go: the process
// from its first moment. In order: a signal ends the process at once from here on
// (EndOnSignalsAtOnce), then the runtime folder is made where the session names none
// (RuntimeFolder), then the application object, so that whatever an end must undo is made
// with its undoing in place. A display that cannot be reached ends the process as the
// application object is made, with exit code 1, saying so on standard error and leaving
// nothing (where Qt would abort). The program's start then hands the signals to its own end
// (StartSplashProgram, InstallOutsideEnds).
class ProgramProcess
{
public:
    ProgramProcess(int &argc, char **argv);
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    QApplication &application() { return *m_application; }

private:
    std::optional<RuntimeFolder> m_runtime;
    std::optional<QApplication> m_application; // goes before the folder
};
