// The reservation dialog's OK on the real window, offscreen and painted, when another desk
// changed the reservation through its own connection after the dialog opened it.

#include "frmConfirmation.h"
#include "frmReservation.h"

#include "../../tests/DialogSite.h"
#include "Formats.h"
#include "HourCaption.h"
#include "ReservationAction.h"
#include "ScreenImage.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using Desk::frmReservation;
using namespace ReservationAction;

class tst_ReservationCommitWindow : public QObject
{
    Q_OBJECT

private slots:
    void anotherDesksChangeIsShownNotOverwritten()
    {
        DialogSite site;
        QVERIFY(site.db);
        const int id = site.booking(1, At(2026, 3, 5, 9), At(2026, 3, 5, 11));
        frmReservation dialog(site.lists, nullptr, site.db.get());
        dialog.setAction(ChangeEnd, TargetReservation, id);
        QVERIFY(dialog.open());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *endHour = dialog.findChild<QSlider *>(QStringLiteral("slEnd"));
        auto *endCaption = dialog.findChild<QLabel *>(QStringLiteral("lblEndHour"));
        QCOMPARE(endHour->value(), 11);

        // The user asks for 16:00; meanwhile another desk extends the booking to 14:00.
        endHour->setValue(16);
        std::unique_ptr<Database> other = site.dir.openMain();
        QVERIFY(other->execute(QStringLiteral("UPDATE Reservation SET \"End\" = :end WHERE ID = :id"),
                               {{"end", QStringLiteral("2026-03-05 14:00:00")}, {"id", id}}));

        site.prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("changed by another user"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY2(site.prompt.problems().isEmpty(), qPrintable(site.prompt.problems().join(u'\n')));
        QVERIFY(site.prompt.allAnswered());

        // Nothing of the other desk's change is overwritten; the dialog stays open on the
        // reservation as it now stands.
        QCOMPARE(site.reservation(id).dateTime("End"), At(2026, 3, 5, 14));
        QVERIFY(dialog.isVisible());
        QCOMPARE(endHour->value(), 14);
        QCOMPARE(dialog.findChild<QCalendarWidget *>(QStringLiteral("lblThrough"))->selectedDate(), QDate(2026, 3, 5));
        QCOMPARE(endCaption->text(), HourCaption::settled(false, 14));
        dialog.repaint();
        QTRY_VERIFY2(ShownTextFault(endCaption).isEmpty(), qPrintable(ShownTextFault(endCaption)));
        QVERIFY(!dialog.grab().toImage().isNull());

        // OK again stores the user's end over the row as it now stands.
        endHour->setValue(16);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(site.reservation(id).dateTime("End"), At(2026, 3, 5, 16));
        QCOMPARE(dialog.model()->Result, id);
        // The stored change is confirmed in the confirmation window.
        auto *confirmation = dialog.findChild<Desk::frmConfirmation *>();
        QVERIFY(confirmation);
        QVERIFY(QTest::qWaitForWindowExposed(confirmation));
        QCOMPARE(confirmation->ID, id);
        QCOMPARE(confirmation->findChild<QLabel *>(QStringLiteral("lblUntil"))->text(),
                 GeneralDate(At(2026, 3, 5, 16)));
        QVERIFY(site.prompt.problems().isEmpty());
    }
};

QTEST_MAIN(tst_ReservationCommitWindow)
#include "tst_reservationcommitwindow.moc"
