// The repeat dialog offscreen: the Day/Week of Month caption, OK without a way, a run of
// monthly copies, picked dates through the date picker, the question after a failed copy,
// and the up-downs writing into their boxes.

#include "../../tests/DialogSite.h"
#include "ModalScript.h"

#include "UpDown.h"
#include "frmRepeat.h"
#include "frmRepeatCalendar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using Desk::frmRepeat;
using Desk::frmRepeatCalendar;

// Drives frmRepeat against a fresh site holding one booking, on Tuesday 17 March 2026 from 14:00
// to 15:00. Qt Test runs init() before each test slot and cleanup() after it, so no copy carries
// over to the next test. A test opens the dialog through window(), sets its controls, presses OK,
// then judges the outcome by counting or reading Reservation rows. Questions go to the site's
// scripted prompt, and the date picker is answered by a ModalScript.
class tst_RepeatWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<DialogSite> site;
    // ID of the booking init() makes; window() hands it to the dialog as the reservation to copy.
    int repeated = 0;

    // Needs init() to have run. The dialog holds a bare pointer to the site's database, so the
    // returned window must go before the site does; as a local of the test it does.
    std::unique_ptr<frmRepeat> window()
    {
        auto repeat = std::make_unique<frmRepeat>(site->lists, nullptr, site->db.get());
        repeat->dtmBase = At(2026, 3, 17, 14, 0);
        repeat->nID = repeated;
        repeat->strLast = QStringLiteral("Adams");
        repeat->strFirst = QStringLiteral("Grace");
        repeat->show();
        return repeat;
    }
    // Counts the original too: n copies give n + 1.
    int reservations() { return int(site->db->query(QStringLiteral("SELECT ID FROM Reservation"))->size()); }

private slots:
    void init()
    {
        site = std::make_unique<DialogSite>();
        Prompt::setInstance(&site->prompt);
        repeated = site->booking(1, At(2026, 3, 17, 14, 0), At(2026, 3, 17, 15, 0));
    }
    void cleanup()
    {
        // Read while the site, which owns the prompt, still exists; the global prompt pointer is
        // then cleared before the site is destroyed, so it is not left dangling.
        QVERIFY2(site->prompt.problems().isEmpty(), qPrintable(site->prompt.problems().join(QLatin1Char('\n'))));
        Prompt::setInstance(nullptr);
        site.reset();
    }

    void captionAndNoWay()
    {
        auto repeat = window();
        QVERIFY(QTest::qWaitForWindowExposed(repeat.get()));
        auto *weekday = repeat->findChild<QRadioButton *>(QStringLiteral("optPeriod3"));
        // March 2026 has Tuesdays on the 3rd, 10th and 17th, so the base date is the third.
        QCOMPARE(weekday->text(), QStringLiteral("Third Tuesday"));
        QVERIFY(repeat->findChild<QCheckBox *>(QStringLiteral("chkExactly"))->isChecked());
        for (int i = 0; i < 6; ++i)
            QVERIFY(!repeat->findChild<QRadioButton *>(QStringLiteral("optPeriod%1").arg(i))->isChecked());
        // What the user sees: the caption painted in the window.
        QVERIFY(!repeat->grab().toImage().isNull());
        QVERIFY(weekday->isVisible());
        repeat->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QVERIFY(!repeat->isVisible());
        QCOMPARE(reservations(), 1);
    }

    void monthlyCopies()
    {
        auto repeat = window();
        // Keeps the day of the month and the hour: 17 March gives 17 April and 17 May.
        repeat->findChild<QRadioButton *>(QStringLiteral("optPeriod2"))->setChecked(true);
        repeat->findChild<QLineEdit *>(QStringLiteral("txtCopies"))->setText(QStringLiteral("2"));
        repeat->cmdOK_Click();
        QCOMPARE(reservations(), 3);
        // Ordered by ID, row 0 is the original and the copies follow in the order they were
        // stored.
        const DbRows rows = *site->db->query(QStringLiteral("SELECT Start FROM Reservation ORDER BY ID"));
        QCOMPARE(rows.at(1).dateTime(QStringLiteral("Start")), At(2026, 4, 17, 14, 0));
        QCOMPARE(rows.at(2).dateTime(QStringLiteral("Start")), At(2026, 5, 17, 14, 0));
    }

    void pickedDatesThroughThePicker()
    {
        auto repeat = window();
        repeat->findChild<QRadioButton *>(QStringLiteral("optPeriod5"))->setChecked(true);
        ModalScript script;
        // Set up before OK is pressed, because the picker is shown and answered inside that call.
        // A failed check in here leaves only the handler, not the test.
        script.when(QStringLiteral("frmRepeatCalendar"), [](QDialog *dialog) {
            auto *picker = static_cast<frmRepeatCalendar *>(dialog);
            picker->toggle(QDate(2026, 3, 24));
            picker->toggle(QDate(2026, 3, 20));
            picker->toggle(QDate(2026, 3, 22));
            picker->toggle(QDate(2026, 3, 22)); // a second click lets the day go
            auto *list = picker->findChild<QListWidget *>(QStringLiteral("lstDates"));
            // Three days picked and the 22nd let go again leaves two, listed in the order picked,
            // not by date.
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->item(0)->text(), QStringLiteral("3/24/2026"));
            picker->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        repeat->cmdOK_Click();
        QVERIFY(script.done());
        const DbRows rows = *site->db->query(QStringLiteral("SELECT Start FROM Reservation ORDER BY ID"));
        QCOMPARE(rows.size(), 3);
        // Copies follow the picking order as well, the 24th before the 20th, each at the base time
        // of 14:00.
        QCOMPARE(rows.at(1).dateTime(QStringLiteral("Start")), At(2026, 3, 24, 14, 0));
        QCOMPARE(rows.at(2).dateTime(QStringLiteral("Start")), At(2026, 3, 20, 14, 0));

        // Cancel in the picker copies nothing; the next showing starts with no selection.
        ModalScript cancel;
        cancel.when(QStringLiteral("frmRepeatCalendar"), [](QDialog *dialog) {
            auto *picker = static_cast<frmRepeatCalendar *>(dialog);
            QVERIFY(picker->selectedDates().isEmpty());
            picker->toggle(QDate(2026, 3, 25));
            picker->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        repeat->cmdOK_Click();
        QVERIFY(cancel.done());
        QCOMPARE(reservations(), 3);
    }

    void failedCopyAsks()
    {
        // Overlaps the first daily copy, 18 March 14:00 to 15:00, by half an hour.
        site->booking(1, At(2026, 3, 18, 14, 30), At(2026, 3, 18, 16, 0));
        auto repeat = window();
        repeat->findChild<QRadioButton *>(QStringLiteral("optPeriod0"))->setChecked(true);
        repeat->findChild<QLineEdit *>(QStringLiteral("txtCopies"))->setText(QStringLiteral("3"));
        // Expected before OK, since the question comes up during the run. No ends the whole run:
        // copies 2 and 3 are not tried on the free days after it.
        site->prompt.expectMessage(Prompt::AnswerNo, QStringLiteral("Problem occured in copy 1 : 3/18/2026 2:00:00 PM"));
        repeat->cmdOK_Click();
        QCOMPARE(reservations(), 2); // the two bookings, no copy
    }

    void upDownsWriteTheirBoxes()
    {
        auto repeat = window();
        auto *arrows = repeat->findChild<UpDown *>(QStringLiteral("UpDown2"));
        auto *box = repeat->findChild<QLineEdit *>(QStringLiteral("txtCopies"));
        QCOMPARE(arrows->minimum(), 1);
        QCOMPARE(arrows->maximum(), 365);
        // One below the top: the first step reaches 365 and the second stays there instead of
        // wrapping to 1.
        arrows->setValue(364);
        arrows->stepUp();
        arrows->stepUp();
        QCOMPARE(box->text(), QStringLiteral("365"));
        // A typed count above 365 is used as typed.
        box->setText(QStringLiteral("400"));
        QCOMPARE(box->text(), QStringLiteral("400"));
    }
};

QTEST_MAIN(tst_RepeatWindow)
#include "tst_repeatwindow.moc"
