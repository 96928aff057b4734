// Keys typed on into dkmain's reservation dialogs and the questions they bring up, as a user
// goes on typing, on the demo as the demo script makes it: nothing is stored that the user
// did not ask for.

#include "Database.h"
#include "DkmainJourney.h"
#include "ProgramStart.h"
#include "Reservation.h"
#include "ScriptedPrompt.h"
#include "WindowCheck.h"
#include "frmMain.h"
#include "frmReservation.h"
#include "frmSelect.h"
#include "TestFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using namespace DkmainJourney;
using Desk::frmMain;

class tst_JourneyDkmainDialogKeys : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void initTestCase()
    {
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }
    void cleanup() { DeskOnDemo::closeEverything(); }

    // Keys typed into a reservation dialog, as a user goes on typing a note after F2 opened
    // it: on each control of each page of each dialog the record window opens, the keys of
    // a note go to whatever has the focus (the boxes they bring up included); leaving the
    // dialog then by Cancel, Esc or its frame leaves the database as it was.
    void keysTypedIntoAReservationDialogStoreNothing()
    {
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        // The boxes are the program's own, answered by the keys typed into them.
        ShownBoxes boxes(on.prompt);

        struct Opening
        {
            const char *name;
            QList<int> icons; // the activity row selected first; none for a new item
            int key;
        };
        const QList<Opening> openings = {
            {"new reservation", {}, Qt::Key_F2},
            {"new wait-list entry", {}, Qt::Key_F3},
            {"reservation start", {1, 2, 3}, Qt::Key_F5},
            {"reservation move", {1, 2, 3}, Qt::Key_F6},
            {"reservation end", {1, 2, 3}, Qt::Key_F7},
            {"reservation gap", {1, 2, 3}, Qt::Key_F8},
            {"wait-list start", {26}, Qt::Key_F5},
            {"wait-list move", {26}, Qt::Key_F6},
            {"wait-list end", {26}, Qt::Key_F7},
            {"wait-list gap", {26}, Qt::Key_F8},
            {"reserve a wait-list entry", {26}, 0},
        };
        const QList<QKeyCombination> note = {Qt::Key_D, Qt::Key_E, Qt::Key_S, Qt::Key_K, Qt::Key_Space, Qt::Key_1,
                                             Qt::Key_Down, Qt::Key_Return, Qt::Key_Space, Qt::Key_Return, Qt::Key_Space};
        enum Way {
            CancelButton,
            EscapeKey,
            Frame,
            WayCount
        };
        const char *wayNames[] = {"Cancel", "Esc", "the frame"};
        QStringList faults;
        int typedOn = 0;
        for (const Opening &opening : openings) {
            for (int control = 0;; ++control) {
                // A fresh opening for each control, the row chosen again.
                QApplication::setActiveWindow(form);
                QVERIFY(QTest::qWaitForWindowActive(form));
                auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
                if (!opening.icons.isEmpty()) {
                    if (!clickActivityRow(form, opening.icons)) {
                        faults << QStringLiteral("%1: its row has gone").arg(QLatin1String(opening.name));
                        break;
                    }
                }
                const QByteArray before = databaseDigest();
                if (opening.key)
                    QTest::keyClick(rows, Qt::Key(opening.key));
                else
                    form->findChild<QAction *>(QStringLiteral("mnuEdit_20"))->trigger();
                auto *dialog = form->findChild<Desk::frmReservation *>();
                QVERIFY2(dialog && QTest::qWaitForWindowExposed(dialog), opening.name);
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                // The controls that take the focus, on every page, OK aside.
                QList<QWidget *> controls;
                auto *pages = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
                for (int page = 0; page < pages->count(); ++page) {
                    pages->setCurrentIndex(page);
                    for (QWidget *w : dialog->findChildren<QWidget *>())
                        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
                            && w->objectName() != QLatin1String("cmdOK") && !controls.contains(w)
                            && !qobject_cast<QAbstractItemView *>(w->parentWidget()))
                            controls.append(w);
                    if (control < controls.size())
                        break;
                }
                if (control >= controls.size()) {
                    dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                    break;
                }
                QWidget *target = controls.at(control);
                const QString where = QStringLiteral("%1, %2").arg(QLatin1String(opening.name), target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className()) : target->objectName());
                // OK pressed on the button itself (Space with the focus on it) is the user's OK;
                // OK pressed by a key typed elsewhere is not.
                bool okPressed = false, okByStrayKey = false;
                auto *okButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
                QMetaObject::Connection ok = connect(okButton, &QPushButton::pressed, this, [&] {
                    okPressed = true;
                    okByStrayKey = okByStrayKey || !okButton->hasFocus();
                });
                target->setFocus(Qt::TabFocusReason);
                typeIntoWhatHasTheFocus(note);
                disconnect(ok);
                ++typedOn;
                const Way way = Way(control % WayCount);
                if (dialog->isVisible()) {
                    if (way == CancelButton)
                        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                    else if (way == EscapeKey)
                        QTest::keyClick(dialog, Qt::Key_Escape);
                    else
                        dialog->close();
                }
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && (w->objectName() == QLatin1String("frmConfirmation")))
                        w->close();
                if (databaseDigest() != before && (!okPressed || okByStrayKey))
                    faults << QStringLiteral("%1, left by %2%3").arg(where, QLatin1String(wayNames[way]), okByStrayKey ? QStringLiteral(" (OK pressed by a key typed elsewhere)") : QString());
            }
        }
        QVERIFY(typedOn > 40);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // OK clicked on a new reservation no location is free for: the keys typed on go into
        // the question that offers a wait-list entry, and answer it with No.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QByteArray before = databaseDigest();
        QTest::keyClick(form->findChild<QTreeWidget *>(QStringLiteral("ListView1")), Qt::Key_F2);
        auto *dialog = form->findChild<Desk::frmReservation *>();
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        auto *okButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(okButton);
        boxes.texts.clear();
        typeIntoWhatHasTheFocus({Qt::Key_Space, Qt::Key_S, Qt::Key_E, Qt::Key_E},
                                [okButton] { QTest::mouseClick(okButton, Qt::LeftButton); });
        const QString asked = boxes.texts.join(QLatin1Char('\n'));
        QVERIFY2(asked.contains(QLatin1String("Create Wait List Item?")), qPrintable(asked));
        // The question stood alone, and the refused request is back in sight for the user to
        // change.
        QVERIFY2(boxes.overADialog.isEmpty(), qPrintable(boxes.overADialog.join(QLatin1Char('\n'))));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY_USABLE(okButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY2(databaseDigest() == before, "a key typed into the question made a wait-list entry");
    }

    // OK on a Change End whose new end meets the person's next booking of the same room: the
    // key typed on after OK goes into the question that offers to merge the two, whose Yes
    // deletes the later booking, and answers it with No. The question stands alone, the
    // dialog out of sight, and both bookings stay.
    void keysTypedIntoTheMergeQuestionKeepBothBookings_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keysTypedIntoTheMergeQuestionKeepBothBookings()
    {
        QFETCH(int, key);
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        ShownBoxes boxes(on.prompt);

        // A booking of the person's that has not started, and a later one of the same room
        // from a day after its end.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY(clickActivityRow(form, {1, 2, 3}));
        const int first = form->SelectedKey();
        QVERIFY(first > 0);
        Reservation booking(*dbMain());
        QVERIFY(booking.SetCurrent(first));
        const QDateTime end = booking.dtmEnd();
        ReservationData next = booking.values();
        next.start = end.addDays(1);
        next.end = next.start.addSecs(2 * 3600);
        next.permanent = false;
        booking.setValues(next);
        const ::Result<int> later = booking.Add();
        QVERIFY2(later && *later > 0, qPrintable(later.reason()));

        // Change End, the last day one later: the new end meets the later booking's start.
        QTest::keyClick(rows, Qt::Key_F7);
        auto *dialog = form->findChild<Desk::frmReservation *>();
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        auto *through = dialog->findChild<QCalendarWidget *>(QStringLiteral("lblThrough"));
        QVERIFY_USABLE(through);
        const QDate lastDay = through->selectedDate();
        through->setSelectedDate(lastDay.addDays(1));
        emit through->clicked(lastDay.addDays(1));
        auto *okButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(okButton);
        typeIntoWhatHasTheFocus({Qt::Key(key)}, [okButton] { QTest::mouseClick(okButton, Qt::LeftButton); });

        const QString asked = boxes.texts.join(QLatin1Char('\n'));
        QVERIFY2(asked.contains(QLatin1String("Merge the two reservations?")), qPrintable(asked));
        QVERIFY2(boxes.overADialog.isEmpty(), qPrintable(boxes.overADialog.join(QLatin1Char('\n'))));
        QVERIFY(!dialog->isVisible());
        const DbRows stored = *dbMain()->query(QStringLiteral("SELECT ID, \"End\" FROM Reservation WHERE ID IN (:first, :later) ORDER BY ID"),
                                               {{"first", first}, {"later", *later}});
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.first().dateTime(QStringLiteral("End")), end.addDays(1));
        QCOMPARE(stored.last().dateTime(QStringLiteral("End")), next.end);
        if (QWidget *shown = shownWindow(QStringLiteral("frmConfirmation")))
            shown->close();
    }
};

QTEST_MAIN(tst_JourneyDkmainDialogKeys)
#include "tst_journey_dkmain_dialogkeys.moc"
