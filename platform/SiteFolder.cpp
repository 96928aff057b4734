#include "SiteFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

Outcome SiteFolder::check(const QString &folder, const QString &what)
{
    // The folder a link leads to is the one whose bits count.
    struct stat info;
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Outcome::done();
    QStringList wrong;
    QStringList remedy;
    if (info.st_mode & S_ISVTX) {
        wrong << QStringLiteral("it has the sticky bit, so no program may rename or remove a file another user's "
                                "program left there");
        remedy << QStringLiteral("-t");
    }
    if (info.st_mode & S_IWOTH) {
        wrong << QStringLiteral("users outside the site may write it");
        remedy << QStringLiteral("o-w");
    }
    if (wrong.isEmpty())
        return Outcome::done();
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
    return Outcome::refused(QStringLiteral("The %1 %2 may not be used: %3. Mend it with \"chmod %4 %2\" (its owner "
                                           "or root), then start the program again.")
                                .arg(what, shown, wrong.join(QStringLiteral("; ")), remedy.join(QLatin1Char(','))));
}
