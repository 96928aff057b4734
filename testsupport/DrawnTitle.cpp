#include "DrawnTitle.h"

#include "ServerFrame.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {

// What the X server answers for `window`'s property `name`, as xprop prints it.
QString serverProperty(QWidget *window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(name)});
    if (!xprop.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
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

// The window the X server holds as active, as xprop prints it on the root window.
QString activeWindow()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!xprop.waitForFinished(10000))
        return QStringLiteral("unknown");
    return QString::fromUtf8(xprop.readAllStandardOutput()).section(QLatin1Char('#'), 1).trimmed();
}

} // namespace

QString ServerTitle(QWidget *window)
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

QImage WholeTitleText(const QString &title, QString *drawn, QString *fault, int settleMs)
{
    QWidget wide;
    wide.setWindowTitle(title);
    wide.resize(std::min(1000, QGuiApplication::primaryScreen()->availableGeometry().width() - 40), 60);
    wide.show();
    // Each step has the whole settle time of its own: a slow step on a busy machine leaves the
    // next one its time.
    if (!QTest::qWaitForWindowExposed(&wide, settleMs)) {
        *fault = QStringLiteral("the wide window was not shown within %1 ms").arg(settleMs);
        return QImage();
    }
    // A window shown as the window manager itself starts may be passed over by it: the
    // activation is asked again until it is given, and now and then the window is shown anew,
    // which hands it to the window manager once more.
    const QDeadlineTimer activated(settleMs);
    for (int asked = 1; !activated.hasExpired(); ++asked) {
        wide.activateWindow();
        if (QTest::qWaitForWindowActive(&wide, 500))
            break;
        if (asked % 8 == 0) {
            wide.hide();
            wide.show();
            // Not exposed by the deadline: the loop ends and the activation's fault says so.
            if (!QTest::qWaitForWindowExposed(&wide, int(std::max<qint64>(activated.remainingTime(), 1))))
                continue;
        }
    }
    if (!wide.isActiveWindow()) {
        *fault = QStringLiteral("the wide window never had the keyboard within %1 ms (the server's active window: %2)")
                     .arg(settleMs)
                     .arg(activeWindow());
        return QImage();
    }
    *drawn = ServerTitle(&wide);
    // Read again until two pictures agree: the window manager draws the active frame in its
    // own time.
    QImage text, before;
    int reads = 0;
    const QDeadlineTimer drawnBy(settleMs);
    while (reads < 2 || !drawnBy.hasExpired()) {
        text = titleText(titleBar(&wide));
        ++reads;
        if (!text.isNull() && text == before)
            return text;
        before = text;
        QTest::qWait(50);
    }
    *fault = QStringLiteral("no two of %1 pictures of the wide window's title bar agreed within %2 ms (the last: %3)")
                 .arg(reads)
                 .arg(settleMs)
                 .arg(text.isNull() ? QStringLiteral("no text in a frame") : QStringLiteral("%1 px of text").arg(text.width()));
    return QImage();
}

QString CutTitleFault(QWidget *window, const QImage &whole, int settleMs)
{
    // Read again until the picture shows the title: the window manager frames and draws the
    // window in its own time. A title it cut never shows.
    const QDeadlineTimer deadline(settleMs);
    QImage bar;
    do {
        bar = titleBar(window);
        if (shows(bar, whole))
            return QString();
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return QStringLiteral("the %1 px wide frame does not show \"%2\" whole (%3 px of text)")
        .arg(bar.width())
        .arg(ServerTitle(window))
        .arg(whole.width());
}
