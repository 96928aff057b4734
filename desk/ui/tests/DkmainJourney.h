#pragma once

// The steps dkmain's journeys share: dkmain started on a demo of its own with a record window
// opened, controls found on a record's pages, keys typed as a user types them, and what the
// database holds.

#include "DataGrid.h"
#include "Database.h"
#include "DeskOnDemo.h"
#include "QtPrompt.h"
#include "frmReservation.h"
#include "frmSelect.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

namespace DkmainJourney {

using DeskOnDemo::openFromList;
using DeskOnDemo::startOn;
using DeskOnDemo::turnToPage;

// The program's own message boxes, each text written down as it is shown.
// Installed for its lifetime, `after` answering again once it goes.
class ShownBoxes : public QtPrompt
{
public:
    explicit ShownBoxes(Prompt &after) : m_after(after) { Prompt::setInstance(this); }
    ~ShownBoxes() override { Prompt::setInstance(&m_after); }

    QStringList texts;
    QStringList overADialog; // the texts shown while a reservation dialog was in sight

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override
    {
        note(text);
        return QtPrompt::message(text, buttons, icon, title);
    }
    Answer messageWithDefault(const QString &text, Buttons buttons, Icon icon, const QString &title,
                              Answer defaultAnswer) override
    {
        note(text);
        return QtPrompt::messageWithDefault(text, buttons, icon, title, defaultAnswer);
    }

private:
    Prompt &m_after;

    void note(const QString &text)
    {
        texts << text;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Desk::frmReservation *>(w) && w->isVisible())
                overADialog << text;
    }
};

// dkmain started on a demo of its own, the record `record` of main-list tab `tab` opened
// from the list.
struct RecordOnDemo
{
    DemoSite demo;
    ScriptedPrompt prompt;
    Desk::frmMain *main = nullptr;
    QPointer<frmSelect> form;

    bool open(int tab, const QString &record)
    {
        main = startOn(demo, prompt);
        form = main ? openFromList(main, tab, record) : nullptr;
        return form;
    }
};

// The control a "page:objectName" address names, its page of `form` turned to first.
template<typename T>
T *onPage(frmSelect *form, const QString &address)
{
    turnToPage(form, address.section(QLatin1Char(':'), 0, 0));
    return form->findChild<T *>(address.section(QLatin1Char(':'), 1));
}

// Clicks the tool bar button of action `name` of `window`, checked usable first.
inline void clickAction(QWidget *window, const QString &name)
{
    auto *action = window->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QWidget *button = nullptr;
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (!button)
            button = bar->widgetForAction(action);
    QVERIFY2(button, qPrintable(name));
    QVERIFY_USABLE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The first row of the activity list of `form` whose icon is one of `icons`; null when none.
inline QTreeWidgetItem *activityRow(frmSelect *form, const QList<int> &icons)
{
    auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    const QList<ActivityRow> shown = form->shownRows();
    for (int i = 0; i < shown.size(); ++i)
        if (icons.contains(shown.at(i).icon))
            return rows->topLevelItem(i);
    return nullptr;
}

// Scrolls to the first activity row of `form` whose icon is one of `icons` and clicks it;
// the row, null when there is none.
inline QTreeWidgetItem *clickActivityRow(frmSelect *form, const QList<int> &icons)
{
    auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QTreeWidgetItem *row = activityRow(form, icons);
    if (row) {
        rows->scrollToItem(row);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row).center());
    }
    return row;
}

// Types `keys` one by one into whatever has the focus as each comes, a message box the
// keys bring up included, and returns when all were typed.
// `before` runs first, from the same loop (a click that brings up a message box).
inline void typeIntoWhatHasTheFocus(const QList<QKeyCombination> &keys, const std::function<void()> &before = {})
{
    // Each key is sent from an event of its own, the next one queued first: a key that
    // brings up a message box waits in the box's loop for the keys that follow. The timers
    // belong to `pending`, so none outlives this function's state: one still queued when the
    // typing ends, or when the wait gives up, goes with it.
    QObject pending;
    int next = 0;
    bool started = false;
    std::function<void()> typeNext = [&] {
        if (next >= keys.size()) {
            // A box still open when the note is done is left with Esc, as the user would.
            if (QWidget *box = QApplication::activeModalWidget()) {
                QTimer::singleShot(5, &pending, typeNext);
                QTest::keyClick(box, Qt::Key_Escape);
            }
            return;
        }
        const QKeyCombination key = keys.at(next++);
        QTimer::singleShot(5, &pending, typeNext);
        QWidget *to = QApplication::activePopupWidget();
        if (!to)
            to = QApplication::focusWidget();
        if (!to)
            to = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        if (to)
            QTest::keyClick(to, key.key(), key.keyboardModifiers());
    };
    QTimer::singleShot(0, &pending, [&] {
        started = true;
        QTimer::singleShot(5, &pending, typeNext);
        if (before)
            before();
    });
    QTRY_VERIFY_WITH_TIMEOUT(started && next >= keys.size() && !QApplication::activeModalWidget(), 10000);
    QCoreApplication::processEvents();
}

// A digest of every row of every table of the main database.
inline QByteArray databaseDigest()
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    const DbRows tables = *dbMain()->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const DbRow &table : tables) {
        const QString name = table.text(QStringLiteral("name"));
        digest.addData(name.toUtf8());
        // The names come from the database's own catalogue, never from typed text.
        const ::Result<DbRows> rows = dbMain()->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        if (!rows)
            continue;
        for (const DbRow &row : *rows)
            for (int c = 0; c < row.record().count(); ++c)
                digest.addData(row.record().value(c).toString().toUtf8() + '\x1f');
    }
    return digest.result();
}
inline int countRows(const QString &table, const QString &last, const QString &first)
{
    // The table is one of three fixed names, never typed text.
    static const QHash<QString, QString> counts = {
        {QStringLiteral("Phones"), QStringLiteral("SELECT COUNT(*) AS N FROM Phones WHERE LastName = :last AND FirstName = :first")},
        {QStringLiteral("ProfileNote"),
         QStringLiteral("SELECT COUNT(*) AS N FROM ProfileNote WHERE LastName = :last AND FirstName = :first")},
        {QStringLiteral("WorkOrder"),
         QStringLiteral("SELECT COUNT(*) AS N FROM WorkOrder WHERE LastName = :last AND FirstName = :first")}};
    const DbRows rows = *dbMain()->query(counts.value(table), {{"last", last}, {"first", first}});
    return int(rows.first().integer("N"));
}
inline QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}
inline QString storedPersonField(const QString &column, const QString &last = QStringLiteral("Baker"),
                                 const QString &first = QStringLiteral("Tom"))
{
    const DbRows rows = *dbMain()->query(QStringLiteral("SELECT * FROM Person WHERE LastName = :last AND FirstName = :first"),
                                         {{"last", last}, {"first", first}});
    return rows.size() == 1 ? rows.first().text(column) : QString();
}

} // namespace DkmainJourney
