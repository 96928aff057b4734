/*
 * Holds the fixed table of call flows and reads a command line as one character per phone line.
 * CommandLineStarts() looks up each character through ofLetter(), which searches all(); the
 * character's position gives the line number.
 */
#include "CallFlowKind.h"

namespace Linewatch {

const QList<CallFlowKind> &CallFlowKind::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The progress texts end in a space because the line number follows.
    static const QList<CallFlowKind> kinds = {
        {QLatin1Char('I'), QStringLiteral("Immediate Reservations"), QStringLiteral("ringdesk.Immediate"),
         QStringLiteral("Immediate Reservations"), QStringLiteral("Starting Immediate Reservations on Line "),
         QStringLiteral("Starting Immediate Reservations on Line ")},
        {QLatin1Char('A'), QStringLiteral("Advance Reservations"), QStringLiteral("ringdesk.Advance"),
         QStringLiteral("Advance Reservations"), QStringLiteral("Starting Advance Reservations on Line "),
         QStringLiteral("Starting Advance Reservations on Line ")},
        {QLatin1Char('K'), QStringLiteral("Check-In"), QStringLiteral("ringdesk.CheckIn"), QStringLiteral("Check-In"),
         QStringLiteral("Starting Check-In on Line "), QStringLiteral("Starting Phone Check-In on Line ")},
        {QLatin1Char('C'), QStringLiteral("Phone Forwarding Callback"), QStringLiteral("ringdesk.Callback"),
         QStringLiteral("Callback"), QStringLiteral("Starting Call Forwarding Callback on Line "),
         QStringLiteral("Starting Call Forwarding Callback on Line ")},
    };
    return kinds;
}

std::optional<CallFlowKind> CallFlowKind::ofLetter(QChar letter)
{
    const QChar upper = letter.toUpper();
    for (const CallFlowKind &kind : all()) {
        if (kind.letter == upper)
            return kind;
    }
    return std::nullopt;
}

QList<LineStart> CommandLineStarts(const QString &commandLine)
{
    QList<LineStart> starts;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        if (const std::optional<CallFlowKind> kind = CallFlowKind::ofLetter(commandLine.at(i)))
            starts.append({int(i + 1), *kind});
    }
    return starts;
}

} // namespace Linewatch
