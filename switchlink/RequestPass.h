#pragma once

#include "DataFolder.h"
#include "StringBuffer.h"

#include <QString>

#include <optional>

class Database;
class DbRow;
class MultiSiteBlock;
class Outcome;
class PassHost;
class RequestRow;

// The request pass: a check-out request file for every reservation whose end has come,
// then a check-in request file for every one whose start has come, each written into the
// directory of the reservation's switch gateway; a reservation is marked (TLockEnd,
// TLockStart) in a transaction of its own that commits once its file is there, so it is not
// selected again. A mark that fails costs one request; a database kept locked by another
// program ends the pass at the first reservation, and the next pass goes on.
class RequestPass
{
public:
    enum class Kind {
        None,
        Person,
        Guest
    };

    RequestPass(Database &db, PassHost &host);

    // Runs the pass; every error is logged and counted, none escapes.
    void BuildRequestFiles();

    // Requests written and reservations marked by the last run.
    int filesWritten() const { return m_written; }
    int marked() const { return m_marked; }

private:
    bool runSelection(bool checkOut, MultiSiteBlock &block);
    // False when the pass must end here (the database is locked).
    bool handleRow(const RequestRow &row, bool checkOut, MultiSiteBlock &block);
    Kind checkRow(const RequestRow &row, bool checkOut, QString *guestExtension);
    void buildText(const RequestRow &row, bool checkOut, Kind kind, const QString &guestExtension,
                   MultiSiteBlock &block);
    bool writeAndMark(const RequestRow &row, bool checkOut);
    bool markFailed(const Outcome &failure);
    // The task under way for the error log: its text and what it is done to (a reservation
    // number, a file name), joined only when an error is logged, which is rare.
    void setTask(const QString &task, const QString &subject = QString());
    void fail(const Outcome &error);

    Database &m_db;
    PassHost &m_host;
    StringBuffer m_buffer;
    QString m_task;
    QString m_taskSubject;
    QString m_passwordField;
    bool m_multiSite = false;
    int m_written = 0;
    int m_marked = 0;
    // The row's gateway folder as judged for its request, which is written through it.
    std::optional<DataFolder> m_gateway;
};
