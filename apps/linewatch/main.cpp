// linewatch: the telephony monitor. It starts ringdesk's call flows on voice lines, one
// letter per line on its command line (I immediate, A advance, K check-in, C call-back):
//     linewatch ACKI
// Without a voice board the lines are simulated; the call-back line handles the answer
// files of the data directory as they arrive.

#include "AppControl.h"
#include "LinewatchProgram.h"
#include "ProgramProcess.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    // The program's call flows and window end with it, the flows first.
    Linewatch::LinewatchProgram program(QCoreApplication::applicationDirPath());
    if (!program.start(QCoreApplication::arguments().mid(1).join(QLatin1Char(' '))))
        return AppControl::exitCode();
    return QApplication::exec();
}
