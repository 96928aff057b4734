#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The mode each file of a folder had at its first open, its creation among them, read while
// its opener still waits: a permission event (fanotify) holds the open until it is answered,
// so what is read is the mode the file was made with, before its maker could change it, and
// not what a watcher happened to find some time later. Needs root, as the suites run.
class CreationWatch
{
public:
    struct Seen
    {
        QByteArray name; // the file's name in the folder
        int mode = 0;    // its permission bits at that first open
    };

    explicit CreationWatch(const QString &folder);
    ~CreationWatch();
    CreationWatch(const CreationWatch &) = delete;
    CreationWatch &operator=(const CreationWatch &) = delete;

    // Empty when the watch stands; else why it could not be set.
    QString error() const { return m_error; }

    // Runs `work` on a thread of its own and answers every open in the folder meanwhile: each
    // file's name and mode as it was first opened, in the order the files were first opened.
    QList<Seen> run(const std::function<void()> &work);

private:
    int m_fd = -1;
    QString m_error;
};
