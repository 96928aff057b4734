#pragma once

// A user's steps in dkmain and the kiosk run as processes of their own on the demo, as
// main() starts them: controls clicked only where a user sees them, a booking made up to its
// OK, the kiosk's Reserve answered with a code on the keypad.

#include "../DeskOnDemo.h"
#include "LocatorStart.h"
#include "frmReservation.h"
#include "frmSelect.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace ProgramSteps {

// A click on a control, as the user's.
inline bool click(QWidget *control)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return false;
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    return true;
}

inline QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// The tool bar button of action `name` of `window`.
inline QWidget *toolButton(QWidget *window, const QString &name)
{
    auto *action = window->findChild<QAction *>(name);
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (QWidget *button = action ? bar->widgetForAction(action) : nullptr)
            return button;
    return nullptr;
}

// Makes `window` the active window, as a click on it would, also where no window manager
// runs; false when it did not become active.
inline bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The record `text` of main-list tab `tab` opened as the user opens it (selected in the list,
// then Edit > Open): its window, shown and active; nullptr when it did not open.
inline frmSelect *openRecord(Desk::frmMain *main, int tab, const QString &text)
{
    main->selectTab(tab);
    auto *list = main->findChild<QListWidget *>(QStringLiteral("ListView1"));
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    auto *open = main->findChild<QAction *>(QStringLiteral("mnuEditOpen"));
    if (found.size() != 1 || !open)
        return nullptr;
    list->setCurrentItem(found.first());
    open->trigger();
    for (frmSelect *form : main->windows()->selectForms()) {
        if (form->isVisible() && !form->isFree())
            return QTest::qWaitForWindowExposed(form) && activate(form) ? form : nullptr;
    }
    return nullptr;
}

// F2 in the record window of `person` (main-list tab `tab`): the new reservation's dialog,
// shown; nullptr when it did not show.
inline Desk::frmReservation *newReservation(Desk::frmMain *main, int tab, const QString &person)
{
    frmSelect *record = openRecord(main, tab, person);
    if (!record)
        return nullptr;
    QTest::keyClick(record->findChild<QTreeWidget *>(QStringLiteral("ListView1")), Qt::Key_F2);
    auto *dialog = record->findChild<Desk::frmReservation *>();
    return dialog && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
}

// Pick Room, Show and the first room listed: the room's name, empty when none was listed.
inline QString pickFirstRoom(Desk::frmReservation *dialog)
{
    auto *pages = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(2).center());
    if (!click(dialog->findChild<QPushButton *>(QStringLiteral("cmdShow"))))
        return QString();
    auto *rooms = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
    if (!rooms || rooms->count() == 0)
        return QString();
    QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, rooms->visualItemRect(rooms->item(0)).center());
    return rooms->item(0)->text();
}

// The kiosk as the README starts it (wherabout K), Grace Adams picked, Reserve with her code,
// the way `option` and OK; the kiosk's window. Reserve's command runs on from the click: it
// returns once that command has ended.
inline QWidget *kioskReserving(const QString &option)
{
    if (!Locator::StartLocator({QStringLiteral("wherabout"), QStringLiteral("K")}))
        return nullptr;
    QWidget *window = shownWindow(QStringLiteral("frmMain"));
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String("A"))
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    auto *list = window->findChild<QListWidget *>(QStringLiteral("ListView1"));
    const QList<QListWidgetItem *> found = list->findItems(QStringLiteral("Adams, Grace"), Qt::MatchExactly);
    if (found.size() != 1)
        return nullptr;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    // The keypad dialog is modal: it is answered from its own loop.
    QTimer::singleShot(0, window, [option] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (const QChar digit : QStringLiteral("1001"))
            click(dialog->findChild<QPushButton *>(QStringLiteral("cmdKeypad") + digit));
        click(dialog->findChild<QRadioButton *>(option));
        if (auto *end = dialog->findChild<QDateEdit *>(QStringLiteral("dtcEnd")))
            end->setDate(end->date().addDays(1));
        click(dialog->findChild<QPushButton *>(QStringLiteral("Command2")));
    });
    click(toolButton(window, QStringLiteral("Reserve")));
    return window;
}

} // namespace ProgramSteps
