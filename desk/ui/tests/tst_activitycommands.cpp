// Commands on a reservation of a person's window on the demo site, as dkmain opens them: the
// notes of a meeting offer the standard notes assigned to its space type ("Whiteboard" for a
// Meeting) and to its location, and the picked one becomes a note of the reservation; a
// delete that another desk's lock stops shows the error box, and its Retry deletes.

#include "DataGrid.h"
#include "Database.h"
#include "DemoDesk.h"
#include "DeskWindows.h"
#include "GridModel.h"
#include "ModalScript.h"
#include "frmNotes.h"
#include "frmSelect.h"
#include "frmSelectStdNotes.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Column of the activity list that holds the space type.
constexpr int SpaceTypeColumn = 5;

} // namespace

class tst_ActivityCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoDesk> m_desk;
    frmSelect *m_person = nullptr;

    // Selects the first reservation of the person's list whose space type is `type` and
    // that starts after now when `future`; its ID, 0 when there is none.
    int selectReservation(const QString &type, bool future)
    {
        auto *list = m_person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            const int id = item->text(0).mid(3).toInt();
            if (id <= 0 || item->text(SpaceTypeColumn) != type)
                continue;
            const DbRows rows = *dbMain()->query(
                QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id AND (:future = 0 OR Start > datetime('now', 'localtime'))"),
                {{"id", id}, {"future", future ? 1 : 0}});
            if (rows.isEmpty())
                continue;
            list->setCurrentItem(item);
            item->setSelected(true);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            return id;
        }
        return 0;
    }

private slots:
    void init()
    {
        m_desk = std::make_unique<DemoDesk>();
        QString why;
        QVERIFY2(m_desk->start(&why), qPrintable(why));
        m_desk->window->windows()->openSelectForm(QStringLiteral("Baker"), QStringLiteral("Tom"), 2, 0);
        m_person = m_desk->window->windows()->selectForms().value(0);
        QVERIFY(m_person);
        QVERIFY(QTest::qWaitForWindowExposed(m_person));
    }
    void cleanup()
    {
        const QStringList problems = m_desk->prompt.problems();
        m_desk.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void eventStandardsOfAMeeting()
    {
        const int id = selectReservation(QStringLiteral("Meeting"), false);
        QVERIFY(id > 0);
        QStringList offered;
        QString shownFault;
        int notesAfter = -1;
        ModalScript script;
        script.when(QStringLiteral("frmNotes"), [](QDialog *notes) {
            notes->findChild<QPushButton *>(QStringLiteral("cmdEventStdNotes"))->click();
        });
        script.when(QStringLiteral("frmSelectStdNotes"), [&](QDialog *dialog) {
            auto *picker = static_cast<Notes::frmSelectStdNotes *>(dialog);
            auto *table = picker->findChild<QTableWidget *>(QStringLiteral("Table1"));
            for (int r = 0; r < table->rowCount(); ++r)
                offered << table->item(r, 0)->text();
            const int row = int(offered.indexOf(QStringLiteral("Whiteboard")));
            if (row >= 0) {
                const QRect cell = table->visualItemRect(table->item(row, 0));
                if (!table->isVisible() || !table->viewport()->rect().contains(cell.center()))
                    shownFault = QStringLiteral("Whiteboard is not on screen");
                picker->selectRow(row);
            }
            picker->cmdOK_Click();
        });
        script.when(QStringLiteral("frmNotes"), [&](QDialog *dialog) {
            auto *notes = static_cast<Notes::frmNotes *>(dialog);
            notesAfter = notes->grid()->model()->storedRowCount();
            notes->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        });
        m_person->findChild<QAction *>(QStringLiteral("mnuEdit_13"))->trigger();
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY2(shownFault.isEmpty(), qPrintable(shownFault));
        // The space type's own notes, by category, then name.
        QCOMPARE(offered, (QStringList{"Coffee Service", "Whiteboard"}));
        const DbRows notes = *dbMain()->query(QStringLiteral("SELECT Name FROM \"Note\" WHERE Reservation = :id AND Name = 'Whiteboard'"),
                                              {{"id", id}});
        QCOMPARE(notes.size(), 1);
        QVERIFY(notesAfter >= 1);
    }

    void deleteStoppedByAnotherDesk()
    {
        const int id = selectReservation(QStringLiteral("Meeting"), true);
        QVERIFY(id > 0);
        Result<std::unique_ptr<Database>> opened = Database::open(m_desk->site.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const std::unique_ptr<Database> otherDesk = opened.take();
        QVERIFY(otherDesk->begin());
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Reservation SET Attendees = Attendees WHERE ID = :id"), {{"id", id}}));
        // No wait for the other desk here: the error comes at once.
        dbMain()->setBusyTimeout(0);
        QAction *remove = m_person->findChild<QAction *>(QStringLiteral("mnuEdit_7"));
        QVERIFY(remove->isEnabled());

        m_desk->prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Deleting Reservation"));
        remove->trigger();
        QVERIFY(m_desk->prompt.allAnswered());
        QCOMPARE(m_desk->prompt.records().last().buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{"id", id}})->size(), 1);

        QCOMPARE(selectReservation(QStringLiteral("Meeting"), true), id);
        m_desk->prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Task = Deleting Reservation"));
        m_desk->prompt.whenNextMessage([&otherDesk] { QVERIFY(otherDesk->commit()); });
        remove->trigger();
        QVERIFY(m_desk->prompt.allAnswered());
        QCOMPARE(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{"id", id}})->size(), 0);
    }
};

QTEST_MAIN(tst_ActivityCommands)
#include "tst_activitycommands.moc"
