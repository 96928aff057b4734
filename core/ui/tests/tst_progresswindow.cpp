/*
 * Runs a real frmProgress through the free function ShowProgress and reads the outcome back from
 * the window, its label and its bar. Before each test a new window is registered as the current
 * progress display, which is how ShowProgress reaches it without being passed it. Most tests are
 * short sequences of calls, since the result depends on whether the text differs from the one
 * before and on whether a percentage is given.
 */
#include "frmProgress.h"

#include "Progress.h"
#include "Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

// The progress window as ShowProgress drives it: what is shown, hidden and repainted.
class tst_ProgressWindow : public QObject
{
    Q_OBJECT

private:
    // Owned by the test: made in init() and deleted in cleanup(), which Qt Test runs even after a
    // failed check, so no text or hidden state carries over.
    frmProgress *m_window = nullptr;
    // Found by object name, so renaming the child in the form makes this return null and the tests
    // dereference it.
    QLabel *label() const { return m_window->findChild<QLabel *>(QStringLiteral("Label1")); }
    QProgressBar *bar() const { return m_window->findChild<QProgressBar *>(QStringLiteral("pnlProgress")); }

private slots:
    void init()
    {
        m_window = new frmProgress;
        SetProgressDisplay(m_window);
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        QVERIFY(CurrentProgressDisplay() == nullptr); // the window took itself away
    }

    void sameTextMovesTheBarWithoutRepaintingTheWindow()
    {
        ShowProgress(QStringLiteral("Loading Lists"), 20);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->immediateRepaints(), 1);
        ShowProgress(QStringLiteral("Loading Lists"), 40);
        ShowProgress(QStringLiteral("Loading Lists"), 60);
        QCOMPARE(bar()->value(), 60);
        QVERIFY(bar()->isVisible());
        QCOMPARE(m_window->immediateRepaints(), 1);
        // The percentage stays at 60 and only the text differs, so the second repaint can come
        // only from the text.
        ShowProgress(QStringLiteral("Loading Selection Form"), 60);
        QCOMPARE(m_window->immediateRepaints(), 2);
        QCOMPARE(label()->text(), QStringLiteral("Loading Selection Form"));
    }

    void clickHidesUntilANewText()
    {
        ShowProgress(QStringLiteral("Opening Database"), 10);
        QVERIFY(m_window->isVisible());
        QTest::mouseClick(m_window, Qt::LeftButton);
        QVERIFY(!m_window->isVisible());

        ShowProgress(QStringLiteral("Opening Database"), 30);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(bar()->value(), 30); // the bar still follows

        ShowProgress(QStringLiteral("Loading Languages"), 35);
        QVERIFY(m_window->isVisible());
    }

    void emptyTextHidesTheWindowOnce()
    {
        ShowProgress(QStringLiteral("Working"), 50);
        ShowProgress(QString());
        QVERIFY(!m_window->isVisible());
        QVERIFY(label()->text().isEmpty());
        // isVisible() is false for any child of a hidden window; isVisibleTo() tells whether the
        // bar itself was hidden.
        QVERIFY(!bar()->isVisibleTo(m_window));

        // Already empty: nothing changes but the bar, which a percentage shows again.
        ShowProgress(QString(), 70);
        QVERIFY(!m_window->isVisible());
        QVERIFY(bar()->isVisibleTo(m_window));
        QCOMPARE(bar()->value(), 70);
    }

    void textWithoutPercentageHidesTheBar()
    {
        ShowProgress(QStringLiteral("Loading Lists"), 20);
        QVERIFY(bar()->isVisible());
        ShowProgress(QStringLiteral("Database X cannot be found. DKR will shut down."));
        QVERIFY(m_window->isVisible());
        QVERIFY(!bar()->isVisibleTo(m_window));
    }

    void messageShownAsTypedAndWindowGrowsDownward()
    {
        const int width = m_window->width();
        QCOMPARE(width, Twips::toPixels(4530));
        ShowProgress(QStringLiteral("Smith & Jones <b>booked</b>"));
        QCOMPARE(label()->text(), QStringLiteral("Smith & Jones <b>booked</b>"));
        // The text alone would compare equal even if the label rendered the tags as bold, so the
        // format is checked too.
        QCOMPARE(label()->textFormat(), Qt::PlainText);

        const QString reason = QStringLiteral("The building is closed for the annual inspection of the fire "
                                              "alarms, the lifts and the heating; please work from home until "
                                              "Monday morning, when all desks can be booked again.");
        ShowProgress(QStringLiteral("Administrative Hold Placed For:\r\n") + reason);
        QCOMPARE(m_window->width(), width);
        QVERIFY(m_window->height() > Twips::toPixels(720));
        QVERIFY(label()->geometry().bottom() <= m_window->height());
    }

    void placedBelowTheTopAndCentred()
    {
        ShowProgress(QStringLiteral("Loading Main Form"), 5);
        const QRect screen = m_window->screen()->geometry();
        QCOMPARE(m_window->y() - screen.top(), Twips::toPixels(300));
        // Doubling the offset avoids half pixels: a window 302 wide on a screen 1921 wide sits at
        // 809, giving 1618 + 302 - 1921 = -1, within the allowed 1.
        QVERIFY(qAbs((m_window->x() - screen.left()) * 2 + m_window->width() - screen.width()) <= 1);
    }

    void hiddenByAnyMeansIsShownAgainByANewTextOnly()
    {
        ShowProgress(QStringLiteral("Loading Lists"), 20);
        // Hides the window without a mouse click, so the rule is tested apart from click handling.
        m_window->close(); // as the unloader does at exit
        ShowProgress(QStringLiteral("Loading Lists"), 25);
        QVERIFY(!m_window->isVisible());
        ShowProgress(QStringLiteral("Loading Reservation Form"), 80);
        QVERIFY(m_window->isVisible());
    }
};

// Widgets need a QApplication, which this macro creates and the guiless one does not.
QTEST_MAIN(tst_ProgressWindow)
#include "tst_progresswindow.moc"
