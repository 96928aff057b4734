#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The location-name prefix of the service center's command line (caretrack's, or dkmain's
// own), which narrows the task board and some reports to the locations whose name begins
// with it. Each user of it keeps its own rule for blanks around it (trimmed or as given);
// the reports compare letter case exactly. The database narrows the rows with pattern(), a
// LIKE pattern bound as a parameter; as LIKE ignores letter case, matches() makes the exact
// test on the rows that come back.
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
    QString pattern() const { return likePattern(m_text); }
    // True when there is no prefix or `name` begins with it, letter case counting. A name
    // that is missing (`isNull`) begins with no prefix.
    bool matches(const QString &name, bool isNull = false) const;

    // The command line as one text: the arguments after the program's name, joined by one
    // blank each, as the shell handed them over.
    static QString commandLine(const QStringList &arguments);
    // The text with leading and trailing blanks removed (blanks only: a tab is kept).
    static QString trimBlanks(const QString &text);
    // The LIKE pattern (escape character "\") of every name that begins with `prefix`.
    static QString likePattern(const QString &prefix);
    // True when `prefix` is empty or `name` (not Null) begins with it, the case of every
    // letter ignored ("öffice" begins "Öffice 1"): the task board's rule.
    static bool beginsIgnoringCase(const QVariant &name, const QString &prefix);

private:
    QString m_text;
};
