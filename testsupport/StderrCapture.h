#pragma once

#include <QString>
#include <QTemporaryFile>

// What this process writes to standard error while the capture lives: a program run inside
// the test says there what it says to the person who started it.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // What was written so far; the capture goes on.
    QString text();

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
