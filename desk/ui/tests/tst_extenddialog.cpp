// "Extend Permanent Res." as dkmain opens it from its Admin menu on the demo site: its OK
// rewrites the end of every permanent reservation without a question, so a Return in the date
// box, on the check box, on the tab bar or on a button runs nothing; OK runs on its click or
// on Space on the button itself.

#include "Database.h"
#include "DemoDesk.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

class tst_ExtendDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoDesk> m_desk;

    // The permanent reservations' ends, by ID.
    static QStringList permanentEnds()
    {
        const DbRows rows = *dbMain()->query(QStringLiteral("SELECT ID, \"End\" FROM Reservation WHERE Permanent <> 0 ORDER BY ID"));
        QStringList ends;
        for (const DbRow &row : rows)
            ends.append(row.text(QStringLiteral("ID")) + QLatin1Char(' ') + row.text(QStringLiteral("End")));
        return ends;
    }

    QDialog *openExtend()
    {
        m_desk->window->findChild<QAction *>(QStringLiteral("mnuAdminExtend"))->trigger();
        auto *dialog = m_desk->window->findChild<QDialog *>(QStringLiteral("frmExtend"));
        if (!dialog || !QTest::qWaitForWindowActive(dialog))
            return nullptr;
        return dialog;
    }

private slots:
    void init()
    {
        m_desk = std::make_unique<DemoDesk>();
        QString why;
        QVERIFY2(m_desk->start(&why), qPrintable(why));
        m_desk->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_desk->window.get()));
    }
    void cleanup()
    {
        const QStringList problems = m_desk->prompt.problems();
        m_desk.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void onlyOkRewritesTheEnds_data()
    {
        QTest::addColumn<QString>("control"); // the control that has the focus
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<bool>("extended");
        QTest::newRow("Return in the date box") << "txtUntil" << int(Qt::Key_Return) << false << false;
        QTest::newRow("Enter in the date box") << "txtUntil" << int(Qt::Key_Enter) << false << false;
        QTest::newRow("Return in the date box, fast") << "txtUntil" << int(Qt::Key_Return) << true << false;
        QTest::newRow("Return on the check box") << "chkFast" << int(Qt::Key_Return) << true << false;
        QTest::newRow("Return on the tab bar") << "TabStrip1" << int(Qt::Key_Return) << false << false;
        QTest::newRow("Return on Cancel") << "cmdCancel" << int(Qt::Key_Return) << false << false;
        QTest::newRow("Return on OK") << "cmdOK" << int(Qt::Key_Return) << false << false;
        QTest::newRow("Space on OK") << "cmdOK" << int(Qt::Key_Space) << false << true;
        QTest::newRow("Space on OK, fast") << "cmdOK" << int(Qt::Key_Space) << true << true;
    }
    void onlyOkRewritesTheEnds()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, fast);
        QFETCH(bool, extended);
        const QStringList before = permanentEnds();
        QVERIFY(!before.isEmpty());
        QDialog *dialog = openExtend();
        QVERIFY(dialog);
        auto *until = dialog->findChild<QDateEdit *>(QStringLiteral("txtUntil"));
        // A day on which no permanent reservation ends: any extension shows.
        until->setDate(until->date().addDays(3));
        dialog->findChild<QCheckBox *>(QStringLiteral("chkFast"))->setChecked(fast);
        QWidget *target = control == QLatin1String("TabStrip1")
                              ? dialog->findChild<QWidget *>(control)->findChild<QTabBar *>()
                              : dialog->findChild<QWidget *>(control);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        if (extended) {
            QTRY_VERIFY(!dialog->isVisible());
            QVERIFY(permanentEnds() != before);
        } else {
            QCOMPARE(permanentEnds(), before);
            QVERIFY(dialog->isVisible());
        }
    }

    // A click on OK extends, and the dialog goes.
    void okClickedExtends()
    {
        const QStringList before = permanentEnds();
        QDialog *dialog = openExtend();
        QVERIFY(dialog);
        auto *until = dialog->findChild<QDateEdit *>(QStringLiteral("txtUntil"));
        until->setDate(until->date().addDays(3));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        const QStringList after = permanentEnds();
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
    }
};

QTEST_MAIN(tst_ExtendDialog)
#include "tst_extenddialog.moc"
