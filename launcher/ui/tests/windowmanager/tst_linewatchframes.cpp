// linewatch's line-use window on an X display with a window manager: shown at the start and
// from the Status menu, and grown by the rows its samples show, it stands where it can be
// seen, beside the monitor window where the screen has room for it and above it in the
// window manager's stacking, not behind it.
#include "AppControl.h"
#include "BuildTree.h"
#include "LinewatchProgram.h"
#include "ServerFrame.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmLineUse.h"
#include "frmMain.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

// The windows the window manager stacks, lowest first.
QList<WId> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(10000);
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    QList<WId> windows;
    for (const QString &id : line.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows.append(WId(id.trimmed().toULong(nullptr, 16)));
    return windows;
}

// Whether the screen has room for a frame of `size` on a side of the frame `owner`.
bool roomBeside(const QRect &screen, const QRect &owner, const QSize &size)
{
    return screen.right() - owner.right() >= size.width() || owner.left() - screen.left() >= size.width()
           || screen.bottom() - owner.bottom() >= size.height() || owner.top() - screen.top() >= size.height();
}

// Why `lineUse` cannot be seen beside `monitor`, judged by their frames as the X server shows
// them; empty when it can. Over the monitor only where the screen has room on no side of it
// for the line-use window as it is.
QString hiddenFault(QWidget *lineUse, QWidget *monitor)
{
    const QRect frame = ServerFrame(lineUse);
    const QRect monitorFrame = ServerFrame(monitor);
    if (frame.isEmpty() || monitorFrame.isEmpty())
        return QStringLiteral("not shown and framed");
    const QRect screen = lineUse->screen()->availableGeometry();
    if (frame.intersects(monitorFrame) && roomBeside(screen, monitorFrame, frame.size()))
        return QStringLiteral("at %1,%2 %3x%4 over the monitor window at %5,%6 %7x%8")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(monitorFrame.x())
            .arg(monitorFrame.y())
            .arg(monitorFrame.width())
            .arg(monitorFrame.height());
    if (!screen.contains(frame))
        return QStringLiteral("not wholly on the screen");
    const QList<WId> order = stacking();
    if (order.indexOf(lineUse->winId()) < order.indexOf(monitor->winId()))
        return QStringLiteral("stacked below the monitor window");
    return QString();
}

} // namespace

class tst_LinewatchFrames : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run on an X display under a window manager: scripts/tests/with-openbox.sh");
    }

    void lineUseStandsBesideTheMonitor()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        Linewatch::LinewatchProgram program(BuildTree::programFolder());
        QVERIFY(program.start(QString()));
        Linewatch::frmMain *monitor = program.window();
        QVERIFY(monitor);
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        Linewatch::frmLineUse *lineUse = monitor->lineUse();
        QTRY_VERIFY2(hiddenFault(lineUse, monitor).isEmpty(), qPrintable(hiddenFault(lineUse, monitor)));

        // The timer's first sample shows its row: the window grows, and stands beside the
        // monitor as tall as it is now, not over it. The sample comes seconds after the start,
        // when Qt knows the frames the window manager has put around the windows.
        QTRY_COMPARE(monitor->frameGeometry(), ServerFrame(monitor));
        QTRY_COMPARE(lineUse->frameGeometry(), ServerFrame(lineUse));
        const int height = ServerFrame(lineUse).height();
        monitor->Timer1_Timer();
        QVERIFY(lineUse->findChild<QLabel *>(QStringLiteral("lblBusy0"))->isVisible());
        QTRY_VERIFY(ServerFrame(lineUse).height() > height);
        QTRY_VERIFY2(hiddenFault(lineUse, monitor).isEmpty(), qPrintable(hiddenFault(lineUse, monitor)));

        // Hidden and ticked again in the Status menu, after the monitor was raised.
        auto *item = monitor->findChild<QAction *>(QStringLiteral("mnuLineUse"));
        item->trigger();
        QTRY_VERIFY(!lineUse->isVisible());
        monitor->raise();
        monitor->activateWindow();
        QTest::qWait(200);
        item->trigger();
        QTRY_VERIFY2(hiddenFault(lineUse, monitor).isEmpty(), qPrintable(hiddenFault(lineUse, monitor)));
        QVERIFY(item->isChecked());

        // Moved by the user over the monitor and shown again: put beside it anew.
        item->trigger();
        QTRY_VERIFY(!lineUse->isVisible());
        lineUse->move(monitor->frameGeometry().center());
        item->trigger();
        QTRY_VERIFY2(hiddenFault(lineUse, monitor).isEmpty(), qPrintable(hiddenFault(lineUse, monitor)));
        monitor->close();
        QTRY_VERIFY(!program.window());
    }
};

QTEST_MAIN(tst_LinewatchFrames)
#include "tst_linewatchframes.moc"
