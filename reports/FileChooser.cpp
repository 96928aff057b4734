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

CancellingChooser cancelling;
FileChooser *installed = nullptr;
} // namespace

FileChooser::~FileChooser() = default;

FileChooser &FileChooser::instance()
{
    return installed ? *installed : cancelling;
}

void FileChooser::setInstance(FileChooser *chooser)
{
    installed = chooser;
}

QString FileChooser::withFilterExtension(const QString &path, const QString &filter)
{
    const QString extension = filter.right(4);
    if (path.right(4) != extension)
        return path + extension;
    return path;
}
