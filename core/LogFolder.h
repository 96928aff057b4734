#pragma once

#include "Outcome.h"

#include <QString>

#include <memory>

class HeldFolder;

// The folder a program keeps its log in (ProgramLog::chooseDirectory): its own folder, or the
// data folder where it may not write its own, or a switch gateway's folder. A log in the data
// folder is a file of the data folder like any other: each write judges the folder again, as
// every use of it is judged (DataFolder), and reaches the log through the descriptor judged, so
// no line goes into a data folder opened to others, nor through a folder put in its place; a
// log in a gateway's folder likewise. A folder of the program's own is written as it is.
class LogFolder
{
public:
    LogFolder() = default;
    // The program's own folder `directory` (any folder that is not the data folder).
    LogFolder(const QString &directory) : m_directory(directory) {}
    // The folder ProgramLog::chooseDirectory chooses, and whether that is the data folder.
    static LogFolder choose(const QString &programDirectory, const QString &dataDirectory);
    // A switch gateway's folder `directory` (callhopc's): judged at each write as the gateway
    // folder it is (JudgeGatewayFolder), and reached through the descriptor judged.
    static LogFolder gateway(const QString &directory);

    QString directory() const { return m_directory; }
    bool isDataFolder() const { return m_dataFolder; }
    // The file `name` of the folder, as the user knows it.
    QString path(const QString &name) const;

    // The folder as one write reaches it.
    class Reached
    {
    public:
        // The file `name` by the path the write uses (valid while this object lives).
        QString path(const QString &name) const;

    private:
        friend class LogFolder;
        QString m_folder;
        std::shared_ptr<const HeldFolder> m_held; // keeps a data folder's path valid
    };
    // The folder reached for one write; the data folder's refusal (or failure) while it may
    // not be used, when nothing is to be written.
    Result<Reached> reach() const;

private:
    QString m_directory;
    bool m_dataFolder = false;
    bool m_gateway = false;
};
