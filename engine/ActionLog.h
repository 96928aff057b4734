#pragma once

#include "Database.h"
#include "Outcome.h"
#include "ReservationData.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The action log: one row of table Log in DKRLOG.MDB for each addition, change, move and
// deletion of a reservation, while Database/Logging is on. The log's database is opened at
// the first entry and kept for the writer's life; the user's name is asked once, the last
// comment is offered again with the next question.
class ActionLog
{
public:
    // One entry: the reservation's values when the action was done.
    struct Entry
    {
        QString action; // the translated action word, cut to 10 when written
        QDateTime when;
        ReservationData values;
        QString comment; // asked once, kept for a retry of the write
        bool asked = false;
    };

    // `translate` turns the texts of the questions and messages into the user's language.
    explicit ActionLog(std::function<QString(const QString &)> translate);
    ~ActionLog();
    ActionLog(const ActionLog &) = delete;
    ActionLog &operator=(const ActionLog &) = delete;

    // Path of the log's database; empty means DKRLOG.MDB of the data directory.
    void setPath(const QString &path) { m_path = path; }
    // The user name written with each entry; set by programs without a user, so nobody is asked.
    void setUserName(const QString &name) { m_userName = name; }
    QString userName() const { return m_userName; }

    // Database/Logging: whether entries are written. Failed when the setting is no number.
    static Result<bool> isOn();

    // Writes `entry`. With `mayAsk` the user is asked for a name (once) and, while
    // Database/Comments is on, for a comment (once per entry); without it the comment is
    // "<none>". Failed, with the database's error, when the log cannot be opened without
    // asking anyone, cannot be written, or Database/Comments is no number; Refused when the
    // log could not be opened and the user was told (the program is then ending).
    Outcome write(Entry &entry, bool mayAsk);

private:
    Outcome open(bool mayAsk);

    std::function<QString(const QString &)> m_translate;
    QString m_path;
    std::unique_ptr<Database> m_db;
    QString m_userName;
    QString m_lastComment;
};
