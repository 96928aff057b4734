#pragma once

#include "Prompt.h"

// The answer to a box of `buttons` that leaves things as they are (Ok alone, else Cancel,
// No or Ignore): what every box that nobody answers is taken to answer, whichever prompt
// stands for the person (the silent one, the one that passes questions over as the program
// ends, Escape and the frame's close of a real box). Cancel where there is one: of Yes, No
// and Cancel, No may itself act (delete what Yes would have shortened).
Prompt::Answer DecliningAnswer(Prompt::Buttons buttons);
