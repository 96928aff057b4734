#pragma once

// The loading of the translation list (Translate.h) from the table Language of language.mdb
// in the data directory.

// Empties the translation list and fills it with the rows of the language that win.ini
// names (Intl/sLanguage, default "ENU"). Failures go to the error box ("Languages", "Init",
// "Undefined"); a damaged file is offered for repair. Returns false when the program is
// ending (the user chose Ignore, No or a repair failed to start), true otherwise.
bool LoadLanguage();
