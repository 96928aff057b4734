#include "AnswerPass.h"

#include "DataFolder.h"
#include "Database.h"
#include "GatewayFiles.h"
#include "IniFile.h"
#include "PassHost.h"
#include "RequestText.h"
#include "SharedFolderFiles.h"
#include "Shutdown.h"
#include "SwitchErrors.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {
const QString AnswerPhrase = QStringLiteral(" While Processing ANS Files in Task ");
const QString Undefined = QStringLiteral("<undefined>");

// The reservation number of an answer's name: seven digits after the kind's letter.
bool nameNumberReads(const QString &fileName)
{
    const QString digits = fileName.mid(1, 7).trimmed();
    bool ok = false;
    digits.toInt(&ok);
    return ok;
}
} // namespace

AnswerPass::AnswerPass(Database &db, PassHost &host, Memory *memory)
    : m_db(db), m_host(host), m_memory(memory ? *memory : m_ownMemory), m_watch(m_memory.stamps)
{
}

AnswerPass::~AnswerPass() = default;

void AnswerPass::fail(const Outcome &error)
{
    m_host.logError(error, AnswerPhrase, m_task);
}

void AnswerPass::ProcessAnswerFiles()
{
    m_logged = 0;
    m_task = QStringLiteral("Opening PbxGateway List");
    const Result<DbRows> gateways =
        m_db.query(QStringLiteral("SELECT InterfaceID, InterfaceDirectory FROM PbxGateway ORDER BY rowid"));
    if (!gateways) {
        fail(gateways.outcome());
        return;
    }
    m_listed.clear();
    // The answers' copies go beside the database, in the folder judged for the pass.
    if (Result<DataFolder> data = DataFolder::beside(m_db, m_host.dataDirectory()); data) {
        m_data = std::make_unique<DataFolder>(data.take());
        RemoveLeftoverAnswerCopies(m_data->folderPath());
    } else {
        m_dataRefused = data.outcome();
    }
    for (const DbRow &gateway : *gateways) {
        if (!handleDirectory(ColumnText(gateway.value(QStringLiteral("InterfaceID"))),
                             ColumnText(gateway.value(QStringLiteral("InterfaceDirectory")))))
            break;
    }
    m_watch.keepOnly(m_listed);
}

bool AnswerPass::handleDirectory(const QString &interfaceId, const QString &directory)
{
    m_task = QStringLiteral("Filling List of Files");
    // A gateway row without a directory yet (one just added in the editor) has nothing
    // to answer; it must not hold up the gateways after it.
    if (directory.trimmed().isEmpty())
        return true;
    const QString path = GatewayDirectory(directory);
    // An answer there could be anyone's; the gateways after it are answered all the same.
    // The pass works in the folder as judged, whatever is put in its place meanwhile.
    const Result<DataFolder> gateway = JudgeGatewayFolder(path, SiteFolder::OnRefusal::GoesOn);
    if (!gateway) {
        m_host.PostMessage(gateway.reason());
        return true;
    }
    // One listing per pass: each file is tried once, so one that cannot be deleted is
    // left for the next pass instead of being met again and again. Names are kept as the
    // file system's bytes, so a name that is not valid text is still read and deleted.
    const Result<QList<QByteArray>> files = ListFiles(gateway->folderPath(), QByteArrayLiteral(".ANS"));
    if (!files) {
        fail(SwitchErrors::pathNotFound(directory));
        return false;
    }
    // The one place a pass visits every gateway's directory: the request pass's leftovers
    // there are removed here too.
    RemoveLeftoverRequests(gateway->folderPath());
    const QByteArray nativeDir = QFile::encodeName(path);
    for (const QByteArray &fileName : *files) {
        m_listed.append(ListedEntryPath(nativeDir, fileName));
        handleFile(interfaceId, *gateway, nativeDir, fileName);
    }
    return true;
}

void AnswerPass::handleFile(const QString &interfaceId, const DataFolder &gateway, const QByteArray &directory,
                            const QByteArray &fileName)
{
    // The answer as the folder is named, which the messages say and the passes know it by,
    // and as it is reached, through the folder judged.
    const QByteArray nativePath = ListedEntryPath(directory, fileName);
    const QByteArray heldPath = ListedEntryPath(QFile::encodeName(gateway.folderPath()), fileName);
    if (nativePath.isEmpty() || heldPath.isEmpty())
        return;
    const QString path = QFile::decodeName(nativePath);
    const QString name = QFile::decodeName(fileName);
    const QString shownDir = path.chopped(name.size());
    const auto said = [&](const Outcome &failure) {
        return Outcome::failed(gateway.shown(failure.reason(), shownDir), failure.number());
    };

    // One still being written is left as it is for a later pass: read now, it would be
    // logged with half its keys and deleted.
    const std::optional<FileStamp> stamp = FileStamp::of(heldPath);
    if (!stamp)
        return;
    const SettleWatch::Judgement judged = m_watch.judge(nativePath, *stamp, m_host.instant());
    if (judged.state == SettleWatch::State::Ahead)
        m_host.PostMessage(SettleWatch::aheadNote(path, judged.aheadMs));
    if (judged.state != SettleWatch::State::Settled)
        return;
    // Still under its claim's name too (callhopc's): the rename that gave it its answer's
    // name was ended halfway, and callhopc's next pass finishes it. Taken now, it would be
    // met again under the answer's name: left until then. One too large is set aside below,
    // which finishes a set-aside of its own that was ended so.
    if (stamp->size <= MaxAnswerBytes) {
        if (const std::optional<QByteArray> other = OtherName(heldPath)) {
            if (const std::optional<QString> told = m_watch.waitForOtherName(nativePath, path, *other, m_host.instant()))
                m_host.PostMessage(*told);
            return;
        }
    }
    m_watch.otherNameGone(nativePath);

    m_task = QStringLiteral("Finding Ans File Name");
    if (!nameNumberReads(name))
        fail(SwitchErrors::typeMismatch()); // the number is not needed: the answer is handled all the same

    const BoundedRead read = ReadBoundedFile(heldPath, MaxAnswerBytes, LinkAtName::Refuse);
    const QByteArray &bytes = read.bytes;
    if (read.status == BoundedRead::TooLarge) {
        // Not an answer: moved aside under a name no reader looks for, so it is met once.
        m_task = QStringLiteral("Processing ") + path;
        // Never in the place of what is there already, a link planted at that name included.
        fail(said(SwitchErrors::answerTooLarge(path, MaxAnswerBytes, SetAsideTooLarge(heldPath))));
        return;
    }

    if (read.status == BoundedRead::Unreadable) {
        // Another user's answer made for its maker alone, or one an outside gateway left so:
        // deleted unread, the switch's result would be lost. It stays, told once while it
        // does, and the answers after it are handled.
        m_task = QStringLiteral("Processing ") + path;
        if (m_watch.firstUnreadable(nativePath))
            fail(said(SwitchErrors::unreadableKept(path, read.error)));
        return;
    }

    if (m_host.mirrorAnswers()) {
        // The call-back flow reads the answers it finds in the data directory.
        const Outcome copied =
            m_data ? WriteWholeFile(ListedEntryPath(QFile::encodeName(m_data->folderPath()), fileName), withoutPassword(bytes))
                   : m_dataRefused;
        if (!copied)
            fail(m_data ? Outcome::failed(m_data->shown(copied.reason()), copied.number()) : copied);
    }

    m_task = QStringLiteral("Processing ") + path;
    const QChar kind = name.at(0).toUpper();
    if (kind == QLatin1Char('S') || kind == QLatin1Char('E')) {
        IniFile contents{QString()};
        contents.setData(bytes);
        const Answer answer = readAnswer(interfaceId, kind, contents);
        if (answer.error) {
            if (kind == QLatin1Char('S'))
                m_task = QStringLiteral("Incrementing Error Count For ") + path;
            m_host.countError();
        }
        m_task = QStringLiteral("Reading Message For ") + path;
        m_host.PostMessage(answer.line);
        ++m_logged;
    }

    if (::unlink(heldPath.constData()) != 0)
        fail(SwitchErrors::fileAccess(path));
}

AnswerPass::Answer AnswerPass::readAnswer(const QString &interfaceId, QChar kind, const IniFile &contents)
{
    const bool checkIn = kind == QLatin1Char('S');
    const QString section = checkIn ? QStringLiteral("CHECKIN") : QStringLiteral("CHECKOUT");
    const auto key = [&](const char *name) {
        return contents.profileString(section, QLatin1String(name), Undefined);
    };
    const QString result = key("Result");
    Answer answer;
    answer.error = result.toUpper() == QLatin1String("ERROR");
    // The answer line keeps the form the log readers know: no separator after the time
    // stamp, two blanks before the desk extension.
    answer.line = interfaceId + (checkIn ? QStringLiteral(" Check-In at ") : QStringLiteral(" Check-Out at "))
                  + key("Time Stamp") + key("User Extension") + (checkIn ? QStringLiteral(" to ") : QStringLiteral(" from "))
                  + QLatin1Char(' ') + key("Desk Extension") + QLatin1Char(' ') + result + QLatin1Char(' ') + key("MESSAGE");
    return answer;
}

QByteArray AnswerPass::withoutPassword(const QByteArray &answer)
{
    QByteArray kept;
    kept.reserve(answer.size());
    qsizetype start = 0;
    while (start < answer.size()) {
        qsizetype end = answer.indexOf('\n', start);
        end = end < 0 ? answer.size() : end + 1;
        const QByteArray line = answer.mid(start, end - start);
        const qsizetype equals = line.indexOf('=');
        const bool password = equals > 0 && line.left(equals).trimmed().toUpper() == "SCPW";
        if (!password)
            kept.append(line);
        start = end;
    }
    return kept;
}
