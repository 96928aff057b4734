#pragma once

#include "CallForwardSettings.h"
#include "DataFolder.h"
#include "SharedFolderFiles.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CallHopLog;
class ClaimLock;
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
// A request is taken only once it is written whole: it holds the keys its dial needs and
// has not changed for FileStamp::SettleSeconds (SettleWatch's rule, in absolute time); until
// then it is left as it is for a later pass. One stamped ahead of this computer's clock is
// logged, and taken once it has been seen unchanged for that long: a pass that finds such
// requests waits that long once and looks again. It is claimed before it is dialled: locked (ClaimLock) and renamed to its claim name
// (the request's name followed by ".dialling"), which no reader's pattern picks up, so it is
// never dialled twice, whatever happens next. The lock lasts as long as the pass that holds
// it. A claim whose lock nobody holds (its pass was killed) is taken over at the next pass
// and answered without dialling: "ERROR", since nobody knows how far the dial went, or,
// when its answer was already written, only renamed; a claim still locked is left to its
// owner.
//
// The answer is composed from the request as it was read when it was claimed and written
// whole to a new file, which is renamed into the claim's place and then to the answer's
// name: nothing is ever written through a link, and a link or other file put in the
// claim's place is left as it is (the answer then goes straight to its answer name). An
// answer whose name is still taken by an answer that the switch interface has not
// collected waits under its claim name until that one is gone; it is never written over.
// Where the folder's file system cannot rename without replacing, a rename that a killed
// pass left halfway (one file under the old name and the new, Replacement::renameNew) is
// finished by the next pass: the request is not found again, the answer not delivered again.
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

    // One pass at a timer tick, in `folder`, the directory as judged for it
    // (JudgeGatewayFolder), which the pass works in through workIn: the claims left behind,
    // then, when requests wait, the adaptor's start-up, every request, and the port closed
    // again.
    PassOutcome runPass(McaAdaptor &adaptor, const DataFolder &folder);

    // The directory as judged (JudgeGatewayFolder) for the steps that follow: they list, read,
    // rename, write and remove its files through the descriptor judged, never by its name, so
    // a link put in its place meanwhile sends nothing elsewhere. Without one (or while the
    // directory was not there) they find nothing and write nothing.
    void workIn(const DataFolder &folder);

    // The parts of a pass, in this order, in the directory given to workIn. answerClaims
    // begins the pass and needs no adaptor; answerRequests dials through `dialler`, which
    // must be ready.
    void answerClaims();
    void answerRequests(ForwardDialler &dialler);
    // Whether a request written whole waits in the directory.
    bool hasRequests();
    bool hasClaims() const;

    // "E0000057.REQ" -> "E0000057.ans".
    static QByteArray answerName(const QByteArray &requestName);
    // Whether a name is a request's: it begins with E or S in either case and ends in ".req".
    static bool isRequestName(const QByteArray &name);
    // Whether a request of that name holds every key its dial needs.
    static bool isComplete(const QByteArray &requestName, const IniFile &request);

private:
    // The requests written whole, in name order; waits once a pass for those stamped ahead.
    QList<QByteArray> requestNames();
    // One look: the requests written whole; *ahead is set when one is stamped ahead.
    QList<QByteArray> readyRequests(bool *ahead);
    QList<QByteArray> claimNames() const;
    // The file `name` as the steps reach it, through the folder judged; as the directory
    // names it, by which the watch knows a file from pass to pass.
    QByteArray path(const QByteArray &name) const;
    QByteArray named(const QByteArray &name) const;
    // Renames without ever replacing a file of the new name (Replacement::renameNew).
    Outcome renameNew(const QByteArray &from, const QByteArray &to) const;
    // What holds the answer's name in the directory, in any letter case and of any kind: an
    // answer not collected yet, or anything else put there; nothing when the name is free.
    std::optional<TakenName> answerNameTaken(const QByteArray &answer) const;
    // Leaves the claim answered until its answer's name is free, said once for each thing
    // that holds the name.
    void waitForAnswerName(const QByteArray &claimName, const QByteArray &answer, const TakenName &taken);
    // Whether the request is written whole and may be claimed now; *ahead is set when it is
    // held back for a stamp ahead of this clock.
    bool isReady(const QByteArray &request, bool *ahead);
    // Locks and renames the request to its claim name; its bytes as claimed go to *bytes.
    std::unique_ptr<ClaimLock> claim(const QByteArray &request, QByteArray *bytes);
    // Reads the claim through its lock; false (logged, set aside) when it is no request.
    bool readClaim(const QByteArray &claimName, const ClaimLock &lock, QByteArray *bytes);
    void answerClaim(const QByteArray &claimName, const QByteArray &bytes, ForwardDialler *dialler);
    void removeStaleLocks();
    // Removes what a write of this program ended halfway left, once no writer holds it
    // (AtomicFile's rule): at every pass, whether or not it finds work.
    void removeLeftoverTemporaries();
    int dial(const QByteArray &requestName, const IniFile &request, ForwardDialler &dialler, QString *parts);
    void writeAnswer(const QByteArray &claimName, const QByteArray &requestBytes, const QString &section, int result,
                     const QString &message);
    // The answer written by other means than the claim (whose place was taken): to the
    // answer's name, else set aside.
    void answerBeside(const QByteArray &claimName, const QByteArray &answer);
    void rename(const QByteArray &claimName);
    void setAside(const QByteArray &claimName);
    void logError(const QString &description, int number);
    void show(const QString &text);

    CallForwardSettings m_settings;
    QString m_directory;
    // The directory as judged for the steps under way: its path through the descriptor
    // (empty: none), kept valid by m_folder.
    DataFolder m_folder;
    QString m_reached;
    CallHopLog &m_log;
    Clock &m_clock;
    std::function<void(const QString &)> m_show;
    QString m_task;
    bool m_running = false;
    // Names that could not be claimed or renamed in this pass: not tried again until the
    // next one, so that a pass always ends.
    QSet<QByteArray> m_passedOver;
    // Requests already logged as incomplete: logged once, however many passes find them so.
    QSet<QByteArray> m_incompleteLogged;
    // The last thing each waiting claim was said to wait for.
    QHash<QByteArray, QString> m_waitSaid;
    // The stamps seen of requests stamped ahead of this clock.
    SettleWatch m_watch;
    // Whether this pass has waited for those, and which of them it has logged.
    bool m_waitedForAhead = false;
    QSet<QByteArray> m_aheadLogged;
};
