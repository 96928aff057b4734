#pragma once

#include "Database.h"
#include "Outcome.h"
#include "ReservationData.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The action log: one row of table Log in DKRLOG.MDB for each addition, change, move and
// deletion of a reservation, while Database/Logging is on.
//
// A change and its entry are stored together: the entry is first written into table
// LogPending of the change's own database, inside the change's transaction (stage), so a
// kill or a rollback, of the change or of a transaction around it, keeps both or neither.
// After the commit the entries waiting there are moved into table Log (move), in the order
// their changes were stored, by the writer or, should it fail or be killed, by whoever
// writes the log next: table LogMoved of DKRLOG.MDB names the last entry moved, in the same
// transaction as the rows, so an entry is never written twice or lost.
//
// Nobody is asked anything while a change holds the database's write lock: the user's name
// (once per log object) and the comment of a change are asked before its transaction (ask).
// The log's database is opened at the first move and kept for the object's life.
class ActionLog
{
public:
    // One entry: the reservation's values when the action was done.
    struct Entry
    {
        QString action; // the translated action word, cut to 10 when written
        QDateTime when;
        ReservationData values;
    };

    // `translate` turns the texts of the questions and messages into the user's language.
    explicit ActionLog(std::function<QString(const QString &)> translate);
    ~ActionLog();
    ActionLog(const ActionLog &) = delete;
    ActionLog &operator=(const ActionLog &) = delete;

    // The log's database as the user knows it: DKRLOG.MDB beside the database whose changes it
    // holds (see open()).
    QString path() const;
    // What a box about the log says once a change is stored and the log did not take its entry:
    // the change is stored, its entry waits, and the log's file.
    QString entryWaits() const;
    // The user name written with each entry; set by programs without a user, so nobody is asked.
    void setUserName(const QString &name) { m_userName = name; }
    QString userName() const { return m_userName; }

    // Database/Logging: whether entries are written. Failed when the setting is no number.
    static Result<bool> isOn();

    // Before a change's transaction: with `mayAsk` the user is asked for a name (once) and,
    // while Database/Comments is on, for the comment of the change's entries, titled
    // `action`; without it the comment is "<none>". Failed when Database/Comments is no number.
    Outcome ask(const QString &action, bool mayAsk);
    // Asks the user for the name (Cancel or an empty answer asks again) while none is given.
    void askName();
    // Inside the change's transaction on `main`: writes `entry`, with the name and the comment
    // asked last, into LogPending; the entry's number there.
    Result<qint64> stage(Database &main, const Entry &entry);
    // After the change's transaction: moves every entry waiting in `main` into table Log, in the
    // order their changes were stored. Failed, with the database's error, when the log cannot be
    // opened without asking anyone or cannot be written (the entries then wait); Refused when the
    // log could not be opened and the user was told (the program is then ending).
    Outcome move(Database &main, bool mayAsk);
    // The same from a connection of its own to the log, asking nobody: once a transaction around
    // a change has committed.
    static Outcome moveWaiting(Database &main);
    // Gives the entries `pending` of `main` up: their changes stay stored without them, and the
    // next move removes them unwritten.
    static Outcome giveUp(Database &main, const QList<qint64> &pending);

private:
    // Opens the log of `main` with the journal main has: DKRLOG.MDB in the folder main was
    // opened through, judged for main's use (the log goes with the changes it holds), or, for a
    // database opened by its path (a tool's, a test's), in the data folder judged now.
    Outcome open(bool mayAsk, Database &main);
    static Outcome moveInto(Database &log, Database &main);

    std::function<QString(const QString &)> m_translate;
    QString m_path; // the log as the last open named it
    std::unique_ptr<Database> m_db;
    // The connection LogPending was last made sure of (made when missing).
    const Database *m_stagingOn = nullptr;
    QString m_userName;
    QString m_comment; // of the change asked for last
    QString m_lastComment;
};
