#pragma once

#include "MailComposer.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// The compose window of the mail sender: the recipients ("Name <address>", an address, or a
// person's "Last, First", which takes the person's mail address; separated by semicolons,
// or by commas after an address), the subject and the text, with Send and Cancel. Send with
// no recipient, an address that is not valid, or a name that is no person's or whose person
// has no address, says so and stays open.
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
    QList<email> m_recipients; // as resolved at Send
};
