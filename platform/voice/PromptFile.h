#pragma once

#include "Outcome.h"

#include <QHash>
#include <QString>

// An indexed prompt file (DKRtele.vap) or a system voice file (dkrsystem.vap): the phrases
// a line can speak, each by its name. Our own text format, UTF-8:
//
//     # A comment line begins with "#" or ";"; blank lines are skipped.
//     <phrase name> = <the words the caller hears> [| <sound file>]
//
// Names compare without regard to case; the first line of a name wins. The optional sound
// file is a recording of the phrase beside the prompt file: only its name counts (a folder
// in it is dropped), so a prompt file never points outside its own folder.
class PromptFile
{
public:
    struct Phrase
    {
        QString name; // as written in the file
        QString text;
        QString soundFile; // full path, empty when none
    };

    // Files above this size are refused: a prompt file holds a few hundred short lines.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    // Reads the file; Failed (naming the file and line) when it cannot be read, is too large
    // or holds a line that is not a phrase.
    Outcome load(const QString &path);
    // Parses text as the file's contents; `folder` is where its sound files lie.
    Outcome parse(const QString &text, const QString &folder, const QString &fileName = QString());

    bool contains(const QString &name) const { return m_phrases.contains(name.toCaseFolded()); }
    // The phrase, or an empty one (no name) when the file has none of that name.
    Phrase phrase(const QString &name) const { return m_phrases.value(name.toCaseFolded()); }
    int count() const { return int(m_phrases.size()); }
    QString path() const { return m_path; }

private:
    QString m_path;
    QHash<QString, Phrase> m_phrases;
};
