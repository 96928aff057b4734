#pragma once

#include <QString>

#include <optional>

// The save dialog of the report output: the program installs the Qt one (reports/ui), tests
// a scripted one. Until one is installed every dialog counts as cancelled, which writes no
// file: right for programs that run unattended.
class FileChooser
{
public:
    virtual ~FileChooser();

    // Shows a save dialog with `caption`, opening in `folder`, offering the single filter
    // `filter` ("Text file (*.txt)|*.txt": description, bar, pattern). The chosen path, or
    // nothing when the user cancelled.
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &folder,
                                                const QString &filter) = 0;

    static FileChooser &instance();
    // Installs `chooser` (not owned); nullptr goes back to the cancelling default.
    static void setInstance(FileChooser *chooser);

    // The path a save writes: the chosen path, with the filter's last four characters
    // (".txt", ".htm") appended when its own last four differ from them, letter case
    // counting, so "report" and "report.TXT" get ".txt" and "report.txt" stays.
    static QString withFilterExtension(const QString &path, const QString &filter);
};
