#pragma once

#include "CallForwardSettings.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

class CallHopLog;
class Clock;
class ForwardDialler;
class IniFile;
class McaAdaptor;

// callhopc's pass over its request directory, the interface directory of a switch gateway
// of the remote-call-forward kind: every request file that the switch interface left there
// ("S" forward or "E" cancel, then the reservation number, ".REQ") is dialled on the adaptor
// once, its result written into the file, and the file renamed to its answer name
// (".ans"), which the switch interface collects.
//
// A request is claimed before it is dialled: it is renamed to its claim name (the request's
// name followed by ".dialling"), which no reader's pattern picks up, so it is never dialled
// twice, whatever happens next. A claim that a killed pass left behind is answered at the
// next pass without dialling: "ERROR", since nobody knows how far the dial went, or, when
// its answer was already written, only renamed. An answer whose name is still taken by an
// answer that the switch interface has not collected waits under its claim name until that
// one is gone; it is never written over.
//
// Names that do not begin with "E" or "S" (in either case) are no requests and are left as
// they are. A pass never begins while another runs: they share the port and the files.
class RequestHandler
{
public:
    enum class PassOutcome {
        NothingFound,  // the port was not touched
        Answered,      // the requests present were answered (or set aside)
        AdaptorFailed, // the port or the adaptor: logged; the program beeps and ends
        StillRunning,  // a pass was already running: this one is skipped
    };

    static constexpr char ClaimSuffix[] = ".dialling";
    // Files larger than this are no requests of the switch interface: they are set aside
    // under their name followed by ".refused", neither dialled nor answered.
    static constexpr qint64 MaxRequestBytes = 64 * 1024;

    RequestHandler(const CallForwardSettings &settings, const QString &directory, CallHopLog &log, Clock &clock);

    QString directory() const { return m_directory; }
    // Shows a status text that is not logged.
    void setShow(std::function<void(const QString &)> show) { m_show = std::move(show); }

    // One pass at a timer tick: the claims left behind, then, when requests wait, the
    // adaptor's start-up, every request, and the port closed again.
    PassOutcome runPass(McaAdaptor &adaptor);

    // The parts of a pass, in this order. answerClaims begins the pass and needs no
    // adaptor; answerRequests dials through `dialler`, which must be ready.
    void answerClaims();
    void answerRequests(ForwardDialler &dialler);
    // Whether a request waits in the directory.
    bool hasRequests() const;
    bool hasClaims() const;

    // "E0000057.REQ" -> "E0000057.ans".
    static QByteArray answerName(const QByteArray &requestName);
    // Whether a name is a request's: it begins with E or S in either case and ends in ".req".
    static bool isRequestName(const QByteArray &name);

private:
    QList<QByteArray> requestNames() const;
    QList<QByteArray> claimNames() const;
    QByteArray path(const QByteArray &name) const;
    // Renames without ever replacing a file of the new name. False with *why.
    bool renameNew(const QByteArray &from, const QByteArray &to, QString *why) const;
    // Whether an answer of that name, in any letter case, waits in the directory.
    bool answerWaits(const QByteArray &answer) const;
    bool claim(const QByteArray &request);
    void answerClaim(const QByteArray &claimName, ForwardDialler *dialler);
    // Reads the claimed file; false (logged, set aside) when it is no request.
    bool readRequest(const QByteArray &claimName, IniFile *file);
    int dial(const QByteArray &requestName, const IniFile &request, ForwardDialler &dialler, QString *parts);
    bool writeAnswer(const QByteArray &claimName, const QString &section, int result, const QString &message);
    void rename(const QByteArray &claimName);
    void setAside(const QByteArray &claimName);
    void logError(const QString &description, int number);
    void show(const QString &text);

    CallForwardSettings m_settings;
    QString m_directory;
    CallHopLog &m_log;
    Clock &m_clock;
    std::function<void(const QString &)> m_show;
    QString m_task;
    bool m_running = false;
    // Names that could not be claimed or renamed in this pass: not tried again until the
    // next one, so that a pass always ends.
    QSet<QByteArray> m_passedOver;
};
