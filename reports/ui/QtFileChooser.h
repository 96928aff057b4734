#pragma once

#include "FileChooser.h"

// The save dialog of the desktop: a file dialog that asks before it replaces a file.
class QtFileChooser : public FileChooser
{
public:
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &filter) override;

    // "Text file (*.txt)|*.txt" as a file dialog names it: "Text file (*.txt)".
    static QString dialogFilter(const QString &filter);
};
