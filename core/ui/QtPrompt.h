#pragma once

#include "Prompt.h"

class QDialog;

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

    // At a kiosk every box is the own box of the window it is asked over (the active one, a
    // modal dialog first): the window manager keeps it above that window, and minimises and
    // restores it with that window's family. And it stands bare (BareWindow), its title
    // inside, so that no button of a frame offers to hide it. Elsewhere a box stands on its
    // own with the window manager's frame. The kiosk's window says which at its making.
    static void setKiosk(bool kiosk);

    // Whether a box of the program's own (a message or an input box of this prompt) is on
    // screen: a window below it has not been left for another window.
    static bool boxUp();

private:
    Answer show(const QString &text, Buttons buttons, Icon icon, const QString &title, int defaultButton);
    // Runs the box to its answer (QDialog::exec), with the keys and clicks it takes sorted.
    int exec(QDialog *box);

    int m_busyDepth = 0;
};
