#pragma once

#include "Outcome.h"
#include "SharedFolderFiles.h"

#include <QByteArray>
#include <QString>

#include <memory>

class DataFolder;
class Database;
class PassHost;

// The answer pass: for each switch gateway, every answer file (*.ANS) the answering side
// left in the gateway's directory is copied to the data directory when mirroring is on,
// logged as one line, counted when it reports an error, and deleted. Each file is tried
// once per pass: one that cannot be deleted waits for the next pass. A file larger than any
// answer is logged once and moved aside. A file that has changed within the last
// FileStamp::SettleSeconds is still being written: it is left untouched until a later pass.
// One stamped ahead of this computer's clock is logged and left until it has been seen
// unchanged for that long (SettleWatch), at the pass after, when the watch is kept. One that
// still has another name is left until that name is gone (a mover finishes its rename); a
// wait that outlasts any mover's (a second name someone else made) is logged once, with
// that name.
class AnswerPass
{
public:
    // What the pass keeps from one pass to the next.
    struct Memory
    {
        // The stamps seen of answers stamped ahead of the clock, and the answers left for
        // another name.
        SettleWatch stamps;
    };

    // An answer is a few hundred bytes; a file beyond this is not one and is never read.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;

    // `memory` keeps what was seen from one pass to the next; without one, the pass keeps its
    // own.
    AnswerPass(Database &db, PassHost &host, Memory *memory = nullptr);
    ~AnswerPass();

    void ProcessAnswerFiles();

    // Answer lines posted by the last run.
    int answersLogged() const { return m_logged; }

    // One answer read from its file: its log line (the gateway's InterfaceID first) and
    // whether the answering side reports a failure.
    struct Answer
    {
        QString line;
        bool error = false;
    };
    // The answer in `contents` of kind 'S' (check-in) or 'E' (check-out); keys that are
    // missing read as "<undefined>".
    static Answer readAnswer(const QString &interfaceId, QChar kind, const class IniFile &contents);
    // The answer as copied to the data directory: the file without its forwarding
    // password line, which must not spread beyond the gateway's directory.
    static QByteArray withoutPassword(const QByteArray &answer);

private:
    bool handleDirectory(const QString &interfaceId, const QString &directory);
    // The file `fileName` of the gateway folder `directory` (as named), worked through `gateway`,
    // the folder as judged for this pass.
    void handleFile(const QString &interfaceId, const DataFolder &gateway, const QByteArray &directory,
                    const QByteArray &fileName);

    void fail(const Outcome &error);

    Database &m_db;
    PassHost &m_host;
    // The data folder the pass opened DKR.MDB through, where the answers are mirrored; none
    // where it could not be had (the mirror then fails, told as its copies do).
    std::unique_ptr<DataFolder> m_data;
    Outcome m_dataRefused;
    Memory m_ownMemory;
    Memory &m_memory;
    SettleWatch &m_watch;
    // The files listed by this pass, which the watch keeps.
    QList<QByteArray> m_listed;
    QString m_task;
    int m_logged = 0;
};
