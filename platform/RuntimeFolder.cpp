#include "RuntimeFolder.h"

#include <QDir>
#include <QFile>

RuntimeFolder::RuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // QTemporaryDir makes it readable by its owner alone, as a runtime folder must be.
    m_own.emplace();
    if (!m_own->isValid())
        return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_own->path()));
    m_removal = EndHook([path = m_own->path()] { QDir(path).removeRecursively(); });
}
