// ringdesk: the call flows of the telephone lines. Without a voice board it runs one
// scripted call on a simulated line and prints what the caller heard:
//     ringdesk --call <Immediate|Advance|Checkin|Callback> <script file> [--log]
// The settings (DKR.INI through DKR_WINDIR) name the site; the prompt files lie beside
// the program.

#include "CallFlowClasses.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SimulatedBoard.h"
#include "TelephonySettings.h"
#include "VoiceService.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

int usage(QTextStream &err)
{
    err << "usage: ringdesk --call <Immediate|Advance|Checkin|Callback> <script file> [--log]\n"
           "No telephony kit is installed here: ringdesk runs scripted calls on a simulated line.\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    const bool showLog = args.removeAll(QStringLiteral("--log")) > 0;
    if (args.size() != 3 || args.at(0) != QLatin1String("--call"))
        return usage(err);

    QFile script(args.at(2));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text) || script.size() > 64 * 1024) {
        err << "ringdesk: cannot read the call script " << args.at(2) << "\n";
        return 1;
    }
    const QString scriptText = QString::fromUtf8(script.readAll());
    // Nothing runs on settings read from a file that was refused as if it were empty.
    if (const Outcome readable = CheckSettingsFiles(TelephonySettings::Files); !readable) {
        out << "ringdesk: " << readable.reason() << "\n";
        return 1;
    }
    if (const Outcome usable = CheckDataFolder(DataDirectory()); !usable) {
        err << "ringdesk: " << usable.reason() << "\n";
        return 1;
    }

    SimulatedBoard board;
    VoiceService service(board);
    Telephony::RegisterCallFlows(service, QCoreApplication::applicationDirPath());
    if (showLog) {
        service.setLogSink([&err](const VoiceService::LogEntry &entry) {
            err << "log: " << entry.text;
            if (entry.userParam)
                err << "  (" << *entry.userParam << ", " << entry.detailLevel.value_or(0) << ")";
            err << "\n";
        });
    }
    const QString progId = QStringLiteral("ringdesk.") + args.at(1);
    const Result<int> instance = service.StartInstance(progId, 1);
    if (!instance) {
        err << "ringdesk: " << instance.reason() << "\n";
        return 1;
    }
    SimulatedLine *line = board.line(1);
    if (!line || service.terminateRequested(*instance)) {
        err << "ringdesk: the line could not be started\n";
        return 1;
    }
    if (const Outcome loaded = line->loadScript(scriptText); !loaded) {
        err << "ringdesk: " << loaded.reason() << "\n";
        return 1;
    }
    // The call-back line answers no rings: it is given its work by a command.
    const bool callback = progId.compare(QLatin1String("ringdesk.Callback"), Qt::CaseInsensitive) == 0;
    if (callback)
        service.SendCommand(*instance, QStringLiteral("Process"));
    else
        line->ring();
    for (const QString &said : line->transcript())
        out << said << "\n";
    // Without an answer file the line calls no one and the transcript would stay empty: what
    // the look found instead (files held back, set aside, a refused settings file) is said.
    if (callback) {
        const QList<VoiceService::LogEntry> entries = service.log();
        const bool found = std::any_of(entries.cbegin(), entries.cend(), [](const VoiceService::LogEntry &entry) {
            return entry.text.startsWith(QLatin1String("Found "));
        });
        if (!found) {
            bool checking = false;
            bool noted = false;
            bool heldBack = false;
            for (const VoiceService::LogEntry &entry : entries) {
                if (entry.text == QLatin1String("Checking") || entry.text == QLatin1String("Waiting")) {
                    checking = entry.text == QLatin1String("Checking");
                } else if (checking) {
                    out << "(" << entry.text << ")\n";
                    noted = true;
                    heldBack = heldBack || entry.text.startsWith(QLatin1String("Still Being Written "))
                               || entry.text.contains(QLatin1String(" ahead of this computer's clock"));
                }
            }
            // The rule for a file written whole is why only when a file was held back by it, or
            // when nothing was noted; a file set aside or incomplete was said to be why above.
            out << "(no answer file is ready in " << DataDirectory()
                << (noted && !heldBack ? QStringLiteral("")
                                       : QStringLiteral(": an answer file is taken once it has stood unchanged for two "
                                                        "seconds"))
                << "; the call-back line calls no one)\n";
        }
    }
    service.StopInstance(*instance);
    return 0;
}
