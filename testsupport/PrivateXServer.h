#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// An X server of the test's own (Xvfb, no window manager), for a program started on a real
// display that the test may end under it, as a logout or a dropped remote session does.
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // Whether it runs; else why not.
    bool isRunning() const { return !m_display.isEmpty(); }
    QString error() const { return m_error; }
    // Its process, for a program that ends it.
    qint64 pid() const { return m_server.processId(); }
    // `base` with the display named and Qt's X platform chosen.
    QProcessEnvironment environment(QProcessEnvironment base) const;

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};
