#pragma once

#include <QString>

// Translation of the programs' English texts into the user's language: the translation list
// and its lookup. LoadLanguage (Language.h) fills the list from language.mdb. Nothing here
// fails or reports, so every part of the program may translate, the error box included.

// The translation of `english` (looked up without regard to letter case), or `english`
// itself when there is none or nothing is loaded. Never fails.
QString Translate(const QString &english);

// Adds a translation to the list; false, and nothing changed, when `english` has one already.
bool AddTranslation(const QString &english, const QString &translated);

// Empties the translation list (a loading afresh, tests, and programs that never load one).
void ClearTranslations();
int TranslationCount();
