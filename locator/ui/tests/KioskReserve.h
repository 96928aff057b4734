// The kiosk's self-reservation as a person makes it, for the tests that book at a kiosk: their
// letter's tab, their name in the list, Reserve, their code on the keypad and OK with the
// Self-Reservation dialog's own choices. Each control is used only where a person can see it.

#pragma once

#include "Database.h"
#include "Progress.h"
#include "ScreenImage.h"
#include "Settings.h"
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
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

// The reservations of the person `last`, `first` in DKR.MDB; -1 where it cannot be read.
inline int BookingsOf(const QString &last, const QString &first)
{
    Result<std::unique_ptr<Database>> db = Database::open(DatabasePath());
    if (!db)
        return -1;
    const Result<DbRows> rows = (*db)->query(
        QStringLiteral("SELECT ID FROM Reservation WHERE LastName = :last AND FirstName = :first"),
        {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}});
    return rows ? int(rows->size()) : -1;
}

// Touches `name` (as the list shows it) under the tab `letter`, as a person does. A failure is
// the test's: the caller returns when QTest::currentTestFailed().
inline void TouchAtKiosk(Locator::frmMain &window, const QString &letter, const QString &name)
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
}

// Touches Reserve for the person touched, and answers the Self-Reservation dialog as they
// would, should it come: `seen`, when given, looks at it, then `code` is keyed and OK touched;
// *answered tells whether it came. Another box that comes in its place is closed.
inline void TouchReserveAtKiosk(Locator::frmMain &window, const QString &code, bool *answered,
                                const std::function<void(Locator::frmSelfRes &)> &seen = {})
{
    auto *bar = window.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(bar);
    QWidget *reserve = bar->widgetForAction(window.findChild<QAction *>(QStringLiteral("Reserve")));
    QVERIFY(reserve);
    QVERIFY_USABLE(reserve);
    *answered = false;
    // The dialog's answer comes while Reserve runs, or never: it is not left for later.
    QObject answering;
    QTimer::singleShot(0, &answering, [&] {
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
        *answered = true;
    });
    QTest::mouseClick(reserve, Qt::LeftButton, {}, reserve->rect().center());
}

// Books for `name` (as the list shows it) under the tab `letter` with `code`; `seen`, when
// given, looks at the dialog before the code is keyed. A failure is the test's: the caller
// returns when QTest::currentTestFailed().
inline void ReserveAtKiosk(Locator::frmMain &window, const QString &letter, const QString &name, const QString &code,
                           const std::function<void(Locator::frmSelfRes &)> &seen = {})
{
    TouchAtKiosk(window, letter, name);
    if (QTest::currentTestFailed())
        return;
    bool answered = false;
    TouchReserveAtKiosk(window, code, &answered, seen);
    if (QTest::currentTestFailed())
        return;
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

// What the kiosk shows when `name` (under the tab `letter`) touches their name and Reserve: the
// first text of its progress window (a refusal's timed message) into *said, and into *fault why
// it was not seen painted on the screen (empty when it was). Should the Self-Reservation dialog
// come, the person answers it with `code`. The progress window is installed for the while. A
// failure is the test's: the caller returns when QTest::currentTestFailed().
inline void ShownAtReserve(Locator::frmMain &window, WatchedClock &clock, const QString &letter, const QString &name,
                           const QString &code, QString *said, QString *fault)
{
    TouchAtKiosk(window, letter, name);
    if (QTest::currentTestFailed())
        return;
    SetProgressDisplay(ProgressWindow());
    const auto noDisplay = qScopeGuard([&clock] {
        clock.setWatch({});
        SetProgressDisplay(nullptr);
    });
    WatchShownMessage(clock, said, fault);
    bool answered = false;
    TouchReserveAtKiosk(window, code, &answered);
}
