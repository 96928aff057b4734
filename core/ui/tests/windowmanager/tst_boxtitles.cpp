// The titles of the programs' boxes as the window manager draws them in their frames: a title
// is read from the picture of the title bar the X server shows, not from a width the program
// works out for it.
#include "DrawnTitle.h"
#include "QtPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// How long the window manager may take to frame and draw a window on a busy machine.
constexpr int kSettleMs = 20000;

} // namespace

class tst_BoxTitles : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of box the programs raise, with a title as long as theirs: the frame shows the
    // title Qt hands over (followed by the program's name unless it ends in it) whole, as the
    // same title shows in a wide window's frame.
    void everyBoxShowsItsWholeTitle_data()
    {
        QTest::addColumn<bool>("input"); // an input box, else a message box
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("program"); // the program's display name
        QTest::addColumn<QString>("framed");  // the title as the frame shows it
        QTest::newRow("dkmain's error box") << false << "Deskora Error"
                                            << "Open database"
                                            << "DKR"
                                            << "Deskora Error \u2014 DKR";
        QTest::newRow("caretrack's error box") << false << "Deskora Error"
                                               << "No Logoff."
                                               << "Service Administration"
                                               << "Deskora Error \u2014 Service Administration";
        QTest::newRow("the kiosk's error box") << false << "Deskora Error"
                                               << "Bad list."
                                               << "DKR Locator"
                                               << "Deskora Error \u2014 DKR Locator";
        QTest::newRow("pbxlink's question") << false << QString() << "Delete 1 Rows?"
                                            << "DKR Auto Call Forward"
                                            << "DKR Auto Call Forward";
        QTest::newRow("a message of the program's own title") << false << QString() << "Done."
                                                              << "Service Administration"
                                                              << "Service Administration";
        QTest::newRow("rename asset") << true << "Rename Asset"
                                      << "Enter new location name"
                                      << "DKR"
                                      << "Rename Asset \u2014 DKR";
        QTest::newRow("title longer than its prompt") << true << "Rename Organization of the Visitor"
                                                      << "Name:"
                                                      << "DKR"
                                                      << "Rename Organization of the Visitor \u2014 DKR";
        QTest::newRow("the log's name") << true << "Deskora Action Log"
                                        << "Enter your name for the log file"
                                        << "DKR"
                                        << "Deskora Action Log \u2014 DKR";
    }

    void everyBoxShowsItsWholeTitle()
    {
        QFETCH(bool, input);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, program);
        QFETCH(QString, framed);
        const QString named = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(program);
        const auto restore = qScopeGuard([&named] { QGuiApplication::setApplicationDisplayName(named); });
        QString drawn, notDrawn;
        const QImage whole = WholeTitleText(title.isEmpty() ? program : title, &drawn, &notDrawn, kSettleMs);
        QVERIFY2(!whole.isNull(), qPrintable(notDrawn));
        QCOMPARE(drawn, framed);

        QtPrompt prompt;
        QString shownTitle, fault = QStringLiteral("the box did not come");
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const auto close = qScopeGuard([box] { box->reject(); });
            if (!QTest::qWaitForWindowActive(box, kSettleMs)) {
                fault = QStringLiteral("the box never had the keyboard");
                return;
            }
            shownTitle = ServerTitle(box);
            fault = CutTitleFault(box, whole, kSettleMs);
        });
        if (input)
            prompt.input(text, title, QStringLiteral("Board Room"));
        else
            prompt.message(text, Prompt::Ok, Prompt::Exclamation, title);
        QCOMPARE(shownTitle, framed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(tst_BoxTitles)
#include "tst_boxtitles.moc"
