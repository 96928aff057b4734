#pragma once

#include <QObject>

// Tells whatever keeps dkmain's main connection (a window's grid, working objects bound to
// it, a window that reads it at every use of its buttons) that the connection is about to
// close: CloseAllDatabases sends aboutToClose while the connection still works, so a window
// can store what it holds and then close or let go of it. Nothing is left on a closed
// database, and a reopened one is never taken for the old one.
class MainDatabaseWatch : public QObject
{
    Q_OBJECT
public:
    static MainDatabaseWatch &instance();

signals:
    void aboutToClose();

private:
    MainDatabaseWatch() = default;
};
