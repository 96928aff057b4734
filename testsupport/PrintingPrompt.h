#pragma once

#include "Prompt.h"

#include <QList>
#include <QString>

// The prompt of a program a test runs as a child process, which may end inside a box (Abort):
// each box is printed on standard output as it comes, before it is answered, so the test
// reads every box shown even of a program that never returns from one:
//     box: <text, its line breaks as " / ">
//     input: <prompt>
// Message boxes take the answers queued, in turn; once they are used up, an error box
// (Abort, Retry, Ignore) is answered Abort and any other box its first button. An input box
// gets `name`.
class PrintingPrompt : public Prompt
{
public:
    explicit PrintingPrompt(QList<Answer> answers = {}, QString name = QStringLiteral("Ida")); // installs itself
    ~PrintingPrompt() override;

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText, bool *ok) override;
    void beep() override {}
    void setBusy(bool) override {}

    // Prints `line` on standard output at once (a step of the child's own).
    static void print(const QString &line);

private:
    QList<Answer> m_answers;
    QString m_name;
};
