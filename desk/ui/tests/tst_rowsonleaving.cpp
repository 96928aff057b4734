#include "AppControl.h"
#include "DataGrid.h"
#include "Database.h"
#include "DeskOnDemo.h"
#include "GridModel.h"
#include "GridSource.h"
#include "GridSteps.h"
#include "ModalScript.h"
#include "NoteWindows.h"
#include "ProgramStart.h"
#include "ReferenceLists.h"
#include "frmConfirmation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include <functional>

using namespace DeskOnDemo;
using namespace GridSteps;

// A row typed in a grid of dkmain's windows when the user leaves the window or closes it, on
// the demo with the windows opened as the program opens them, boxes that take the activation
// as real ones do, and the database read through a second desk's connection: the row is
// stored whole, or it stays on screen with what was typed and the user is told once, never
// written half and never lost; what the database refuses is told in the user's words.
class tst_RowsOnLeaving : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};
    std::unique_ptr<Database> m_otherDesk;

    // dkmain started on `demo`, and a second desk's connection to the demo's database.
    Desk::frmMain *start(DemoSite &demo, ScriptedPrompt &prompt)
    {
        Desk::frmMain *main = startOn(demo, prompt);
        if (!main)
            return nullptr;
        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        if (!opened)
            return nullptr;
        m_otherDesk = opened.take();
        return main;
    }
    QString stored(const QString &sql) { return storedText(*m_otherDesk, sql); }

    // Leaves the row or `window` the way a user does: "Close" its Close button (the record
    // window's Close command), "frame" the close of its frame (Alt+F4, the window manager's
    // close), "away" another window taking the activation, "row" a click on the grid's first row.
    static void leave(QWidget *window, const QString &way, QWidget *other, DataGrid *grid = nullptr)
    {
        if (way == QLatin1String("row")) {
            QTableView *view = grid->view();
            const QModelIndex first = view->model()->index(0, 2);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        } else if (way == QLatin1String("Close")) {
            if (auto *command = window->findChild<QAction *>(QStringLiteral("mnuEdit_1"))) {
                command->trigger();
                return;
            }
            for (const char *name : {"cmdClose", "Command2"})
                if (auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name)))
                    QTest::mouseClick(button, Qt::LeftButton);
        } else if (way == QLatin1String("frame")) {
            window->close();
        } else {
            QApplication::setActiveWindow(other);
        }
    }
    // Back in `window` after leaving it for another one, once a box met on leaving has
    // given the activation back to that one.
    static void comeBack(QWidget *window, const QString &way)
    {
        if (way == QLatin1String("away") && window->isVisible()) {
            QTest::qWait(50);
            QApplication::setActiveWindow(window);
            (void)QTest::qWaitForWindowActive(window);
            QCoreApplication::processEvents();
        }
    }

    // Opens a confirmation over Adams, Grace's record window, on its Notes page, for the
    // first reservation without notes; its notes grid, or nullptr.
    DataGrid *openConfirmation(Desk::frmMain *main, QPointer<frmSelect> *form,
                               QPointer<Desk::frmConfirmation> *confirmation, int *id)
    {
        *form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
        if (!*form)
            return nullptr;
        *id = stored(QStringLiteral("SELECT ID FROM Reservation WHERE ID NOT IN (SELECT Reservation FROM \"Note\") "
                                    "ORDER BY ID"))
                  .toInt();
        *confirmation = Desk::frmConfirmation::showFor(*form, ReferenceLists::instance(), *dbMain(), *id);
        if (!QTest::qWaitForWindowExposed(*confirmation))
            return nullptr;
        QApplication::setActiveWindow(*confirmation);
        if (!QTest::qWaitForWindowActive(*confirmation))
            return nullptr;
        auto *tabs = (*confirmation)->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        auto *grid = (*confirmation)->findChild<DataGrid *>(QStringLiteral("Table1"));
        return grid && grid->isVisible() ? grid : nullptr;
    }

    // Opens the notes window `window` as the program does (the standard notes and the note
    // categories from the Administration menu, the notes of the demo's first reservation that
    // has notes as its record window's Notes command does) and runs `step` on it and its grid
    // while it is shown; a modal window still shown after the step is cancelled. False when
    // the window did not come.
    bool inNotesWindow(Desk::frmMain *main, const QString &window, const std::function<void(QWidget *, DataGrid *)> &step)
    {
        const QString grid = window == QLatin1String("frmNotes") ? QStringLiteral("TDBGrid1") : QStringLiteral("Table1");
        if (window == QLatin1String("frmNoteCategory")) {
            main->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
            QWidget *categories = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == window && w->isVisible())
                    categories = w;
            if (!categories)
                return false;
            QApplication::setActiveWindow(categories);
            if (!QTest::qWaitForWindowActive(categories))
                return false;
            step(categories, categories->findChild<DataGrid *>(grid));
            return true;
        }
        ModalScript script;
        script.when(window, [&](QDialog *dialog) {
            auto *rows = dialog->findChild<DataGrid *>(grid);
            step(dialog, rows);
            // A row a failed step left waiting would keep the window open, and the test with it.
            if (dialog->isVisible() && rows)
                rows->giveUpPending();
            if (dialog->isVisible())
                dialog->reject();
        });
        if (window == QLatin1String("frmStandardNotes")) {
            main->findChild<QAction *>(QStringLiteral("mnuAdminStdNotes"))->trigger();
        } else {
            const int reservation = stored(QStringLiteral("SELECT Reservation FROM \"Note\" ORDER BY Reservation")).toInt();
            Notes::NoteWindows::showNotes(reservation);
        }
        return script.done();
    }

private slots:
    void initTestCase() { StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR")); }
    void cleanup()
    {
        m_otherDesk.reset();
        closeEverything();
    }

    // A new row "Probe lunch" with "abc" in its Cost: on the way out the refusal is told
    // again, the window stays open and nothing of the row is stored. Put right, the row is
    // stored whole as the user leaves the same way; given up with Escape, nothing is.
    void aRowWithARefusedCellIsNotWrittenOnTheWayOut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("mend"); // the amount put right; empty: the row given up

        QTest::newRow("reservation notes, Close") << "frmNotes"
                                                  << "Close"
                                                  << "12.5";
        QTest::newRow("reservation notes, frame") << "frmNotes"
                                                  << "frame"
                                                  << "";
        QTest::newRow("reservation notes, another window") << "frmNotes"
                                                           << "away"
                                                           << "12.5";
        QTest::newRow("reservation notes, another row") << "frmNotes"
                                                        << "row"
                                                        << "12.5";
        QTest::newRow("standard notes, Close") << "frmStandardNotes"
                                               << "Close"
                                               << "";
        QTest::newRow("standard notes, frame") << "frmStandardNotes"
                                               << "frame"
                                               << "12.5";
        QTest::newRow("profile note, Close") << "frmSelect"
                                             << "Close"
                                             << "12.5";
        QTest::newRow("profile note, frame") << "frmSelect"
                                             << "frame"
                                             << "12.5";
        QTest::newRow("profile note, another row") << "frmSelect"
                                                   << "row"
                                                   << "12.5";
        QTest::newRow("profile note, the main window") << "frmSelect"
                                                       << "away"
                                                       << "12.5";
    }
    void aRowWithARefusedCellIsNotWrittenOnTheWayOut()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(QString, mend);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        const QString field = window == QLatin1String("frmSelect") ? QStringLiteral("Note") : QStringLiteral("Name");
        const QString table = window == QLatin1String("frmNotes")           ? QStringLiteral("\"Note\"")
                              : window == QLatin1String("frmStandardNotes") ? QStringLiteral("StandardNotes")
                                                                            : QStringLiteral("ProfileNote");
        const QString row = QStringLiteral("SELECT \"%1\" || '/' || ifnull(Cost, '-') FROM %2 WHERE \"%1\" = 'Probe lunch'")
                                .arg(field, table);
        const QString expected = mend.isEmpty() ? QStringLiteral("(no row)") : QStringLiteral("Probe lunch/125000");

        // Typed, refused, then the way out; answers whether the window kept the row unwritten.
        const auto typeAndLeave = [&](QWidget *shown, DataGrid *grid) {
            const int line = grid->model()->newRowLine();
            if (!typeInto(grid, line, field, QStringLiteral("Probe lunch")))
                return false;
            typeRefused(grid, line, QStringLiteral("Cost"), QStringLiteral("abc"), prompt,
                        QStringLiteral("Enter an amount."));
            if (QTest::currentTestFailed())
                return false;
            prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Enter an amount."));
            leave(shown, way, main, grid);
            // Read by the other desk at once: a row written without its refused cell is the fault.
            if (const QString now = stored(row); now != QStringLiteral("(no row)")) {
                QTest::qFail(qPrintable(QStringLiteral("The row was written with its refused cell on leaving: ") + now),
                             __FILE__, __LINE__);
                return false;
            }
            if (!QTest::qWaitFor([&] { return prompt.allAnswered(); }))
                return false;
            comeBack(shown, way);
            QLineEdit *edit = nullptr;
            const bool kept = shown->isVisible() && stored(row) == QStringLiteral("(no row)")
                              && grid->model()->pendingRow() == line
                              && QTest::qWaitFor([&] { return (edit = shownEditor(grid->view())) != nullptr; })
                              && edit->text() == QStringLiteral("abc");
            if (!kept)
                return false;
            // Put right, or given up: Escape leaves the cell, a second one the row.
            if (mend.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_Escape);
                QTest::keyClick(grid->view(), Qt::Key_Escape);
            } else {
                edit->selectAll();
                QTest::keyClicks(edit, mend);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            leave(shown, way, main, grid);
            return true;
        };

        bool kept = false;
        if (window == QLatin1String("frmSelect")) {
            const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            turnToPage(form, QStringLiteral("Notes"));
            if (QTest::currentTestFailed())
                return;
            auto *grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
            QVERIFY_USABLE(grid);
            kept = typeAndLeave(form, grid);
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE(stored(row), expected);
            if (way != QLatin1String("away") && way != QLatin1String("row"))
                QTRY_VERIFY(!form || !form->isVisible());
        } else {
            QVERIFY(inNotesWindow(main, window, [&](QWidget *shown, DataGrid *grid) {
                kept = grid && typeAndLeave(shown, grid);
                comeBack(shown, way);
                if (kept && shown->isVisible() && way != QLatin1String("away") && way != QLatin1String("row"))
                    QTest::qFail("The window did not close once the row was put right", __FILE__, __LINE__);
            }));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(stored(row), expected);
        }
        QVERIFY(kept);
        QCOMPARE(prompt.texts().filter(QStringLiteral("Enter an amount.")).size(), 2);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // A row typed and left pending is written when the window is left for another one, or
    // closed by its frame; one that cannot be written is told once and stays, the window open.
    void leavingTheWindowWritesTheRow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("whole"); // the row can be written

        QTest::newRow("reservation notes, another window") << "frmNotes"
                                                           << "away" << true;
        QTest::newRow("standard notes, another window") << "frmStandardNotes"
                                                        << "away" << true;
        QTest::newRow("note categories, the main window") << "frmNoteCategory"
                                                          << "away" << true;
        QTest::newRow("confirmation, another window") << "frmConfirmation"
                                                      << "away" << true;
        QTest::newRow("confirmation, its frame") << "frmConfirmation"
                                                 << "frame" << true;
        QTest::newRow("confirmation, no category, another window") << "frmConfirmation"
                                                                   << "away" << false;
        QTest::newRow("confirmation, no category, its frame") << "frmConfirmation"
                                                              << "frame" << false;
    }
    void leavingTheWindowWritesTheRow()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(bool, whole);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        const QString table = window == QLatin1String("frmStandardNotes")  ? QStringLiteral("StandardNotes")
                              : window == QLatin1String("frmNoteCategory") ? QStringLiteral("NoteCategory")
                                                                           : QStringLiteral("\"Note\"");
        const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE Name = 'Probe lunch'").arg(table);
        QCOMPARE(stored(count), QStringLiteral("0"));

        // Typed and left pending in the grid, then the window left; whether the row stayed
        // on screen, unwritten, where it could not be written.
        const auto typeAndLeave = [&](QWidget *shown, DataGrid *grid, QWidget *other) {
            const int line = grid->model()->newRowLine();
            if (!typeInto(grid, line, QStringLiteral("Name"), QStringLiteral("Probe lunch")))
                return false;
            if (window == QLatin1String("frmConfirmation") && whole
                && chooseListed(grid, line, QStringLiteral("NoteCategory")).isEmpty())
                return false;
            if (grid->model()->pendingRow() != line || stored(count) != QStringLiteral("0"))
                return false;
            if (!whole)
                prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Notes must be given a category from the list"));
            leave(shown, way, other);
            if (!QTest::qWaitFor([&] { return prompt.allAnswered(); }))
                return false;
            QCoreApplication::processEvents();
            if (whole)
                return QTest::qWaitFor([&] { return stored(count) == QStringLiteral("1"); });
            return shown->isVisible() && grid->model()->pendingRow() == line
                   && grid->model()->value(line, QStringLiteral("Name")).toString() == QStringLiteral("Probe lunch")
                   && stored(count) == QStringLiteral("0");
        };

        bool written = false;
        if (window == QLatin1String("frmConfirmation")) {
            QPointer<frmSelect> form;
            QPointer<Desk::frmConfirmation> confirmation;
            int id = 0;
            DataGrid *grid = openConfirmation(main, &form, &confirmation, &id);
            QVERIFY(grid);
            written = typeAndLeave(confirmation, grid, form);
            QVERIFY(written);
            if (whole) {
                QCOMPARE(confirmation->isVisible(), way == QLatin1String("away"));
                QCOMPARE(stored(QStringLiteral("SELECT Reservation FROM \"Note\" WHERE Name = 'Probe lunch'")),
                         QString::number(id));
            } else {
                // Given up, the window goes.
                comeBack(confirmation, way);
                QTest::keyClick(grid->view(), Qt::Key_Escape);
                QCOMPARE(grid->model()->pendingRow(), -1);
                confirmation->close();
                QVERIFY(!confirmation->isVisible());
                QCOMPARE(stored(count), QStringLiteral("0"));
            }
        } else {
            QVERIFY(inNotesWindow(main, window, [&](QWidget *shown, DataGrid *grid) {
                written = grid && typeAndLeave(shown, grid, main) && shown->isVisible();
            }));
        }
        QVERIFY(written);
        QCOMPARE(stored(count), whole ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(prompt.records().size(), whole ? 0 : 1);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // A row the database refuses, told in the user's words (no statement) and once; the row
    // stays with what was typed, also through the button that reads the rows again, and is
    // stored once put right or once the database takes it again.
    void aRowTheDatabaseRefusesIsToldInWords_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button"); // the button that leaves the row the first time
        QTest::addColumn<QString>("message");

        QTest::newRow("standard note, a name taken") << "frmStandardNotes"
                                                     << "lunch"
                                                     << "Command1"
                                                     << "A standard note named \"Lunch\" already exists.";
        QTest::newRow("note category, a name taken") << "frmNoteCategory"
                                                     << "catering"
                                                     << "cmdClose"
                                                     << "A note category named \"Catering\" already exists.";
        QTest::newRow("reservation note, the database locked")
            << "frmNotes"
            << "Probe lunch"
            << "Command1"
            << "The database is in use by another program. Try again in a moment.";
        QTest::newRow("standard note, the database locked")
            << "frmStandardNotes"
            << "Probe lunch"
            << "cmdClose"
            << "The database is in use by another program. Try again in a moment.";
    }
    void aRowTheDatabaseRefusesIsToldInWords()
    {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, message);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        const bool locked = message.contains(QLatin1String("in use"));
        const QString table = window == QLatin1String("frmStandardNotes")  ? QStringLiteral("StandardNotes")
                              : window == QLatin1String("frmNoteCategory") ? QStringLiteral("NoteCategory")
                                                                           : QStringLiteral("\"Note\"");
        const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE Name = 'Probe lunch'").arg(table);
        const QString before = stored(QStringLiteral("SELECT count(*) FROM %1").arg(table));

        // Typed, refused as the user leaves the row by `button`, then put right (another name,
        // or the other desk's lock gone) and left by Close.
        const auto refusedThenStored = [&](QWidget *shown, DataGrid *grid) {
            const int line = grid->model()->newRowLine();
            if (!typeInto(grid, line, QStringLiteral("Name"), typed))
                return false;
            if (locked) {
                dbMain()->setBusyTimeout(100);
                if (!m_otherDesk->execute(QStringLiteral("BEGIN IMMEDIATE")))
                    return false;
            }
            prompt.expectMessage(Prompt::AnswerOk, message);
            auto *leaving = shown->findChild<QPushButton *>(button);
            if (!leaving)
                leaving = shown->findChild<QPushButton *>(QStringLiteral("Command2"));
            QTest::mouseClick(leaving, Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return prompt.allAnswered(); }))
                return false;
            QCoreApplication::processEvents();
            const QString told = prompt.records().last().text;
            const bool kept = shown->isVisible() && told == message && grid->model()->pendingRow() == line
                              && grid->model()->value(line, QStringLiteral("Name")).toString() == typed
                              && stored(QStringLiteral("SELECT count(*) FROM %1").arg(table)) == before;
            if (locked)
                (void)m_otherDesk->execute(QStringLiteral("ROLLBACK"));
            else if (!typeInto(grid, line, QStringLiteral("Name"), QStringLiteral("Probe lunch")))
                return false;
            leave(shown, QStringLiteral("Close"), main);
            return kept && QTest::qWaitFor([&] { return !shown->isVisible(); });
        };

        bool kept = false;
        QVERIFY(inNotesWindow(main, window, [&](QWidget *shown, DataGrid *grid) {
            kept = grid && refusedThenStored(shown, grid);
        }));
        QVERIFY(kept);
        QCOMPARE(stored(count), QStringLiteral("1"));
        QCOMPARE(prompt.records().size(), 1);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // dkmain ended by File > Exit or by its main window's close while a window holds a row
    // that cannot be written (told as the user left the window for the main one): the row
    // is told once more, the box saying that it is not stored, and dkmain ends without it.
    // So too when the database closes under the window (File > Close and Reopen Database),
    // and dkmain goes on with the database opened again.
    void endingTellsARowThatCannotBeWrittenOnce_data()
    {
        QTest::addColumn<QString>("window");
        // "Exit" File > Exit, "close" the main window's close, "reopen" File > Close and Reopen
        // Database, "another" the confirmation opened for another reservation
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("message");

        for (const char *way : {"Exit", "close", "reopen"}) {
            QTest::addRow("note categories, a name taken, %s", way)
                << "frmNoteCategory" << way << "A note category named \"Catering\" already exists.";
            QTest::addRow("confirmation, no category, %s", way)
                << "frmConfirmation" << way << "Notes must be given a category from the list";
            // A record window that cannot store its rows keeps the database open instead.
            if (qstrcmp(way, "reopen") != 0)
                QTest::addRow("profile note, a refused cost, %s", way) << "frmSelect" << way << "Enter an amount.";
        }
        QTest::newRow("confirmation, no category, another reservation")
            << "frmConfirmation"
            << "another"
            << "Notes must be given a category from the list";
    }
    void endingTellsARowThatCannotBeWrittenOnce()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(QString, message);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        const QString count = window == QLatin1String("frmNoteCategory")
                                  ? QStringLiteral("SELECT count(*) FROM NoteCategory WHERE Name = 'catering' COLLATE BINARY")
                              : window == QLatin1String("frmConfirmation")
                                  ? QStringLiteral("SELECT count(*) FROM \"Note\" WHERE Name = 'Probe lunch'")
                                  : QStringLiteral("SELECT count(*) FROM ProfileNote WHERE Note = 'Probe lunch'");

        // The row typed in its window as the program opens it.
        QPointer<QWidget> shown;
        DataGrid *grid = nullptr;
        QPointer<frmSelect> form;
        int id = 0;
        if (window == QLatin1String("frmNoteCategory")) {
            QVERIFY(inNotesWindow(main, window, [&](QWidget *categories, DataGrid *table) {
                shown = categories;
                grid = table;
            }));
            QVERIFY(grid);
            QVERIFY(typeInto(grid, grid->model()->newRowLine(), QStringLiteral("Name"), QStringLiteral("catering")));
        } else if (window == QLatin1String("frmConfirmation")) {
            QPointer<Desk::frmConfirmation> confirmation;
            grid = openConfirmation(main, &form, &confirmation, &id);
            QVERIFY(grid);
            shown = confirmation.data();
            QVERIFY(typeInto(grid, grid->model()->newRowLine(), QStringLiteral("Name"), QStringLiteral("Probe lunch")));
        } else {
            form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            turnToPage(form, QStringLiteral("Notes"));
            if (QTest::currentTestFailed())
                return;
            grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
            QVERIFY_USABLE(grid);
            shown = form.data();
            const int line = grid->model()->newRowLine();
            QVERIFY(typeInto(grid, line, QStringLiteral("Note"), QStringLiteral("Probe lunch")));
            typeRefused(grid, line, QStringLiteral("Cost"), QStringLiteral("abc"), prompt, message);
            if (QTest::currentTestFailed())
                return;
        }
        const int line = grid->model()->pendingRow();
        QVERIFY(line >= 0);

        // Left for the main window: told, and kept.
        prompt.expectMessage(Prompt::AnswerOk, message);
        QApplication::setActiveWindow(main);
        QTRY_VERIFY(prompt.allAnswered());
        QCoreApplication::processEvents();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(grid->model()->pendingRow(), line);
        QCOMPARE(stored(count), QStringLiteral("0"));
        const qsizetype before = prompt.records().size();

        // dkmain ended: one box, which says the row is not stored.
        prompt.expectMessage(Prompt::AnswerOk, message);
        const bool reopened = way == QLatin1String("reopen");
        const bool another = way == QLatin1String("another");
        if (way == QLatin1String("Exit")) {
            main->findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger();
        } else if (reopened) {
            main->findChild<QAction *>(QStringLiteral("mnuFileReopen"))->trigger();
        } else if (another) {
            const int next = stored(QStringLiteral("SELECT ID FROM Reservation WHERE ID NOT IN (SELECT Reservation FROM "
                                                   "\"Note\") AND ID <> %1 ORDER BY ID")
                                        .arg(id))
                                 .toInt();
            QCOMPARE(Desk::frmConfirmation::showFor(form, ReferenceLists::instance(), *dbMain(), next), shown.data());
            QCOMPARE(grid->model()->pendingRow(), -1);
        } else {
            main->close();
        }
        QCOMPARE(AppControl::quitRequested(), !reopened && !another);
        QCoreApplication::processEvents();
        const QList<ScriptedPrompt::Record> told = prompt.records().mid(before);
        QStringList texts;
        for (const ScriptedPrompt::Record &record : told)
            texts << record.text;
        QCOMPARE(texts, QStringList{message + QStringLiteral("\n\nThe row is not stored.")});
        QCOMPARE(shown && shown->isVisible(), another);
        QCOMPARE(dbMain() != nullptr, reopened || another);
        QCOMPARE(stored(count), QStringLiteral("0"));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // "abc" in a confirmation's Cost: each OK tells it and keeps the window (never hiding it
    // every other time); leaving the window tells it once; the next reservation's
    // confirmation opens without it, showing that reservation's notes.
    void aRefusalBelongsToItsConfirmation()
    {
        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        QPointer<frmSelect> form;
        QPointer<Desk::frmConfirmation> confirmation;
        int first = 0;
        DataGrid *grid = openConfirmation(main, &form, &confirmation, &first);
        QVERIFY(grid);
        const int line = grid->model()->newRowLine();
        typeRefused(grid, line, QStringLiteral("Cost"), QStringLiteral("abc"), prompt, QStringLiteral("Enter an amount."));
        if (QTest::currentTestFailed())
            return;
        auto *ok = confirmation->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        for (int press = 0; press < 2; ++press) {
            prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Enter an amount."));
            QTest::mouseClick(ok, Qt::LeftButton);
            QTRY_VERIFY(prompt.allAnswered());
            QCoreApplication::processEvents();
            QVERIFY(confirmation->isVisible());
            QTRY_VERIFY(shownEditor(grid->view()));
        }
        // Left for the record window, as for the dialog that makes the next reservation.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Enter an amount."));
        QApplication::setActiveWindow(form);
        QTRY_VERIFY(prompt.allAnswered());
        QCoreApplication::processEvents();
        const qsizetype told = prompt.records().size();

        const int second = stored(QStringLiteral("SELECT ID FROM Reservation WHERE ID NOT IN (SELECT Reservation FROM "
                                                 "\"Note\") AND ID <> %1 ORDER BY ID")
                                      .arg(first))
                               .toInt();
        QCOMPARE(Desk::frmConfirmation::showFor(form, ReferenceLists::instance(), *dbMain(), second), confirmation.data());
        QApplication::setActiveWindow(confirmation);
        QVERIFY(QTest::qWaitForWindowActive(confirmation));
        QTest::qWait(50);
        QCOMPARE(prompt.records().size(), told);
        QCOMPARE(confirmation->findChild<QLabel *>(QStringLiteral("lblID"))->text(), QString::number(second));
        QVERIFY(!shownEditor(grid->view()));
        QCOMPARE(grid->model()->pendingRow(), -1);
        QCOMPARE(grid->model()->storedRowCount(), 0);
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM \"Note\" WHERE Reservation IN (%1, %2)").arg(first).arg(second)),
                 QStringLiteral("0"));
        QVERIFY(confirmation->isVisible());
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // A row that could not be written when its window was left stays through the window's
    // next showing for the same rows: written then when it can be (the other program's lock
    // gone), otherwise shown as typed and written when the window is next left; never told
    // again by the showing. Note Categories from the Administration menu (the buttons of the
    // notes windows open it the same way), and the confirmation shown again for the same
    // reservation, as Change End does.
    void aRowKeptIsKeptWhenItsWindowIsShownAgain_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("writable"); // the row can be written when the window shows again

        QTest::newRow("note categories, the lock gone") << "frmNoteCategory" << true;
        QTest::newRow("note categories, still locked") << "frmNoteCategory" << false;
        QTest::newRow("confirmation, the same reservation") << "frmConfirmation" << false;
    }
    void aRowKeptIsKeptWhenItsWindowIsShownAgain()
    {
        QFETCH(QString, window);
        QFETCH(bool, writable);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        const bool categories = window == QLatin1String("frmNoteCategory");
        const QString table = categories ? QStringLiteral("NoteCategory") : QStringLiteral("\"Note\"");
        const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE Name = 'Probe lunch'").arg(table);
        const QString message = categories ? QStringLiteral("The database is in use by another program. Try again in a moment.")
                                           : QStringLiteral("Notes must be given a category from the list");

        // The window as the program opens it, its grid, and what takes the activation from it.
        QPointer<QWidget> shown;
        QPointer<QWidget> other = main;
        QPointer<frmSelect> form;
        QPointer<Desk::frmConfirmation> confirmation;
        int id = 0;
        DataGrid *grid = nullptr;
        const auto showAgain = [&] {
            if (categories) {
                main->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
            } else {
                QCOMPARE(Desk::frmConfirmation::showFor(form, ReferenceLists::instance(), *dbMain(), id), confirmation.data());
            }
            QVERIFY(shown && shown->isVisible());
            QApplication::setActiveWindow(shown);
            QVERIFY(QTest::qWaitForWindowActive(shown));
        };
        if (categories) {
            main->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == window && w->isVisible())
                    shown = w;
            QVERIFY(shown);
            QApplication::setActiveWindow(shown);
            QVERIFY(QTest::qWaitForWindowActive(shown));
            grid = shown->findChild<DataGrid *>(QStringLiteral("Table1"));
        } else {
            grid = openConfirmation(main, &form, &confirmation, &id);
            shown = confirmation.data();
            other = form.data();
        }
        QVERIFY_USABLE(grid);

        // Typed, then the window left: told once, the row kept.
        const int line = grid->model()->newRowLine();
        QVERIFY(typeInto(grid, line, QStringLiteral("Name"), QStringLiteral("Probe lunch")));
        if (categories) {
            dbMain()->setBusyTimeout(100);
            QVERIFY(m_otherDesk->execute(QStringLiteral("BEGIN IMMEDIATE")));
        }
        prompt.expectMessage(Prompt::AnswerOk, message);
        QApplication::setActiveWindow(other);
        QTRY_VERIFY(prompt.allAnswered());
        QCoreApplication::processEvents();
        QCOMPARE(grid->model()->pendingRow(), line);
        QCOMPARE(stored(count), QStringLiteral("0"));
        if (categories && writable)
            QVERIFY(m_otherDesk->execute(QStringLiteral("ROLLBACK")));

        // Shown again for the same rows: no box, the row written or still there as typed.
        showAgain();
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        QCOMPARE(prompt.records().size(), 1);
        if (writable) {
            QCOMPARE(stored(count), QStringLiteral("1"));
            QCOMPARE(grid->model()->pendingRow(), -1);
        } else {
            QCOMPARE(stored(count), QStringLiteral("0"));
            const int pending = grid->model()->pendingRow();
            QVERIFY(pending >= 0);
            QCOMPARE(grid->model()->editState(), GridModel::EditState::Adding);
            QCOMPARE(grid->model()->value(pending, QStringLiteral("Name")).toString(), QStringLiteral("Probe lunch"));
            QVERIFY(grid->view()->visualRect(grid->model()->index(pending, grid->model()->columnIndex(QStringLiteral("Name")))).intersects(grid->view()->viewport()->rect()));
            // Put right (the lock gone, a category chosen), it is stored as the window is left.
            if (categories)
                QVERIFY(m_otherDesk->execute(QStringLiteral("ROLLBACK")));
            else
                QVERIFY(!chooseListed(grid, pending, QStringLiteral("NoteCategory")).isEmpty());
            QApplication::setActiveWindow(other);
            QTRY_COMPARE(stored(count), QStringLiteral("1"));
        }
        if (!categories)
            QCOMPARE(stored(QStringLiteral("SELECT Reservation FROM \"Note\" WHERE Name = 'Probe lunch'")), QString::number(id));
        QCOMPARE(prompt.records().size(), 1);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // Another desk changes the row the user is typing, in every grid of dkmain that writes
    // rows: when the row is left, nothing is written over the other desk's change, the user is
    // told once, and the box names the cell both changed; the row keeps what the user typed
    // and shows the other desk's value where the user typed nothing. Left again, it is stored.
    void aRivalChangeKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typedOnly"); // a cell only the user changes; empty: none
        QTest::addColumn<QString>("both");      // a cell both change
        QTest::addColumn<QString>("otherOnly"); // a cell only the other desk changes (an amount); empty: none

        QTest::newRow("reservation notes") << "frmNotes"
                                           << "Name"
                                           << "Note"
                                           << "Cost";
        QTest::newRow("confirmation notes") << "frmConfirmation"
                                            << "Name"
                                            << "Note"
                                            << "Cost";
        QTest::newRow("standard notes") << "frmStandardNotes"
                                        << ""
                                        << "Note"
                                        << "Cost";
        QTest::newRow("profile notes") << "TDBGrid1"
                                       << ""
                                       << "Note"
                                       << "Cost";
        QTest::newRow("phone numbers") << "tblPhones"
                                       << "Type"
                                       << "Number"
                                       << "";
    }
    void aRivalChangeKeepsWhatWasTyped()
    {
        QFETCH(QString, window);
        QFETCH(QString, typedOnly);
        QFETCH(QString, both);
        QFETCH(QString, otherOnly);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = start(demo, prompt);
        QVERIFY(main);
        const QString typedText = QStringLiteral("Typed here");
        const QString bothText = QStringLiteral("for 12, decaf");
        const QString theirs = QStringLiteral("Two jugs, cold");

        // Typed into the grid's first row, the other desk's change, the window left and come
        // back to; whether all went as it should (a failed check says what it found).
        const auto typeAndLeave = [&](QWidget *shown, DataGrid *grid, QWidget *other) {
            const GridSource &source = grid->model()->source();
            const QString table = GridSource::quoteIdentifier(source.table());
            const QString key = source.hasKey() ? GridSource::quoteIdentifier(source.keyField()) : QStringLiteral("rowid");
            const QVariant rowKey = grid->model()->rowKey(0);
            const auto cell = [&](const QString &field) {
                const Result<DbRows> rows = m_otherDesk->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                                                                   .arg(GridSource::quoteIdentifier(field), table, key),
                                                               {{QStringLiteral("k"), rowKey}});
                return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QStringLiteral("(no row)");
            };
            if (rowKey.isNull() || (!typedOnly.isEmpty() && !typeInto(grid, 0, typedOnly, typedText))
                || !typeInto(grid, 0, both, bothText)) {
                QTest::qFail("The row could not be typed into", __FILE__, __LINE__);
                return false;
            }
            QString change = QStringLiteral("UPDATE %1 SET %2 = :theirs").arg(table, GridSource::quoteIdentifier(both));
            if (!otherOnly.isEmpty())
                change += QStringLiteral(", %1 = 70000").arg(GridSource::quoteIdentifier(otherOnly));
            if (!m_otherDesk->execute(change + QStringLiteral(" WHERE %1 = :k").arg(key),
                                      {{QStringLiteral("theirs"), theirs}, {QStringLiteral("k"), rowKey}}))
                return false;

            prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user."));
            QApplication::setActiveWindow(other);
            if (!QTest::qWaitFor([&] { return prompt.allAnswered(); }))
                return false;
            QCoreApplication::processEvents();
            if (cell(both) != theirs || (!typedOnly.isEmpty() && cell(typedOnly) == typedText)) {
                QTest::qFail(qPrintable(QStringLiteral("Written over the other desk's change: ") + cell(both)), __FILE__,
                             __LINE__);
                return false;
            }
            const QString told = prompt.records().last().text;
            if (!told.contains(both + QStringLiteral(" was also changed there"))) {
                QTest::qFail(qPrintable(QStringLiteral("The box does not name the cell: ") + told), __FILE__, __LINE__);
                return false;
            }
            const int row = grid->model()->pendingRow();
            const auto shows = [&](const QString &field) { return grid->model()->value(row, field).toString(); };
            if (row < 0 || shows(both) != bothText || (!typedOnly.isEmpty() && shows(typedOnly) != typedText)
                || (!otherOnly.isEmpty() && shows(otherOnly) != QStringLiteral("70000"))) {
                QTest::qFail(qPrintable(QStringLiteral("What was typed is not kept: row %1, %2").arg(row).arg(shows(both))),
                             __FILE__, __LINE__);
                return false;
            }
            // Left again, the row is stored: what was typed, beside the other desk's amount.
            QApplication::setActiveWindow(shown);
            if (!QTest::qWaitForWindowActive(shown))
                return false;
            QApplication::setActiveWindow(other);
            return QTest::qWaitFor([&] {
                return cell(both) == bothText && (typedOnly.isEmpty() || cell(typedOnly) == typedText)
                       && (otherOnly.isEmpty() || cell(otherOnly) == QStringLiteral("70000"));
            });
        };

        bool written = false;
        if (window == QLatin1String("frmNotes") || window == QLatin1String("frmStandardNotes")) {
            QVERIFY(inNotesWindow(main, window, [&](QWidget *shown, DataGrid *grid) {
                written = grid && typeAndLeave(shown, grid, main);
            }));
        } else if (window == QLatin1String("frmConfirmation")) {
            QPointer<frmSelect> form;
            QPointer<Desk::frmConfirmation> confirmation;
            int id = 0;
            DataGrid *grid = openConfirmation(main, &form, &confirmation, &id);
            QVERIFY(grid);
            // A note of the reservation, read as the Notes page comes up again.
            QVERIFY(m_otherDesk->execute(QStringLiteral("INSERT INTO \"Note\" (Reservation, Name, NoteCategory, \"Note\", Cost) "
                                                        "VALUES (:id, 'Coffee', 'Catering', 'For 10', 0)"),
                                         {{QStringLiteral("id"), id}}));
            auto *tabs = confirmation->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QCOMPARE(grid->model()->storedRowCount(), 1);
            written = typeAndLeave(confirmation, grid, form);
        } else {
            const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            turnToPage(form, window == QLatin1String("tblPhones") ? QStringLiteral("Misc") : QStringLiteral("Notes"));
            if (QTest::currentTestFailed())
                return;
            auto *grid = form->findChild<DataGrid *>(window);
            QVERIFY_USABLE(grid);
            written = typeAndLeave(form, grid, main);
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY(written);
        QCOMPARE(prompt.texts().filter(QStringLiteral("changed or removed by another user")).size(), 1);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_RowsOnLeaving)
#include "tst_rowsonleaving.moc"
