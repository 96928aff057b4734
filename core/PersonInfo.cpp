#include "PersonInfo.h"

namespace {

const QString kNameSeparator = QStringLiteral(", ");

// Letters that carry their mark in the letter itself rather than as a combining mark, so
// that no decomposition leads to their base letter; upper case.
char32_t unmarkedBase(char32_t letter)
{
    switch (letter) {
    case U'\u00C6': return U'A'; // Æ
    case U'\u00D0': return U'D'; // Ð
    case U'\u00D8': return U'O'; // Ø
    case U'\u00DE': return U'T'; // Þ
    case U'\u00DF': return U'S'; // ß (has no single upper-case letter)
    case U'\u0110': return U'D'; // Đ
    case U'\u0126': return U'H'; // Ħ
    case U'\u0141': return U'L'; // Ł
    case U'\u014A': return U'N'; // Ŋ
    case U'\u0152': return U'O'; // Œ
    case U'\u0166': return U'T'; // Ŧ
    default: return letter;
    }
}

} // namespace

bool PersonInfo::setLastName(const QString &value)
{
    if (value.isEmpty())
        return false;
    m_last = CutThenTrim(value, NameLength);
    m_listId = letterTab(value);
    updateFullName();
    return true;
}

void PersonInfo::setFirstName(const QString &value)
{
    m_first = CutThenTrim(value, NameLength);
    updateFullName();
}

void PersonInfo::setNames(const QString &last, const QString &first)
{
    m_last = last;
    m_first = first;
    updateFullName();
}

QString PersonInfo::ProperName() const
{
    return (m_first + QLatin1Char(' ') + m_last).trimmed();
}

QString PersonInfo::listKey(const QString &last, const QString &first)
{
    QString key = last;
    if (key.contains(QLatin1Char(',')) || key.contains(QLatin1Char('\\'))) {
        key.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        key.replace(QLatin1Char(','), QStringLiteral("\\,"));
    }
    return first.isEmpty() ? key : key + kNameSeparator + first;
}

int PersonInfo::letterTab(const QString &lastName)
{
    const QString name = lastName.trimmed();
    if (name.isEmpty())
        return OtherNamesTab;
    char32_t letter = name.at(0).unicode();
    if (name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate())
        letter = QChar::surrogateToUcs4(name.at(0), name.at(1));
    // A decomposition leads from "Ä" to "A" + mark, from "Ａ" (full width) to "A", from "ǆ"
    // to "d" + "ž": its first letter, decomposed again, is the base.
    for (QString parts = QChar::decomposition(letter); !parts.isEmpty(); parts = QChar::decomposition(letter)) {
        letter = parts.at(0).unicode();
        if (parts.at(0).isHighSurrogate() && parts.size() > 1)
            letter = QChar::surrogateToUcs4(parts.at(0), parts.at(1));
    }
    letter = unmarkedBase(QChar::toUpper(letter));
    return letter >= U'A' && letter <= U'Z' ? int(letter - U'A') + 1 : OtherNamesTab;
}

Outcome PersonInfo::checkLastName(const QString &lastName)
{
    if (lastName.contains(kNameSeparator)) {
        return Outcome::refused(QStringLiteral("A last name cannot contain \", \" (a comma followed by a blank): the "
                                               "lists show a person as \"Last, First\"."));
    }
    return Outcome::done();
}

void PersonInfo::updateFullName()
{
    // Kept ready: the main list asks for it once per person and per fill.
    m_full = m_first.isEmpty() ? m_last : m_last + kNameSeparator + m_first;
}
