#include "FolderFiles.h"

#include <QDir>

FolderFiles::FolderFiles(const QString &folder)
    : m_folder(folder)
{
    // QDir::Files leaves out what is not a file, and a link that leads to none.
    const QStringList names = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files, QDir::Name);
    m_names.reserve(names.size());
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1Char('.')))
            m_names.append(name);
    }
}

QString FolderFiles::find(const QString &name) const
{
    // "*.*" meant every file, with or without an extension.
    const QString pattern = name == QLatin1String("*.*") ? QStringLiteral("*") : name;
    const bool wildcard = pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
    if (!wildcard && m_names.contains(pattern)) // the exact name before another case of it
        return pattern;
    for (const QString &fileName : m_names) {
        if (matches(fileName, pattern))
            return fileName;
    }
    return {};
}

bool FolderFiles::matches(QStringView name, QStringView pattern)
{
    // Greedy with one step back: a "*" first takes nothing and, where the rest fails, one
    // character more, from the last "*" alone (an earlier one never needs to take more).
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype starTook = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starAt = p++;
            starTook = n;
        } else if (p < pattern.size()
                   && (pattern.at(p) == QLatin1Char('?') || pattern.at(p).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++starTook;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}
