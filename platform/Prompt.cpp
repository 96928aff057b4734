#include "Prompt.h"

#include "AppControl.h"
#include "DecliningAnswer.h"
#include "InstalledPrompt.h"
#include "ProcessLived.h"

#include <QDebug>

namespace {

// Answers without a window: the default button of each kind of box; Yes, No and Cancel as
// every box that nobody answers.
class SilentPrompt : public Prompt
{
public:
    Answer message(const QString &, Buttons buttons, Icon, const QString &) override
    {
        switch (buttons) {
        case Ok:
        case OkCancel: return AnswerOk;
        case YesNo: return AnswerYes;
        case YesNoCancel: return DecliningAnswer(buttons); // No may act: nobody chose it
        case AbortRetryIgnore: return AnswerIgnore;
        case RetryCancel: return AnswerCancel;
        }
        return AnswerOk;
    }
    QString input(const QString &, const QString &, const QString &defaultText, bool *ok) override
    {
        if (ok)
            *ok = true;
        return defaultText;
    }
    void beep() override {}
    void setBusy(bool) override {}
};

Prompt *g_prompt = nullptr;
int g_comingByItself = 0; // the BoxComesByItself marks alive

// The button an answer stands for, as the box names it.
QString answerName(Prompt::Answer answer)
{
    switch (answer) {
    case Prompt::AnswerOk: return QStringLiteral("OK");
    case Prompt::AnswerCancel: return QStringLiteral("Cancel");
    case Prompt::AnswerAbort: return QStringLiteral("Abort");
    case Prompt::AnswerRetry: return QStringLiteral("Retry");
    case Prompt::AnswerIgnore: return QStringLiteral("Ignore");
    case Prompt::AnswerYes: return QStringLiteral("Yes");
    case Prompt::AnswerNo: return QStringLiteral("No");
    }
    return QString();
}

// While the program ends in the middle of an operation nothing more is asked: each question
// goes to standard error with the answer taken for it (DecliningAnswer; an input box left
// unanswered), so that a reader sees what the end did rather than a question left open.
class PassingOverPrompt : public Prompt
{
public:
    Answer message(const QString &text, Buttons buttons, Icon, const QString &) override
    {
        const Answer taken = DecliningAnswer(buttons);
        qWarning().noquote() << (buttons == Ok ? QStringLiteral("Not shown, as the program is ending: ")
                                               : QStringLiteral("Not asked, as the program is ending; taken as %1: ")
                                                     .arg(answerName(taken)))
                                    + text;
        return taken;
    }
    QString input(const QString &prompt, const QString &, const QString &, bool *ok) override
    {
        qWarning().noquote() << QStringLiteral("Not asked, as the program is ending; left unanswered: ") + prompt;
        if (ok)
            *ok = false;
        return QString();
    }
    void beep() override {}
    // The pointer is no question: an hourglass taken before still goes back.
    void setBusy(bool busy) override
    {
        if (g_prompt)
            g_prompt->setBusy(busy);
    }
};

// Asked on any thread, as long as the process runs.
Prompt &silentPrompt()
{
    static const ProcessLived<SilentPrompt> prompt;
    return *prompt;
}

Prompt &passingOverPrompt()
{
    static const ProcessLived<PassingOverPrompt> prompt;
    return *prompt;
}
}

Prompt::Answer DecliningAnswer(Prompt::Buttons buttons)
{
    switch (buttons) {
    case Prompt::Ok: return Prompt::AnswerOk;
    case Prompt::OkCancel:
    case Prompt::RetryCancel:
    case Prompt::YesNoCancel: return Prompt::AnswerCancel;
    case Prompt::YesNo: return Prompt::AnswerNo;
    case Prompt::AbortRetryIgnore: return Prompt::AnswerIgnore;
    }
    return Prompt::AnswerCancel;
}

Prompt &Prompt::instance()
{
    if (AppControl::ending())
        return passingOverPrompt();
    return g_prompt ? *g_prompt : silentPrompt();
}
void Prompt::setInstance(Prompt *prompt) { g_prompt = prompt; }

bool Prompt::boxComesByItself() { return g_comingByItself > 0; }

BoxComesByItself::BoxComesByItself() { ++g_comingByItself; }
BoxComesByItself::~BoxComesByItself() { --g_comingByItself; }

Prompt *InstalledPrompt() { return g_prompt; }
