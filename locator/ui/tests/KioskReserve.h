// The kiosk's self-reservation as a person makes it, for the tests that book at a kiosk: their
// letter's tab, their name in the list, Reserve, their code on the keypad and OK with the
// Self-Reservation dialog's own choices. Each control is used only where a person can see it.

#pragma once

#include "ScreenImage.h"
#include "WatchedClock.h"
#include "WindowCheck.h"
#include "frmMain.h"
#include "frmProgress.h"
#include "frmSelfRes.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

// Books for `name` (as the list shows it) under the tab `letter` with `code`; `seen`, when
// given, looks at the dialog before the code is keyed. A failure is the test's: the caller
// returns when QTest::currentTestFailed().
inline void ReserveAtKiosk(Locator::frmMain &window, const QString &letter, const QString &name, const QString &code,
                           const std::function<void(Locator::frmSelfRes &)> &seen = {})
{
    auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    QVERIFY(tabs);
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == letter)
            index = i;
    QVERIFY(index >= 0);
    QVERIFY_USABLE(tabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
    QVERIFY(list);
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QVERIFY_USABLE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());

    auto *bar = window.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(bar);
    QWidget *reserve = bar->widgetForAction(window.findChild<QAction *>(QStringLiteral("Reserve")));
    QVERIFY(reserve);
    QVERIFY_USABLE(reserve);
    bool answered = false;
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = qobject_cast<Locator::frmSelfRes *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        if (seen)
            seen(*dialog);
        for (const QChar digit : code) {
            auto *key = dialog->findChild<QPushButton *>(QStringLiteral("cmdKeypad") + digit);
            QVERIFY_USABLE(key);
            QTest::mouseClick(key, Qt::LeftButton);
        }
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("Command2"));
        QVERIFY_USABLE(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(reserve, Qt::LeftButton, {}, reserve->rect().center());
    QVERIFY2(answered, "no Self-Reservation dialog");
}

// Watches, at each pause of `clock` (a timed message waits on it), for the first text the
// progress window shows: into *said, and into *fault why it was not seen painted on the screen
// (empty when it was). The caller installs the progress window and ends the watch.
inline void WatchShownMessage(WatchedClock &clock, QString *said, QString *fault)
{
    *fault = QStringLiteral("nothing was shown");
    clock.setWatch([said, fault] {
        auto *text = ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1"));
        if (!ProgressWindow()->isVisible() || !text || !said->isEmpty())
            return;
        *said = text->text();
        // The program's own pause lets the window system paint; this clock's does not.
        QVERIFY(QTest::qWaitForWindowExposed(ProgressWindow()));
        const QDeadlineTimer painted(5000);
        while (!(*fault = ShownTextFault(text)).isEmpty() && !painted.hasExpired())
            QTest::qWait(20);
    });
}
