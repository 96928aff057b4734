#include "frmMain.h"

#include "Database.h"
#include "DeskStart.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "Language.h"
#include "ProgramStart.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmReservation.h"
#include "frmSelect.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using Desk::frmMain;
using Desk::frmReservation;

namespace {

// A number that a line of `text` gives after `label`; -1 when none does.
int numberAfter(const QString &text, const QString &label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Where the X server shows the frame of `window`, title bar included: the window's place on
// the screen less the frame the window manager has put around it (left, right, top, bottom
// in _NET_FRAME_EXTENTS). Asked of the server itself, not of Qt; empty while the window is
// not framed yet.
QRect serverFrame(QWidget *window)
{
    const QString id = QString::number(window->winId());
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QString extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
    if (!frame.hasMatch() || !info.contains(QLatin1String("Map State: IsViewable")))
        return QRect();
    const int left = frame.captured(1).toInt();
    const int right = frame.captured(2).toInt();
    const int top = frame.captured(3).toInt();
    const int bottom = frame.captured(4).toInt();
    const int x = numberAfter(info, QStringLiteral("Absolute upper-left X:"));
    const int y = numberAfter(info, QStringLiteral("Absolute upper-left Y:"));
    const int width = numberAfter(info, QStringLiteral("Width:"));
    const int height = numberAfter(info, QStringLiteral("Height:"));
    if (top == 0 || width <= 0 || height <= 0)
        return QRect();
    return QRect(x - left, y - top, width + left + right, height + top + bottom);
}

// What is wrong with where `window` lies: its frame, as the X server shows it, not wholly on
// the screen's free area (the title bar above the top cannot be reached), or Qt not knowing
// where the frame is. Empty when the window lies well.
// How long the window manager may take to frame, place and tell Qt of a window on a busy
// machine.
constexpr int kSettleMs = 20000;

QString placementFault(QWidget *window)
{
    const QRect frame = serverFrame(window);
    const QRect area = window->screen()->availableGeometry();
    if (frame.isEmpty())
        return window->objectName() + QStringLiteral(" is not framed");
    if (frame.top() < area.top() || frame.left() < area.left())
        return QStringLiteral("%1's frame lies at %2,%3, outside the free area from %4,%5")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(area.left())
            .arg(area.top());
    if (window->frameGeometry().topLeft() != frame.topLeft())
        return QStringLiteral("%1's frame is at %2,%3, Qt places it at %4,%5")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(window->frameGeometry().left())
            .arg(window->frameGeometry().top());
    return QString();
}

// What is wrong with how `window` is centred: its frame's middle, as the X server shows it,
// more than a pixel off the middle of the screen. Empty when it is centred.
QString centringFault(QWidget *window)
{
    const QRect frame = serverFrame(window);
    const QRect screen = window->screen()->geometry();
    const QPoint off = frame.center() - screen.center();
    if (frame.isEmpty() || qAbs(off.x()) > 1 || qAbs(off.y()) > 1)
        return QStringLiteral("%1's frame %2,%3 %4x%5 is not centred on the screen %6x%7")
            .arg(window->objectName())
            .arg(frame.left())
            .arg(frame.top())
            .arg(frame.width())
            .arg(frame.height())
            .arg(screen.width())
            .arg(screen.height());
    return QString();
}

} // namespace

// dkmain's windows on a desktop whose window manager frames them (run on an X display of
// its own under openbox): each lies with its frame, title bar included, on the screen's free
// area, when the program starts, and when a window opens again.
class tst_WindowFrames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<ScriptedPrompt> m_prompt;

    // dkmain's start as its main() runs it: the splash loads the main window and shows it.
    // The window deletes itself when closed.
    static QPointer<frmMain> start() { return Desk::StartDesk(); }

    // Closes the main window as the user does, and waits until it has gone.
    static void finish(QPointer<frmMain> &main)
    {
        if (main)
            main->close();
        QTRY_VERIFY(!main);
        CloseAllDatabases();
        TestFixture::forgetProgramQuit();
        ResetShutdownState();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run on an X display under a window manager: scripts/tests/with-openbox.sh");
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }

    void init()
    {
        TestFixture::forgetProgramQuit();
        ResetShutdownState();
        ClearTranslations();
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        {
            auto setup = m_site->openMain();
            QVERIFY(setup);
            addPerson(*setup, {.last = "Adams", .first = "Grace"});
            addAsset(*setup, {.id = 1, .name = "Board Room", .maxOccupancy = 12});
            QVERIFY(setup->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        }
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        QVERIFY2(m_prompt->problems().isEmpty(), qPrintable(m_prompt->problems().join(QLatin1Char('\n'))));
        m_prompt.reset();
        CloseAllDatabases();
        m_site.reset();
    }

    // Every start, the first one too, puts the main window's title bar on the screen, also
    // where the window takes half the screen's size as it shows.
    void theMainWindowOnEveryStart()
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        for (int run = 1; run <= 2; ++run) {
            const QString when = QStringLiteral("screen %1x%2, start %3: ").arg(screen.width()).arg(screen.height()).arg(run);
            QPointer<frmMain> main = start();
            QVERIFY(main);
            QVERIFY(QTest::qWaitForWindowExposed(main));
            QTRY_VERIFY2_WITH_TIMEOUT(placementFault(main).isEmpty(), qPrintable(when + placementFault(main)), kSettleMs);
            // Where dkmain places it: at the top left of the free area.
            QCOMPARE(serverFrame(main).topLeft(), main->screen()->availableGeometry().topLeft());
            finish(main);
        }
    }

    // The administration window and its reservation dialog open centred by their frames, and
    // in the same place when they open again.
    void windowsOpenedAgain()
    {
        QPointer<frmMain> main = start();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QRect formFrame;
        QRect dialogFrame;
        for (int opening = 1; opening <= 2; ++opening) {
            const QString when = QStringLiteral("opening %1: ").arg(opening);
            main->windows()->openSelectForm(QStringLiteral("Adams"), QStringLiteral("Grace"), 1, 0);
            QList<frmSelect *> forms = main->windows()->selectForms();
            QCOMPARE(forms.size(), 1);
            frmSelect *form = forms.first();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QTRY_VERIFY2_WITH_TIMEOUT(placementFault(form).isEmpty(), qPrintable(when + placementFault(form)), kSettleMs);
            QTRY_VERIFY2_WITH_TIMEOUT(centringFault(form).isEmpty(), qPrintable(when + centringFault(form)), kSettleMs);
            if (opening == 1)
                formFrame = serverFrame(form);
            QCOMPARE(serverFrame(form), formFrame);

            for (int shown = 1; shown <= 2; ++shown) {
                form->findChild<QAction *>(QStringLiteral("mnuEdit_3"))->trigger();
                auto *dialog = form->findChild<frmReservation *>();
                QVERIFY(dialog);
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                const QString which = when + QStringLiteral("dialog %1: ").arg(shown);
                QTRY_VERIFY2_WITH_TIMEOUT(placementFault(dialog).isEmpty(), qPrintable(which + placementFault(dialog)), kSettleMs);
                QTRY_VERIFY2_WITH_TIMEOUT(centringFault(dialog).isEmpty(), qPrintable(which + centringFault(dialog)), kSettleMs);
                if (dialogFrame.isNull())
                    dialogFrame = serverFrame(dialog);
                QCOMPARE(serverFrame(dialog), dialogFrame);
                dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                QTRY_VERIFY(!dialog->isVisible());
            }
            form->close();
            QTRY_VERIFY(!form->isVisible());
        }
        finish(main);
    }
};

QTEST_MAIN(tst_WindowFrames)
#include "tst_windowframes.moc"
