#include "LocationPrefix.h"

LocationPrefix::LocationPrefix(const QString &commandLine, Blanks blanks)
    : m_text(blanks == Trimmed ? commandLine.trimmed() : commandLine)
{
}

QString LocationPrefix::pattern() const
{
    QString escaped;
    escaped.reserve(m_text.size() + 1);
    for (const QChar c : m_text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

bool LocationPrefix::matches(const QString &name, bool isNull) const
{
    if (m_text.isEmpty())
        return true;
    return !isNull && name.startsWith(m_text, Qt::CaseSensitive);
}
