/*
 * Installs itself as the prompt and answers boxes without a person: a box is printed and flushed
 * first, then answered from the queue or, once that is empty, by its buttons.
 */
#include "PrintingPrompt.h"

#include "InstalledPrompt.h"

#include <cstdio>

PrintingPrompt::PrintingPrompt(QList<Answer> answers, QString name)
    : m_answers(std::move(answers)), m_name(std::move(name))
{
    Prompt::setInstance(this);
}

PrintingPrompt::~PrintingPrompt()
{
    // A prompt installed after this one stays in place; only this object's own pointer is
    // withdrawn.
    if (InstalledPrompt() == this)
        Prompt::setInstance(nullptr);
}

void PrintingPrompt::print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    // Output to a pipe is buffered: without the flush, a child that aborts would lose the line.
    std::fflush(stdout);
}

Prompt::Answer PrintingPrompt::message(const QString &text, Buttons buttons, Icon, const QString &)
{
    print(QStringLiteral("box: ") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    switch (buttons) {
    case Ok:
    case OkCancel: return AnswerOk;
    case YesNo:
    case YesNoCancel: return AnswerYes;
    case AbortRetryIgnore: return AnswerAbort;
    case RetryCancel: return AnswerCancel;
    }
    return AnswerOk;
}

QString PrintingPrompt::input(const QString &prompt, const QString &, const QString &, bool *ok)
{
    print(QStringLiteral("input: ") + prompt);
    if (ok)
        *ok = true;
    return m_name;
}
