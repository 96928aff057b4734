/*
 * Turns the command line's arguments into a location-name prefix and tests names against it, both
 * as an escaped LIKE pattern for a query and directly on names already read. An empty prefix lets
 * every name through, even a missing one.
 */
#include "LocationPrefix.h"

LocationPrefix::LocationPrefix(const QString &commandLine, Blanks blanks)
    : m_text(blanks == Trimmed ? commandLine.trimmed() : commandLine)
{
}

bool LocationPrefix::matches(const QString &name, bool isNull) const
{
    if (m_text.isEmpty())
        return true;
    return !isNull && name.startsWith(m_text, Qt::CaseSensitive);
}

QString LocationPrefix::commandLine(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString LocationPrefix::trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool LocationPrefix::beginsIgnoringCase(const QVariant &name, const QString &prefix)
{
    if (prefix.isEmpty())
        return true;
    return !name.isNull() && name.toString().startsWith(prefix, Qt::CaseInsensitive);
}

QString LocationPrefix::likePattern(const QString &prefix)
{
    QString pattern;
    pattern.reserve(prefix.size() + 1);
    // The backslash is escaped like the two wildcards, or one in the prefix would act on the
    // character after it. A prefix of A_1 gives A\_1%, where the underscore stands only for
    // itself.
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}
