#include "ScriptedPrompt.h"

#include <QTest>

ScriptedPrompt::ScriptedPrompt() { Prompt::setInstance(this); }
ScriptedPrompt::~ScriptedPrompt()
{
    // A prompt that ends after the next one was installed leaves that one in place.
    if (&Prompt::instance() == this)
        Prompt::setInstance(nullptr);
}

void ScriptedPrompt::expectMessage(Answer answer, const QString &expectContains)
{
    m_queue.append({Record::Message, answer, {}, false, expectContains});
}

void ScriptedPrompt::expectMessage(Answer answer, const QString &expectContains, std::function<void()> whileShown)
{
    m_queue.append({Record::Message, answer, {}, false, expectContains, std::move(whileShown)});
}

void ScriptedPrompt::expectInput(const QString &text, bool cancel, const QString &expectContains)
{
    m_queue.append({Record::Input, AnswerOk, text, cancel, expectContains});
}

Prompt::Answer ScriptedPrompt::message(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    m_records.append({Record::Message, text, title, buttons, icon});
    if (m_queue.isEmpty() || m_queue.first().kind != Record::Message) {
        const QString problem = QStringLiteral("unexpected message box: ") + text;
        m_problems.append(problem);
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        return buttons == AbortRetryIgnore ? AnswerIgnore : AnswerCancel;
    }
    const Step step = m_queue.takeFirst();
    if (!step.expect.isEmpty() && !text.contains(step.expect)) {
        const QString problem = QStringLiteral("message \"%1\" lacks \"%2\"").arg(text, step.expect);
        m_problems.append(problem);
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
    }
    if (step.whileShown)
        step.whileShown();
    return step.answer;
}

Prompt::Answer ScriptedPrompt::messageWithDefault(const QString &text, Buttons buttons, Icon icon,
                                                  const QString &title, Answer defaultAnswer)
{
    const Answer answer = message(text, buttons, icon, title);
    m_records.last().defaultAnswer = defaultAnswer;
    return answer;
}

QString ScriptedPrompt::input(const QString &prompt, const QString &title, const QString &, bool *ok)
{
    m_records.append({Record::Input, prompt, title, OkCancel, NoIcon});
    if (m_queue.isEmpty() || m_queue.first().kind != Record::Input) {
        const QString problem = QStringLiteral("unexpected input box: ") + prompt;
        m_problems.append(problem);
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        if (ok)
            *ok = false;
        return {};
    }
    const Step step = m_queue.takeFirst();
    if (ok)
        *ok = !step.cancel;
    return step.cancel ? QString() : step.text;
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Record &r : m_records)
        out.append(r.text);
    return out;
}

QStringList ScriptedPrompt::problems() const
{
    QStringList out = m_problems;
    for (const Step &s : m_queue)
        out.append(QStringLiteral("unanswered expectation: ") + s.expect);
    return out;
}

void ScriptedPrompt::clear()
{
    m_queue.clear();
    m_records.clear();
    m_problems.clear();
    m_beeps = 0;
}
