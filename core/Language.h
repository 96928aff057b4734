#pragma once

#include <QString>

// Translation of the programs' English texts into the user's language, from the table
// Language of language.mdb in the data directory.

// Empties the translation list and fills it with the rows of the language that win.ini
// names (Intl/sLanguage, default "ENU"). Failures go to the error box ("Languages", "Init",
// "Undefined"); a damaged file is offered for repair. Returns false when the program is
// ending (the user chose Ignore, No or a repair failed to start), true otherwise.
bool LoadLanguage();

// The translation of `english` (looked up without regard to letter case), or `english`
// itself when there is none or nothing is loaded. Never fails.
QString Translate(const QString &english);

// Empties the translation list (tests, and programs that never load one).
void ClearTranslations();
int TranslationCount();
