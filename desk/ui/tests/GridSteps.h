#pragma once

// A user's steps in a grid of dkmain's windows: opening a cell's editor as a user does,
// typing a value the grid refuses, and what a second desk reads of the database meanwhile.

#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "ScriptedPrompt.h"
#include "WindowCheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace GridSteps {

// The cell editor a user sees in `view` (one closed a moment ago may not be deleted yet).
// Guarded: a box the grid did not mean to show may take the editor away while a test holds
// it, and the test then fails its row rather than using a deleted editor.
inline QPointer<QLineEdit> shownEditor(QTableView *view)
{
    for (QLineEdit *edit : view->findChildren<QLineEdit *>(QStringLiteral("cellEdit")))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// Opens the editor of `cell` as a user does: a click, then a double click. The editor, or
// nullptr when none came.
inline QPointer<QLineEdit> openCellEditor(QTableView *view, const QModelIndex &cell)
{
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QPointer<QLineEdit> edit;
    return QTest::qWaitFor([&] { return (edit = shownEditor(view)) != nullptr; }) ? edit : QPointer<QLineEdit>();
}

// Types `text` into `edit` key by key as a user does; false when the editor went meanwhile.
inline bool typeKeys(const QPointer<QLineEdit> &edit, const QString &text)
{
    for (const QChar c : text) {
        if (!edit)
            return false;
        QTest::keyClicks(edit.data(), QString(c));
    }
    return !edit.isNull();
}

// Types `typed` into the cell of `row` and `field` as a user does (a click, a double click
// that opens the editor, the text over what it shows) and presses Return; the refusal's box
// is answered with OK. The user is then back in that cell with the typed text.
inline void typeRefused(DataGrid *grid, int row, const QString &field, const QString &typed, ScriptedPrompt &prompt,
                        const QString &message)
{
    QTableView *view = grid->view();
    const QModelIndex cell = grid->model()->index(row, grid->model()->columnIndex(field));
    QVERIFY(cell.isValid());
    view->scrollTo(cell);
    QVERIFY_USABLE(view->viewport());
    QPointer<QLineEdit> edit = openCellEditor(view, cell);
    QVERIFY(edit);
    edit->selectAll();
    QVERIFY(typeKeys(edit, typed));
    prompt.expectMessage(Prompt::AnswerOk, message);
    QTest::keyClick(edit.data(), Qt::Key_Return);
    QTRY_VERIFY(prompt.allAnswered());
    QCOMPARE(prompt.records().last().text, message);
    QCOMPARE(prompt.records().last().icon, Prompt::Exclamation);

    // Back in the same cell, with what was typed, for a correction.
    QTRY_VERIFY((edit = shownEditor(view)) && edit->hasFocus());
    QVERIFY(edit);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(view->currentIndex().row(), row);
    QCOMPARE(view->currentIndex().column(), cell.column());
}

// Types `text` into the cell of `row` and `field` and presses Return; true when the grid took it.
inline bool typeInto(DataGrid *grid, int row, const QString &field, const QString &text)
{
    const QPointer<QLineEdit> edit = openCellEditor(grid->view(), grid->model()->index(row, grid->model()->columnIndex(field)));
    if (!edit)
        return false;
    edit->selectAll();
    if (!typeKeys(edit, text))
        return false;
    QTest::keyClick(edit.data(), Qt::Key_Return);
    return QTest::qWaitFor([&] { return !shownEditor(grid->view()); })
           && grid->model()->value(row, field).toString() == text;
}

// Chooses the first entry of the drop-down list of the cell of `row` and `field` as a user
// does (the cell opened, Down, Return); the entry chosen, empty when no list came.
inline QString chooseListed(DataGrid *grid, int row, const QString &field)
{
    QTableView *view = grid->view();
    const QPoint at = view->visualRect(grid->model()->index(row, grid->model()->columnIndex(field))).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QComboBox *list = nullptr;
    if (!QTest::qWaitFor([&] {
            return (list = view->findChild<QComboBox *>(QStringLiteral("cellDropDown"))) && list->isVisible();
        }))
        return QString();
    QTest::keyClick(list, Qt::Key_Down);
    const QString chosen = list->currentText();
    QTest::keyClick(list, Qt::Key_Return);
    return chosen;
}

// The first value `sql` reads, as `db` reads it; "(no row)" when it reads none.
inline QString storedText(Database &db, const QString &sql)
{
    const Result<DbRows> rows = db.query(sql);
    return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QStringLiteral("(no row)");
}

} // namespace GridSteps
