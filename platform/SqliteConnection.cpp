#include "SqliteConnection.h"

#include <QAtomicInteger>
#include <QUrl>

namespace {

QString uniqueName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("deskora-sqlite-%1").arg(++counter);
}

} // namespace

SqliteConnection::SqliteConnection(const QString &path, const QString &mode, int busyTimeoutMs)
    : m_name(uniqueName())
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(uri(path, mode));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open())
        m_openError = m_db.lastError();
}

SqliteConnection::~SqliteConnection()
{
    m_db.close();
    m_db = QSqlDatabase(); // the last handle must go before the name is removed
    QSqlDatabase::removeDatabase(m_name);
}

int SqliteConnection::resultCode(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return 0;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 1;
}

QString SqliteConnection::message(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

QString SqliteConnection::uri(const QString &path, const QString &mode)
{
    // SQLite decodes %XX in the path, so '?', '#', '%' and spaces in folder names are safe.
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
           + QStringLiteral("?mode=") + mode;
}
