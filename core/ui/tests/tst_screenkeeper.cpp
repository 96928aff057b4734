#include "BareWindow.h"
#include "ScreenKeeper.h"

#include "TestFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// A kiosk keeps every top-level window it shows on the screen, in one way: once the program
// asks it (ScreenKeeper::keepEveryWindow), each window shown gets a keeper, whoever made it and
// whether or not anyone dressed it bare; its dialogs, tool windows and Qt's own boxes. Pop-ups
// and tool tips, which stand over their window only while it is used, get none, nor does a
// window shown once the program stops asking.
class tst_ScreenKeeper : public QObject
{
    Q_OBJECT

    TestFixture m_fixture;

private slots:
    void cleanup() { ScreenKeeper::keepEveryWindow(false); }

    void everyWindowShownIsKept_data()
    {
        QTest::addColumn<int>("type"); // Qt::WindowType
        QTest::addColumn<bool>("bare");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a window") << int(Qt::Window) << false << true;
        QTest::newRow("a dialog") << int(Qt::Dialog) << false << true;
        QTest::newRow("a tool window") << int(Qt::Tool) << false << true;
        QTest::newRow("a bare window") << int(Qt::Window) << true << true;
        QTest::newRow("a bare dialog") << int(Qt::Dialog) << true << true;
        QTest::newRow("a bare tool window") << int(Qt::Tool) << true << true;
        QTest::newRow("a pop-up") << int(Qt::Popup) << false << false;
        QTest::newRow("a tool tip") << int(Qt::ToolTip) << false << false;
    }
    void everyWindowShownIsKept()
    {
        QFETCH(int, type);
        QFETCH(bool, bare);
        QFETCH(bool, kept);
        ScreenKeeper::keepEveryWindow(true);
        QWidget window(nullptr, Qt::WindowFlags(type));
        window.resize(200, 100);
        if (bare)
            (new BareWindow(&window))->setBare(true);
        // Nothing keeps a window before it is shown: dressing it bare gives it no keeper.
        QVERIFY(!ScreenKeeper::of(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(ScreenKeeper::of(&window) != nullptr, kept);
        // Shown again, it keeps the one keeper it has.
        window.hide();
        window.show();
        QCOMPARE(window.findChildren<QObject *>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly).size(), kept ? 1 : 0);
        // Moved off the screen (an Alt+drag, a pager's move), a bare window comes back to where
        // it was put once the move has ended; a framed one has the window manager's frame to
        // be moved back by.
        if (!kept || !bare)
            return;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint place = window.pos();
        const QRect screen = window.screen()->geometry();
        window.move(screen.right() + 100, screen.bottom() + 100);
        QVERIFY(!screen.intersects(window.frameGeometry()));
        QTRY_COMPARE_WITH_TIMEOUT(window.pos(), place, 20 * ScreenKeeper::MoveSettlesMs);
        QVERIFY(screen.contains(window.frameGeometry()));
    }

    void noWindowIsKeptOnceTheProgramStopsAsking()
    {
        ScreenKeeper::keepEveryWindow(true);
        ScreenKeeper::keepEveryWindow(false);
        QDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!ScreenKeeper::of(&dialog));
    }

    // A box that no code of the program dresses: the one Qt's own file dialog shows for a
    // name that is not there. The kiosk keeps it as any other window.
    void boxOfQtsOwnDialogIsKept()
    {
        ScreenKeeper::keepEveryWindow(true);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFileDialog dialog(nullptr, QStringLiteral("Picture"), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(ScreenKeeper::of(&dialog));

        bool seen = false;
        bool kept = false;
        QTimer looking;
        looking.setInterval(20);
        connect(&looking, &QTimer::timeout, this, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible())
                return;
            seen = true;
            kept = ScreenKeeper::of(shown) != nullptr;
            shown->close();
        });
        looking.start();
        // The name typed, as a user types it.
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("missing.png"));
        static_cast<QDialog &>(dialog).accept(); // Open, as its button does
        looking.stop();
        QVERIFY2(seen, "the file dialog showed no box");
        QVERIFY(kept);
    }
};

QTEST_MAIN(tst_ScreenKeeper)
#include "tst_screenkeeper.moc"
