/*
 * Lets the user edit a mail draft in a modal window and gives the result back to the mail sender.
 * The composer opens a window on the draft, and the window resolves the typed recipients when Send
 * is pressed. The caller's draft is replaced only after that succeeds; Cancel leaves it as it was.
 */
#include "frmMailCompose.h"

#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "MailAddressBook.h"
#include "MailMessage.h"
#include "Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Adapts the window to the MailComposer interface, with a new window for each draft. A false
// result means the user did not send, and the draft is then untouched.
class WindowComposer : public MailComposer
{
public:
    bool compose(MailDraft &draft) override
    {
        frmMailCompose window(draft);
        if (window.exec() != QDialog::Accepted)
            return false;
        draft = window.draft();
        return true;
    }
};
} // namespace

frmMailCompose::frmMailCompose(const MailDraft &draft, QWidget *parent)
    : QDialog(parent), m_to(new QLineEdit(this)), m_subject(new QLineEdit(this)), m_text(new QPlainTextEdit(this)),
      m_recipients(draft.recipients)
{
    setObjectName(QStringLiteral("frmMailCompose"));
    setWindowTitle(QStringLiteral("Mailing Report"));
    m_to->setObjectName(QStringLiteral("txtTo"));
    m_subject->setObjectName(QStringLiteral("txtSubject"));
    m_text->setObjectName(QStringLiteral("txtMessage"));
    m_to->setText(MailMessage::formatAddressList(draft.recipients));
    m_subject->setText(draft.subject);
    m_text->setPlainText(draft.body);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = m_text->font();
    // The style hint lets Qt pick another fixed-width font where the named family is not
    // installed, so columns in the text stay aligned.
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFamily(QStringLiteral("Monospace"));
    m_text->setFont(fixed);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("To:"), m_to);
    fields->addRow(QStringLiteral("Subject:"), m_subject);
    auto *send = new QPushButton(QStringLiteral("Send"), this);
    send->setObjectName(QStringLiteral("cmdSend"));
    send->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, &frmMailCompose::cmdSendClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
    CenterForm(this);
    // With recipients already given, the focus is left to Qt's default.
    if (draft.recipients.isEmpty())
        m_to->setFocus();
}

// Subject and text are read live from the fields, but the recipients are those last resolved, so
// edits to the To field show up here only after a successful Send.
MailDraft frmMailCompose::draft() const
{
    return MailDraft{m_recipients, m_subject->text(), m_text->toPlainText()};
}

void frmMailCompose::cmdSendClick()
{
    const Result<QList<email>> recipients = MailAddressBook(dbMain()).recipients(m_to->text());
    if (!recipients) {
        Prompt::instance().message(InUsersWords(recipients.outcome()), Prompt::Ok, Prompt::Exclamation);
        return;
    }
    // Stored before accept(), because the composer reads draft() as soon as exec() returns.
    m_recipients = recipients.value();
    accept();
}

MailComposer &frmMailCompose::composer()
{
    static WindowComposer windows;
    return windows;
}
