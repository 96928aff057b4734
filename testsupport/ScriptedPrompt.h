#pragma once

#include "Prompt.h"

#include <QList>
#include <QString>

#include <functional>

// A prompt for tests: answers from a script queued beforehand and records every prompt.
// While an expected box is up, a small window of its own takes the activation from the
// active window, as a real box does, and gives it back when answered: what a window does
// when it loses the activation runs under the box as it does in the program.
// A prompt that the script did not expect fails the running test (QFAIL-style record plus
// the answer Cancel/Ignore), so an unexpected message box never passes unnoticed.
class ScriptedPrompt : public Prompt
{
public:
    struct Record
    {
        enum Kind {
            Message,
            Input
        } kind;
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
        Answer defaultAnswer = Answer(0); // set by messageWithDefault; 0 means the first button
    };

    ScriptedPrompt();           // installs itself
    ~ScriptedPrompt() override; // removes itself, unless another prompt took its place

    // Queue the answer to the next message box (checked against `expectContains` when given).
    void expectMessage(Answer answer, const QString &expectContains = QString());
    // The same, running `whileShown` before the answer is given: what another desk does
    // while the box is open.
    void expectMessage(Answer answer, const QString &expectContains, std::function<void()> whileShown);
    // Queue the text typed into the next input box (`cancel` true presses Cancel).
    void expectInput(const QString &text, bool cancel = false, const QString &expectContains = QString());

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    Answer messageWithDefault(const QString &text, Buttons buttons, Icon icon, const QString &title,
                              Answer defaultAnswer) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText, bool *ok) override;
    void beep() override { ++m_beeps; }
    void setBusy(bool busy) override { m_busy = busy; }

    const QList<Record> &records() const { return m_records; }
    QStringList texts() const;
    int beeps() const { return m_beeps; }
    bool busy() const { return m_busy; }
    // Unanswered expectations and unexpected prompts; empty when the script ran as planned.
    QStringList problems() const;
    bool allAnswered() const { return m_queue.isEmpty(); }
    void clear();

private:
    struct Step
    {
        Record::Kind kind;
        Answer answer;
        QString text;
        bool cancel;
        QString expect;
        std::function<void()> whileShown = {};
    };
    QList<Step> m_queue;
    QList<Record> m_records;
    QStringList m_problems;
    int m_beeps = 0;
    bool m_busy = false;
};
