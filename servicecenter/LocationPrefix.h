#pragma once

#include <QString>

// The location-name prefix of the service center's command line, as one report applies it.
// Reports differ in whether blanks around it count, so each makes its own (trimmed or as
// given); the comparison always counts letter case. The database narrows the rows with
// pattern(), a LIKE pattern bound as a parameter; as LIKE ignores letter case, matches()
// makes the exact test on the rows that come back.
class LocationPrefix
{
public:
    enum Blanks {
        AsGiven,
        Trimmed
    };

    LocationPrefix() = default;
    LocationPrefix(const QString &commandLine, Blanks blanks);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The prefix with "\", "%" and "_" escaped by "\" and a "%" after it; "%" alone for no
    // prefix. The queries say ESCAPE '\'.
    QString pattern() const;
    // True when there is no prefix or `name` begins with it, letter case counting. A name
    // that is missing (`isNull`) begins with no prefix.
    bool matches(const QString &name, bool isNull = false) const;

private:
    QString m_text;
};
