/*
 * Lets the user choose an end date and runs PermanentExtend with it, directly in the OK handler,
 * so the call returns only when the work is finished or given up. Failures are offered for retry
 * in a loop. Both buttons hide the window instead of destroying it, so the date and the check box
 * keep their state for the next showing.
 */
#include "frmExtend.h"

#include "Clock.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Formats.h"
#include "PermanentExtend.h"
#include "Progress.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Desk {

frmExtend::frmExtend(QWidget *parent, Database *db)
    : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmExtend"));
    // Its captions are not translated.
    setWindowTitle(QStringLiteral("Extend Permanent Res."));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("General"));
    auto *note = new QLabel(QStringLiteral("Note:  Before extending reservations insure that no reservations are "
                                           "inappropriately marked as permanent."),
                            page);
    note->setObjectName(QStringLiteral("Label5"));
    note->setWordWrap(true);
    auto *label = new QLabel(QStringLiteral("Entend to"), page);
    label->setObjectName(QStringLiteral("Label1"));
    // Computed once, at construction. addYears falls back to the last valid day of the month: 29
    // February 2024 gives 28 February 2029.
    txtUntil = new QDateEdit(Clock::instance().today().addYears(5), page);
    txtUntil->setObjectName(QStringLiteral("txtUntil"));
    txtUntil->setCalendarPopup(true);
    txtUntil->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    chkFast = new QCheckBox(QStringLiteral("Fast/No Conflict Checking"), page);
    chkFast->setObjectName(QStringLiteral("chkFast"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK rewrites the end of every permanent reservation without a question: the dialog has
    // no default button, so Return in the date box, on the check box or on a button does
    // nothing; OK runs on its click (or Space on the button itself).
    for (QPushButton *button : {ok, cancel})
        button->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmExtend::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmExtend::cmdCancel_Click);

    auto *date = new QHBoxLayout;
    date->addWidget(label);
    date->addWidget(txtUntil, 1);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(note);
    pageLayout->addLayout(date);
    pageLayout->addWidget(chkFast);
    pageLayout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
}

void frmExtend::cmdOK_Click()
{
    // The main connection is looked up at each click, not stored at construction. With no
    // connection nothing is run and the window still hides.
    Database *db = m_db ? m_db : dbMain();
    if (db) {
        BusyPointer busy;
        // The date and its text are taken once, so a retry uses the same end; the check box is
        // read again for each run.
        const QDate day = txtUntil->date();
        const QString text = ShortDate(day);
        Result<PermanentExtend::Summary> result = PermanentExtend(*db).run(day, text, chkFast->isChecked(), ShowProgress);
        while (result.isFailed()) {
            // Clears the progress line before the error is shown, so it does not stand there from
            // the failed run.
            ShowProgress(QString());
            // The error's number stands in the place of the module caption.
            if (ReportError(FromOutcome(result.outcome()), QString::number(result.outcome().number()))
                != Prompt::AnswerRetry)
                break;
            // A retry calls run on a new PermanentExtend object; no object is carried over from
            // the failed attempt.
            result = PermanentExtend(*db).run(day, text, chkFast->isChecked(), ShowProgress);
        }
    }
    // Reached after success, after a failure given up and without a database, so no progress text
    // outlasts the click.
    ShowProgress(QString());
    if (isVisible())
        hide();
}

void frmExtend::cmdCancel_Click()
{
    if (isVisible())
        hide();
}

} // namespace Desk
