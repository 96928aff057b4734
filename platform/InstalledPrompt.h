#pragma once

#include "Prompt.h"

// The prompt installed by Prompt::setInstance (nullptr: none), also while the program ends and
// Prompt::instance() passes every question over: what a prompt that removes itself, or puts
// back the one before it, compares with and keeps.
Prompt *InstalledPrompt();
