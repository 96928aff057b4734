// dkmain's reports as the user reaches them: the Report menu's dialogs on the main window
// and the confirmation window's print-out, with the program's own report windows (preview,
// mail compose, badge layout) installed as dkmain installs them. Results are checked where
// the user meets them: the preview window on screen, the file written, the outbox, the
// printer's settings for the next report.

#include "frmConfirmation.h"
#include "frmMain.h"

#include "Clock.h"
#include "Database.h"
#include "DateRange.h"
#include "ExInits.h"
#include "ModalScript.h"
#include "PrinterControl.h"
#include "ReferenceLists.h"
#include "ReportPrinter.h"
#include "ReportWindows.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "PreviewPage.h"
#include "frmPrintPreview.h"
#include "../../../reports/tests/ReportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Desk::frmConfirmation;
using Desk::frmMain;

// Every test starts from the site, printer and main window that init sets up anew. The helpers
// bring the program to the point where a test begins and report trouble as nullptr or an empty
// string for the test to check, because a QVERIFY inside a helper would end the helper and not the
// test.
class tst_MainWindowReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quickReportsHonourThePreviewBox_data();
    void quickReportsHonourThePreviewBox();
    void unpagedQuickReportLeavesThePrinterAsItWas_data();
    void unpagedQuickReportLeavesThePrinterAsItWas();
    void cancelledSaveDialogIsSilent_data();
    void cancelledSaveDialogIsSilent();
    void locationProfileGivesAnEmptyNameNoColumn();
    void badgeLayoutFromAHandEditedStoreIsBounded();
    void confirmationMailsTheContactAndAttendees();
    void composeTakesRecipientsAsPeopleWriteThem_data();
    void composeTakesRecipientsAsPeopleWriteThem();

private:
    // Searches the whole tree below the parent by type and object name. A null parent gives
    // nullptr, and a control not found is named in the output, so a failing test says which one
    // was missing.
    template<typename T>
    static T *child(QObject *parent, const QString &name)
    {
        T *found = parent ? parent->findChild<T *>(name) : nullptr;
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    // The quick reports dialog as the Report menu opens it, with the report type chosen
    // and the first week of March as its period.
    QWidget *openQuickReport(int type);
    static QWidget *shownPreview();
    // The folder the mail is written to, set up with the sender's address; empty when it
    // could not be.
    QString useOutbox();
    // Print Confirmation of reservation `id` from its confirmation window, as dkmain opens
    // that window, with the mail as the destination: the print-out window, or nullptr.
    QWidget *openPrintOutToMail(Database &db, int id);
    // An unreadable file gives an empty string, which then fails the caller's comparison. The file
    // is read as bytes, not in text mode, so the \r\n the tests compare stays as written. For a
    // PDF just the leading "%PDF" matters.
    static QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A fixed time, later than the period openQuickReport sets. Declared ahead of m_fixture, which
    // is built on it, so it is destroyed after it.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5), Qt::UTC)};
    std::unique_ptr<TestFixture> m_fixture;
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<frmMain> m_main;
};

void tst_MainWindowReports::initTestCase()
{
    // Done once, as the installation holds for the process and not for one window or site.
    InstallReportWindows();
}

void tst_MainWindowReports::init()
{
    m_fixture = std::make_unique<TestFixture>(m_clock);
    m_dir = std::make_unique<TestDataDir>();
    QVERIFY(m_dir->isValid());
    // The window's own load is not called in this class, so the database and, further down, the
    // lists are set up by hand.
    SetMainDatabase(m_dir->openMain());
    Database &db = *dbMain();
    addAsset(db, {.id = 300, .name = QStringLiteral("Room 300")});
    // The address is what the mail tests must find when they are given just this person's name.
    addPerson(db, {.last = QStringLiteral("Adams"), .first = QStringLiteral("Grace"), .more = {{"e-Mail", "grace@example.org"}}});
    // Falls inside the week that openQuickReport sets, so the reports have something to show.
    const qint64 id = addReservation(db, {.asset = 300,
                                          .start = At(2026, 3, 2, 9),
                                          .end = At(2026, 3, 2, 11),
                                          .name = QStringLiteral("Budget"),
                                          .organization = QStringLiteral("Finance"),
                                          .last = QStringLiteral("Adams"),
                                          .first = QStringLiteral("Grace"),
                                          .eventType = QStringLiteral("Meeting")});
    // Gives the report of notes by category an entry.
    addNote(db, {.reservation = id, .name = QStringLiteral("Coffee"), .category = QStringLiteral("Catering"), .text = QStringLiteral("For six")});
    // The lists read from the database handed over here, so this has to precede LoadAllLists.
    ReferenceLists::instance().setDatabase(dbMain());
    QVERIFY(ReferenceLists::instance().LoadAllLists().isDone());
    // The printer as a site without printers has it: a PDF file, in a font of the user's
    // choosing whose size no report dialog changes.
    ReportPrinter::current() = ReportPrinter();
    // Printing to the PDF file asks for a file name, which a test's ScriptedChooser answers or
    // cancels.
    ReportPrinter::current().setPrinterName(ReportPrinter::pdfFileName());
    QFont font(QStringLiteral("DejaVu Sans"));
    // The tests look for this 14 after a report has run. The font name alone would not show
    // whether a dialog had changed the size.
    font.setPointSize(14);
    ReportPrinter::current().setFont(font);
    m_main = std::make_unique<frmMain>();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void tst_MainWindowReports::cleanup()
{
    // Collected first and deleted afterwards. A QPointer turns null if its window is destroyed
    // along with another one, and deleting null does nothing.
    QList<QPointer<QWidget>> previews;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPrintPreview"))
            previews << w;
    qDeleteAll(previews);
    // The window goes before the lists and the database it shows. The lists let go of the database
    // before it is closed, and the folder is removed after that.
    m_main.reset();
    ReferenceLists::instance().setDatabase(nullptr);
    SetMainDatabase(nullptr);
    m_dir.reset();
    m_fixture.reset();
}

// The type is the index in cbReport: 0 brief, 1 detailed, 2 notes by category, 3 attendee badges.
// Gives nullptr when the dialog did not come up.
QWidget *tst_MainWindowReports::openQuickReport(int type)
{
    // The trigger returns with the dialog still open, so it is found as a child of the main window
    // and needs no ModalScript.
    child<QAction>(m_main.get(), QStringLiteral("mnuReportQuick"))->trigger();
    auto *dialog = child<QWidget>(m_main.get(), QStringLiteral("frmQuickReport"));
    if (!dialog || !dialog->isVisible())
        return nullptr;
    child<QComboBox>(dialog, QStringLiteral("cbReport"))->setCurrentIndex(type);
    // A past week that contains the reservation made in init.
    child<DateRange>(dialog, QStringLiteral("DateRange1"))->setRange(QDate(2026, 3, 1), QDate(2026, 3, 7));
    return dialog;
}

// Looks through the top-level windows by object name and gives the first visible one. Cleanup
// deletes the previews, so one left by an earlier test is not found here.
QWidget *tst_MainWindowReports::shownPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPrintPreview") && w->isVisible())
            return w;
    return nullptr;
}

// The number is the report's index in cbReport, not its place in this table.
void tst_MainWindowReports::quickReportsHonourThePreviewBox_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("detailed") << 1;
    QTest::newRow("notes by category") << 2;
    QTest::newRow("brief") << 0;
}

// "Preview before printing" with the printer as destination: the report comes up in the
// preview window instead of going to the printer. The printer takes the chosen font's face
// and the orientation, but keeps its own font size for the next report.
void tst_MainWindowReports::quickReportsHonourThePreviewBox()
{
    QFETCH(int, type);
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    QWidget *dialog = openQuickReport(type);
    QVERIFY(dialog);
    auto *printer = child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"));
    // Destinations by number, as the tests in this class use them: 0 printer, 2 mail, 3 text file,
    // 4 HTML file.
    printer->setDestination(0);
    printer->setPreview(true);
    // Made from a family name alone. The dialog's font therefore brings a size other than the
    // printer's 14, and the check at the end shows which of the two was kept.
    printer->setPrintFont(QFont(QStringLiteral("DejaVu Serif")));
    // This button is the landscape choice, as the last check shows.
    child<QRadioButton>(dialog, QStringLiteral("optOrientation_2"))->setChecked(true);
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRun")), Qt::LeftButton);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    QVERIFY(chooser.captions.isEmpty()); // nothing went to the printer's PDF file

    // The cast relies on the object name that shownPreview looked for. A null result stays null
    // through it and is caught by the next check.
    auto *preview = static_cast<frmPrintPreview *>(shownPreview());
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QVERIFY(preview->PageCount() >= 1);
    QWidget *page = preview->picPage(0);
    QVERIFY(page && page->isVisible());
    // The page's rectangle in the window's coordinates, cut to the window, because a page can be
    // larger than the part on view.
    const QRect shownPart = QRect(page->mapTo(preview, QPoint(0, 0)), page->size()).intersected(preview->rect());
    QVERIFY(!shownPart.isEmpty());
    // Looks at the pixels on the screen, so a page that is laid out but left blank fails. Repeated
    // for a while, since painting can come after the window is exposed.
    QTRY_VERIFY(DarkPixels(ShownImage(preview->windowHandle()), shownPart) > 200);

    const ReportPrinter &current = ReportPrinter::current();
    QCOMPARE(current.font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(current.font().pointSize(), 14);
    QCOMPARE(current.orientation(), QPageLayout::Landscape);
}

void tst_MainWindowReports::unpagedQuickReportLeavesThePrinterAsItWas_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("brief") << 0;
    QTest::newRow("detailed") << 1;
    QTest::newRow("notes by category") << 2;
}

// "No page breaks": the report goes to the printer as it stands, whatever printer font and
// orientation the dialog shows.
void tst_MainWindowReports::unpagedQuickReportLeavesThePrinterAsItWas()
{
    QFETCH(int, type);
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("unpaged.pdf"));
    // The one answer for the printer's question about its PDF file.
    chooser.answers << path;
    QWidget *dialog = openQuickReport(type);
    QVERIFY(dialog);
    auto *printer = child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"));
    printer->setDestination(0);
    printer->setPrintFont(QFont(QStringLiteral("DejaVu Serif")));
    // The box belongs to the printer control, so it is looked up there and not in the dialog.
    child<QCheckBox>(printer, QStringLiteral("chkUnpaged"))->setChecked(true);
    child<QRadioButton>(dialog, QStringLiteral("optOrientation_2"))->setChecked(true);
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRun")), Qt::LeftButton);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    // The report was printed, not previewed: the file exists with a PDF header and no preview
    // window is up.
    QVERIFY(readFile(path).startsWith(QStringLiteral("%PDF")));
    QVERIFY(!shownPreview());
    // Face and size are those given in init, and portrait is what the fresh ReportPrinter started
    // with. The serif face and landscape chosen in the dialog have not been taken over.
    const ReportPrinter &current = ReportPrinter::current();
    QCOMPARE(current.font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(current.font().pointSize(), 14);
    QCOMPARE(current.orientation(), QPageLayout::Portrait);
}

void tst_MainWindowReports::cancelledSaveDialogIsSilent_data()
{
    // Menu item and dialog name are used for the profile reports alone. For the quick reports,
    // openQuickReport knows both, and the type decides.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<int>("type"); // the quick report's type, -1 for the profile reports
    QTest::addColumn<int>("destination");
    QTest::newRow("brief, text") << "mnuReportQuick"
                                 << "frmQuickReport" << 0 << 3;
    QTest::newRow("detailed, text") << "mnuReportQuick"
                                    << "frmQuickReport" << 1 << 3;
    QTest::newRow("detailed, HTML") << "mnuReportQuick"
                                    << "frmQuickReport" << 1 << 4;
    QTest::newRow("notes by category, text") << "mnuReportQuick"
                                             << "frmQuickReport" << 2 << 3;
    // Destination 0 asks for a file too, because init sets the printer to the PDF file.
    QTest::newRow("detailed, printer's PDF file") << "mnuReportQuick"
                                                  << "frmQuickReport" << 1 << 0;
    QTest::newRow("location profile, text") << "mnuReportAsset"
                                            << "frmAssetProfileReport" << -1 << 3;
    QTest::newRow("person profile, HTML") << "AdminProfileReport"
                                          << "frmProfileReport" << -1 << 4;
}

// The user who cancels the save dialog chose not to save: no message follows, no file is
// left, and the dialog is ready for the next run.
void tst_MainWindowReports::cancelledSaveDialogIsSilent()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, dialogName);
    QFETCH(int, type);
    QFETCH(int, destination);
    ScriptedPrompt prompt;
    ScriptedChooser chooser; // answers nothing: the user cancels
    QWidget *dialog = nullptr;
    // The profile report dialogs have no report type to choose, so they are opened straight from
    // their menu items.
    if (type >= 0) {
        dialog = openQuickReport(type);
    } else {
        child<QAction>(m_main.get(), menuItem)->trigger();
        dialog = child<QWidget>(m_main.get(), dialogName);
    }
    QVERIFY(dialog && dialog->isVisible());
    child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"))->setDestination(destination);
    auto *run = child<QPushButton>(dialog, QStringLiteral("cmdRun"));
    QTest::mouseClick(run, Qt::LeftButton);
    // Exactly one question: the save dialog came up and was not repeated after the cancel.
    QCOMPARE(chooser.captions.size(), 1);
    // Gathered into one text, so a failure shows what the user would have been told.
    QStringList told;
    for (const ScriptedPrompt::Record &record : prompt.records())
        told << record.text;
    QVERIFY2(told.isEmpty(), qPrintable(told.join(u'\n')));
    QVERIFY(prompt.problems().isEmpty());
    // Covers the file kinds of the destinations in the table, so a file begun before the question
    // would be found.
    QCOMPARE(QDir(m_dir->dataDir()).entryList({QStringLiteral("*.txt"), QStringLiteral("*.htm"), QStringLiteral("*.pdf")}, QDir::Files),
             QStringList());
    // Checked for the quick reports alone: the button is back at its resting caption, so another
    // run can start.
    if (type >= 0)
        QCOMPARE(run->text(), QStringLiteral("Run"));
}

// Names of space types and areas four to a row; an empty name takes no column.
void tst_MainWindowReports::locationProfileGivesAnEmptyNameNoColumn()
{
    Database &db = *dbMain();
    // Four real names and an empty one. If the empty name took a column, the row would start with
    // a blank and "Yoga" would move to a second row.
    for (const char *type : {"", "Meeting", "Training", "Workshop", "Yoga"})
        addAssetEventType(db, 300, QString::fromLatin1(type));
    // The sole area of this location has no name, so the heading is expected to end its line with
    // no name beside it.
    addAssetArea(db, 300, QString());
    addAsset(db, {.id = 301, .name = QStringLiteral("Room 301")});
    // Two empty names before two real ones. North and South must still stand in the first two
    // columns, with the other two left blank.
    for (const char *area : {"", "", "North", "South"})
        addAssetArea(db, 301, QString::fromLatin1(area));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    // Given without an extension; the report adds ".txt", as the read below expects.
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("locations"));
    chooser.answers << path;
    child<QAction>(m_main.get(), QStringLiteral("mnuReportAsset"))->trigger();
    auto *dialog = child<QWidget>(m_main.get(), QStringLiteral("frmAssetProfileReport"));
    QVERIFY(dialog && dialog->isVisible());
    child<PrinterControl>(dialog, QStringLiteral("PrinterControl1"))->setDestination(3);
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRun")), Qt::LeftButton);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    const QString text = readFile(path + QStringLiteral(".txt"));
    // Cuts out what stands between the first "Room 300" and the "Room 301" after it, so the names
    // of one location are not mistaken for the other's.
    const QString room300 = text.section(QStringLiteral("Room 300"), 1).section(QStringLiteral("Room 301"), 0, 0);
    QVERIFY2(room300.contains(QStringLiteral("\tSpace Types\t \r\n\tMeeting\tTraining\tWorkshop\tYoga\r\n\tAreas\t \r\n")),
             qPrintable(text));
    // Two tabs before the first name would mean an empty first column.
    QVERIFY2(!room300.contains(QStringLiteral("\t\tMeeting")), qPrintable(room300));
    // Searched in the whole text, because the part cut out above ends where the second location
    // begins.
    QVERIFY2(text.contains(QStringLiteral("\tAreas\t \r\n\tNorth\tSouth\t\t\r\n")), qPrintable(text));
}

// A badge layout hand-edited in the per-user store (a label of a thousandth of an inch, a
// text a million inches in) comes up in the layout window as the defaults of those values,
// and the badges print.
void tst_MainWindowReports::badgeLayoutFromAHandEditedStoreIsBounded()
{
    const QString app = QStringLiteral("DKR"), section = QStringLiteral("AttendeeLabels");
    // Stored before the dialog opens, since the layout window fills its labels from these values.
    QVERIFY(SaveSetting(app, section, QStringLiteral("LabelWidth"), QStringLiteral("0.001")).isDone());
    QVERIFY(SaveSetting(app, section, QStringLiteral("LabelHeight"), QStringLiteral("0.2")).isDone());
    QVERIFY(SaveSetting(app, section, QStringLiteral("LabelNameX"), QStringLiteral("1000000")).isDone());
    QVERIFY(SaveSetting(app, section, QStringLiteral("LabelDescriptionY"), QStringLiteral("-1")).isDone());
    // This one is within bounds and must come through unchanged, which shows that the defaults
    // replace just the values out of range.
    QVERIFY(SaveSetting(app, section, QStringLiteral("LabelNameY"), QStringLiteral("0.5")).isDone());
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("badges.pdf"));
    chooser.answers << path;
    QWidget *dialog = openQuickReport(3);
    QVERIFY(dialog);
    QStringList shown;
    ModalScript script;
    // The labels are read before OK is clicked, while the layout window is still open.
    script.when(QStringLiteral("frmAttendeeLabels"), [&](QDialog *layout) {
        for (const char *name : {"lblWidth", "lblHeight", "lblNameX", "lblNameY", "lblDescriptionY"})
            shown << child<QLabel>(layout, QLatin1String(name))->text();
        child<QPushButton>(layout, QStringLiteral("cmdOK"))->click();
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRun")), Qt::LeftButton);
    QVERIFY2(script.done(), qPrintable(script.waitingFor()));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    // In the order of the names in the loop: width 0.001 became 4.0, height 0.2 became 1.0, the
    // far-off name position became 0.1, 0.5 was kept, and -1 became 0.1.
    QCOMPARE(shown, (QStringList{"4.0", "1.0", "0.1", "0.5", "0.1"}));
    // OK writes the corrected values back, so the store no longer holds the 0.001.
    QCOMPARE(GetSetting(app, section, QStringLiteral("LabelWidth")), QStringLiteral("4.0"));
    QVERIFY(readFile(path).startsWith(QStringLiteral("%PDF")));
}

// Print Confirmation, mailed to the contact and the attendees: the compose window lists
// every recipient with a name of "Last, First" quoted, Send mails them all.
void tst_MainWindowReports::confirmationMailsTheContactAndAttendees()
{
    Database &db = *dbMain();
    // The outbox and the sender have to be set before anything is sent, or there would be no
    // folder to look into afterwards.
    const QString outbox = useOutbox();
    QVERIFY(!outbox.isEmpty());
    const int id = int(addReservation(db, {.asset = 300,
                                           .start = At(2026, 3, 12, 9),
                                           .end = At(2026, 3, 12, 10),
                                           .name = QStringLiteral("Review"),
                                           .last = QStringLiteral("Adams"),
                                           .first = QStringLiteral("Grace"),
                                           .eventType = QStringLiteral("Meeting")}));
    // Added in the reverse of the order expected below: the attendees are listed by name, after
    // the contact, and not by when they were entered.
    addAttendee(db, {.reservation = id, .last = QStringLiteral("Lee"), .first = QStringLiteral("Chris"), .email = QStringLiteral("lee@example.org")});
    addAttendee(db, {.reservation = id, .last = QStringLiteral("Doe"), .first = QStringLiteral("Jane"), .email = QStringLiteral("jane@example.org")});
    ScriptedPrompt prompt;
    QWidget *printOut = openPrintOutToMail(db, id);
    QVERIFY(printOut);
    // The choice that sends to the contact and the attendees together.
    child<QRadioButton>(printOut, QStringLiteral("optMail2"))->setChecked(true);

    QString to;
    QString toFault;
    ModalScript script;
    script.when(QStringLiteral("frmMailCompose"), [&](QDialog *compose) {
        auto *line = child<QLineEdit>(compose, QStringLiteral("txtTo"));
        // Read inside the step, because sending closes the compose window and its controls can no
        // longer be asked.
        to = line->text();
        toFault = ShownTextFault(line);
        child<QPushButton>(compose, QStringLiteral("cmdSend"))->click();
    });
    QTest::mouseClick(child<QPushButton>(printOut, QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY2(script.done(), qPrintable(script.waitingFor()));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    // The attendees' names contain a comma, which also separates recipients, so they are quoted.
    // The contact's name is written first name first, has no comma and stays bare.
    QCOMPARE(to, QStringLiteral("Grace Adams <grace@example.org>, \"Doe, Jane\" <jane@example.org>, "
                                "\"Lee, Chris\" <lee@example.org>"));
    QCOMPARE(toFault, QString());

    const QStringList sent = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
    // One message for the three recipients, not one apiece.
    QCOMPARE(sent.size(), 1);
    QString message = readFile(QDir(outbox).filePath(sent.first()));
    // Long mail headers are folded onto lines that begin with a space. Joining them again lets the
    // To line be compared as one string.
    message.replace(QStringLiteral("\r\n "), QStringLiteral(" "));
    // In the message the contact's name is quoted too, unlike in the compose window.
    QVERIFY2(message.contains(QStringLiteral("\r\nTo: \"Grace Adams\" <grace@example.org>, \"Doe, Jane\" <jane@example.org>, "
                                             "\"Lee, Chris\" <lee@example.org>\r\n")),
             qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("\r\nSubject: Reservation Confirmation\r\n")));
    // Cleanup gathers preview windows alone, so the test ends this window itself.
    delete printOut;
}

// The folder lies in the site's data folder, so it starts empty for each test and goes with the
// site. The settings are tried in turn, and the first failure ends the attempt.
QString tst_MainWindowReports::useOutbox()
{
    const QString outbox = QDir(m_dir->dataDir()).filePath(QStringLiteral("outbox"));
    if (!QDir().mkpath(outbox) || !WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Outbox"), outbox).isDone()
        || !WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("From"), QStringLiteral("desk@example.org")).isDone())
        return QString();
    return outbox;
}

// Goes from the confirmation window through its cmdPrint to the print-out window, which is found
// among the top-level windows by name. The mail destination is set just before it is handed back;
// the caller chooses the recipients.
QWidget *tst_MainWindowReports::openPrintOutToMail(Database &db, int id)
{
    frmConfirmation *confirmation = frmConfirmation::showFor(m_main.get(), ReferenceLists::instance(), db, id);
    if (!QTest::qWaitForWindowExposed(confirmation))
        return nullptr;
    QTest::mouseClick(child<QPushButton>(confirmation, QStringLiteral("cmdPrint")), Qt::LeftButton);
    QWidget *printOut = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPrintReservation") && w->isVisible())
            printOut = w;
    if (printOut)
        child<PrinterControl>(printOut, QStringLiteral("PrinterControl1"))->setDestination(2);
    return printOut;
}

void tst_MainWindowReports::composeTakesRecipientsAsPeopleWriteThem_data()
{
    // The text typed, the message expected or an empty string when the text is accepted, and the
    // To line of the mail that is finally sent.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("to");
    // The comma belongs to the name, so the text is one recipient and not two.
    QTest::newRow("a comma in the name before the address")
        << "Baker, Tom <tom.baker@example.com>" << QString() << "\"Baker, Tom\" <tom.baker@example.com>";
    // Semicolon and comma both separate recipients. The first has no address and gets it from the
    // person's record, the second is a bare address and is put in angle brackets, and the third
    // has a comma inside its name.
    QTest::newRow("a person by name, and an address")
        << "Adams, Grace; lee@example.org, Lee, Chris <chris@example.org>" << QString()
        << "\"Adams, Grace\" <grace@example.org>, <lee@example.org>, \"Lee, Chris\" <chris@example.org>";
    // One valid address beside a name that cannot be resolved must not be mailed on its own. The
    // expected To line comes from the second attempt, in which the test types just an address.
    QTest::newRow("a name that is no person's") << "lee@example.org, Adams, Grac"
                                                << "No Person Record for Adams, Grac"
                                                << "<lee@example.org>";
    // This person exists but has no address, which calls for a different message than an unknown
    // name.
    QTest::newRow("a person without an address") << "Cole, Dana"
                                                 << "No e-Mail Address for Cole, Dana"
                                                 << "<lee@example.org>";
}

// Print Confirmation with "Select Name": the user types the recipients into the compose
// window as people write them. A name alone takes the person's address; a name that cannot
// be mailed is named and the window stays open (the user then types an address).
void tst_MainWindowReports::composeTakesRecipientsAsPeopleWriteThem()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, to);
    Database &db = *dbMain();
    // The person without an address that the last data row asks for.
    addPerson(db, {.last = QStringLiteral("Cole"), .first = QStringLiteral("Dana")});
    const QString outbox = useOutbox();
    QVERIFY(!outbox.isEmpty());
    // The reservation made in init, looked up by name because its number is not kept there.
    const int id = int(db.query(QStringLiteral("SELECT ID FROM Reservation WHERE Name = 'Budget'"))->first().integer("ID"));
    ScriptedPrompt prompt;
    // Expected for the refused rows alone; in the others a message would count as a problem.
    if (!refusal.isEmpty())
        prompt.expectMessage(Prompt::AnswerOk, refusal);
    QWidget *printOut = openPrintOutToMail(db, id);
    QVERIFY(printOut);
    // Selecting names by hand is the preset choice, so nothing has to be clicked for it.
    QVERIFY(child<QRadioButton>(printOut, QStringLiteral("optMail0"))->isChecked());

    // Stays false for accepted text, which is what the comparison after the script wants for those
    // rows.
    bool stayedOpen = false;
    ModalScript script;
    script.when(QStringLiteral("frmMailCompose"), [&](QDialog *compose) {
        auto *line = child<QLineEdit>(compose, QStringLiteral("txtTo"));
        line->setFocus();
        // Sent as single key strokes, so whatever the line does while a user types happens here
        // too.
        QTest::keyClicks(line, typed);
        QTest::mouseClick(child<QPushButton>(compose, QStringLiteral("cmdSend")), Qt::LeftButton);
        // Accepted text has been sent by now, and there is nothing left to correct.
        if (refusal.isEmpty())
            return;
        // Noted before the second attempt, which closes the window.
        stayedOpen = compose->isVisible();
        // Selecting the refused text makes the new keys replace it instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("lee@example.org"));
        // Return in the line sends the mail, as the button did in the first attempt.
        QTest::keyClick(line, Qt::Key_Return);
    });
    QTest::mouseClick(child<QPushButton>(printOut, QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY2(script.done(), qPrintable(script.waitingFor()));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(u'\n')));
    QCOMPARE(stayedOpen, !refusal.isEmpty());

    const QStringList sent = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
    // A single file for refused rows too, so the refused attempt has written no mail.
    QCOMPARE(sent.size(), 1);
    QString message = readFile(QDir(outbox).filePath(sent.first()));
    message.replace(QStringLiteral("\r\n "), QStringLiteral(" "));
    QVERIFY2(message.contains(QStringLiteral("\r\nTo: ") + to + QStringLiteral("\r\n")), qPrintable(message));
    delete printOut;
}

QTEST_MAIN(tst_MainWindowReports)
#include "tst_mainwindow_reports.moc"
