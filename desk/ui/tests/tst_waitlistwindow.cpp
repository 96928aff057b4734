// The wait list window offscreen on a small site: Reserve opens the reservation dialog once
// for each selected entry, in the order selected, and a reserved entry goes; Delete and
// Print act on the selection; an empty selection is said.

#include "frmReservation.h"
#include "frmWaitList.h"

#include "../../tests/DialogSite.h"
#include "DataGrid.h"
#include "GridModel.h"
#include "ModalScript.h"
#include "ReservationDialogModel.h"
#include "ScreenImage.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using Desk::frmReservation;
using Desk::frmWaitList;

namespace {

// Counts the rows in the table itself, so a check does not depend on what the grid shows.
qint64 entries(Database &db)
{
    return db.query(QStringLiteral("SELECT COUNT(*) AS n FROM ExWaitList"))->first().integer("n");
}

// `action` is the object name of a QAction below `window`. The command runs inside this call, so
// the prompts and dialogs it will raise have to be scripted first.
void trigger(QWidget &window, const char *action)
{
    window.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

// Each reservation dialog in turn left by the next of `buttons`, the key it was set up for
// noted in `keys`.
void answerDialogs(ModalScript &script, QList<int> &keys, std::initializer_list<const char *> buttons)
{
    // One step is queued per showing of a dialog, not per entry: a dialog that comes back after a
    // refusal uses up another button.
    for (const char *button : buttons) {
        // `button` is captured by value because the loop moves on before the step runs; `keys` is
        // captured by reference and must outlive the script's steps.
        script.when(QStringLiteral("frmReservation"), [&keys, button](QDialog *dialog) {
            // The key is read before the click, which may end the dialog.
            keys.append(static_cast<frmReservation *>(dialog)->model()->Key);
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
    }
}

} // namespace

// Each test function, and each data row of one, gets its own site and window, so no test sees
// another's deletions or reservations.
class tst_WaitListWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        site = std::make_unique<DialogSite>();
        QVERIFY(site->db);
        // The entries differ only in their room. They get RequestID 1 to 3 in this order, which
        // the checks on keys and remaining entries rely on.
        for (int room : {1, 2, 3}) {
            addWaitListEntry(*site->db, {.asset = room, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 11), .name = "Adams, Grace", .last = "Adams", .first = "Grace", .eventType = "Meeting"});
        }
        window = std::make_unique<frmWaitList>(site->lists, nullptr, site->db.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // The window holds the site's lists and a plain pointer to its database, so it has to go
        // before the site.
        window.reset();
        // The problems are copied out while the prompt still exists, and checked last: a failing
        // check returns at once and would skip the site's reset.
        const QStringList problems = site->prompt.problems();
        site.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void listsEveryEntryPainted()
    {
        DataGrid *grid = window->grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->caption(), QStringLiteral("Wait List Items"));
        window->repaint();
        QTRY_VERIFY2(ShownTextFault(grid->captionLabel()).isEmpty(), qPrintable(ShownTextFault(grid->captionLabel())));
        QVERIFY(!window->grab().toImage().isNull());
    }

    // Three entries selected third, first, second; the second dialog is cancelled.
    void reserveOneDialogPerRowInSelectedOrder()
    {
        // Rows count from 0, so rows 2, 0, 1 are the entries with RequestID 3, 1, 2.
        window->grid()->selectRows({2, 0, 1});
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Process 3 Rows?"));
        QList<int> keys;
        ModalScript script;
        // The cancel falls to entry 1, the second dialog, so that entry stays while 3 and 2 become
        // reservations.
        answerDialogs(script, keys, {"cmdOK", "cmdCancel", "cmdOK"});
        trigger(*window, "Reserve");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(keys, QList<int>({3, 1, 2}));
        const DbRows left = *site->db->query(QStringLiteral("SELECT RequestID FROM ExWaitList"));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().integer("RequestID"), 1);
        QCOMPARE(window->grid()->model()->rowCount(), 1);
        QCOMPARE(site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Reservation"))->first().integer("n"), 2);
    }

    // The first entry's room is taken meanwhile: its reservation is refused after the word
    // why, with the dialog out of sight, and the same dialog comes back, still modal, for the
    // user to change or cancel; the next entry's dialog follows.
    void refusedReservationShowsTheDialogAgain()
    {
        // 8 to 12 covers the 9 to 11 that entry 1 wants in room 1; entry 2 wants room 2 and stays
        // bookable.
        site->booking(1, At(2026, 3, 4, 8), At(2026, 3, 4, 12));
        window->grid()->selectRows({0, 1});
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Process 2 Rows?"));
        // Starts false, so the test also fails if the callback never runs.
        bool hiddenUnderTheWord = false;
        site->prompt.expectMessage(Prompt::AnswerOk, QString(), [&] {
            const auto *dialog = window->findChild<frmReservation *>();
            hiddenUnderTheWord = dialog && !dialog->isVisible();
        });
        QList<int> keys;
        ModalScript script;
        answerDialogs(script, keys, {"cmdOK", "cmdCancel", "cmdOK"});
        trigger(*window, "Reserve");
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY(hiddenUnderTheWord);
        // Entry 1 comes twice, refused and then cancelled, before entry 2.
        QCOMPARE(keys, QList<int>({1, 1, 2}));
        const DbRows left = *site->db->query(QStringLiteral("SELECT RequestID FROM ExWaitList ORDER BY RequestID"));
        // Entry 1 was cancelled and entry 3 never selected; only entry 2 has gone.
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.first().integer("RequestID"), 1);
        // The booking made at the start and entry 2's reservation.
        QCOMPARE(site->db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Reservation"))->first().integer("n"), 2);
    }

    void reserveAnsweredNoOpensNothing()
    {
        window->grid()->selectRows({0});
        site->prompt.expectMessage(Prompt::AnswerNo, QStringLiteral("Process 1 Rows?"));
        trigger(*window, "Reserve");
        // Answering No leaves the row selected as well as the entry stored.
        QCOMPARE(window->grid()->selectedCount(), 1);
        QCOMPARE(entries(*site->db), 3);
    }

    void emptySelectionIsSaid_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("reserve") << "Reserve"
                                 << "Must have one or more rows selected";
        QTest::newRow("delete") << "Delete"
                                << "Must have one or more rows selected";
        QTest::newRow("print") << "Print"
                               << "No rows selected for Printing.";
    }
    void emptySelectionIsSaid()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        site->prompt.expectMessage(Prompt::AnswerOk, message);
        trigger(*window, qPrintable(command));
        QCOMPARE(entries(*site->db), 3);
    }

    void deleteRemovesTheSelectedRows()
    {
        window->grid()->selectRows({0, 2});
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Delete 2 Rows?"));
        trigger(*window, "Delete");
        QCOMPARE(entries(*site->db), 1);
        QCOMPARE(window->grid()->model()->rowCount(), 1);
        // Rows 0 and 2 were RequestID 1 and 3, which leaves 2.
        QCOMPARE(site->db->query(QStringLiteral("SELECT RequestID FROM ExWaitList"))->first().integer("RequestID"), 2);
    }

private:
    // Declared before `window` so that the window is destroyed first even without cleanup().
    std::unique_ptr<DialogSite> site;
    std::unique_ptr<frmWaitList> window;
};

QTEST_MAIN(tst_WaitListWindow)
#include "tst_waitlistwindow.moc"
