#pragma once

#include "Settings.h"

// The check at a program's start, before anything reads a setting or asks a question: when
// a settings file of `files`, the set the program reads, is refused (CheckSettingsFiles),
// its settings would read as their defaults, the data folder among them. A box names the
// file and why, the same goes to standard error, and the program ends with ErrorExitCode
// (its windows unloaded, its databases closed, the quit asked for).
// Whether the program goes on.
bool CheckSettingsAtStart(SettingsFiles files);
