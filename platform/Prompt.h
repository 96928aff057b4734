#pragma once

#include <QString>

// Every message box, question, input box, beep and hourglass goes through here.
// The programs install the Qt implementation (core/ui); tests install a scripted one that
// answers each prompt and records it. Library code never opens a dialog of its own.
class Prompt
{
public:
    enum Icon {
        NoIcon,
        Information,
        Question,
        Exclamation,
        Critical
    };
    enum Buttons {
        Ok,
        OkCancel,
        YesNo,
        YesNoCancel,
        AbortRetryIgnore,
        RetryCancel
    };
    enum Answer {
        AnswerOk = 1,
        AnswerCancel = 2,
        AnswerAbort = 3,
        AnswerRetry = 4,
        AnswerIgnore = 5,
        AnswerYes = 6,
        AnswerNo = 7
    };

    virtual ~Prompt() = default;

    // A message box. An empty title means the program's title.
    virtual Answer message(const QString &text, Buttons buttons = Ok, Icon icon = NoIcon,
                           const QString &title = QString()) = 0;
    // A message box whose default button (the one Enter presses) is `defaultAnswer` instead of
    // the first button, for questions whose safe answer is not the first one.
    virtual Answer messageWithDefault(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                      Answer defaultAnswer)
    {
        Q_UNUSED(defaultAnswer);
        return message(text, buttons, icon, title);
    }
    // An input box; `ok` is false when the user cancelled (the result is then empty).
    virtual QString input(const QString &prompt, const QString &title = QString(),
                          const QString &defaultText = QString(), bool *ok = nullptr) = 0;
    virtual void beep() = 0;
    // The hourglass pointer on or off.
    virtual void setBusy(bool busy) = 0;

    static Prompt &instance();
    // Installs `prompt` (not owned). Until one is installed, a silent prompt answers with the first
    // button, as unattended programs need; Yes, No and Cancel with Cancel, as every box nobody answers.
    static void setInstance(Prompt *prompt);

    // Whether the box asked for now comes by itself (a BoxComesByItself is alive).
    static bool boxComesByItself();
};

// Marks, for its life, every box asked for as one that comes by itself: raised by a timer's
// check, a tick or a reload rather than by the person's own command (a program's start is
// the person's command). The person may be typing into another window in the moment it
// shows; the prompt keeps such a box from taking their keys before they could see it.
// Marks nest.
class BoxComesByItself
{
public:
    BoxComesByItself();
    ~BoxComesByItself();
    BoxComesByItself(const BoxComesByItself &) = delete;
    BoxComesByItself &operator=(const BoxComesByItself &) = delete;
};

// The hourglass for the life of a scope: also on the paths that end early.
class BusyPointer
{
public:
    BusyPointer() { Prompt::instance().setBusy(true); }
    ~BusyPointer() { Prompt::instance().setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};
