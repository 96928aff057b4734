// The reservation dialog on the demo site as a user meets it: a person's detail window
// opens it for a new reservation, the location page lists the free rooms of a criterion and
// one is chosen; all of it painted on screen. The picture is left beside the test program
// (and where DESKORA_SCREENSHOT names a file) for the documentation.

#include "frmMain.h"
#include "frmReservation.h"

#include "DeskWindows.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "ReservationDialogModel.h"
#include "Schema.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"
#include "frmSelect.h"
#include "frmLocat.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <QTest>

using Desk::frmMain;
using Desk::frmReservation;

class tst_ReservationWindow : public QObject
{
    Q_OBJECT

private slots:
    // A failed check leaves the main connection open; it must close before the site goes.
    void cleanup() { CloseAllDatabases(); }

    void newReservationFromAPersonsWindow()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString source = QStringLiteral(DESKORA_SOURCE_DIR);
        TestDataDir site;
        QVERIFY(site.isValid());
        const Outcome loaded =
            Schema::loadScript(site.databasePath(), QDir(source).filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        ScriptedPrompt prompt;

        frmMain window;
        AppError loadError;
        QVERIFY(window.load(&loadError));
        // Loaded at start-up, hidden until an opener needs it.
        QVERIFY(window.reservationForm());
        QVERIFY(!window.reservationForm()->isVisible());

        window.windows()->openSelectForm(QStringLiteral("Baker"), QStringLiteral("Tom"), 2, 0);
        QList<frmSelect *> forms = window.windows()->selectForms();
        QCOMPARE(forms.size(), 1);
        frmSelect *person = forms.first();
        QAction *command = person->findChild<QAction *>(QStringLiteral("mnuEdit_3"));
        QVERIFY(command);
        command->trigger();

        auto *dialog = person->findChild<frmReservation *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Create New Reservation"));
        auto *tabs = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtName"))->text(), QStringLiteral("Baker, Tom"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblStartHour"))->text(), QStringLiteral("Start as Midnight"));

        // The location page: a criterion lists the free rooms; a click chooses one.
        tabs->setCurrentIndex(2);
        auto *criteria = dialog->findChild<QComboBox *>(QStringLiteral("cbSearchProfile"));
        QVERIFY(criteria->count() >= 1);
        const int meeting = criteria->findText(QStringLiteral("Any Meeting in South Wing"));
        QVERIFY(meeting >= 0);
        criteria->setCurrentIndex(meeting);
        emit criteria->activated(meeting);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(list->count() >= 1);
        QVERIFY(!list->findItems(QStringLiteral("Summit"), Qt::MatchExactly).isEmpty());
        QListWidgetItem *summit = list->findItems(QStringLiteral("Summit"), Qt::MatchExactly).first();
        list->setCurrentItem(summit);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(summit).center());
        auto *choice = dialog->findChild<QLabel *>(QStringLiteral("txtAssetName"));
        QCOMPARE(choice->text(), QStringLiteral("Summit"));

        // The listed rooms share a floor: Show Map opens it, and a marker chooses a room.
        auto *map = dialog->findChild<QPushButton *>(QStringLiteral("cmdMap"));
        QVERIFY(map->isEnabled());
        const QStringList listed = [list] {
            QStringList names;
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            return names;
        }();
        QStringList marked;
        dialog->setMapHook([&marked](Desk::frmLocat &floor) {
            QTimer::singleShot(0, &floor, [&floor, &marked] {
                for (QLabel *marker : floor.markers()) {
                    if (marker->isVisible())
                        marked << marker->property("tag").toString();
                }
                const int last = int(floor.markers().size()) - 1;
                floor.cmdCheck_Click(last);
            });
        });
        map->click();
        QCOMPARE(marked, listed);
        QCOMPARE(choice->text(), listed.last());
        QCOMPARE(list->count(), 0);
        list->addItems(listed);
        choice->setText(QStringLiteral("Summit"));

        dialog->repaint();
        QTRY_VERIFY2(ShownTextFault(choice).isEmpty(), qPrintable(ShownTextFault(choice)));
        QVERIFY(prompt.problems().isEmpty());

        const QImage picture = dialog->grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(QCoreApplication::applicationDirPath() + QStringLiteral("/reservation-dialog.png")));
        const QString wanted = qEnvironmentVariable("DESKORA_SCREENSHOT");
        if (!wanted.isEmpty())
            QVERIFY(picture.save(wanted));
        dialog->cmdCancel_Click();
        QVERIFY(!dialog->isVisible());
        person->mnuClose_Click();
        CloseAllDatabases();
    }
};

QTEST_MAIN(tst_ReservationWindow)
#include "tst_reservationwindow.moc"
