// The work request window, offscreen: opened on a new request, its edits stored by OK, Print
// and the Print page only, and its report sent to the chosen destination.

#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "../../../reports/tests/ReportTestSupport.h"
#include "PrinterControl.h"
#include "ReferenceLists.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmWorkRequest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

// Tests the one shared work request window. NewWorkRequest() returns while the window is open, so
// its steps simply follow the call. OpenWorkRequest() returns only after the window has closed, so
// its steps are queued with a zero timer beforehand and run inside the call.
class tst_WorkRequestWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<TestFixture> m_fixture;

    // Reads the first row of WorkOrder without naming a key, which is enough because each test
    // creates a single request. "<no row>" keeps a missing record apart from an empty field.
    static QString stored(const QString &field)
    {
        const DbRows rows = *dbMain()->query(QStringLiteral("SELECT \"%1\" FROM WorkOrder").arg(field));
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().value(0).toString();
    }
    // Looks the control up in the shared window at each call, so no pointer is kept from one test
    // to the next.
    template<typename T>
    static T *control(const char *name)
    {
        return frmWorkRequest::instance().findChild<T *>(QLatin1String(name));
    }
    static void click(const char *name) { control<QPushButton>(name)->click(); }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        m_fixture = std::make_unique<TestFixture>(At(2026, 3, 2, 14, 5));
        QVERIFY(OpenMainDatabase());
        Database &db = *dbMain();
        addOrganization(db, "Finance");
        addOrganization(db, "Sales");
        QVERIFY(db.execute("INSERT INTO NoteCategory (Name) VALUES ('Cleaning'), ('Moving')"));
        // The lists are loaded after the organizations and categories are in the database, as the
        // window's combo boxes are checked against them.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }
    void cleanup()
    {
        // The shared window is deleted while the database is still open, so that edits and tab
        // choices do not reach the next test.
        delete &frmWorkRequest::instance();
        CloseAllDatabases();
        m_fixture.reset();
        m_site.reset();
    }

    void editsAreStoredByOkAndThePrintPage()
    {
        ScriptedPrompt prompt;
        const int key = frmWorkRequest::NewWorkRequest("Adams", "Grace");
        QVERIFY(key > 0);
        frmWorkRequest &window = frmWorkRequest::instance();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        QCOMPARE(window.windowTitle(), QStringLiteral("Work Request Properties"));
        // This is the fixture's clock, 14:05 on 2 March, so the request is stamped when it is
        // created.
        QCOMPARE(stored("Requested"), QStringLiteral("2026-03-02 14:05:00"));
        QCOMPARE(control<QComboBox>("cbCategory")->count(), 2);
        QCOMPARE(control<QComboBox>("cbOrganization")->itemText(1), QStringLiteral("Sales"));
        QCOMPARE(control<QComboBox>("cbCategory")->currentText(), QString());

        // Painting is neither of the two categories in the list, so the box has to take free text
        // as well.
        control<QComboBox>("cbCategory")->setCurrentText("Painting");
        control<QLineEdit>("txtCost")->setText("12.50");
        control<QPlainTextEdit>("Text1")->setPlainText("Paint the wall");
        // The Print page stores the edits; going back to General stores nothing.
        control<QTabBar>("TabStrip1")->setCurrentIndex(1);
        QCOMPARE(stored("NoteCategory"), QStringLiteral("Painting"));
        // The cost is stored as a whole number of ten-thousandths: 12.50 times 10000 is 125000.
        QCOMPARE(stored("Cost"), QStringLiteral("125000"));
        control<QTabBar>("TabStrip1")->setCurrentIndex(0);
        control<QPlainTextEdit>("Text1")->setPlainText("Changed, then cancelled");
        click("cmdCancel");
        QVERIFY(!window.isVisible());
        // The text typed after the return to General is gone, which shows that neither the tab
        // change nor Cancel stored it.
        QCOMPARE(stored("Note"), QStringLiteral("Paint the wall"));

        // Opened again (modal), it shows the stored texts, painted.
        QTimer::singleShot(0, this, [this] {
            QCOMPARE(control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("Paint the wall"));
            QVERIFY(QTest::qWaitForWindowExposed(&frmWorkRequest::instance()));
            QCOMPARE(ShownTextFault(control<QLineEdit>("txtCost")), QString());
            control<QComboBox>("cbOrganization")->setCurrentText("Finance");
            control<QLineEdit>("txtCost")->setText("1x");
            // Set inside the queued steps and checked after the window has closed, so the test
            // cannot pass if they never got this far.
            m_costRefused = true;
            click("Command2"); // refused: the cost is no amount
            QVERIFY(frmWorkRequest::instance().isVisible());
            // The currency sign and the thousands comma are accepted: $1,000 is stored as
            // 10000000.
            control<QLineEdit>("txtCost")->setText("$1,000");
            click("Command2");
        });
        // Expected before the window opens, because the message comes up while OpenWorkRequest()
        // is still running.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The cost is not an amount: 1x"));
        frmWorkRequest::OpenWorkRequest(key);
        QVERIFY(m_costRefused);
        QCOMPARE(stored("Organization"), QStringLiteral("Finance"));
        QCOMPARE(stored("Cost"), QStringLiteral("10000000"));
        QVERIFY(prompt.problems().isEmpty());
    }

    // A stored cost of four decimals is offered digit for digit in its box, the focus in it;
    // one digit changed, OK stores the others as they were.
    void aStoredCostIsOfferedAsStored()
    {
        ScriptedPrompt prompt;
        const int key = frmWorkRequest::NewWorkRequest("Adams", "Grace");
        QVERIFY(key > 0);
        // The window is closed before the record is changed behind it, so the next opening has to
        // read the new cost from the database.
        click("cmdCancel");
        QVERIFY(dbMain()->execute(QStringLiteral("UPDATE WorkOrder SET Cost = 12345678")));
        QString offered;
        QTimer::singleShot(0, this, [&] {
            auto *cost = control<QLineEdit>("txtCost");
            QVERIFY(QTest::qWaitForWindowExposed(&frmWorkRequest::instance()));
            QTest::mouseClick(cost, Qt::LeftButton);
            // The focus is waited for, since the keys sent below are meant to act on this box as a
            // user's typing would.
            QTRY_VERIFY(cost->hasFocus());
            offered = cost->text();
            QTRY_COMPARE(ShownTextFault(cost), QString());
            // The click may leave the cursor anywhere in the text, so Home comes first. Delete
            // then removes the leading 1 and the 2 takes its place, turning 1234.5678 into
            // 2234.5678.
            QTest::keyClick(cost, Qt::Key_Home);
            QTest::keyClick(cost, Qt::Key_Delete);
            QTest::keyClicks(cost, QStringLiteral("2"));
            click("Command2");
        });
        frmWorkRequest::OpenWorkRequest(key);
        QCOMPARE(offered, QStringLiteral("1234.5678"));
        // Only the first digit differs from 12345678, so the four decimals came through the edit
        // without rounding.
        QCOMPARE(stored("Cost"), QStringLiteral("22345678"));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    void printsToThePreview()
    {
        ScriptedPrompt prompt;
        // Keeps the previewed documents so that their pages can be examined after the click.
        KeptPreview preview;
        const int key = frmWorkRequest::NewWorkRequest("Adams", "Grace");
        control<QTabBar>("TabStrip1")->setCurrentIndex(1);
        control<PrinterControl>("PrinterControl1")->setDestination(1);
        // Chosen after the change to the Print page, so only the Print button can have stored it.
        control<QComboBox>("cbCategory")->setCurrentText("Cleaning");
        click("Command1");
        QCOMPARE(stored("NoteCategory"), QStringLiteral("Cleaning"));
        QCOMPARE(preview.documents.size(), 1);
        QStringList texts;
        // Gathers the texts drawn on the first page, so the check does not depend on where they
        // stand or in which order they are drawn.
        for (const PageOp &op : preview.documents.first().pages.first().ops)
            texts << op.text;
        QVERIFY2(texts.contains("Work Request Report") && texts.contains("Adams, Grace"), qPrintable(texts.join('|')));
        QVERIFY(frmWorkRequest::instance().isVisible());

        // Deleted by another desk: Print says so and prints the one line.
        QVERIFY(dbMain()->execute("DELETE FROM WorkOrder WHERE \"Key\" = :key", {{"key", key}}));
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Could not find Work Order record"));
        click("Command1");
        // A second document appears although the record is gone: the message does not stop the
        // printing.
        QCOMPARE(preview.documents.size(), 2);
        QCOMPARE(preview.documents.last().pages.first().ops.first().text, QStringLiteral("Work Request record not found"));
        // Shown on a request that is gone: the window says so and hides.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Unable to open Work Request record"));
        // No steps are queued this time. The call has to come back by itself, because the window
        // hides when it finds no record.
        frmWorkRequest::OpenWorkRequest(key);
        QVERIFY(!frmWorkRequest::instance().isVisible());
        QVERIFY(prompt.problems().isEmpty());
    }

private:
    bool m_costRefused = false;
};

QTEST_MAIN(tst_WorkRequestWindow)
#include "tst_workrequestwindow.moc"
