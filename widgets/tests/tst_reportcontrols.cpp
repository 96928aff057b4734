/*
 * Runs Qt Test cases against two composite widgets by calling their setters, or changing a child
 * widget found by its object name, and then comparing what the getters return. Each case builds
 * its own widgets, so no state passes between cases and their order does not matter. Because child
 * widgets are looked up by strings such as "chkUnpaged" and "dtpEnd", renaming one in a form
 * compiles but breaks these tests at run time.
 */
#include "DateRange.h"
#include "PrinterControl.h"
#include "ScreenImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>

// The printer-choice and date-range controls of the report dialogs: the values the reports
// read, and that a user sees them.
class tst_ReportControls : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test by the "_data" suffix: it runs first to build the
    // table, then the test runs once per row.
    void destinationDecidesPaging_data();
    void destinationDecidesPaging();
    void printerListWithoutPrinterOffersPdf();
    void printerNameFollowsTheChoice();
    void controlsAreShown();
    void dateRangeEndIsTheDayAfter();
};

void tst_ReportControls::destinationDecidesPaging_data()
{
    QTest::addColumn<int>("destination");
    QTest::addColumn<bool>("unpaged");
    QTest::addColumn<bool>("preview");
    QTest::newRow("printer") << 0 << false << false;
    QTest::newRow("preview") << 1 << false << true;
    QTest::newRow("mail") << 2 << true << false;
    QTest::newRow("text") << 3 << true << false;
    QTest::newRow("html") << 4 << true << false;
    QTest::newRow("out of range is the printer") << 9 << false << false;
}

void tst_ReportControls::destinationDecidesPaging()
{
    QFETCH(int, destination);
    QFETCH(bool, unpaged);
    QFETCH(bool, preview);
    PrinterControl control;
    control.setDestination(destination);
    // Destinations 0 to 4 read back as set; the row with 9 expects 0, so an unknown number must
    // not be kept.
    QCOMPARE(control.Destination(), destination > 4 ? 0 : destination);
    QCOMPARE(control.Unpaged(), unpaged);
    QCOMPARE(control.Preview(), preview);
    // The user's own choices on the page: no page breaks, preview.
    control.findChild<QCheckBox *>(QStringLiteral("chkUnpaged"))->setChecked(true);
    // In the mail, text and html rows this was true before the box was ticked, so there the tick
    // must leave it true; in the others it must turn it on.
    QVERIFY(control.Unpaged());
    control.setPreview(true);
    QVERIFY(control.Preview());
}

void tst_ReportControls::printerListWithoutPrinterOffersPdf()
{
    PrinterControl control;
    control.setPrinters({});
    auto *printers = control.findChild<QComboBox *>(QStringLiteral("cboPrinter"));
    // An empty list still yields one entry to show, but the empty name below keeps that entry from
    // being read as a printer.
    QCOMPARE(printers->count(), 1);
    QVERIFY(printers->itemText(0).contains(QStringLiteral("PDF")));
    QCOMPARE(control.PrinterName(), QString());
}

void tst_ReportControls::printerNameFollowsTheChoice()
{
    PrinterControl control;
    control.setPrinters({QStringLiteral("Lobby"), QStringLiteral("Desk")});
    control.setPrinterName(QStringLiteral("Desk"));
    QCOMPARE(control.PrinterName(), QStringLiteral("Desk"));
    control.setPrinterName(QStringLiteral("Nowhere")); // unknown: the choice stays
    QCOMPARE(control.PrinterName(), QStringLiteral("Desk"));
    QFont font(QStringLiteral("DejaVu Serif"), 14);
    control.setPrintFont(font);
    QCOMPARE(control.PrintFont().family(), QStringLiteral("DejaVu Serif"));
}

void tst_ReportControls::controlsAreShown()
{
    QWidget window;
    // The window owns both controls and deletes them when it goes out of scope, so neither is
    // deleted here.
    auto *printer = new PrinterControl(&window);
    printer->setObjectName(QStringLiteral("PrinterControl1"));
    auto *dates = new DateRange(&window);
    dates->setObjectName(QStringLiteral("DateRange1"));
    printer->move(0, 0);
    printer->resize(printer->sizeHint());
    // Stacked by hand at their size hints, since the window has no layout; each control gets just
    // the room it asks for.
    dates->move(0, printer->sizeHint().height());
    dates->resize(dates->sizeHint());
    window.resize(std::max(printer->sizeHint().width(), dates->sizeHint().width()),
                  printer->sizeHint().height() + dates->sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const char *name : {"cboDestination", "cboPrinter", "dtpStart", "dtpEnd"}) {
        QWidget *control = window.findChild<QWidget *>(QLatin1String(name));
        // Must come before the next check, which passes the pointer on.
        QVERIFY(control);
        // Retries while events are processed, until the fault text is empty or the time runs out;
        // a failure prints the child's name.
        QTRY_VERIFY2(ShownTextFault(control).isEmpty(), name);
    }
    const QImage image = window.grab().toImage();
    QVERIFY(!image.isNull());
}

void tst_ReportControls::dateRangeEndIsTheDayAfter()
{
    DateRange range;
    range.setRange(QDate(2026, 12, 30), QDate(2027, 1, 2));
    QCOMPARE(range.StartDate(), QDateTime(QDate(2026, 12, 30), QTime(0, 0)));
    // The end is midnight after the last day, so that whole day lies before it: 2 January 2027
    // gives 3 January 0:00, here across a year's end.
    QCOMPARE(range.EndDate(), QDateTime(QDate(2027, 1, 3), QTime(0, 0)));
    // A last day before the first is the first: the range is one day.
    range.setRange(QDate(2026, 5, 10), QDate(2026, 5, 1));
    // The last day, 1 May, is raised to the first, 10 May, and the day after that is 11 May.
    QCOMPARE(range.EndDate(), QDateTime(QDate(2026, 5, 11), QTime(0, 0)));
    // The user's choice on the control is what the report reads.
    range.findChild<QDateEdit *>(QStringLiteral("dtpEnd"))->setDate(QDate(2026, 5, 20));
    // The date is set past setRange, so EndDate has to take it from the widget and still add the
    // day: 20 May gives 21 May.
    QCOMPARE(range.EndDate(), QDateTime(QDate(2026, 5, 21), QTime(0, 0)));
}

QTEST_MAIN(tst_ReportControls)
#include "tst_reportcontrols.moc"
