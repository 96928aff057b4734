#include "Prompt.h"

namespace {

// Answers without a window: the default button of each kind of box.
class SilentPrompt : public Prompt
{
public:
    Answer message(const QString &, Buttons buttons, Icon, const QString &) override
    {
        switch (buttons) {
        case Ok:
        case OkCancel: return AnswerOk;
        case YesNo:
        case YesNoCancel: return AnswerYes;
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

SilentPrompt g_silent;
Prompt *g_prompt = nullptr;
}

Prompt &Prompt::instance() { return g_prompt ? *g_prompt : g_silent; }
void Prompt::setInstance(Prompt *prompt) { g_prompt = prompt; }
