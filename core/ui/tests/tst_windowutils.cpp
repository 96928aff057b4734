/*
 * Calls window, text-box, font and help functions on real widgets and compares what they leave
 * behind; the tests with a _data method run once for each of its rows. Effects that would reach
 * the user are caught instead: UrlCatcher or an opener function takes the help URLs, a
 * ScriptedPrompt counts beeps and records messages, and a timer answers the font dialog. The URL
 * handler and the opener apply to the whole process, so the tests that install them remove them
 * before comparing the URLs caught.
 */
#include "GuiMiscUi.h"
#include "Help.h"
#include "Twips.h"
#include "WindowUnloader.h"

#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by name through the meta-object, so it must stay a slot named
    // open that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// A window that notes when it is closed, in a list shared by several.
class NotingWindow : public QWidget
{
public:
    // The log is borrowed and must outlive the window. The callback is optional and runs during
    // the close event.
    NotingWindow(const QString &name, QStringList *log, std::function<void()> onClose = {})
        : m_log(log), m_onClose(std::move(onClose))
    {
        setObjectName(name);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The name is logged before the callback runs, so anything closed from inside the callback
        // would appear after it in the log.
        m_log->append(objectName());
        // Calling an empty std::function throws, and most windows here are made without a
        // callback.
        if (m_onClose)
            m_onClose();
        QWidget::closeEvent(event);
    }

private:
    QStringList *m_log;
    std::function<void()> m_onClose;
};

// Answers the next font dialog: picks `family` at `size`, or cancels when `family` is empty.
void answerFontDialog(const QString &family, int size)
{
    // Call this before the function that shows the dialog: that call blocks, and the zero timer
    // fires once the dialog's own event loop runs. The values are captured by copy because this
    // function has returned by then.
    QTimer::singleShot(0, [family, size] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFontDialog *>(w); dialog && dialog->isVisible()) {
                if (family.isEmpty()) {
                    dialog->reject();
                } else {
                    QFont font(family);
                    font.setPointSize(size);
                    dialog->setCurrentFont(font);
                    dialog->accept();
                }
                return;
            }
        }
        // Reached when no visible font dialog was found. QFAIL records the failure for the running
        // test but returns from the lambda only.
        QFAIL("no font dialog was shown");
    });
}
} // namespace

// Window centring, the text-box filters, the grid font, help pages and the window unloader.
class tst_WindowUtils : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    // Half the free space goes on each side: (15360 - 9450) / 2 = 2955 and (11520 - 5490) / 2 =
    // 3015. An odd remainder is rounded down, so 5909 / 2 gives 2954. A form exactly as large as
    // the screen is still centred, at 0; one unit more in either direction maximises it.
    void centerPlacement_data()
    {
        QTest::addColumn<int>("screenW");
        QTest::addColumn<int>("screenH");
        QTest::addColumn<int>("formW");
        QTest::addColumn<int>("formH");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("fits") << 15360 << 11520 << 9450 << 5490 << false << 2955 << 3015;
        QTest::newRow("odd space halved down") << 15360 << 11520 << 9451 << 5491 << false << 2954 << 3014;
        QTest::newRow("exactly as wide") << 15360 << 11520 << 15360 << 5490 << false << 0 << 3015;
        QTest::newRow("exactly the screen") << 15360 << 11520 << 15360 << 11520 << false << 0 << 0;
        QTest::newRow("one twip wider") << 15360 << 11520 << 15361 << 5490 << true << 0 << 0;
        QTest::newRow("one twip higher") << 15360 << 11520 << 9450 << 11521 << true << 0 << 0;
    }

    void centerPlacement()
    {
        QFETCH(int, screenW);
        QFETCH(int, screenH);
        QFETCH(int, formW);
        QFETCH(int, formH);
        const CenterPlacement p = CenterFormPlacement(screenW, screenH, formW, formH);
        QTEST(p.maximise, "maximise");
        // A maximised form has no position to check, so the zeros in those rows are only fillers.
        if (!p.maximise) {
            QTEST(p.left, "left");
            QTEST(p.top, "top");
        }
    }

    // The same limit on real widgets, in pixels: a window as wide as the screen is placed at its
    // left edge, and one pixel more maximises it. The position is measured from the whole screen's
    // geometry, including its origin, which need not be 0.
    void centerFormOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget asWide;
        asWide.resize(screen.width(), 200);
        CenterForm(&asWide);
        QCOMPARE(asWide.pos().x(), screen.left());
        QCOMPARE(asWide.pos().y(), screen.top() + (screen.height() - 200) / 2);
        QVERIFY(!(asWide.windowState() & Qt::WindowMaximized));

        QWidget larger;
        larger.resize(screen.width() + 1, 200);
        CenterForm(&larger);
        QVERIFY(larger.windowState() & Qt::WindowMaximized);
    }

    // Despite the name, a sign and a decimal point are kept. The rows fit removal from the end,
    // with one beep per character, until a number remains: 42 desks loses five letters and stops
    // at 42 with its trailing space, while abc loses all three.
    void digitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("beeps");
        QTest::newRow("decimal") << "12.5"
                                 << "12.5" << 0;
        QTest::newRow("negative") << "-3"
                                  << "-3" << 0;
        QTest::newRow("empty") << ""
                               << "" << 0;
        QTest::newRow("letter typed") << "12a"
                                      << "12" << 1;
        QTest::newRow("all letters") << "abc"
                                     << "" << 3;
        QTest::newRow("pasted tail") << "42 desks"
                                     << "42 " << 5;
    }

    void digitsOnly()
    {
        QFETCH(QString, typed);
        // Created before the call under test so that its beeps are counted, starting afresh for
        // each row.
        ScriptedPrompt prompt;
        QLineEdit box(typed);
        DigitsOnly(&box);
        QTEST(box.text(), "left");
        QTEST(prompt.beeps(), "beeps");
    }

    // Only the last character matters, and one quote at most is removed: Smith followed by two
    // quotes keeps one of them and beeps once. A quote inside the text stays without a beep.
    void noDoubleQuote_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("beeps");
        QTest::newRow("plain") << "Smith"
                               << "Smith" << 0;
        QTest::newRow("quote typed") << "Smith\""
                                     << "Smith" << 1;
        QTest::newRow("two quotes") << "Smith\"\""
                                    << "Smith\"" << 1;
        QTest::newRow("quote inside") << "O\"Neil"
                                      << "O\"Neil" << 0;
        QTest::newRow("only a quote") << "\""
                                      << "" << 1;
        QTest::newRow("empty") << ""
                               << "" << 0;
    }

    void noDoubleQuote()
    {
        QFETCH(QString, typed);
        ScriptedPrompt prompt;
        QLineEdit box(typed);
        NoDoubleQuote(&box);
        QTEST(box.text(), "left");
        QTEST(prompt.beeps(), "beeps");
    }

    void selectAllText()
    {
        QLineEdit box(QStringLiteral("Conference Room 4"));
        // With the cursor in the middle, a selection that merely ran from the cursor to the end
        // would start at 3 and fail.
        box.setCursorPosition(3);
        SelectAllText(&box);
        QCOMPARE(box.selectionStart(), 0);
        QCOMPARE(box.selectedText(), box.text());
        QLineEdit empty;
        SelectAllText(&empty);
        QVERIFY(!empty.hasSelectedText());
    }

    void gridFontTakesTheChoiceAndKeepsItOnCancel()
    {
        QTableView grid;
        QFont start(QStringLiteral("DejaVu Sans"));
        start.setPointSize(9);
        grid.setFont(start);

        // Each answer is queued before its SetGridFont call, which does not return until the
        // dialog is closed.
        answerFontDialog(QStringLiteral("DejaVu Serif"), 14);
        SetGridFont(&grid);
        QCOMPARE(grid.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(grid.font().pointSize(), 14);

        // An empty family means cancel, so the size is not used. The grid must keep the font
        // chosen in the first round, not the one it started with.
        answerFontDialog(QString(), 0);
        SetGridFont(&grid);
        QCOMPARE(grid.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(grid.font().pointSize(), 14);
    }

    // The command changes only the fragment, never the page. A command with no fragment of its
    // own, such as 1, opens the page as Contents does.
    void helpUrls_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("contents") << HelpCommand::Contents << "";
        QTest::newRow("index") << HelpCommand::PartialKey << "index";
        QTest::newRow("help on help") << HelpCommand::HelpOnHelp << "help-on-help";
        QTest::newRow("other command") << 1 << "";
    }

    void helpUrls()
    {
        QFETCH(int, command);
        const QUrl url = HelpUrl(QStringLiteral("/opt/deskora/help/dkmain.html"), command);
        QCOMPARE(url.toLocalFile(), QStringLiteral("/opt/deskora/help/dkmain.html"));
        QTEST(url.fragment(), "fragment");
    }

    void showHelpOpensTheProgramsPage()
    {
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        // Names the help directory that the default help file and HelpDirectory are expected to
        // use below.
        QVERIFY(site.writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nHelp=/srv/deskora/help\r\n"));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // With an empty name the help file falls back to the application's name plus .html in the
        // help directory.
        SetHelpFile(QString());
        QCOMPARE(HelpFile(), QStringLiteral("/srv/deskora/help/") + QCoreApplication::applicationName()
                                 + QStringLiteral(".html"));
        SetHelpFile(JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")));
        QVERIFY(ShowHelp(HelpCommand::PartialKey, 0));
        // The catcher is a local object, so the handler is removed before the comparisons, any of
        // which can end the test early.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first().toLocalFile(), QStringLiteral("/srv/deskora/help/dkmain.html"));
        QCOMPARE(catcher.urls.first().fragment(), QStringLiteral("index"));
    }

    // With no browser to open it, the help command says so and names the page's file.
    void helpWithoutABrowserSaysWhereThePageIs_data()
    {
        QTest::addColumn<bool>("pageExists");
        QTest::addColumn<QString>("expected");
        // Only the start of the message is given here; the test appends the page's path in the
        // platform's own notation.
        QTest::newRow("no browser") << true << "No web browser could be started to show the help page. "
                                               "Open this file in a web browser:\r\n";
        QTest::newRow("page missing") << false << "The help page cannot be found:\r\n";
    }
    void helpWithoutABrowserSaysWhereThePageIs()
    {
        QFETCH(bool, pageExists);
        QFETCH(QString, expected);
        QTemporaryDir help;
        QVERIFY(help.isValid());
        const QString page = help.filePath(QStringLiteral("dkmain.html"));
        // An empty file is enough, since the two rows differ only in whether the page exists.
        if (pageExists) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SetHelpFile(page);
        QList<QUrl> tried;
        SetHelpOpener([&tried](const QUrl &url) {
            tried.append(url);
            // Returning false reports that no browser could be started, which makes ShowHelp show
            // its message and return false.
            return false;
        });
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerOk, expected + QDir::toNativeSeparators(page));
        QVERIFY(!ShowHelp(HelpCommand::Contents));
        // The opener holds a reference to the local list, so it must not stay installed after this
        // test.
        SetHelpOpener({});
        SetHelpFile(QString());
        // This holds for both rows: the opener is tried once even when the page is missing, and
        // the missing file affects only the message.
        QCOMPARE(tried.size(), 1);
        QCOMPARE(tried.first().toLocalFile(), page);
        QCOMPARE(prompt.records().size(), 1);
        QVERIFY(prompt.problems().isEmpty());
    }

    void unloadAllClosesWindowsLastShownFirst()
    {
        // Installed before any window is shown, because the closing order checked below depends on
        // the order of showing.
        InstallWindowUnloader();
        QStringList log;
        NotingWindow first(QStringLiteral("first"), &log);
        NotingWindow second(QStringLiteral("second"), &log);
        // A main window whose exit unloads everything again must not start a second round.
        NotingWindow main(QStringLiteral("main"), &log, [] { UnloadAll(); });
        NotingWindow neverShown(QStringLiteral("neverShown"), &log);
        first.show();
        main.show();
        second.show();
        first.hide(); // hidden windows are still loaded
        UnloadAll();
        // The windows were shown as first, main, second, so they close in reverse, and the one
        // never shown comes last. Hiding first does not change its place. Each name appears once
        // although main calls UnloadAll again while it closes.
        QCOMPARE(log, (QStringList{QStringLiteral("second"), QStringLiteral("main"), QStringLiteral("first"),
                                   QStringLiteral("neverShown")}));
        QVERIFY(!second.isVisible() && !main.isVisible());
    }
};

// The moc file below covers UrlCatcher as well as the test class, since both are Q_OBJECT classes
// defined in this source file.
QTEST_MAIN(tst_WindowUtils)
#include "tst_windowutils.moc"
