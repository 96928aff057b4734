#include "UpdateLog.h"

#include "AppendFile.h"
#include "Clock.h"
#include "Formats.h"
#include "NativePath.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

UpdateLog::~UpdateLog()
{
    if (m_runLock >= 0)
        ::close(m_runLock);
}

Outcome UpdateLog::open(const QString &path, const QString &shown)
{
    m_writeFailed = false;
    m_elsewhere = false;
    // The log lies in the data directory, which others share: a link planted at its name
    // is refused, not written through.
    m_path = shown.isEmpty() ? path : shown;
    const Outcome opened = AppendFile::open(m_file, path);
    if (!opened)
        AppendFile::tellUnwritableLog(m_path, opened.reason());
    return opened;
}

Outcome UpdateLog::openElsewhere()
{
    m_writeFailed = false;
    m_path = QDir::home().filePath(QStringLiteral("dbmigrate.LOG"));
    Outcome opened = AppendFile::open(m_file, m_path);
    if (!opened) {
        // The temporary folder is everybody's: a name of this user's own, and a link or
        // another user's file planted there is refused.
        m_path = QDir(QDir::tempPath()).filePath(QStringLiteral("dbmigrate-%1.LOG").arg(::geteuid()));
        opened = AppendFile::open(m_file, m_path);
    }
    m_elsewhere = opened.isDone();
    return opened;
}

Outcome UpdateLog::lockForRun(const QString &folder)
{
    if (m_runLock >= 0)
        return Outcome::done();
    const Outcome held = Outcome::refused(QStringLiteral("another program holds it"));
    // The folder itself, which every user of the site may open: no lock file that one
    // user's umask or a killed run could keep from the others. flock belongs to this open
    // folder, and the kernel drops it with the program.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int code = errno;
    if (fd >= 0) {
        int locked;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked == 0) {
            m_runLock = fd;
            return Outcome::done();
        }
        code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return held;
    }
    // A folder that cannot be locked so (a network file system that locks files only):
    // the open log, with an open-file-description lock, which dies with the process too.
    if (!m_file.isOpen() || m_elsewhere)
        return Outcome::failed(SystemErrorText(code));
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(m_file.handle(), F_OFD_SETLK, &fl) == 0)
        return Outcome::done();
    return held;
}

void UpdateLog::close()
{
    if (!m_file.isOpen())
        return;
    if (!m_file.flush()) {
        m_writeFailed = true;
        AppendFile::tellUnwritableLog(m_path, m_file.errorString());
    }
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
    if (m_file.write(bytes) != bytes.size() || (flush && !m_file.flush())) {
        m_writeFailed = true;
        AppendFile::tellUnwritableLog(m_path, m_file.errorString());
    }
}
