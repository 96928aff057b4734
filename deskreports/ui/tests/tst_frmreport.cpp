/*
 * Drives a real frmReport with mouse clicks and checks what it lists, shows and reports. Each test
 * gets a fresh data directory and database from init and writes any report files before it makes
 * the form, since the form reads the directory only in its constructor. Messages are answered by a
 * ScriptedPrompt instead of a user, so a test announces the ones it expects before the click and
 * inspects the records afterwards. cleanup removes the previews, the databases and the directory,
 * in that order.
 */
#include "../../../reports/tests/ReportTestSupport.h"
#include "DateRange.h"
#include "Database.h"
#include "ExInits.h"
#include "ReportPrinter.h"
#include "ReportWindows.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmPrintPreview.h"
#include "frmReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

// The conference reports window: its file list, its pages, the message when no file is
// chosen, and a run of a chosen file into a preview titled after it.
class tst_frmReport : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    // Qt Test calls these two by name around every test below.
    void init();
    void cleanup();

    void listsTheReportFilesOfTheDataDirectory();
    void tabsShowTheirPages();
    void runWithoutAFileAsksForOne();
    void runShowsTheReportInATitledPreview();
    void failedRunShowsTheReportsError();

private:
    void writeDataFile(const QString &name, const QByteArray &text) { QVERIFY(m_dir->writeDataFile(name, text)); }
    // Finds a control by its object name, so the names set in the form are something the tests
    // rely on. A missing one ends the program: QVERIFY cannot be used in a function that returns a
    // value, and a null pointer would crash the caller.
    template<typename T>
    static T *control(QWidget *form, const char *name)
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Clicks the row as a user would; selecting it in code would not emit itemClicked, and the
    // form would keep an empty file name.
    static void clickFile(frmReport &form, const QString &name)
    {
        QListWidget *list = control<QListWidget>(&form, "File1");
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        const QRect place = list->visualItemRect(items.first());
        // visualItemRect is in the viewport's coordinates, so the click goes to the viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }

    std::unique_ptr<TestDataDir> m_dir;
};

namespace {
// A definition with one column, the event's name. The listing test writes it into all three files,
// so they differ only by name.
const QByteArray roomsDefinition = "Deskora Report Definition 1\r\n"
                                   "Title = Rooms\r\n"
                                   "Source = ReservationReport\r\n"
                                   "Formula StartDateTime = Start\r\n"
                                   "Formula EndDateTime = End\r\n"
                                   "Column = Event | {Reservation.Name}\r\n";
}

void tst_frmReport::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>();
    QVERIFY(m_dir->isValid());
    SetMainDatabase(m_dir->openMain());
    // The current printer is shared by the whole program: it is reset, then set to PDF so that no
    // test depends on an installed printer.
    ReportPrinter::current() = ReportPrinter();
    ReportPrinter::current().setPrinterName(ReportPrinter::pdfFileName());
}

void tst_frmReport::cleanup()
{
    // Deleting one window may delete other top-level windows it owns.
    QList<QPointer<frmPrintPreview>> previews;
    // Collected first and deleted in a second loop; a QPointer whose window went with another one
    // is null, and deleting null does nothing.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *preview = qobject_cast<frmPrintPreview *>(window))
            previews << preview;
    }
    for (const QPointer<frmPrintPreview> &preview : previews)
        delete preview.data();
    // Closed before the directory goes, as the main database was opened from it.
    CloseAllDatabases();
    m_dir.reset();
}

void tst_frmReport::listsTheReportFilesOfTheDataDirectory()
{
    writeDataFile(QStringLiteral("Rooms.RPT"), roomsDefinition);
    writeDataFile(QStringLiteral("notes.rpt"), roomsDefinition);
    writeDataFile(QStringLiteral("Setup.rpx"), roomsDefinition);
    ScriptedPrompt prompt;
    frmReport form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Report Creation"));
    QListWidget *list = control<QListWidget>(&form, "File1");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // The expected order ignores case: by character code "Rooms.RPT" would come first, as R is 82
    // and n is 110. Both spellings of the extension count, and Setup.rpx stays out.
    QCOMPARE(shown, (QStringList{"notes.rpt", "Rooms.RPT"}));
    QCOMPARE(control<QCheckBox>(&form, "chkConferenceOnly")->text(), QStringLiteral("Conference Rooms Only"));

    // What the user sees: the list's names painted on the shown window.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(ShownTextFault(control<QCheckBox>(&form, "chkConferenceOnly")), QString());
    const QImage shot = list->grab().toImage();
    // A list can hold the names and still paint nothing, so each row must contain some dark
    // pixels.
    QVERIFY(DarkPixels(shot, list->visualItemRect(list->item(0))) > 0);
    QVERIFY(DarkPixels(shot, list->visualItemRect(list->item(1))) > 0);
    QVERIFY(prompt.problems().isEmpty());
}

void tst_frmReport::tabsShowTheirPages()
{
    ScriptedPrompt prompt;
    frmReport form;
    // isVisible() is false for a child of a window that is not shown, so the page checks need the
    // form on screen.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTabBar *tabs = control<QTabBar>(&form, "TabStrip1");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Report"));
    QCOMPARE(tabs->tabToolTip(0), QStringLiteral("Select the Report to Run"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Dates"));
    QCOMPARE(tabs->tabToolTip(1), QStringLiteral("Select the Dates to Report On"));
    QWidget *page1 = control<QWidget>(&form, "picTab_1");
    QWidget *page2 = control<QWidget>(&form, "picTab_2");
    QVERIFY(page1->isVisible() && !page2->isVisible());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QVERIFY(!page1->isVisible() && page2->isVisible());
    const char *captions[] = {"Start Time", "End Time", "Enclosed", "Any Overlap"};
    for (int i = 0; i < 4; ++i) {
        QRadioButton *option = control<QRadioButton>(&form, qPrintable(QStringLiteral("Option3D2_%1").arg(i)));
        QCOMPARE(option->text(), QLatin1String(captions[i]));
    }
    // Still 0 here, so the 3 below can only come from the click on the fourth option.
    QCOMPARE(form.SelectionType(), 0);
    // On the button's circle: the rest of its row, past the caption, takes no click.
    QRadioButton *overlap = control<QRadioButton>(&form, "Option3D2_3");
    QTest::mouseClick(overlap, Qt::LeftButton, {}, QPoint(6, overlap->height() / 2));
    QCOMPARE(form.SelectionType(), 3);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QVERIFY(page1->isVisible() && !page2->isVisible());
}

void tst_frmReport::runWithoutAFileAsksForOne()
{
    // Also with an empty data directory: an empty list, and Run asks for a definition.
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Report Definition must be selected"));
    KeptPreview preview;
    frmReport form;
    QCOMPARE(control<QListWidget>(&form, "File1")->count(), 0);
    QTest::mouseClick(control<QPushButton>(&form, "cmdOK"), Qt::LeftButton);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QCOMPARE(prompt.records().size(), 1);
    QCOMPARE(prompt.records().first().text, QStringLiteral("Report Definition must be selected"));
    QCOMPARE(prompt.records().first().buttons, Prompt::Ok);
    QVERIFY(preview.documents.isEmpty());
    // The early return must also end the busy state set at the start of the run.
    QVERIFY(!prompt.busy());
}

void tst_frmReport::runShowsTheReportInATitledPreview()
{
    writeDataFile(QStringLiteral("Rooms.RPT"), roomsDefinition);
    // "End" is quoted because END is an SQL keyword. The reservation lies on the day chosen as
    // both ends of the range below.
    QVERIFY(dbMain()->execScript(QStringLiteral(
        "INSERT INTO Reservation (Asset, Start, \"End\", Name) VALUES (1, '2024-03-05 09:00:00', '2024-03-05 10:00:00', 'Standup');")));
    InstallReportWindows();
    ScriptedPrompt prompt;
    frmReport form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickFile(form, QStringLiteral("Rooms.RPT"));
    QCOMPARE(form.ReportFile(), QStringLiteral("Rooms.RPT"));
    control<DateRange>(&form, "DateRange1")->setRange(QDate(2024, 3, 5), QDate(2024, 3, 5));
    QTest::mouseClick(control<QPushButton>(&form, "cmdOK"), Qt::LeftButton);
    QVERIFY2(prompt.records().isEmpty(), qPrintable(prompt.texts().join(QLatin1Char('\n'))));

    // The form gives no access to its preview, so it is looked up among the program's top-level
    // windows.
    frmPrintPreview *preview = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<frmPrintPreview *>(window))
            preview = found;
    }
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Deskora - Rooms.RPT"));
    QVERIFY(preview->isVisible());
    // The window stays for the next run.
    QVERIFY(form.isVisible());
}

void tst_frmReport::failedRunShowsTheReportsError()
{
    // The .RPT extension gets the file listed whatever it holds, so the bad content shows up only
    // at the run.
    writeDataFile(QStringLiteral("Broken.RPT"), "{\\rtf1 not a report}");
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Broken.RPT is not a report definition"));
    KeptPreview preview;
    frmReport form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickFile(form, QStringLiteral("Broken.RPT"));
    QTest::mouseClick(control<QPushButton>(&form, "cmdOK"), Qt::LeftButton);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QVERIFY(preview.documents.isEmpty());
    QVERIFY(form.isVisible());
    QTest::mouseClick(control<QPushButton>(&form, "cmdCancel"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

// QTEST_MAIN creates the QApplication that widgets need. The .moc include is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_frmReport)
#include "tst_frmreport.moc"
