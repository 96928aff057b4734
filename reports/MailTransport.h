#pragma once

#include "Outcome.h"
#include "Settings.h"

#include <QByteArray>
#include <QString>

namespace SettingKeys {
// Where finished messages go: a folder that receives one .eml file per message (sites
// without a mail server, and tests), or, when it is empty, the sendmail-compatible program.
inline constexpr SettingKey MailOutbox{"DKR", "Mail", "Outbox", ""};
inline constexpr SettingKey MailSendmail{"DKR", "Mail", "Sendmail", "/usr/sbin/sendmail"};
// The sender's address and name; the address defaults to the user at this host.
inline constexpr SettingKey MailFrom{"DKR", "Mail", "From", ""};
inline constexpr SettingKey MailFromName{"DKR", "Mail", "FromName", ""};
} // namespace SettingKeys

// Hands a finished message to the mail system: the sendmail program, which reads the
// recipients from the message's own headers ("-t -oi"; no address ever reaches its command
// line), or the outbox folder, where the message appears whole under a new name.
class MailTransport
{
public:
    static Outcome send(const QByteArray &message);

    static Outcome sendWithSendmail(const QString &program, const QByteArray &message);
    // Writes `message` as a new .eml file in `folder`; the file's path goes to *path.
    static Outcome writeToOutbox(const QString &folder, const QByteArray &message, QString *path = nullptr);

    // The sender's address: the setting, else the user's name at this host.
    static QString senderAddress();
    static QString senderName();
    static QString hostName();
};
