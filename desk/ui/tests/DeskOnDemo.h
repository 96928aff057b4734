#pragma once

// dkmain as main() starts it on the demo, and its record windows opened as a user opens
// them: the steps the journeys over dkmain's windows share.

#include "DemoSite.h"
#include "ExInits.h"
#include "DeskStart.h"
#include "DeskWindows.h"
#include "ScriptedPrompt.h"
#include "TestFixture.h"
#include "WindowCheck.h"
#include "frmMain.h"
#include "frmSelect.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTest>

namespace DeskOnDemo {

// Closes every window of the program and its databases, so the next test starts it afresh.
// Closing one window may take others with it.
inline void closeEverything()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget> &w : std::as_const(windows))
        if (w)
            w->close();
    CloseAllDatabases();
}

// dkmain started as main() starts it on `demo`, the demo script's site, with `prompt`
// answering; the shown main window, or nullptr (the failure recorded) when it did not start.
inline Desk::frmMain *startOn(DemoSite &demo, ScriptedPrompt &prompt)
{
    if (!demo.isValid()) {
        QTest::qFail(qPrintable(demo.error()), __FILE__, __LINE__);
        return nullptr;
    }
    demo.use();
    TestFixture::forgetProgramQuit();
    Desk::frmMain *main = Desk::StartDesk();
    // Active before any other window opens: an activation arriving late would read a
    // record window's pages again under the test.
    if (!main || !QTest::qWaitForWindowExposed(main) || !QTest::qWaitForWindowActive(main)) {
        QTest::qFail(qPrintable(QStringLiteral("dkmain did not start: ") + prompt.problems().join(QLatin1Char('\n'))),
                     __FILE__, __LINE__);
        return nullptr;
    }
    return main;
}

// Opens the record `text` of main-list tab `tab` as the user does: selected in the list,
// then Edit > Open. The record's window, shown and active.
inline frmSelect *openFromList(Desk::frmMain *main, int tab, const QString &text)
{
    main->selectTab(tab);
    auto *list = main->findChild<QListWidget *>(QStringLiteral("ListView1"));
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.size() != 1)
        return nullptr;
    list->setCurrentItem(found.first());
    auto *open = main->findChild<QAction *>(QStringLiteral("mnuEditOpen"));
    if (!open || !open->isEnabled())
        return nullptr;
    open->trigger();
    const QList<frmSelect *> forms = main->windows()->selectForms();
    if (forms.size() != 1 || !QTest::qWaitForWindowExposed(forms.first()))
        return nullptr;
    QApplication::setActiveWindow(forms.first());
    // Activated, the window has read its record: nothing reads it again under the test.
    if (!QTest::qWaitForWindowActive(forms.first()))
        return nullptr;
    QCoreApplication::processEvents();
    return forms.first();
}

// Clicks the record page tab whose text is `caption` (the running test fails when it cannot).
inline void turnToPage(frmSelect *form, const QString &caption)
{
    auto *tabs = form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    int tab = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == caption)
            tab = i;
    QVERIFY2(tab >= 0, qPrintable(caption));
    QVERIFY_USABLE(tabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    QCOMPARE(tabs->currentIndex(), tab);
}

} // namespace DeskOnDemo
