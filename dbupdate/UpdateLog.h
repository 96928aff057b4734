#pragma once

#include "Outcome.h"

#include <QFile>
#include <QString>

// The log of the database update, dbmigrate.LOG in the data directory. It is appended to
// and never rotated; every line ends with CR LF, and every event line with a blank and the
// date and time in the general date form, so the lines of several runs read as one story.
class UpdateLog
{
public:
    // Opens the file for appending, creating it when absent. Refuses a link at its name.
    Outcome open(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    // Takes a lock on the open log that lasts until it is closed or the program ends, however
    // it ends. False when another program holds it: another update of the same folder runs.
    bool lockForRun();
    void close();

    // "<text> <date time>"
    void event(const QString &text);
    // "<text> <table> <date time>"
    void tableEvent(const QString &text, const QString &table);
    // "<count>:<description> <table>:<field> <date time>"
    void failure(int count, const QString &description, const QString &table, const QString &field);
    // A whole line as given (the caller built its date and time itself).
    void line(const QString &text);

    // True once a write failed; the lines after it may be lost.
    bool writeFailed() const { return m_writeFailed; }
    QString path() const { return m_file.fileName(); }

    // The date and time as the log writes it: now, in the general date form.
    static QString stamp();

private:
    void write(const QString &text, bool flush);

    QFile m_file;
    bool m_writeFailed = false;
};
