#include "LocatorLog.h"

#include "AppendFile.h"
#include "Clock.h"
#include "Formats.h"
#include "ProgramLog.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

LocatorLog::LocatorLog()
{
    // Where the switch programs keep theirs: an installed kiosk's users may not write the
    // program's folder.
    const QString dir = ProgramLog::chooseDirectory(QCoreApplication::applicationDirPath(), DataDirectory());
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    m_path = JoinPath(dir, name + QStringLiteral(".Log"));
    m_rotated = JoinPath(dir, name + QStringLiteral("2.Log"));
}

LocatorLog::LocatorLog(QString path, QString rotatedPath) : m_path(std::move(path)), m_rotated(std::move(rotatedPath)) {}

void LocatorLog::write(const QString &text) const
{
    AppendFile::rotate(m_path, m_rotated, MaxBytes);
    // One begun anew after the rotation is as the moved log was: any user of the site
    // writes it. Its lines name the people looked for: others are given nothing.
    AppendFile::appendToLog(m_path,
                            (text + QLatin1Char(' ') + GeneralDate(Clock::instance().now()) + QStringLiteral("\r\n")).toUtf8(),
                            m_rotated, SiteFile::Others::Nothing);
}
