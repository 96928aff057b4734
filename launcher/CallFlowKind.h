#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Linewatch {

// One of the four call flows linewatch starts: its command-line letter, its item of the
// "Start..." menu, the class the voice service creates, the description given at start and
// the progress texts shown while it starts (followed by the line number).
struct CallFlowKind
{
    QChar letter;
    QString menuCaption;
    QString classId;
    QString description;
    QString commandLineProgress;
    QString menuProgress;

    // The four kinds in the order of the "Start..." menu: I, A, K, C.
    static const QList<CallFlowKind> &all();
    // The kind of a command-line letter, compared without regard to case; nullopt for any
    // other character (that line is left alone).
    static std::optional<CallFlowKind> ofLetter(QChar letter);
};

// What a command line starts: the kind on each line, by position counted from 1.
struct LineStart
{
    int line = 0;
    CallFlowKind kind;
};
QList<LineStart> CommandLineStarts(const QString &commandLine);

} // namespace Linewatch
