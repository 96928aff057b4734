/*
 * Runs the quick reports dialog and the badge layout window against a small database with scripted
 * answers in place of the user. A run passes through fixed stages: the report type is required,
 * the rows are selected, the value list may narrow them, and then the report procedure writes to
 * the chosen destination. The tests cut in at these stages by replacing a procedure, the value
 * picker, the layout source or the font chooser. Message expectations and file names have to be
 * queued before the run starts, since cmdRun_Click() returns only when the run has ended.
 */
#include "Clock.h"
#include "Database.h"
#include "DateRange.h"
#include "ExInits.h"
#include "LabelLayoutSettings.h"
#include "PrinterControl.h"
#include "ReportPrinter.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "UpDown.h"
#include "frmAttendeeLabels.h"
#include "frmQuickReport.h"
#include "../../../reports/tests/ReportTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// The quick reports dialog and the badge layout window on the real windows, offscreen: the
// messages of a run, Run and Stop, the value list, the option frames, and the layout window's
// values and store.
class tst_QuickReportDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runWithoutTypeAsksForOne();
    void runWithoutRowsSaysSo();
    void briefRunGoesToItsDestinationWithTheValueList();
    void stopEndsTheReportLoopAndTheButtonReadsRun();
    void failedRunEndsTheRunAndSaysSo();
    void detailedAndNotesReportsRunFromTheDialog();
    void sortByStartTimeTurnsTheValueListOff();
    void reportTypeShowsItsOptions();
    void badgesGoToThePrinterThroughTheLayoutWindow();
    void layoutWindowShowsAndStoresItsValues();

private:
    // Finds a control by object name. The warning puts the wrong or missing name in the log, which
    // a null pointer alone would not reveal.
    template<typename T>
    T *child(QWidget &parent, const QString &name)
    {
        T *found = parent.findChild<T *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    // Selects the report by its index in cbReport and limits the period to 1 to 7 March, so a
    // reservation made with reserve(10, ...) falls outside it.
    void chooseMarch(frmQuickReport &dialog, int type);
    qint64 reserve(int day, const QString &org, const QString &name = QStringLiteral("Board"));
    // Decodes the whole file as UTF-8. QFile opens without text mode, so CRLF line ends stay in
    // the result and can be compared.
    static QString readFile(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<TestFixture> m_fixture;
};

void tst_QuickReportDialog::init()
{
    // Shows up in the brief report as "Printed On: 3/9/2026 2:05:00 PM".
    m_fixture = std::make_unique<TestFixture>(At(2026, 3, 9, 14, 5));
    m_dir = std::make_unique<TestDataDir>();
    QVERIFY(m_dir->isValid());
    SetMainDatabase(m_dir->openMain());
    // The current printer is shared by all tests in this program, so each one starts from a
    // default printer and not from what the test before it left.
    ReportPrinter::current() = ReportPrinter();
    // Printing goes to a PDF file, so the badge test needs no real printer and can look at the
    // result on disk.
    ReportPrinter::current().setPrinterName(ReportPrinter::pdfFileName());
    addAsset(*dbMain(), {.id = 300, .name = QStringLiteral("Room 300")});
}

void tst_QuickReportDialog::cleanup()
{
    // The main database pointer is cleared first, so that it does not outlast the directory its
    // database came from.
    SetMainDatabase(nullptr);
    m_dir.reset();
    m_fixture.reset();
}

qint64 tst_QuickReportDialog::reserve(int day, const QString &org, const QString &name)
{
    // Room, hours, person and event type are the same for each reservation. Tests vary just the
    // day, the organization and the name, so a difference in a report comes from one of these
    // three.
    return addReservation(*dbMain(), {.asset = 300,
                                      .start = At(2026, 3, day, 9),
                                      .end = At(2026, 3, day, 10),
                                      .name = name,
                                      .organization = org,
                                      .last = QStringLiteral("Smith"),
                                      .first = QStringLiteral("Ann"),
                                      .eventType = QStringLiteral("Meeting")});
}

void tst_QuickReportDialog::chooseMarch(frmQuickReport &dialog, int type)
{
    child<QComboBox>(dialog, QStringLiteral("cbReport"))->setCurrentIndex(type);
    child<DateRange>(dialog, QStringLiteral("DateRange1"))->setRange(QDate(2026, 3, 1), QDate(2026, 3, 7));
}

void tst_QuickReportDialog::runWithoutTypeAsksForOne()
{
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("You must select a Report Type"));
    frmQuickReport dialog;
    // Index -1 means that nothing is selected, which is the state the message below depends on.
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("cbReport"))->currentIndex(), -1);
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRun")), Qt::LeftButton);
    // The list of problems is joined into the failure text, so a message that differs from the
    // expected one can be read in the test log.
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QCOMPARE(prompt.records().first().title, QStringLiteral("Quick Reports"));
    QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
    // The button reads "Stop" during a run, so "Run" here shows that the refused start left no run
    // behind.
    QCOMPARE(child<QPushButton>(dialog, QStringLiteral("cmdRun"))->text(), QStringLiteral("Run"));
    QVERIFY(!dialog.isRunning());
}

void tst_QuickReportDialog::runWithoutRowsSaysSo()
{
    reserve(10, QStringLiteral("Acme")); // after the period
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No Records Found"));
    frmQuickReport dialog;
    // Both flags must stay false: with no rows, the run ends before the value list is offered and
    // before the report procedure is called.
    bool reported = false, listed = false;
    dialog.procedures().set(QuickReportRun::Brief, [&](QuickReportRun &) {
        reported = true;
        return Outcome::done();
    });
    dialog.setValuePicker([&](const QStringList &) {
        listed = true;
        return QSet<QString>();
    });
    chooseMarch(dialog, 0);
    // This option asks for the value list. Without it the picker would not be called in any case,
    // and the check on "listed" would prove nothing.
    child<QRadioButton>(dialog, QStringLiteral("optValues_1"))->setChecked(true);
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
    QVERIFY(prompt.records().first().title.isEmpty());
    QVERIFY(!reported);
    QVERIFY(!listed);
    QVERIFY(!dialog.isRunning());
    // isHidden() is used because the dialog was never shown. isVisible() would be false for each
    // of its children, whether or not the run had hidden the label.
    QVERIFY(child<QLabel>(dialog, QStringLiteral("lblProgress"))->isHidden());
}

void tst_QuickReportDialog::briefRunGoesToItsDestinationWithTheValueList()
{
    reserve(2, QStringLiteral("Acme"));
    reserve(3, QStringLiteral("Zeta"));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    // Given without an extension; the text destination adds ".txt", which is why the file is read
    // back under the longer name.
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("brief"));
    chooser.answers << path;
    frmQuickReport dialog;
    QStringList shown;
    // The picker takes the place of the value-list window. It records the values on offer and
    // returns the chosen ones, here Zeta alone, so Acme's row has to drop out of the report.
    dialog.setValuePicker([&](const QStringList &values) {
        shown = values;
        return QSet<QString>{QStringLiteral("Zeta")};
    });
    chooseMarch(dialog, 0);
    // With this sort the offered values are the organizations, which the comparison of "shown"
    // confirms as Acme, then Zeta.
    QTest::mouseClick(child<QRadioButton>(dialog, QStringLiteral("optSort_4")), Qt::LeftButton);
    child<QRadioButton>(dialog, QStringLiteral("optValues_1"))->setChecked(true);
    child<QLineEdit>(dialog, QStringLiteral("txtTitle"))->setText(QStringLiteral("March"));
    // Destination 3 writes a text file, so the report can be read back as plain characters.
    child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"))->setDestination(3);
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QCOMPARE(shown, (QStringList{QStringLiteral("Acme"), QStringLiteral("Zeta")}));
    const QString text = readFile(path + QStringLiteral(".txt"));
    QVERIFY2(text.contains(QStringLiteral("Brief Report\tMarch\r\nPrinted On: 3/9/2026 2:05:00 PM for Reservations "
                                          "Starting on 3/1/2026 Through 3/7/2026\r\n")),
             qPrintable(text));
    // The tabs on both sides show that Zeta stands in a column of its own and is not just part of
    // another text.
    QVERIFY(text.contains(QStringLiteral("\tZeta\t")));
    QVERIFY(!text.contains(QStringLiteral("Acme")));
    QVERIFY(!dialog.isRunning());
}

void tst_QuickReportDialog::stopEndsTheReportLoopAndTheButtonReadsRun()
{
    // Five rows fall in the period, enough for the loop to have work left when Stop comes at the
    // second.
    for (int day = 1; day <= 5; ++day)
        reserve(day, QStringLiteral("Acme"));
    ScriptedPrompt prompt;
    frmQuickReport dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *run = child<QPushButton>(dialog, QStringLiteral("cmdRun"));
    int rows = 0;
    // The button is examined inside the procedure but judged after the run: the check macros leave
    // a function with a plain return, which a lambda returning an Outcome cannot do.
    QString paintedFault;
    dialog.procedures().set(QuickReportRun::Brief, [&](QuickReportRun &r) {
        for (const QSqlRecord &row : std::as_const(r.rows)) {
            Q_UNUSED(row);
            // The loop has to ask for itself whether to stop. The click at row 2 sets the request,
            // the third pass sees it here before counting, and "rows" stays at 2.
            if (r.stopRequested())
                break;
            ++rows;
            if (rows == 2) {
                // Both the caption and its painting are checked at this point, because the button
                // reads "Stop" only while the run is going on.
                paintedFault = run->text() == QStringLiteral("Stop") ? ShownTextFault(run) : QStringLiteral("not Stop");
                // This click arrives while cmdRun_Click() is still on the stack, so the same
                // button has to ask for a stop and not start a second run.
                QTest::mouseClick(run, Qt::LeftButton); // the user's Stop
            }
        }
        return Outcome::done();
    });
    chooseMarch(dialog, 0);
    dialog.cmdRun_Click();
    QCOMPARE(paintedFault, QString());
    QCOMPARE(rows, 2);
    QCOMPARE(run->text(), QStringLiteral("Run"));
    QVERIFY(!dialog.isRunning());
    // No message was expected, so a run ended by the user must finish without one.
    QVERIFY(prompt.problems().isEmpty());
}

void tst_QuickReportDialog::failedRunEndsTheRunAndSaysSo()
{
    reserve(2, QStringLiteral("Acme"));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("disk full"));
    frmQuickReport dialog;
    // The stub fails at once, and its text has to reach the user word for word.
    dialog.procedures().set(QuickReportRun::Brief, [](QuickReportRun &) { return Outcome::failed(QStringLiteral("disk full")); });
    chooseMarch(dialog, 0);
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    // A failure is shown with the critical icon, while a missing type or an empty selection gets
    // the exclamation mark.
    QCOMPARE(prompt.records().first().icon, Prompt::Critical);
    QVERIFY(!dialog.isRunning());
    QCOMPARE(child<QPushButton>(dialog, QStringLiteral("cmdRun"))->text(), QStringLiteral("Run"));
    QVERIFY(child<QLabel>(dialog, QStringLiteral("lblProgress"))->isHidden());
    // The next run starts afresh.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("disk full"));
    dialog.cmdRun_Click();
    QVERIFY(prompt.problems().isEmpty());

    // A selection the database refuses ends the run as well, saying so.
    QVERIFY(dbMain()->execute(QStringLiteral("DROP VIEW ReservationReport")));
    // The failing stub is still in place and would answer "disk full". This other message shows
    // that the run ended at the selection, before the procedure was reached.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The records could not be selected"));
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QVERIFY(!dialog.isRunning());
    QCOMPARE(child<QPushButton>(dialog, QStringLiteral("cmdRun"))->text(), QStringLiteral("Run"));
}

// The detailed report writes its text to the chosen file; the notes report finds no notes
// in the period and says so.
void tst_QuickReportDialog::detailedAndNotesReportsRunFromTheDialog()
{
    reserve(2, QStringLiteral("Acme"));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("detailed"));
    chooser.answers << path;
    frmQuickReport dialog;
    // Index 1 is the detailed report. No procedure is replaced here, so the dialog's own report
    // writes the file.
    chooseMarch(dialog, 1);
    child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"))->setDestination(3);
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    const QString text = readFile(path + QStringLiteral(".txt"));
    QVERIFY2(text.contains(QStringLiteral("Detailed Report")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Board")), qPrintable(text));
    QVERIFY(!dialog.isRunning());

    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No Records Found"));
    // The same dialog goes straight on to index 2, the notes report. The reservation of 2 March
    // still lies in the period but has no notes, so there is nothing to print.
    chooseMarch(dialog, 2);
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QVERIFY(!dialog.isRunning());
}

void tst_QuickReportDialog::sortByStartTimeTurnsTheValueListOff()
{
    frmQuickReport dialog;
    auto *frame4 = child<QGroupBox>(dialog, QStringLiteral("Frame4"));
    auto *all = child<QRadioButton>(dialog, QStringLiteral("optValues_0"));
    // Moves the choice away from optValues_0 first, so that finding it checked later can only come
    // from the change of sort.
    child<QRadioButton>(dialog, QStringLiteral("optValues_1"))->setChecked(true);
    QTest::mouseClick(child<QRadioButton>(dialog, QStringLiteral("optSort_5")), Qt::LeftButton);
    QVERIFY(!frame4->isEnabled());
    QVERIFY(all->isChecked());
    // Another sort makes the frame usable again but does not bring back the earlier choice:
    // optValues_0 stays checked.
    QTest::mouseClick(child<QRadioButton>(dialog, QStringLiteral("optSort_2")), Qt::LeftButton);
    QVERIFY(frame4->isEnabled());
    QVERIFY(all->isChecked());
}

void tst_QuickReportDialog::reportTypeShowsItsOptions()
{
    frmQuickReport dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With no report type selected, none of the four option frames may show. isVisible() can be
    // relied on here because the dialog itself is on screen.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!child<QGroupBox>(dialog, QStringLiteral("Frame3_%1").arg(i))->isVisible());
    auto *type = child<QComboBox>(dialog, QStringLiteral("cbReport"));
    QCOMPARE(type->count(), 4);
    QCOMPARE(type->itemText(3), QStringLiteral("Name Badges"));
    // The number at the end of the frame's name is the index of the report type: index 3 shows
    // Frame3_3, and going back to 0 swaps it for Frame3_0.
    type->setCurrentIndex(3);
    QVERIFY(child<QGroupBox>(dialog, QStringLiteral("Frame3_3"))->isVisible());
    type->setCurrentIndex(0);
    QVERIFY(!child<QGroupBox>(dialog, QStringLiteral("Frame3_3"))->isVisible());
    QVERIFY(child<QGroupBox>(dialog, QStringLiteral("Frame3_0"))->isVisible());
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("cbBriefData_2"))->itemText(6), QStringLiteral("Attendees"));
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("cbBriefData_2"))->currentIndex(), -1);
    // Tried repeatedly, since the text may be painted only after further events have been handled.
    QTRY_COMPARE(ShownTextFault(child<QPushButton>(dialog, QStringLiteral("cmdCancel"))), QString());
}

void tst_QuickReportDialog::badgesGoToThePrinterThroughTheLayoutWindow()
{
    reserve(2, QStringLiteral("Acme"));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("badges.pdf"));
    chooser.answers << path;
    frmQuickReport dialog;
    QStringList samples;
    // Stands in for the layout window: it records the two sample texts the dialog hands over and
    // answers with a default layout, so no window has to be operated.
    dialog.setLabelLayoutSource([&](const QString &name, const QString &description) {
        samples << name << description;
        return LabelLayout();
    });
    chooseMarch(dialog, 3);
    // With this option the sample puts the first name above the last, as the comparison of
    // "samples" expects.
    child<QCheckBox>(dialog, QStringLiteral("chkFirstLast"))->setChecked(true);
    // A preview destination does not turn badges into a preview.
    child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"))->setDestination(1);
    dialog.cmdRun_Click();
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    QCOMPARE(samples, (QStringList{QStringLiteral("FirstName\r\nLastName"), QStringLiteral("Event Name")}));
    QVERIFY(QFile::exists(path));
    // A PDF file begins with "%PDF". These four characters are plain ASCII, so they survive being
    // decoded as UTF-8 even though the rest of the file is binary.
    QVERIFY(readFile(path).startsWith(QStringLiteral("%PDF")));
}

void tst_QuickReportDialog::layoutWindowShowsAndStoresItsValues()
{
    // Reads the setting itself and not the window, so the checks below show that a value was
    // really stored.
    const auto stored = [](const char *key) {
        return GetSetting(QStringLiteral("DKR"), QStringLiteral("AttendeeLabels"), QString::fromLatin1(key));
    };
    frmAttendeeLabels window;
    window.setSampleTexts(QStringLiteral("FirstName\r\nLastName"), QStringLiteral("Event Name"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(child<QLabel>(window, QStringLiteral("lblWidth"))->text(), QStringLiteral("4.0"));
    QCOMPARE(child<QLabel>(window, QStringLiteral("lblHeight"))->text(), QStringLiteral("1.0"));
    // The label is drawn at 96 pixels to the unit: 4.0 by 1.0 gives 384 by 96.
    QCOMPARE(child<QFrame>(window, QStringLiteral("picLabel"))->size(), QSize(384, 96));
    // The stored offset of 0.1 gives 9.6 pixels at the same scale, rounded to 10.
    QCOMPARE(child<QLabel>(window, QStringLiteral("txtName"))->pos(), QPoint(10, 10));
    // The CRLF of the sample text has become a single line feed in the label.
    QCOMPARE(child<QLabel>(window, QStringLiteral("txtName"))->text(), QStringLiteral("FirstName\nLastName"));
    // Nothing has been clicked yet, so showing the window is enough to store its starting values.
    QCOMPARE(stored("LabelWidth"), QStringLiteral("4.0"));
    QCOMPARE(stored("LabelNameY"), QStringLiteral("0.1"));
    QVERIFY(!stored("LabelNameFont").isEmpty());
    QTRY_COMPARE(ShownTextFault(child<QLabel>(window, QStringLiteral("txtDescription"))), QString());

    // One click up adds a tenth, from 4.0 to 4.1, and the setting follows at once without an OK.
    QTest::mouseClick(child<UpDown>(window, QStringLiteral("UpDown1"))->upButton(), Qt::LeftButton);
    QCOMPARE(child<QLabel>(window, QStringLiteral("lblWidth"))->text(), QStringLiteral("4.1"));
    QCOMPARE(stored("LabelWidth"), QStringLiteral("4.1"));
    QTest::mouseClick(child<UpDown>(window, QStringLiteral("UpDown4"))->upButton(), Qt::LeftButton);
    QCOMPARE(stored("LabelNameY"), QStringLiteral("0.2"));
    // Three steps down bring the value to zero, which is written "0" and not "0.0".
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(child<UpDown>(window, QStringLiteral("UpDown5"))->downButton(), Qt::LeftButton);
    QCOMPARE(child<QLabel>(window, QStringLiteral("lblDescriptionY"))->text(), QStringLiteral("0"));

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(18);
    chosen.setBold(false);
    // The chosen font is handed back only if the preset is italic, underlined and 24 points. Any
    // other preset gets no font, and the check for size 18 below would then fail.
    window.setFontChooser([&](const QFont &preset, QWidget *) -> std::optional<QFont> {
        // Bold is not preset; the rest is the sample's.
        return preset.italic() && preset.underline() && preset.pointSize() == 24 ? std::optional<QFont>(chosen) : std::nullopt;
    });
    window.cmdNameFont_Click();
    QCOMPARE(stored("LabelNameSize"), QStringLiteral("18"));
    // Stored as the word "False", so a reader of this setting has to understand words and not just
    // 0 and 1.
    QCOMPARE(stored("LabelNameBold"), QStringLiteral("False"));
    // Compared with the stored name and not with a literal, so that the label and the setting are
    // held to the same family name.
    QCOMPARE(child<QLabel>(window, QStringLiteral("lblNameFont"))->text(), stored("LabelNameFont"));

    const LabelLayout layout = window.layout();
    // The layout holds the window's figures times 1440: 4.1 becomes 5904 and 0.2 becomes 288.
    QCOMPARE(layout.width, 4.1 * 1440);
    QCOMPARE(layout.nameY, 0.2 * 1440);
    // QCOMPARE allows small differences between doubles relative to their size, so against 0.0
    // only an exact zero passes.
    QCOMPARE(layout.descriptionY, 0.0);
    QCOMPARE(layout.nameFont.size, 18.0);
    QVERIFY(!layout.nameFont.bold);
    // Choosing a font for the name must leave the description's font as it was.
    QVERIFY(layout.descriptionFont.bold);

    // Cancel keeps what was stored; the next showing reads it back.
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdCancel")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    window.show();
    QCOMPARE(child<QLabel>(window, QStringLiteral("lblWidth"))->text(), QStringLiteral("4.1"));
    // The size chosen before Cancel is still 18, so Cancel closes the window without undoing
    // anything.
    QCOMPARE(window.layout().nameFont.size, 18.0);
}

QTEST_MAIN(tst_QuickReportDialog)
#include "tst_quickreportdialog.moc"
