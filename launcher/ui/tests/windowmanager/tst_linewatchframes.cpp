// linewatch's line-use window on an X display with a window manager: shown at the start and
// from the Status menu, it stands where it can be seen, beside the monitor window and above
// it in the window manager's stacking, not behind it.
#include "AppControl.h"
#include "LinewatchProgram.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmLineUse.h"
#include "frmMain.h"

#include <QAction>
#include <QGuiApplication>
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

// Why `lineUse` cannot be seen beside `monitor`; empty when it can.
QString hiddenFault(QWidget *lineUse, QWidget *monitor)
{
    if (!lineUse->isVisible())
        return QStringLiteral("not shown");
    if (lineUse->frameGeometry().intersects(monitor->frameGeometry()))
        return QStringLiteral("at %1,%2 over the monitor window at %3,%4 %5x%6")
            .arg(lineUse->frameGeometry().x())
            .arg(lineUse->frameGeometry().y())
            .arg(monitor->frameGeometry().x())
            .arg(monitor->frameGeometry().y())
            .arg(monitor->frameGeometry().width())
            .arg(monitor->frameGeometry().height());
    if (!lineUse->screen()->availableGeometry().contains(lineUse->frameGeometry()))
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
        Linewatch::LinewatchProgram program(QStringLiteral(DESKORA_BUILD_DIR "/bin"));
        QVERIFY(program.start(QString()));
        Linewatch::frmMain *monitor = program.window();
        QVERIFY(monitor);
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QWidget *lineUse = monitor->lineUse();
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
