#pragma once

#include <QString>
#include <QStringList>

// The plain files of one folder, their names read once: a check that looks for several names
// in the data folder (the update marker, HOLD.TXT) reads the folder once for all of them. A
// name is found as FindExistingFile finds it: the wildcards * and ?, any letter case, hidden
// files (a leading dot) left out, the first match in name order.
class FolderFiles
{
public:
    // Reads the names of `folder` ("." for an empty one) now.
    explicit FolderFiles(const QString &folder);

    // The folder as given.
    const QString &folder() const { return m_folder; }

    // The name, as it lies there, of the file `name` matches, or empty text.
    QString find(const QString &name) const;
    bool has(const QString &name) const { return !find(name).isEmpty(); }

    // Whether `name` matches `pattern`, letter case aside, "*" standing for any run of
    // characters and "?" for one.
    static bool matches(QStringView name, QStringView pattern);

private:
    QString m_folder;
    QStringList m_names;
};
