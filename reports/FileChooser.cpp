/*
 * Keeps the one chooser that callers ask for a save path; until one is set, the answer is a
 * cancelled choice.
 */
#include "FileChooser.h"

namespace {
class CancellingChooser : public FileChooser
{
public:
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

CancellingChooser cancellingChooser;
FileChooser *installedChooser = nullptr;
} // namespace

FileChooser::~FileChooser() = default;

FileChooser &FileChooser::instance()
{
    return installedChooser ? *installedChooser : cancellingChooser;
}

void FileChooser::setInstance(FileChooser *chooser)
{
    installedChooser = chooser;
}

QString FileChooser::withFilterExtension(const QString &path, const QString &filter)
{
    // A filter ending in "*.csv" gives ".csv": "report" becomes "report.csv", and "report.csv"
    // stays.
    const QString extension = filter.right(4);
    if (path.right(4) != extension)
        return path + extension;
    return path;
}
