/*
 * Starts Xvfb, waits until it has written the display number it chose, and hands that display to
 * child programs through environment(). An empty m_display means the start failed, with the reason
 * in m_error; the destructor ends the server.
 */
#include "PrivateXServer.h"

#include <QStandardPaths>

PrivateXServer::PrivateXServer()
{
    QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"), {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    // The server picks a free display and writes its number to standard output.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted()) {
        m_error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    QByteArray number;
    // The number may come in pieces, so reading goes on to the line's end. The loop also ends
    // after 30 s of silence or when the server exits.
    while (!number.contains('\n') && m_server.waitForReadyRead(30000))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        m_error = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    // The output "99\n" becomes ":99", the form DISPLAY takes.
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

PrivateXServer::~PrivateXServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        // Asked to end, the server can still remove its lock file and socket; it is killed only if
        // it has not gone after 10 s.
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

QProcessEnvironment PrivateXServer::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("DISPLAY"), m_display);
    // The X client libraries keep what they allocate until the process ends.
    if (base.contains(QStringLiteral("ASAN_OPTIONS")))
        base.insert(QStringLiteral("ASAN_OPTIONS"), base.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    return base;
}
