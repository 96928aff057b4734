#pragma once

#include "AppControl.h"

#include <QTemporaryDir>

#include <optional>

// The user's runtime folder (XDG_RUNTIME_DIR) for a program started without a login session
// (from a script, after su, as a service): Qt looks there for a display server's socket as the
// application object is made, and says so on standard error where none is named. Where the
// environment names none, a private folder of the program's own is named for it, removed at its
// end, an end at once too (an end hook). Every program that makes a QGuiApplication or
// QApplication holds one, made before it (ProgramProcess).
class RuntimeFolder
{
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    std::optional<QTemporaryDir> m_own;
    EndHook m_removal; // goes before the folder, which removes itself
};
