#include "AnswerFile.h"

#include "AtomicFile.h"
#include "ClaimLock.h"
#include "IniFile.h"
#include "NativePath.h"
#include "Replacement.h"
#include "SharedFolderFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Telephony {

namespace {
constexpr char ClaimedSuffix[] = ".claimed";
const QString CheckIn = QStringLiteral("CHECKIN");
const QString CheckOut = QStringLiteral("CHECKOUT");

// The answer's own name in a claim's name ("S0000001.ANS" in "S0000001.ANS.123-line2.claimed");
// empty when it is no claim of ours.
QByteArray answerOfClaim(const QByteArray &claimName)
{
    if (!claimName.endsWith(ClaimedSuffix))
        return QByteArray();
    const QByteArray rest = claimName.chopped(int(qstrlen(ClaimedSuffix)));
    const qsizetype dot = rest.lastIndexOf('.');
    if (dot <= 0)
        return QByteArray();
    const QByteArray answer = rest.left(dot);
    return answer.size() > 4 && answer.right(4).toUpper() == ".ANS" ? answer : QByteArray();
}
} // namespace

bool AnswerFile::isComplete(const IniFile &contents)
{
    for (const QString &section : {CheckIn, CheckOut}) {
        if (contents.contains(section, QStringLiteral("User Extension"))
            && contents.contains(section, QStringLiteral("Desk Extension")) && contents.contains(section, QStringLiteral("Result")))
            return true;
    }
    return false;
}

Result<std::optional<AnswerFile>> AnswerFile::claimNext(const QString &directory, const QString &claimer,
                                                        SettleWatch &watch, const QDateTime &now, QStringList *notes,
                                                        const QString &named)
{
    const QByteArray nativeDir = QFile::encodeName(directory);
    // A file as the watch keeps it and the notes name it.
    const QByteArray knownDir = named.isEmpty() ? nativeDir : QFile::encodeName(named);
    const auto known = [&nativeDir, &knownDir](const QByteArray &path) {
        return knownDir == nativeDir || !path.startsWith(nativeDir) ? path : knownDir + path.mid(nativeDir.size());
    };
    const QByteArray claimerName = QFile::encodeName(claimer);
    if (const Result<QList<QByteArray>> claims = ListFiles(directory, QByteArrayLiteral(ClaimedSuffix))) {
        for (const QByteArray &name : *claims) {
            if (std::optional<AnswerFile> answer = takeOver(nativeDir, name, claimerName))
                return answer;
        }
    }

    const Result<QList<QByteArray>> listed = ListFiles(directory, QByteArrayLiteral(".ANS"));
    if (!listed)
        return Outcome::failed(QStringLiteral("The data directory ") + (named.isEmpty() ? directory : named)
                                   + QStringLiteral(" cannot be listed"),
                               76);
    const auto note = [notes](const QString &line) {
        if (notes)
            *notes << line;
    };
    QList<QByteArray> paths;
    QList<QByteArray> knownPaths;
    for (const QByteArray &name : *listed) {
        paths.append(ListedEntryPath(nativeDir, name));
        knownPaths.append(known(paths.last()));
    }
    watch.keepOnly(knownPaths);
    for (const QByteArray &path : std::as_const(paths)) {
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        const QByteArray key = known(path);
        const std::optional<FileStamp> seen = FileStamp::of(path);
        if (path.isEmpty() || !seen)
            continue;
        const SettleWatch::Judgement judged = watch.judge(key, *seen, now);
        if (judged.state == SettleWatch::State::Ahead) {
            note(SettleWatch::aheadNote(QFile::decodeName(name), judged.aheadMs));
            continue;
        }
        if (judged.state == SettleWatch::State::Changing) {
            note(QStringLiteral("Still Being Written ") + QFile::decodeName(name));
            continue;
        }
        // Still under a line's claim name too: that line's rename was ended halfway, and
        // taking the claim over finishes it; taken now, the answer would be met twice. A
        // name someone else gave it keeps it waiting, which is told once.
        if (seen->size <= MaxBytes) {
            if (const std::optional<QByteArray> other = OtherName(path)) {
                if (const std::optional<QString> told = watch.waitForOtherName(key, QFile::decodeName(key), *other, now))
                    note(*told);
                continue;
            }
            watch.otherNameGone(key);
        }
        const BoundedRead read = ReadBoundedFile(path, MaxBytes, LinkAtName::Refuse);
        if (read.status == BoundedRead::Unreadable) {
            // Another user's copy made for its maker alone, or one an older version left so:
            // taken, it would be disposed of unread and its person never called. It stays,
            // told once while it does, and the answers after it are handled.
            if (watch.firstUnreadable(key))
                note(QStringLiteral("Unreadable Response ") + QFile::decodeName(name) + QStringLiteral(" (") + read.error
                     + QStringLiteral("), left where it is"));
            continue;
        }
        if (read.status == BoundedRead::TooLarge) {
            const Result<QString> aside = SetAsideTooLarge(path);
            if (aside)
                note(QStringLiteral("Too Large Response ") + QFile::decodeName(name) + QStringLiteral(", set aside as ")
                     + *aside);
            else if (aside.outcome().number() != ErrorNumber::NotFound)
                note(QStringLiteral("Too Large Response ") + QFile::decodeName(name)
                     + QStringLiteral(", which cannot be set aside: ") + aside.reason());
            continue;
        }
        if (read.status == BoundedRead::Read) {
            IniFile contents{QString()};
            contents.setData(read.bytes);
            if (!isComplete(contents)) {
                note(QStringLiteral("Incomplete Response ") + QFile::decodeName(name));
                continue;
            }
        }
        if (std::optional<AnswerFile> answer = claim(nativeDir, name, claimerName, *seen))
            return answer;
    }
    return std::optional<AnswerFile>();
}

std::optional<AnswerFile> AnswerFile::takeOver(const QByteArray &directory, const QByteArray &claimName,
                                               const QByteArray &claimer)
{
    const QByteArray name = answerOfClaim(claimName);
    const QByteArray from = ListedEntryPath(directory, claimName);
    if (name.isEmpty() || from.isEmpty())
        return std::nullopt;
    std::shared_ptr<ClaimLock> lock = ClaimLock::take(from);
    if (!lock)
        return std::nullopt; // its line still handles it
    // A claim whose rename was ended after it added the claim's name and before it removed
    // the answer's: finished first, so that the answer is not found and handled again.
    const QByteArray answerPath = ListedEntryPath(directory, name);
    if (NameOneFile(answerPath, from) && !Replacement::renameNew(answerPath, from))
        return std::nullopt;
    std::optional<AnswerFile> answer = hold(std::move(lock), from, name + '.' + claimer + ClaimedSuffix, name);
    if (answer)
        answer->m_takenOver = true;
    return answer;
}

std::optional<AnswerFile> AnswerFile::claim(const QByteArray &directory, const QByteArray &name,
                                            const QByteArray &claimer, const FileStamp &seen)
{
    const QByteArray from = ListedEntryPath(directory, name);
    std::shared_ptr<ClaimLock> lock = ClaimLock::take(from);
    // Written again since it was found whole, or another line claims it now.
    if (!lock || FileStamp::ofDescriptor(lock->descriptor()) != seen)
        return std::nullopt;
    return hold(std::move(lock), from, name + '.' + claimer + ClaimedSuffix, name);
}

std::optional<AnswerFile> AnswerFile::hold(std::shared_ptr<ClaimLock> lock, const QByteArray &from,
                                           const QByteArray &to, const QByteArray &name)
{
    const QByteArray target = from.left(from.lastIndexOf('/') + 1) + to;
    // The rename is the claim; a claim of the same name (a line of an earlier program with
    // the same number) is never replaced.
    if (target != from && !Replacement::renameNew(from, target))
        return std::nullopt;
    if (!lock->isAt(target))
        return std::nullopt; // another file was put in its place meanwhile: not ours
    AnswerFile answer;
    answer.m_name = QFile::decodeName(name);
    answer.m_path = QFile::decodeName(target);
    BoundedRead read = ReadBoundedFile(lock->descriptor(), MaxBytes);
    answer.m_readable = read.status == BoundedRead::Read;
    answer.m_bytes = std::move(read.bytes);
    answer.m_lock = std::move(lock);
    return answer;
}

QString AnswerFile::value(const QString &section, const QString &key, const QString &def) const
{
    IniFile contents{QString()};
    contents.setData(m_bytes);
    const QString value = contents.profileString(section, key, def);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

Outcome AnswerFile::dispose() const
{
    const QByteArray path = QFile::encodeName(m_path);
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        return Outcome::failed(QStringLiteral("The answer ") + m_path + QStringLiteral(" cannot be deleted: ")
                                   + SystemErrorText(errno),
                               75);
    return Outcome::done();
}

} // namespace Telephony
