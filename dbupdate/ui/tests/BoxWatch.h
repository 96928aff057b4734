#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// The boxes a program shows in Qt's own windows while it starts (a program that asks its
// questions there, not through the test's prompt), each closed and its text kept.
class BoxWatch
{
public:
    BoxWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->reject();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};
