#pragma once

#include "Prompt.h"

// The prompt of the desktop programs: real message boxes and input boxes, the system beep
// and the hourglass pointer. A box without a title of its own shows the program's title
// (QGuiApplication::applicationDisplayName).
class QtPrompt : public Prompt
{
public:
    Answer message(const QString &text, Buttons buttons = Ok, Icon icon = NoIcon,
                   const QString &title = QString()) override;
    Answer messageWithDefault(const QString &text, Buttons buttons, Icon icon, const QString &title,
                              Answer defaultAnswer) override;
    QString input(const QString &prompt, const QString &title = QString(),
                  const QString &defaultText = QString(), bool *ok = nullptr) override;
    void beep() override;
    // Nested calls are counted: the pointer returns to normal only when every caller that
    // asked for the hourglass has released it.
    void setBusy(bool busy) override;

    int busyDepth() const { return m_busyDepth; }

    // Installs one process-wide instance as the prompt.
    static void install();

private:
    Answer show(const QString &text, Buttons buttons, Icon icon, const QString &title, int defaultButton);

    int m_busyDepth = 0;
};
