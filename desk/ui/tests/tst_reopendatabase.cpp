// File > Close and Reopen Database on the demo site with dkmain's windows open on the
// database: the reservation dialog of a person's window, the confirmation window, the
// reservation print-out, the note categories, the wait list. Each is open (or has been)
// when the database closes; afterwards none works on the closed one: it has closed, and
// used again (its buttons, or opened again) it works on the reopened database. Meant to run
// under the sanitizers too, which report any use of the closed database.

#include "frmConfirmation.h"
#include "frmReservation.h"
#include "frmWaitList.h"

#include "DataGrid.h"
#include "Database.h"
#include "DemoDesk.h"
#include "DeskWindows.h"
#include "GridModel.h"
#include "ModalScript.h"
#include "NoteWindows.h"
#include "ReferenceLists.h"
#include "frmNoteCategory.h"
#include "frmPrintReservation.h"
#include "frmSelect.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using Desk::frmConfirmation;
using Desk::frmReservation;

class tst_ReopenDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoDesk> m_desk;

    template<typename T>
    static T *shown(const QString &objectName)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == objectName && w->isVisible())
                return qobject_cast<T *>(w);
        }
        return nullptr;
    }

    void reopen()
    {
        Database *before = dbMain();
        QAction *command = m_desk->window->findChild<QAction *>(QStringLiteral("mnuFileReopen"));
        QVERIFY(command);
        command->trigger();
        QVERIFY(dbMain());
        QVERIFY(dbMain()->isOpen());
        Q_UNUSED(before);
    }

    frmSelect *personWindow()
    {
        m_desk->window->windows()->openSelectForm(QStringLiteral("Baker"), QStringLiteral("Tom"), 2, 0);
        for (frmSelect *form : m_desk->window->windows()->selectForms()) {
            if (form->isVisible())
                return form;
        }
        return nullptr;
    }

    // New Reservation from Tom Baker's window: the dialog, set up on the database of the moment.
    frmReservation *newReservation(frmSelect *person)
    {
        person->findChild<QAction *>(QStringLiteral("mnuEdit_3"))->trigger();
        auto *dialog = person->findChild<frmReservation *>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    int reservationCount() { return int(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation"))->size()); }

private slots:
    void init()
    {
        m_desk = std::make_unique<DemoDesk>();
        QString why;
        QVERIFY2(m_desk->start(&why), qPrintable(why));
    }
    void cleanup()
    {
        const QStringList problems = m_desk->prompt.problems();
        m_desk.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The dialog left open closes with the database: its OK stores nothing anywhere, and the
    // next New Reservation works on the reopened database.
    void reservationDialog()
    {
        frmSelect *person = personWindow();
        QVERIFY(person);
        frmReservation *dialog = newReservation(person);
        QVERIFY(dialog);
        reopen();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!person->isVisible());
        const int before = reservationCount();
        dialog->cmdOK_Click();
        QCOMPARE(reservationCount(), before);

        person = personWindow();
        QVERIFY(person);
        dialog = newReservation(person);
        QVERIFY(dialog);
        auto *criteria = dialog->findChild<QComboBox *>(QStringLiteral("cbSearchProfile"));
        dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(2);
        const int meeting = criteria->findText(QStringLiteral("Any Meeting in South Wing"));
        QVERIFY(meeting >= 0);
        criteria->setCurrentIndex(meeting);
        emit criteria->activated(meeting);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(list->count() > 0);
        dialog->cmdCancel_Click();
    }

    // The confirmation window and the print-out it opened go with the database; shown again
    // they read the reopened one.
    void confirmationAndPrintOut()
    {
        const int id = int(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation ORDER BY ID"))->first().integer("ID"));
        frmConfirmation *window = frmConfirmation::showFor(m_desk->window.get(), ReferenceLists::instance(), *dbMain(), id);
        QVERIFY(window->isVisible());
        window->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
        QVERIFY(shown<frmPrintReservation>(QStringLiteral("frmPrintReservation")));
        QPointer<frmConfirmation> old = window;
        reopen();
        QVERIFY(!old || !old->isVisible());
        QVERIFY(!shown<frmPrintReservation>(QStringLiteral("frmPrintReservation")));
        QTest::qWait(0); // the closed window's deferred deletion

        window = frmConfirmation::showFor(m_desk->window.get(), ReferenceLists::instance(), *dbMain(), id);
        QVERIFY(window->isVisible());
        window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        DataGrid *notes = window->findChild<DataGrid *>(QStringLiteral("Table1"));
        QCOMPARE(notes->model()->database(), dbMain());
        window->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
        auto *printOut = shown<frmPrintReservation>(QStringLiteral("frmPrintReservation"));
        QVERIFY(printOut);
        printOut->Cancel_Click();
        window->cmdOK_Click();
        QVERIFY(!window->isVisible());
    }

    // The note categories, open from the Admin menu, store the row being typed and close;
    // opened again they edit the reopened database.
    void noteCategories()
    {
        m_desk->window->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
        Notes::frmNoteCategory *window = Notes::NoteWindows::noteCategory();
        QVERIFY(window->isVisible());
        GridModel *model = window->grid()->model();
        const int rows = model->storedRowCount();
        QVERIFY(model->setData(model->index(model->newRowLine(), model->columnIndex(QStringLiteral("Name"))),
                               QStringLiteral("Plants")));
        reopen();
        QVERIFY(!window->isVisible());
        QCOMPARE(dbMain()->query(QStringLiteral("SELECT Name FROM NoteCategory WHERE Name = 'Plants'"))->size(), 1);
        // Its print picture still answers, with nothing to print.
        m_desk->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No rows selected for Printing."));
        window->Image1_Click();

        m_desk->window->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(window->grid()->model()->database(), dbMain());
        QCOMPARE(window->grid()->model()->storedRowCount(), rows + 1);
        window->cmdClose_Click();
    }

    // The wait list, shown before, lists the reopened database's entries when shown again.
    void waitList()
    {
        ModalScript script;
        int listed = -1;
        script.when(QStringLiteral("frmWaitList"), [](QDialog *dialog) { dialog->hide(); });
        Desk::frmWaitList::showFor(m_desk->window.get());
        QVERIFY(script.done());
        reopen();
        script.when(QStringLiteral("frmWaitList"), [&listed](QDialog *dialog) {
            DataGrid *grid = dialog->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
            listed = grid->model()->database() == dbMain() ? grid->model()->storedRowCount() : -2;
            dialog->hide();
        });
        Desk::frmWaitList::showFor(m_desk->window.get());
        QVERIFY(script.done());
        QVERIFY(listed >= 0);
    }
};

QTEST_MAIN(tst_ReopenDatabase)
#include "tst_reopendatabase.moc"
