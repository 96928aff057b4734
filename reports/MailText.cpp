/*
 * Sends one text message assembled in the fields of a MailText object. Show() repeats sendOnce()
 * until it succeeds or the user stops retrying, then empties recipients, subject and text, so they
 * are set anew for each message. sendOnce() has the composer edit a draft where needed, builds the
 * message bytes and hands them to the transport.
 */
#include "MailText.h"

#include "Clock.h"
#include "ErrorBox.h"
#include "MailComposer.h"
#include "MailMessage.h"
#include "MailTransport.h"
#include "Progress.h"

namespace {
class CancellingComposer : public MailComposer
{
public:
    bool compose(MailDraft &) override { return false; }
};

CancellingComposer cancellingComposer;
MailComposer *installedComposer = nullptr;
} // namespace

MailComposer::~MailComposer() = default;

MailComposer &MailComposer::instance()
{
    return installedComposer ? *installedComposer : cancellingComposer;
}

void MailComposer::setInstance(MailComposer *composer)
{
    installedComposer = composer;
}

MailText &MailText::instance()
{
    static MailText sender;
    return sender;
}

void MailText::AddRecipient(const QString &address, const QString &name)
{
    email recipient;
    recipient.Address = address;
    recipient.Name = name;
    Recipients.append(recipient);
}

// Updates `task` on the way, so that after a failure it names the step for the error box.
Outcome MailText::sendOnce(QString *task)
{
    MailDraft draft{Recipients, MessageSubject, MessageText};
    // Without recipients the window opens even when SendWithoutDialog is set, as someone has to
    // supply them.
    if (Recipients.isEmpty() || !SendWithoutDialog) {
        *task = QStringLiteral("Composing");
        if (!MailComposer::instance().compose(draft))
            return Outcome::refused(QStringLiteral("The message was not sent: cancelled by the user."));
        // What the user changed stands if a later step is retried.
        Recipients = draft.recipients;
        MessageSubject = draft.subject;
        MessageText = draft.body;
    }
    *task = QStringLiteral("Sending");
    MailMessage message;
    message.from = MailTransport::senderAddress();
    message.fromName = MailTransport::senderName();
    message.to = draft.recipients;
    message.subject = draft.subject;
    message.body = draft.body;
    message.date = Clock::instance().now();
    message.messageIdHost = MailTransport::hostName();
    const Result<QByteArray> bytes = message.toBytes();
    if (!bytes)
        return bytes.outcome();
    ShowProgress(QStringLiteral("Mailing Report"));
    const Outcome sent = MailTransport::send(*bytes);
    ShowProgress(QString());
    return sent;
}

Outcome MailText::Show()
{
    Outcome outcome;
    for (;;) {
        QString task;
        outcome = sendOnce(&task);
        if (outcome.isDone())
            break;
        // A cancelled compose arrives here as well. A retry runs sendOnce() from its beginning, so
        // the window may open again, filled with the changes accepted so far.
        if (HandleError(FromOutcome(outcome), QStringLiteral("Mail Text"), QStringLiteral("Sending"), task)
            != Prompt::AnswerRetry)
            break;
    }
    // Done after failure as well as success; SendWithoutDialog keeps its value.
    clear();
    return outcome;
}

void MailText::clear()
{
    Recipients.clear();
    MessageSubject.clear();
    MessageText.clear();
}
