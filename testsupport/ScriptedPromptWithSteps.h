#pragma once

// A scripted prompt that runs a step of the test when the next message box comes, before it
// is answered: what happens elsewhere meanwhile (another desk letting go of the database).

#include "ScriptedPrompt.h"

#include <functional>
#include <utility>

class ScriptedPromptWithSteps : public ScriptedPrompt
{
public:
    void whenNextMessage(std::function<void()> step) { m_step = std::move(step); }

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override
    {
        if (m_step)
            std::exchange(m_step, {})();
        return ScriptedPrompt::message(text, buttons, icon, title);
    }

private:
    std::function<void()> m_step;
};
