#pragma once

#include "Prompt.h"

// The answer to a box of `buttons` that does nothing further (Ok alone, else Cancel, No or
// Ignore): what a question nobody may be asked is taken to answer.
Prompt::Answer DecliningAnswer(Prompt::Buttons buttons);
