#include "RequestHandler.h"

#include "AdaptorResult.h"
#include "AdaptorStartup.h"
#include "AtomicFile.h"
#include "CallHopLog.h"
#include "ClaimLock.h"
#include "Clock.h"
#include "ForwardDialler.h"
#include "Formats.h"
#include "IniFile.h"
#include "McaAdaptor.h"
#include "NativePath.h"
#include "Replacement.h"
#include "SharedFolderFiles.h"
#include "SiteFile.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString CheckIn = QStringLiteral("CHECKIN");
const QString CheckOut = QStringLiteral("CHECKOUT");
const QString ResultKey = QStringLiteral("Result");
const QString MessageKey = QStringLiteral("MESSAGE");
const QString UserKey = QStringLiteral("User Extension");
const QString DeskKey = QStringLiteral("Desk Extension");
// What a lock file of an earlier writer of claims is called: the claim's name and this.
constexpr char LockSuffix[] = ".lock";

QString text(const QByteArray &name)
{
    return QFile::decodeName(name);
}

bool isCancel(const QByteArray &requestName)
{
    return QChar::toUpper(uint(uchar(requestName.at(0)))) == 'E';
}

QString sectionOf(const QByteArray &requestName)
{
    return isCancel(requestName) ? CheckOut : CheckIn;
}

// Writes `bytes` whole as the new file `name` at `target` (the folder's, as reached), whose name must be
// free: first into a temporary of its own (".dkr-<name>-<random>.part", locked while it is
// written, which this program's leftover removal knows), then given its name. The site's
// group may read and write it; others get nothing, whatever the umask: it holds a request's
// password, and the request that could have said who else may read it is gone.
Outcome writeForTheSiteAlone(const QByteArray &target, const QByteArray &name, const QByteArray &bytes)
{
    Result<Replacement> begun = Replacement::begin(target, "dkr-" + name, SiteFile::Others::Nothing);
    if (!begun)
        return begun.outcome();
    Replacement replacement = begun.take();
    {
        QFile out;
        if (!out.open(replacement.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
            || out.write(bytes) != bytes.size() || !out.flush())
            return Outcome::failed(out.errorString());
    }
    return replacement.commit(Replacement::Place::FreeName);
}

// Clears the running mark when a pass ends, however it ends.
class RunningGuard
{
public:
    explicit RunningGuard(bool &running) : m_running(running) { m_running = true; }
    ~RunningGuard() { m_running = false; }

private:
    bool &m_running;
};
} // namespace

RequestHandler::RequestHandler(const CallForwardSettings &settings, const QString &directory, CallHopLog &log,
                               Clock &clock)
    : m_settings(settings), m_directory(directory), m_log(log), m_clock(clock)
{
}

QByteArray RequestHandler::answerName(const QByteArray &requestName)
{
    return requestName.left(requestName.size() - 3) + "ans";
}

bool RequestHandler::isRequestName(const QByteArray &name)
{
    if (name.size() <= 4 || !name.right(4).toLower().endsWith(".req"))
        return false;
    const char first = char(QChar::toUpper(uint(uchar(name.at(0)))));
    return first == 'E' || first == 'S';
}

bool RequestHandler::isComplete(const QByteArray &requestName, const IniFile &request)
{
    // What the dial takes from the file; the name and the password are only shown or have a
    // default.
    const QString section = sectionOf(requestName);
    return request.contains(section, UserKey) && (isCancel(requestName) || request.contains(section, DeskKey));
}

void RequestHandler::workIn(const DataFolder &folder)
{
    m_folder = folder;
    m_reached = folder.exists() ? folder.folderPath() : QString();
}

QByteArray RequestHandler::path(const QByteArray &name) const
{
    if (m_reached.isEmpty())
        return QByteArray();
    return ListedEntryPath(QFile::encodeName(m_reached), name);
}

QByteArray RequestHandler::named(const QByteArray &name) const
{
    return ListedEntryPath(QFile::encodeName(m_directory), name);
}

QList<QByteArray> RequestHandler::requestNames()
{
    bool ahead = false;
    QList<QByteArray> names = readyRequests(&ahead);
    // A request stamped ahead of this clock is judged by seeing it unchanged: once a pass,
    // for all such requests at once, the pass waits for that and looks again.
    if (ahead && !m_waitedForAhead) {
        m_waitedForAhead = true;
        m_clock.pause(FileStamp::SettleSeconds * 1000);
        names = readyRequests(&ahead);
    }
    return names;
}

QList<QByteArray> RequestHandler::readyRequests(bool *ahead)
{
    QList<QByteArray> names;
    const QList<QByteArray> listed = ListFiles(m_reached, ".req").valueOr({});
    QList<QByteArray> paths;
    for (const QByteArray &name : std::as_const(listed)) {
        paths.append(named(name));
        if (isRequestName(name) && !m_passedOver.contains(name) && isReady(name, ahead))
            names.append(name);
    }
    // What is gone is forgotten: the sets stay as small as the folder.
    const QSet<QByteArray> present(listed.cbegin(), listed.cend());
    m_incompleteLogged.intersect(present);
    m_watch.keepOnly(paths);
    return names;
}

bool RequestHandler::isReady(const QByteArray &request, bool *ahead)
{
    const std::optional<FileStamp> stamp = FileStamp::of(path(request));
    if (!stamp)
        return false;
    const SettleWatch::Judgement judged = m_watch.judge(named(request), *stamp, m_clock.instant());
    if (judged.state == SettleWatch::State::Ahead) {
        *ahead = true;
        if (!m_aheadLogged.contains(request)) {
            m_aheadLogged.insert(request);
            m_log.PostMessage(SettleWatch::aheadNote(text(request), judged.aheadMs));
        }
    }
    if (judged.state != SettleWatch::State::Settled)
        return false;
    // One too large or unreadable is claimed, and set aside then.
    const BoundedRead read = ReadBoundedFile(path(request), MaxRequestBytes, LinkAtName::Refuse);
    if (read.status != BoundedRead::Read)
        return true;
    IniFile file{QString()};
    file.setData(read.bytes);
    if (isComplete(request, file)) {
        m_incompleteLogged.remove(request);
        return true;
    }
    if (!m_incompleteLogged.contains(request)) {
        m_incompleteLogged.insert(request);
        m_log.PostMessage(text(request) + QStringLiteral(" is incomplete; it is left until it is complete"));
    }
    return false;
}

QList<QByteArray> RequestHandler::claimNames() const
{
    const QByteArray suffix(ClaimSuffix);
    QList<QByteArray> names;
    const QList<QByteArray> listed = ListFiles(m_reached, suffix).valueOr({});
    for (const QByteArray &name : std::as_const(listed)) {
        // The suffix is ours and exact; what stands before it must be a request's name.
        if (name.endsWith(suffix) && isRequestName(name.chopped(suffix.size())) && !m_passedOver.contains(name))
            names.append(name);
    }
    return names;
}

bool RequestHandler::hasRequests()
{
    return !requestNames().isEmpty();
}

bool RequestHandler::hasClaims() const
{
    return !claimNames().isEmpty();
}

void RequestHandler::show(const QString &text)
{
    if (m_show)
        m_show(text);
}

void RequestHandler::logError(const QString &description, int number)
{
    // Said with the directory as it is named, not as the steps reach it.
    m_log.PostFailure(m_folder.shown(description, QDir(m_directory).path() + QLatin1Char('/')), number, m_task);
}

RequestHandler::PassOutcome RequestHandler::runPass(McaAdaptor &adaptor, const DataFolder &folder)
{
    // The dialling waits may let the next tick in: that tick passes, and the pass under way
    // keeps the folder it was given.
    if (m_running)
        return PassOutcome::StillRunning;
    RunningGuard guard(m_running);
    workIn(folder);
    const auto released = qScopeGuard([this] { workIn(DataFolder()); });
    m_waitedForAhead = false;
    m_aheadLogged.clear();

    const QString at = QStringLiteral(" at ") + GeneralDate(m_clock.now());
    show(QStringLiteral("Checking ") + m_directory + at);
    removeLeftoverTemporaries();
    if (!hasClaims() && !hasRequests()) {
        show(QStringLiteral("Nothing Found ") + m_directory + at);
        return PassOutcome::NothingFound;
    }
    answerClaims();
    if (!hasRequests())
        return PassOutcome::Answered;

    m_task = QStringLiteral("Starting MCA");
    if (!AdaptorStartup::run(adaptor, m_log))
        return PassOutcome::AdaptorFailed;
    show(QStringLiteral("Port Initialized"));
    answerRequests(adaptor);
    adaptor.ClosePort();
    return PassOutcome::Answered;
}

void RequestHandler::answerClaims()
{
    // A new pass tries again what the last one had to pass over.
    m_passedOver.clear();
    removeStaleLocks();
    for (const QByteArray &name : claimNames()) {
        m_task = QStringLiteral("Taking over ") + text(name);
        ClaimLock::Status status;
        const std::unique_ptr<ClaimLock> lock = ClaimLock::take(path(name), &status);
        if (!lock) {
            // Its pass still runs (another program's): the claim is its owner's.
            m_passedOver.insert(name);
            continue;
        }
        // A claim whose rename was ended after it added the claim's name and before it
        // removed the request's: the request is the claim itself, finished here so that it
        // is not found and dialled again.
        const QByteArray request = name.chopped(int(qstrlen(ClaimSuffix)));
        if (NameOneFile(path(request), path(name))) {
            if (const Outcome claimed = renameNew(request, name); !claimed) {
                logError(QStringLiteral("Cannot claim ") + text(request) + QStringLiteral(": ") + claimed.reason(), 75);
                m_passedOver.insert(name);
                continue;
            }
        }
        QByteArray bytes;
        if (readClaim(name, *lock, &bytes))
            answerClaim(name, bytes, nullptr);
    }
}

void RequestHandler::removeLeftoverTemporaries()
{
    // The temporaries of the files this program writes here: answers written over their
    // claims, beside them, or set aside. Those of requests are the switch interface's.
    if (m_reached.isEmpty())
        return;
    AtomicFile::removeLeftoverTemporaries(m_reached, [](QByteArrayView written) {
        const QByteArray name = written.toByteArray();
        for (const QByteArray &suffix : {QByteArray(ClaimSuffix), QByteArrayLiteral(".refused")}) {
            if (name.endsWith(suffix) && isRequestName(name.chopped(suffix.size())))
                return true;
        }
        return name.endsWith(".ans") && isRequestName(name.chopped(3) + "req");
    });
}

void RequestHandler::removeStaleLocks()
{
    // Lock files that writers of claims once made beside them, left by a killed program;
    // claims are held by ClaimLock now, which leaves no file behind.
    const QByteArray suffix = QByteArray(ClaimSuffix) + LockSuffix;
    const QList<QByteArray> names = ListFiles(m_reached, suffix).valueOr({});
    for (const QByteArray &name : std::as_const(names)) {
        if (name.endsWith(suffix) && isRequestName(name.chopped(suffix.size())))
            ::unlink(path(name).constData());
    }
}

void RequestHandler::answerRequests(ForwardDialler &dialler)
{
    // Searched anew after each request: the switch interface may add requests meanwhile.
    for (;;) {
        m_task = QStringLiteral("Searching for Request Files");
        const QList<QByteArray> names = requestNames();
        if (names.isEmpty())
            return;
        const QByteArray request = names.first();
        QByteArray bytes;
        const std::unique_ptr<ClaimLock> lock = claim(request, &bytes);
        if (!lock) {
            m_passedOver.insert(request);
            continue;
        }
        // The lock is held until the answer is in place.
        answerClaim(request + ClaimSuffix, bytes, &dialler);
    }
}

Outcome RequestHandler::renameNew(const QByteArray &from, const QByteArray &to) const
{
    return Replacement::renameNew(path(from), path(to));
}

std::unique_ptr<ClaimLock> RequestHandler::claim(const QByteArray &request, QByteArray *bytes)
{
    m_task = QStringLiteral("Claiming ") + text(request);
    const std::optional<FileStamp> seen = FileStamp::of(path(request));
    ClaimLock::Status status = ClaimLock::Status::Taken;
    QString why;
    std::unique_ptr<ClaimLock> lock = ClaimLock::take(path(request), &status, &why);
    // Another user's request made for its maker alone: it stays for a program that may
    // read it, told once while it does.
    if (status == ClaimLock::Status::Unopened && m_watch.firstUnreadable(named(request)))
        logError(text(request) + QStringLiteral(" cannot be opened (") + why + QStringLiteral("); it is left where it is"), 75);
    // Changed since it was found whole (written again, or another file put in its place):
    // left for a later pass.
    if (!lock || !seen || !m_watch.isSettled(named(request), *seen, m_clock.instant())
        || FileStamp::ofDescriptor(lock->descriptor()) != seen)
        return nullptr;
    const QByteArray claimName = request + ClaimSuffix;
    if (const Outcome claimed = renameNew(request, claimName); !claimed) {
        // Gone meanwhile (taken back by whoever wrote it): nothing to answer.
        if (claimed.number() != ErrorNumber::NotFound)
            logError(QStringLiteral("Cannot claim ") + text(request) + QStringLiteral(": ") + claimed.reason(), 75);
        return nullptr;
    }
    if (!lock->isAt(path(claimName))) {
        // Another file was put in the request's place between the lock and the rename: it
        // is a claim of nobody's now, which the next pass takes over.
        logError(text(request) + QStringLiteral(" was replaced while it was claimed"), 75);
        return nullptr;
    }
    if (!readClaim(claimName, *lock, bytes))
        return nullptr;
    return lock;
}

bool RequestHandler::readClaim(const QByteArray &claimName, const ClaimLock &lock, QByteArray *bytes)
{
    BoundedRead read = ReadBoundedFile(lock.descriptor(), MaxRequestBytes);
    *bytes = std::move(read.bytes);
    switch (read.status) {
    case BoundedRead::Read:
        return true;
    case BoundedRead::TooLarge:
        logError(text(claimName) + QStringLiteral(" is larger than a request can be"), 75);
        break;
    case BoundedRead::Unreadable:
        logError(text(claimName) + QStringLiteral(" cannot be read"), 75);
        break;
    }
    setAside(claimName);
    return false;
}

void RequestHandler::setAside(const QByteArray &claimName)
{
    const QByteArray aside = claimName.chopped(int(qstrlen(ClaimSuffix))) + ".refused";
    if (const Outcome moved = renameNew(claimName, aside); !moved) {
        logError(QStringLiteral("Cannot set ") + text(claimName) + QStringLiteral(" aside: ") + moved.reason(), 75);
        m_passedOver.insert(claimName);
    }
}

int RequestHandler::dial(const QByteArray &requestName, const IniFile &request, ForwardDialler &dialler, QString *parts)
{
    const QString section = sectionOf(requestName);
    const QString desk = request.profileString(section, QStringLiteral("Desk Extension"), QString());
    const QString user = request.profileString(section, QStringLiteral("User Extension"), QString());
    const QString name = request.profileString(section, QStringLiteral("User Name"), QString());
    // The password is dialled, never shown or logged.
    const QString password = request.profileString(section, QStringLiteral("SCPW"), m_settings.defaultPassword);
    if (isCancel(requestName)) {
        *parts = user + QStringLiteral(" for ") + name + QLatin1Char(' ');
        m_task = QStringLiteral("Deactivate: ") + *parts;
        return dialler.cancel(password, user);
    }
    *parts = user + QStringLiteral(" to ") + desk + QStringLiteral(" for ") + name + QLatin1Char(' ');
    m_task = QStringLiteral("Activate: ") + *parts;
    return dialler.forward(password, user, desk);
}

void RequestHandler::answerClaim(const QByteArray &claimName, const QByteArray &bytes, ForwardDialler *dialler)
{
    const QByteArray request = claimName.chopped(int(qstrlen(ClaimSuffix)));
    const QString section = sectionOf(request);
    m_task = QStringLiteral("Processing ") + text(request);
    m_log.PostMessage(m_task);
    IniFile file{QString()};
    file.setData(bytes);

    if (!dialler) {
        // Left by a pass that was ended before it renamed the file: its answer is complete
        // once MESSAGE (written last) is there; otherwise nobody knows how far the dial
        // went, and dialling again could forward a telephone that has been given back.
        if (file.contains(section, MessageKey)) {
            rename(claimName);
            return;
        }
        m_log.PostMessage(QStringLiteral("Interrupted: ") + text(request) + QStringLiteral(" answered without dialling "));
        writeAnswer(claimName, bytes, section, AdaptorResult::Unknown,
                    QStringLiteral("Interrupted: it may not have been dialled"));
        return;
    }

    QString parts;
    const int result = dial(request, file, *dialler, &parts);
    const QString verb = isCancel(request) ? QStringLiteral("Deactivate:  ") : QStringLiteral("Activate:  ");
    QString message;
    switch (result) {
    case AdaptorResult::Done:
        m_log.PostMessage(m_task);
        break;
    case AdaptorResult::Unknown:
        message = QStringLiteral("Unknown error for");
        m_log.PostMessage(verb + QStringLiteral("Unknown error for ") + parts);
        break;
    case AdaptorResult::MissingInformation:
        message = QStringLiteral("Missing Information");
        m_log.PostMessage(verb + message + QLatin1Char(' ') + parts);
        break;
    case AdaptorResult::ContactLost:
        message = QStringLiteral("Contact Lost with MCA");
        m_log.PostMessage(verb + message + QLatin1Char(' ') + parts);
        break;
    default:
        message = AdaptorResult::text(result);
        m_log.PostMessage(message + QLatin1Char(' ') + parts);
        break;
    }
    writeAnswer(claimName, bytes, section, result, message);
}

void RequestHandler::writeAnswer(const QByteArray &claimName, const QByteArray &requestBytes, const QString &section,
                                 int result, const QString &message)
{
    m_task = QStringLiteral("Writing the Answer of ") + text(claimName);
    // The request as it was claimed, with its result; MESSAGE comes last, so its presence
    // tells a later pass that the answer is complete. An empty MESSAGE is stored as a key
    // with no value, not left out.
    IniFile file{QString()};
    file.setData(requestBytes);
    const QString storedMessage = message.isNull() ? QStringLiteral("") : message;
    Outcome edited = file.edit(section, ResultKey, result == AdaptorResult::Done ? QStringLiteral("OK") : QStringLiteral("ERROR"));
    if (edited)
        edited = file.edit(section, MessageKey, storedMessage);
    if (!edited) {
        logError(edited.reason(), 75);
        m_passedOver.insert(claimName);
        return;
    }
    // The answer is for the switch interface of any user of the site, whatever mode its
    // request's maker gave the request; others get no more than the request gave them, since
    // it holds the password.
    const Outcome written = AtomicFile::write(path(claimName), file.data(), AtomicFile::Target::PlainFile,
                                              AtomicFile::Sync::ToDisk, AtomicFile::Access::OpenToSite);
    if (written) {
        rename(claimName);
        return;
    }
    if (written.isRefused()) {
        answerBeside(claimName, file.data());
        return;
    }
    logError(written.reason(), 75);
    m_passedOver.insert(claimName);
}

void RequestHandler::answerBeside(const QByteArray &claimName, const QByteArray &answer)
{
    const QByteArray request = claimName.chopped(int(qstrlen(ClaimSuffix)));
    logError(text(claimName) + QStringLiteral(" was replaced by what is not a plain file; it is left as it is"), 75);
    const QByteArray answerFile = answerName(request);
    if (!answerNameTaken(answerFile) && writeForTheSiteAlone(path(answerFile), answerFile, answer)) {
        m_log.PostMessage(QStringLiteral("Rename ") + text(request) + QStringLiteral(" as ") + text(answerFile));
        return;
    }
    // The answer's name is taken: the answer is kept where nobody collects it, but nothing
    // is lost.
    const QByteArray aside = request + ".refused";
    const Outcome written = writeForTheSiteAlone(path(aside), aside, answer);
    if (written)
        logError(QStringLiteral("The answer of ") + text(request) + QStringLiteral(" is set aside as ") + text(aside), 75);
    else
        logError(QStringLiteral("The answer of ") + text(request) + QStringLiteral(" cannot be written: ")
                     + written.reason(),
                 75);
}

void RequestHandler::rename(const QByteArray &claimName)
{
    const QByteArray request = claimName.chopped(int(qstrlen(ClaimSuffix)));
    const QByteArray answer = answerName(request);
    m_task = QStringLiteral("Renaming ") + text(request);
    // The answer's name may hold this answer itself: the rename of a pass that was ended
    // after it added the new name and before it removed the claim's. The rename finishes
    // then; the answer is not delivered a second time.
    if (!NameOneFile(path(claimName), path(answer))) {
        if (const std::optional<TakenName> taken = answerNameTaken(answer)) {
            waitForAnswerName(claimName, answer, *taken);
            return;
        }
    }
    if (const Outcome renamed = renameNew(claimName, answer); !renamed) {
        // Taken since it was looked at: it waits all the same.
        const std::optional<TakenName> taken = renamed.isRefused() ? answerNameTaken(answer) : std::nullopt;
        if (taken) {
            waitForAnswerName(claimName, answer, *taken);
            return;
        }
        logError(QStringLiteral("Cannot rename ") + text(claimName) + QStringLiteral(": ") + renamed.reason(), 75);
        m_passedOver.insert(claimName);
        return;
    }
    m_waitSaid.remove(claimName);
    m_log.PostMessage(QStringLiteral("Rename ") + text(request) + QStringLiteral(" as ") + text(answer));
}

void RequestHandler::waitForAnswerName(const QByteArray &claimName, const QByteArray &answer, const TakenName &taken)
{
    const QByteArray request = claimName.chopped(int(qstrlen(ClaimSuffix)));
    // The switch interface has not collected the last answer of that name, or something
    // else holds it: this one keeps its claim name, answered, until the name is free.
    const QString line = taken.plainFile
                             ? QStringLiteral("Answer ") + text(answer) + QStringLiteral(" waits to be collected; ")
                                   + text(request) + QStringLiteral(" is answered when it is gone")
                             : QStringLiteral("The answer name ") + text(answer) + QStringLiteral(" is taken by ")
                                   + taken.kind + QStringLiteral(" (") + text(taken.name) + QStringLiteral("); ")
                                   + text(request) + QStringLiteral(" is answered when it is gone");
    m_passedOver.insert(claimName);
    if (m_waitSaid.value(claimName) == line)
        return;
    m_waitSaid.insert(claimName, line);
    m_log.PostMessage(line);
}

std::optional<TakenName> RequestHandler::answerNameTaken(const QByteArray &answer) const
{
    if (m_reached.isEmpty())
        return std::nullopt;
    return FindTakenName(m_reached, answer);
}
