#pragma once

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstring>

// Tests whose steps run in the test program started anew as a user of the site
// (SiteUser::startProgram), where what they check must happen in that user's own process (a
// program's window as that user works in it): the program's first argument names the steps.
namespace UserSteps {

// The test program's main: the steps `Steps` where the first argument is `flag`, else the test
// `Test`.
template<typename Test, typename Steps>
int main(int argc, char *argv[], const char *flag)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], flag) == 0) {
        Steps steps;
        QStringList arguments = QApplication::arguments();
        arguments.removeAt(1);
        return QTest::qExec(&steps, arguments);
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Whether the steps run in `process`, which has ended, passed; where not, `report` (what they
// printed), whole, is put on standard error, as a failure's message would cut it short.
inline bool passed(const QProcess &process, const QString &report)
{
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    std::fputs(qPrintable(report), stderr);
    return false;
}

} // namespace UserSteps
