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
    UpdateLog() = default;
    ~UpdateLog();
    UpdateLog(const UpdateLog &) = delete;
    UpdateLog &operator=(const UpdateLog &) = delete;

    // Opens the file for appending, creating it when absent. Refuses a link at its name.
    // `shown`, when given, is how messages and path() name it (a log opened by a name through
    // its folder's descriptor).
    Outcome open(const QString &path, const QString &shown = QString());
    // Opens a log of this user's own instead (dbmigrate.LOG in the home folder, else a name
    // of this user's in the temporary folder), for a run that must go on while the data
    // directory's log cannot be written; the final box names it.
    Outcome openElsewhere();
    bool isOpen() const { return m_file.isOpen(); }
    // Whether the log is this user's own, not the data directory's.
    bool isElsewhere() const { return m_elsewhere; }
    // Takes the lock of one run on the data directory `folder`, which any user of the site
    // can take whoever made the files there, and which goes away with the program however it
    // ends; it is kept until this log is gone. It is a flock on the folder itself; where the
    // folder cannot be locked so (a network file system that locks files only) it is an
    // open-file-description lock on the whole of this log, which must then be open and the
    // data directory's own (a run with a log elsewhere gets no lock there). Refused when
    // another program holds it (another update of the same folder runs), Failed with the
    // system's reason when it cannot be taken.
    Outcome lockForRun(const QString &folder);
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
    QString path() const { return m_path; }

    // The date and time as the log writes it: now, in the general date form.
    static QString stamp();

private:
    void write(const QString &text, bool flush);

    QFile m_file;
    QString m_path;
    bool m_writeFailed = false;
    bool m_elsewhere = false;
    int m_runLock = -1;
};
