#include "RequestHandler.h"

#include "AdaptorResult.h"
#include "AdaptorStartup.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "ForwardDialler.h"
#include "Formats.h"
#include "IniFile.h"
#include "McaAdaptor.h"
#include "SwitchFiles.h"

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

QByteArray RequestHandler::path(const QByteArray &name) const
{
    return ListedEntryPath(QFile::encodeName(m_directory), name);
}

QList<QByteArray> RequestHandler::requestNames() const
{
    QList<QByteArray> names;
    QList<QByteArray> listed;
    ListFiles(m_directory, ".req", &listed);
    for (const QByteArray &name : std::as_const(listed)) {
        if (isRequestName(name) && !m_passedOver.contains(name))
            names.append(name);
    }
    return names;
}

QList<QByteArray> RequestHandler::claimNames() const
{
    const QByteArray suffix(ClaimSuffix);
    QList<QByteArray> names;
    QList<QByteArray> listed;
    ListFiles(m_directory, suffix, &listed);
    for (const QByteArray &name : std::as_const(listed)) {
        // The suffix is ours and exact; what stands before it must be a request's name.
        if (name.endsWith(suffix) && isRequestName(name.chopped(suffix.size())) && !m_passedOver.contains(name))
            names.append(name);
    }
    return names;
}

bool RequestHandler::hasRequests() const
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
    m_log.PostFailure(description, number, m_task);
}

RequestHandler::PassOutcome RequestHandler::runPass(McaAdaptor &adaptor)
{
    // The dialling waits may let the next tick in: that tick passes.
    if (m_running)
        return PassOutcome::StillRunning;
    RunningGuard guard(m_running);

    const QString at = QStringLiteral(" at ") + GeneralDate(m_clock.now());
    show(QStringLiteral("Checking ") + m_directory + at);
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
    for (const QByteArray &name : claimNames())
        answerClaim(name, nullptr);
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
        if (!claim(request)) {
            m_passedOver.insert(request);
            continue;
        }
        answerClaim(request + ClaimSuffix, &dialler);
    }
}

bool RequestHandler::renameNew(const QByteArray &from, const QByteArray &to, QString *why) const
{
    if (::renameat2(AT_FDCWD, path(from).constData(), AT_FDCWD, path(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename without replacing: a new link fails when the name is
    // taken, so nothing is written over either.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(path(from).constData(), path(to).constData()) == 0) {
            ::unlink(path(from).constData());
            return true;
        }
    }
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool RequestHandler::claim(const QByteArray &request)
{
    m_task = QStringLiteral("Claiming ") + text(request);
    QString why;
    if (renameNew(request, request + ClaimSuffix, &why))
        return true;
    // Gone meanwhile (taken back by whoever wrote it): nothing to answer.
    if (errno != ENOENT)
        logError(QStringLiteral("Cannot claim ") + text(request) + QStringLiteral(": ") + why, 75);
    return false;
}

bool RequestHandler::readRequest(const QByteArray &claimName, IniFile *file)
{
    QByteArray bytes;
    switch (ReadSmallFile(path(claimName), MaxRequestBytes, &bytes)) {
    case SmallFile::Read:
        file->setData(bytes);
        return true;
    case SmallFile::TooLarge:
        logError(text(claimName) + QStringLiteral(" is larger than a request can be"), 75);
        break;
    case SmallFile::Unreadable:
        logError(text(claimName) + QStringLiteral(" cannot be read"), 75);
        break;
    }
    setAside(claimName);
    return false;
}

void RequestHandler::setAside(const QByteArray &claimName)
{
    const QByteArray aside = claimName.chopped(int(qstrlen(ClaimSuffix))) + ".refused";
    QString why;
    if (!renameNew(claimName, aside, &why)) {
        logError(QStringLiteral("Cannot set ") + text(claimName) + QStringLiteral(" aside: ") + why, 75);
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

void RequestHandler::answerClaim(const QByteArray &claimName, ForwardDialler *dialler)
{
    const QByteArray request = claimName.chopped(int(qstrlen(ClaimSuffix)));
    const QString section = sectionOf(request);
    m_task = QStringLiteral("Processing ") + text(request);
    m_log.PostMessage(m_task);
    IniFile file(QFile::decodeName(path(claimName)));
    if (!readRequest(claimName, &file))
        return;

    if (!dialler) {
        // Left by a pass that was ended before it renamed the file: its answer is complete
        // once MESSAGE (written last) is there; otherwise nobody knows how far the dial
        // went, and dialling again could forward a telephone that has been given back.
        if (!file.contains(section, MessageKey)) {
            m_log.PostMessage(QStringLiteral("Interrupted: ") + text(request) + QStringLiteral(" answered without dialling "));
            if (!writeAnswer(claimName, section, AdaptorResult::Unknown,
                             QStringLiteral("Interrupted: it may not have been dialled")))
                return;
        }
        rename(claimName);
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
    if (writeAnswer(claimName, section, result, message))
        rename(claimName);
}

bool RequestHandler::writeAnswer(const QByteArray &claimName, const QString &section, int result, const QString &message)
{
    m_task = QStringLiteral("Writing the Answer of ") + text(claimName);
    // Each key is written whole through a new file; MESSAGE comes last, so its presence
    // tells a later pass that the answer is complete. An empty MESSAGE is stored as a key
    // with no value, not left out.
    IniFile file(QFile::decodeName(path(claimName)));
    const QString storedMessage = message.isNull() ? QStringLiteral("") : message;
    if (!file.setValue(section, ResultKey, result == AdaptorResult::Done ? QStringLiteral("OK") : QStringLiteral("ERROR"))
        || !file.setValue(section, MessageKey, storedMessage)) {
        logError(file.errorString(), 75);
        m_passedOver.insert(claimName);
        return false;
    }
    return true;
}

void RequestHandler::rename(const QByteArray &claimName)
{
    const QByteArray request = claimName.chopped(int(qstrlen(ClaimSuffix)));
    const QByteArray answer = answerName(request);
    m_task = QStringLiteral("Renaming ") + text(request);
    if (answerWaits(answer)) {
        // The switch interface has not collected the last answer of that name: this one
        // keeps its claim name, answered, until it has.
        m_log.PostMessage(QStringLiteral("Answer ") + text(answer) + QStringLiteral(" waits to be collected; ")
                          + text(request) + QStringLiteral(" is answered when it is gone"));
        m_passedOver.insert(claimName);
        return;
    }
    m_log.PostMessage(QStringLiteral("Rename ") + text(request) + QStringLiteral(" as ") + text(answer));
    QString why;
    if (!renameNew(claimName, answer, &why)) {
        logError(QStringLiteral("Cannot rename ") + text(claimName) + QStringLiteral(": ") + why, 75);
        m_passedOver.insert(claimName);
    }
}

bool RequestHandler::answerWaits(const QByteArray &answer) const
{
    QList<QByteArray> answers;
    ListFiles(m_directory, ".ans", &answers);
    for (const QByteArray &name : std::as_const(answers)) {
        if (qstricmp(name.constData(), answer.constData()) == 0)
            return true;
    }
    return false;
}
