// The titles of the programs' boxes as the window manager draws them in their frames: a title
// is read from the picture of the title bar the X server shows, not from a width the program
// works out for it.
#include "QtPrompt.h"
#include "ServerFrame.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// How long the window manager may take to frame and draw a window on a busy machine.
constexpr int kSettleMs = 20000;

// What the X server answers for `window`'s property `name`, as xprop prints it.
QString serverProperty(QWidget *window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(name)});
    if (!xprop.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// The title the X server holds for `window`: the one its window manager draws.
QString serverTitle(QWidget *window)
{
    // xprop writes each byte of the UTF-8 text outside ASCII as a backslash and three octal
    // digits.
    const QByteArray line = serverProperty(window, "_NET_WM_NAME").toUtf8();
    const qsizetype open = line.indexOf('"');
    if (open < 0)
        return QString();
    QByteArray text;
    for (qsizetype i = open + 1; i < line.size() - 1; ++i) {
        if (line.at(i) == '\\' && i + 3 < line.size()) {
            text.append(char(line.mid(i + 1, 3).toInt(nullptr, 8)));
            i += 3;
        } else {
            text.append(line.at(i));
        }
    }
    return QString::fromUtf8(text);
}

// The picture of `window`'s title bar as the screen shows it: the frame's top above the
// window, from the frame's left edge to its right. Null while the window is not framed.
QImage titleBar(QWidget *window)
{
    const QRect frame = ServerFrame(window);
    // left, right, top, bottom
    const QStringList extents = serverProperty(window, "_NET_FRAME_EXTENTS").section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (frame.isEmpty() || extents.size() != 4)
        return QImage();
    const int top = extents.at(2).trimmed().toInt();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), top)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The title's text in `bar`, a title bar wide enough for it: the columns where some row
// differs from the row's own colour left of the window's buttons and right of its icon.
QImage titleText(const QImage &bar)
{
    if (bar.isNull())
        return QImage();
    const int quiet = bar.width() * 7 / 8 - 60;
    int first = -1, last = -1;
    for (int x = 40; x < bar.width() - 120; ++x) {
        for (int y = 0; y < bar.height(); ++y) {
            if (bar.pixel(x, y) != bar.pixel(quiet, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? QImage() : bar.copy(first, 0, last - first + 1, bar.height());
}

bool showsAt(const QImage &bar, const QImage &text, int left)
{
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            if (bar.pixel(left + x, y) != text.pixel(x, y))
                return false;
    return true;
}

// Whether `bar` shows `text` whole somewhere along it.
bool shows(const QImage &bar, const QImage &text)
{
    if (bar.height() != text.height())
        return false;
    for (int left = 0; left + text.width() <= bar.width(); ++left)
        if (showsAt(bar, text, left))
            return true;
    return false;
}

} // namespace

class tst_BoxTitles : public QObject
{
    Q_OBJECT

    // The title's text as the window manager draws it where it has room enough: in the title
    // bar of an active window far wider than the title.
    QImage wholeTitle(const QString &title, QString *drawn)
    {
        QWidget wide;
        wide.setWindowTitle(title);
        wide.resize(std::min(1000, QGuiApplication::primaryScreen()->availableGeometry().width() - 40), 60);
        wide.show();
        wide.activateWindow();
        if (!QTest::qWaitForWindowActive(&wide))
            return QImage();
        *drawn = serverTitle(&wide);
        // Read again until two pictures agree: the window manager draws the active frame in its
        // own time.
        QImage text, before;
        const QDeadlineTimer deadline(kSettleMs);
        while (!deadline.hasExpired()) {
            text = titleText(titleBar(&wide));
            if (!text.isNull() && text == before)
                return text;
            before = text;
            QTest::qWait(50);
        }
        return QImage();
    }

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
        QString drawn;
        const QImage whole = wholeTitle(title.isEmpty() ? program : title, &drawn);
        QVERIFY2(!whole.isNull(), "the title was not drawn in a wide window");
        QCOMPARE(drawn, framed);

        QtPrompt prompt;
        QString shownTitle, fault = QStringLiteral("the box did not come");
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const auto close = qScopeGuard([box] { box->reject(); });
            if (!QTest::qWaitForWindowActive(box)) {
                fault = QStringLiteral("the box never had the keyboard");
                return;
            }
            shownTitle = serverTitle(box);
            // Read again until the picture shows the title: the window manager frames and
            // draws the box in its own time. A title it cut never shows.
            const QDeadlineTimer deadline(kSettleMs);
            QImage bar;
            do {
                bar = titleBar(box);
                if (shows(bar, whole)) {
                    fault.clear();
                    return;
                }
                QTest::qWait(50);
            } while (!deadline.hasExpired());
            fault = QStringLiteral("the %1 px wide frame does not show \"%2\" whole (%3 px of text)")
                        .arg(bar.width())
                        .arg(shownTitle)
                        .arg(whole.width());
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
