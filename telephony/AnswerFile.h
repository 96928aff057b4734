#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

#include <optional>

class IniFile;

namespace Telephony {

// One answer of the switch interface as the call-back line handles it: a settings-style
// file in the data directory whose name ends in ".ANS" (any letter case), section CHECKIN
// (the reservation started) or CHECKOUT (it ended), keys "User Extension", "Desk Extension"
// and "Result" ("OK" in any letter case: the forwarding worked).
//
// A file is claimed before anyone is called: it is renamed, in its own directory, to
// "<name>.<claimer>.claimed", which no reader looks for. Only one call-back line wins that
// rename, so two lines never call the same person for one answer, and a line stopped
// half-way (even killed) leaves the file claimed rather than to be called about again.
// The claimed file is deleted when the answer has been handled, whatever happened.
class AnswerFile
{
public:
    enum class Kind {
        None = 0,
        CheckIn = 1,
        CheckOut = 2,
    };

    // Answers above this size are not answers; they are disposed of unread.
    static constexpr qint64 MaxBytes = 64 * 1024;

    // Claims the first answer of `directory` in name order (letter case aside): regular
    // files only, no links and no hidden files. Nothing when there is none; when another
    // line takes a file first, the next one is tried. Failed when the directory cannot be
    // listed.
    static Result<std::optional<AnswerFile>> claimNext(const QString &directory, const QString &claimer);

    QString name() const { return m_name; }        // the answer's own name
    QString claimedPath() const { return m_path; } // where it lies while handled
    // Whether its contents could be read (a file too large or unreadable reads as empty).
    bool readable() const { return m_readable; }
    // The key's value in the section (at most 254 characters); `def` when either is missing.
    QString value(const QString &section, const QString &key, const QString &def) const;
    // Deletes the claimed file; Failed, with why, when it cannot be deleted.
    Outcome dispose() const;

private:
    QString m_name;
    QString m_path;
    QByteArray m_bytes;
    bool m_readable = false;
};

} // namespace Telephony
