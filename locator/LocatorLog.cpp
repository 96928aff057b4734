#include "LocatorLog.h"

#include "AppendFile.h"
#include "Clock.h"
#include "Formats.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

LocatorLog::LocatorLog()
{
    // Where the switch programs keep theirs: an installed kiosk's users may not write the
    // program's folder.
    m_folder = LogFolder::choose(QCoreApplication::applicationDirPath(), DataDirectory());
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    m_name = name + QStringLiteral(".Log");
    m_rotated = name + QStringLiteral("2.Log");
}

LocatorLog::LocatorLog(const QString &path, const QString &rotatedPath)
    : m_folder(QFileInfo(path).absolutePath()), m_name(QFileInfo(path).fileName()),
      m_rotated(QFileInfo(rotatedPath).fileName())
{
}

void LocatorLog::write(const QString &text) const
{
    const Result<LogFolder::Reached> reached = m_folder.reach();
    if (!reached)
        return;
    AppendFile::rotate(reached->path(m_name), reached->path(m_rotated), MaxBytes);
    // One begun anew after the rotation is as the moved log was: any user of the site
    // writes it. Its lines name the people looked for: others are given nothing.
    AppendFile::appendToLog(reached->path(m_name),
                            (text + QLatin1Char(' ') + GeneralDate(Clock::instance().now()) + QStringLiteral("\r\n")).toUtf8(),
                            reached->path(m_rotated), SiteFile::Others::Nothing, path());
}
