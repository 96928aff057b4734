#pragma once

#include "CallForwardSettings.h"
#include "DataFolder.h"
#include "SiteFolder.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CallHopLog;
class McaAdaptor;
class WriterLock;
class RequestHandler;

// callhopc as its main() runs it, the QApplication aside: the resident answerer of the
// request files of a switch gateway's directory. Once a minute it dials every request on
// the MCA adaptor and renames each to its answer file; its small window shows what it does
// and closing it ends the program.
//     callhopc [DIRECTORY] [--once]
class CallhopcProgram
{
public:
    CallhopcProgram();
    ~CallhopcProgram();
    CallhopcProgram(const CallhopcProgram &) = delete;
    CallhopcProgram &operator=(const CallhopcProgram &) = delete;

    // Names the program, reads the settings, takes the directory's lock and shows the
    // window. With --once it runs one pass and gives its exit code; otherwise it starts the
    // minute's timer and gives nothing: the event loop runs until the window is closed, and
    // exitCode() is then the program's. A start refused (the folder, the settings, another
    // callhopc) gives 1 once the refusal is said in the window, on standard error and, where
    // the folder may be written, in the log; without --once the window shows it a little over
    // ten seconds first, or until it is closed (HoldOnScreen).
    std::optional<int> start(const QStringList &arguments);
    int exitCode() const { return m_exitCode; }

    QWidget &window() { return *m_window; }
    // The timer's pass, also for tests: nothing while the gateway folder may not be used.
    void pass();

private:
    // The gateway folder judged for a use now (JudgeGatewayFolder); a refusal is told in the
    // window and on standard error, once while it stays the same, saying what follows its
    // mending (`onRefusal`: the start ends on it, a resident program's pass goes on).
    Result<DataFolder> judgeGateway(SiteFolder::OnRefusal onRefusal);
    // Says `line` in the window and on standard error, and in the log where `logged`.
    void tell(const QString &line, bool logged);
    // The end of a refused start (see start()): `logged` told first, unless null (told already).
    int refusedAtStart(const QString &logged = QString());

    QString m_directory;
    bool m_once = false;
    std::function<void(const QString &)> m_show;
    // The gateway folder's refusal last told (empty: it was last found usable).
    QString m_folderRefused;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<CallHopLog> m_log;
    std::unique_ptr<WriterLock> m_lock;
    std::optional<CallForwardSettings> m_settings;
    std::unique_ptr<McaAdaptor> m_adaptor;
    std::unique_ptr<RequestHandler> m_handler;
    QTimer m_timer;
    int m_exitCode = 0;
};
