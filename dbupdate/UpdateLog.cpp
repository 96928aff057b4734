#include "UpdateLog.h"

#include "AppendFile.h"
#include "Clock.h"
#include "Formats.h"

#include <fcntl.h>

Outcome UpdateLog::open(const QString &path)
{
    m_writeFailed = false;
    // The log lies in the data directory, which others share: a link planted at its name
    // is refused, not written through.
    return AppendFile::open(m_file, path);
}

bool UpdateLog::lockForRun()
{
    if (!m_file.isOpen())
        return false;
    // An open-file-description lock: it belongs to this file handle, dies with the process,
    // and no other handle of this process on the same file can drop it.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(m_file.handle(), F_OFD_SETLK, &fl) == 0;
}

void UpdateLog::close()
{
    if (!m_file.isOpen())
        return;
    if (!m_file.flush())
        m_writeFailed = true;
    m_file.close();
}

QString UpdateLog::stamp()
{
    // The general date drops a midnight time; the log always shows the time.
    const QDateTime now = Clock::instance().now();
    return ShortDate(now.date()) + QLatin1Char(' ') + LongTime(now.time());
}

void UpdateLog::event(const QString &text)
{
    write(text + QLatin1Char(' ') + stamp(), true);
}

void UpdateLog::tableEvent(const QString &text, const QString &table)
{
    write(text + QLatin1Char(' ') + table + QLatin1Char(' ') + stamp(), true);
}

void UpdateLog::failure(int count, const QString &description, const QString &table, const QString &field)
{
    // Failures can come once per row of a large table: they are not flushed one by one.
    write(QString::number(count) + QLatin1Char(':') + description + QLatin1Char(' ') + table
              + QLatin1Char(':') + field + QLatin1Char(' ') + stamp(),
          false);
}

void UpdateLog::line(const QString &text)
{
    write(text, true);
}

void UpdateLog::write(const QString &text, bool flush)
{
    if (!m_file.isOpen())
        return;
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (m_file.write(bytes) != bytes.size() || (flush && !m_file.flush()))
        m_writeFailed = true;
}
