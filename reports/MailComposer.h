#pragma once

#include "email.h"

#include <QList>
#include <QString>

// What the compose window edits: the recipients, the subject and the text.
struct MailDraft
{
    QList<email> recipients;
    QString subject;
    QString body;
};

// The "with dialog" way of sending: a window where the user checks the message and adds or
// changes recipients. The program installs its compose window (reports/ui); until one is
// installed every compose counts as cancelled.
class MailComposer
{
public:
    virtual ~MailComposer();

    // Shows `draft` for editing. True with the edited draft when the user chose Send.
    virtual bool compose(MailDraft &draft) = 0;

    static MailComposer &instance();
    static void setInstance(MailComposer *composer);
};
