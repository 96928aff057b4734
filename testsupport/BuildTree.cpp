/*
 * Joins the paths of the build's programs onto a folder fixed at compile time, without checking
 * that they exist.
 */
#include "BuildTree.h"

namespace BuildTree {

QString dir()
{
    return QStringLiteral(DESKORA_BUILD_DIR);
}

QString programFolder()
{
    return dir() + QStringLiteral("/bin");
}

QString program(const QString &name)
{
    return programFolder() + QLatin1Char('/') + name;
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

} // namespace BuildTree
