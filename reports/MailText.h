#pragma once

#include "Outcome.h"
#include "email.h"

#include <QList>
#include <QString>

// The mail sender of the report output: callers fill in the text, the subject and the
// recipients and call Show, which sends the message and then empties all three for the
// next caller. With recipients and SendWithoutDialog the message goes out at once;
// otherwise the compose window lets the user check it and add recipients first.
//
// Failures (a cancelled compose, an address that is not valid, a mail program that refuses)
// go to the error box with the module caption "Mail Text" and the procedure caption
// "Sending"; Retry repeats the step, Ignore ends the send with the fields cleared.
class MailText
{
public:
    static MailText &instance();

    QString MessageText;
    QString MessageSubject;
    QList<email> Recipients;
    bool SendWithoutDialog = false;

    void AddRecipient(const QString &address, const QString &name);

    // Sends the message; Done when it went out.
    Outcome Show();

private:
    Outcome sendOnce(QString *task);
    void clear();
};
