#pragma once

#include "MailComposer.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// The compose window of the mail sender: the recipients ("Name <address>", separated by
// commas; a name that holds a comma in quotes), the subject and the text, with Send and
// Cancel. Send with no valid recipient, or with an address that is not valid, says so and
// stays open.
class frmMailCompose : public QDialog
{
    Q_OBJECT

public:
    explicit frmMailCompose(const MailDraft &draft, QWidget *parent = nullptr);

    MailDraft draft() const;

    // Shows the window modally for each message of the mail sender.
    static MailComposer &composer();

private:
    void cmdSendClick();

    QLineEdit *m_to;
    QLineEdit *m_subject;
    QPlainTextEdit *m_text;
};
