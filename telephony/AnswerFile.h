#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClaimLock;
struct FileStamp;
class SettleWatch;
class IniFile;

namespace Telephony {

// One answer of the switch interface as the call-back line handles it: a settings-style
// file in the data directory whose name ends in ".ANS" (any letter case), section CHECKIN
// (the reservation started) or CHECKOUT (it ended), keys "User Extension", "Desk Extension"
// and "Result" ("OK" in any letter case: the forwarding worked).
//
// A file is taken only once it is written whole: it holds a section CHECKIN or CHECKOUT with
// the three keys, and has not changed for FileStamp::SettleSeconds; until then it is left
// as it is. It is claimed before anyone is called: locked (ClaimLock) and renamed, in its
// own directory, to "<name>.<claimer>.claimed", which no reader looks for and which names
// the line that holds it. Only one call-back line wins, so two lines never call the same
// person for one answer while both live. The lock lasts as long as the claim's line: a
// claim whose lock nobody holds (its program was killed) is taken over by the next line
// that looks, which makes the call-back, since a second call is better than none.
// The claimed file is deleted when the answer has been handled, whatever happened.
class AnswerFile
{
public:
    enum class Kind {
        None = 0,
        CheckIn = 1,
        CheckOut = 2,
    };

    // Answers above this size are not answers; they are set aside unread.
    static constexpr qint64 MaxBytes = 64 * 1024;

    // Claims a claim left by a line that is gone, else the first answer of `directory`
    // written whole by `now` (the clock's instant), judged by `watch`, which keeps what it
    // saw of stamps ahead of the clock, and of answers waiting for another name of theirs to
    // go, for the next look; in name order (letter case aside):
    // regular files only, no links and no hidden files. Nothing when there is none; when
    // another line takes a file first, the next one is tried. A file too large to be an
    // answer is set aside under its name followed by ".too-large", never read. What is left
    // for later or set aside, and why, goes to *notes. Failed when the directory cannot be
    // listed. `named` is the directory as the user knows it where `directory` reaches it
    // through a descriptor (/proc/self/fd/N/, whose number may differ at the next look): the
    // watch keeps the files by that name, and the notes name them so.
    static Result<std::optional<AnswerFile>> claimNext(const QString &directory, const QString &claimer,
                                                       SettleWatch &watch, const QDateTime &now,
                                                       QStringList *notes = nullptr, const QString &named = QString());
    // Whether an answer's text holds every key the call-back needs.
    static bool isComplete(const IniFile &contents);

    QString name() const { return m_name; }        // the answer's own name
    QString claimedPath() const { return m_path; } // where it lies while handled
    // Whether its contents could be read (a file unreadable, or grown too large since it was
    // found, reads as empty).
    bool readable() const { return m_readable; }
    // Whether it was taken over from a line that is gone.
    bool takenOver() const { return m_takenOver; }
    // The key's value in the section (at most 254 characters); `def` when either is missing.
    QString value(const QString &section, const QString &key, const QString &def) const;
    // Deletes the claimed file; Failed, with why, when it cannot be deleted.
    Outcome dispose() const;

private:
    // Takes the claim `claimName` of a line that is gone; nothing when its line still holds it.
    static std::optional<AnswerFile> takeOver(const QByteArray &directory, const QByteArray &claimName,
                                              const QByteArray &claimer);
    // Claims the answer `name`, unchanged since `seen`.
    static std::optional<AnswerFile> claim(const QByteArray &directory, const QByteArray &name,
                                           const QByteArray &claimer, const FileStamp &seen);
    // Moves the locked file to `to` and reads it.
    static std::optional<AnswerFile> hold(std::shared_ptr<ClaimLock> lock, const QByteArray &from,
                                          const QByteArray &to, const QByteArray &name);

    QString m_name;
    QString m_path;
    QByteArray m_bytes;
    bool m_readable = false;
    bool m_takenOver = false;
    // Held until the last copy of the claimed answer is gone.
    std::shared_ptr<ClaimLock> m_lock;
};

} // namespace Telephony
