#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Answers modal dialogs that a command opens with exec(): each step waits until the dialog
// of its object name is the active modal window, then acts on it (fills boxes, clicks a
// button). Steps run in order; a dialog that never comes leaves the script unfinished.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QDialog *)>;

    ModalScript()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    }

    void when(const QString &objectName, Step step)
    {
        m_steps.append({objectName, std::move(step)});
        m_timer.start();
    }
    bool done() const { return m_steps.isEmpty(); }
    QString waitingFor() const { return m_steps.isEmpty() ? QString() : m_steps.first().first; }

private:
    void poll()
    {
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->objectName() != m_steps.first().first)
            return;
        // Acted on from an event of its own: a step that opens the next modal dialog must not
        // hold up the poll, which is not re-entered while it runs.
        const Step step = m_steps.takeFirst().second;
        QTimer::singleShot(0, dialog, [dialog, step] { step(dialog); });
    }

    QTimer m_timer;
    QList<std::pair<QString, Step>> m_steps;
};
