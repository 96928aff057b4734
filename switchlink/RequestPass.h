#pragma once

#include "StringBuffer.h"

#include <QString>

class Database;
class DbRow;
class MultiSiteBlock;
class PassHost;
class RequestRow;
struct AppError;

// The request pass: a check-out request file for every reservation whose end has come,
// then a check-in request file for every one whose start has come, each written into the
// directory of the reservation's switch gateway; a reservation is marked (TLockEnd,
// TLockStart) once its file is there, so it is not selected again. Each mark is its own
// statement and commit, so a mark that fails costs one request, never the pass.
class RequestPass
{
public:
    enum class Kind { None, Person, Guest };

    RequestPass(Database &db, PassHost &host);

    // Runs the pass; every error is logged and counted, none escapes.
    void BuildRequestFiles();

    // Requests written and reservations marked by the last run.
    int filesWritten() const { return m_written; }
    int marked() const { return m_marked; }

private:
    bool runSelection(bool checkOut, MultiSiteBlock &block);
    void handleRow(const RequestRow &row, bool checkOut, MultiSiteBlock &block);
    Kind checkRow(const RequestRow &row, bool checkOut, QString *guestExtension);
    void buildText(const RequestRow &row, bool checkOut, Kind kind, const QString &guestExtension,
                   MultiSiteBlock &block);
    void writeAndMark(const RequestRow &row, bool checkOut);
    void fail(const AppError &error);

    Database &m_db;
    PassHost &m_host;
    StringBuffer m_buffer;
    QString m_task;
    QString m_passwordField;
    bool m_multiSite = false;
    int m_written = 0;
    int m_marked = 0;
};
