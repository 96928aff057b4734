/*
 * Keeps one process-wide hash from case-folded English text to its translation. AddTranslation and
 * Translate build their keys through the same keyOf, so a text added as "Monday" is also found as
 * "MONDAY".
 */
#include "Translate.h"

#include "MiscString.h"
#include "ProcessLived.h"

#include <QHash>

namespace {

// English text (case-folded) -> translation. Keys compare without regard to letter case.
QHash<QString, MiscString> &translationList()
{
    static const ProcessLived<QHash<QString, MiscString>> list;
    return *list;
}

QString keyOf(const QString &english)
{
    return english.toCaseFolded();
}

} // namespace

QString Translate(const QString &english)
{
    const QHash<QString, MiscString> &list = translationList();
    const auto it = list.constFind(keyOf(english));
    // A miss returns the caller's own text with its letter case intact, not the folded key.
    return it == list.constEnd() ? english : it->Data;
}

bool AddTranslation(const QString &english, const QString &translated)
{
    QHash<QString, MiscString> &list = translationList();
    const QString key = keyOf(english);
    if (list.contains(key))
        return false;
    list.insert(key, MiscString{translated});
    return true;
}

void ClearTranslations()
{
    translationList().clear();
}

int TranslationCount()
{
    return int(translationList().size());
}
