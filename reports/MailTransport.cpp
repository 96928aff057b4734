/*
 * Delivers a finished message by one of two routes and works out the sender's address, name and
 * host. The settings are read anew on each send: a non-blank outbox folder takes the message as a
 * file, otherwise it is piped to the configured mail program. Both routes report failure as an
 * Outcome with a readable reason, and no state is kept between calls.
 */
#include "MailTransport.h"

#include "AtomicFile.h"
#include "Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>

namespace {
// Whether `name` is one this writer gives a message: "yyyyMMdd-HHmmss-<12 hex digits>.eml".
bool isOutboxName(QByteArrayView name)
{
    // In the pattern, d stands for a decimal digit, x for a lowercase hex digit, and other
    // characters for themselves. It must stay in step with the name built in writeToOutbox, or
    // leftovers are no longer recognised.
    static constexpr char Shape[] = "dddddddd-dddddd-xxxxxxxxxxxx.eml";
    if (name.size() != qsizetype(sizeof Shape - 1))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name.at(i);
        const bool fits = Shape[i] == 'd'   ? (c >= '0' && c <= '9')
                          : Shape[i] == 'x' ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                                            : c == Shape[i];
        if (!fits)
            return false;
    }
    return true;
}
constexpr int SendmailTimeoutMs = 60000;
}

Outcome MailTransport::send(const QByteArray &message)
{
    const QString outbox = ReadSetting(SettingKeys::MailOutbox).trimmed();
    if (!outbox.isEmpty())
        return writeToOutbox(outbox, message);
    return sendWithSendmail(ReadSetting(SettingKeys::MailSendmail).trimmed(), message);
}

Outcome MailTransport::sendWithSendmail(const QString &program, const QByteArray &message)
{
    // The path is checked as a file, with no search through PATH, so a bare program name is looked
    // for in the working directory.
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return Outcome::failed(QStringLiteral("The mail program %1 cannot be started. Set Mail/Sendmail to a "
                                              "sendmail-compatible program, or Mail/Outbox to a folder.")
                                   .arg(program));
    QProcess process;
    // Error output is merged in so that readAll below can quote the program's own complaint.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("-t"), QStringLiteral("-oi")});
    if (!process.waitForStarted())
        return Outcome::failed(QStringLiteral("The mail program %1 cannot be started: %2").arg(program, process.errorString()));
    process.write(message);
    // End of input tells the program that the message is complete; without it, it would keep
    // reading until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(SendmailTimeoutMs)) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return Outcome::failed(QStringLiteral("The mail program %1 did not finish.").arg(program));
    }
    // A crash counts as a refusal too, whatever the exit code says.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Outcome::failed(QStringLiteral("The mail program %1 refused the message (exit code %2): %3")
                                   .arg(program)
                                   .arg(process.exitCode())
                                   .arg(QString::fromLocal8Bit(process.readAll()).trimmed()),
                               process.exitCode());
    return Outcome::done();
}

Outcome MailTransport::writeToOutbox(const QString &folder, const QByteArray &message, QString *path)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return Outcome::failed(QStringLiteral("The mail outbox %1 is not a folder.").arg(folder));
    // What a desk ended halfway through writing a message left (AtomicFile's rule: once no
    // writer holds it and it has stood long enough): the temporaries of the names given here.
    AtomicFile::removeLeftoverTemporaries(folder, isOutboxName);
    const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // 48 random bits keep two desks sending in the same second apart; the file appears
    // whole under its name (a mail program collecting the folder never reads half a message).
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The mask leaves 48 bits, which fit 12 hex digits, and zero padding keeps the length
        // fixed: 0x1f becomes 00000000001f. A retry changes only this part, since the stamp is
        // taken once.
        const QString name = QStringLiteral("%1-%2.eml")
                                 .arg(stamp)
                                 .arg(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 12, 16, QLatin1Char('0'));
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // Only a taken name leads to another try; a failed write ends the send at once, with *path
        // untouched.
        if (const Outcome written = AtomicFile::write(target, message); !written)
            return Outcome::failed(
                QStringLiteral("The message cannot be written into the outbox: %1").arg(written.reason()));
        if (path)
            *path = target;
        return Outcome::done();
    }
    return Outcome::failed(QStringLiteral("No free name for the message in the outbox %1.").arg(folder));
}

QString MailTransport::hostName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

QString MailTransport::senderAddress()
{
    // A configured address is used as it stands; the fallback joins user and host, so clerk on
    // desk1 gives clerk@desk1.
    const QString configured = ReadSetting(SettingKeys::MailFrom).trimmed();
    if (!configured.isEmpty())
        return configured;
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("deskora");
    return user + QLatin1Char('@') + hostName();
}

QString MailTransport::senderName()
{
    return ReadSetting(SettingKeys::MailFromName);
}
