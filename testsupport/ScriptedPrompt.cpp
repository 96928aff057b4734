#include "ScriptedPrompt.h"

#include "InstalledPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Up a box is as a real one is to the program's windows: it takes the activation (and with
// it the focus) from the active window, runs an event loop of its own while the user reads
// it, and the window gets the activation back after it closed. Without an active window
// (a test of logic alone) nothing is shown.
void showBox(const QString &text, const QString &title, const std::function<void()> &whileShown)
{
    const QPointer<QWidget> before = QApplication::activeWindow();
    if (!before) {
        if (whileShown)
            whileShown();
        return;
    }
    QDialog box;
    box.setObjectName(QStringLiteral("scriptedPromptBox"));
    box.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(text, &box));
    box.show();
    box.activateWindow();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        (void)QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; });
        if (whileShown)
            whileShown();
        loop.quit();
    });
    loop.exec();
    box.hide();
    // The window manager hands the activation back once the box is gone: it arrives with the
    // next events, after the program has gone on from the answer.
    if (before && before->isVisible())
        before->activateWindow();
}

} // namespace

ScriptedPrompt::ScriptedPrompt() { Prompt::setInstance(this); }
ScriptedPrompt::~ScriptedPrompt()
{
    // A prompt that ends after the next one was installed leaves that one in place.
    if (InstalledPrompt() == this)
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
    showBox(text, title, step.whileShown);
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
    showBox(prompt, title, {});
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
