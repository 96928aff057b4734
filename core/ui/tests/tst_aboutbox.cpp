/*
 * Checks the about box against the test program's own file and a data directory made for the test.
 * One test compares the texts with values worked out here, the other hides the box in both ways
 * and shows it again. The directory is made before the box, since frmAbout reads the database path
 * in its constructor.
 */
#include "frmAbout.h"

#include "ProgramInfo.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// The about box: what it tells, and how it goes away.
class tst_AboutBox : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private:
    // A label that is not found gives "<missing lblTitle>" or the like, so the comparison fails
    // with the name in its message instead of using a null pointer.
    static QString text(QWidget *form, const char *name)
    {
        QLabel *label = form->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }

private slots:
    void labelsTellProgramBuildAndDatabase()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Deskora"));
        QCOMPARE(about.size(), QSize(Twips::toPixels(5745), Twips::toPixels(6090)));
        QVERIFY(about.font().bold());

        const QFileInfo program(QCoreApplication::applicationFilePath());
        // The date is formatted here without ShortDate(), so that function is tested too: 5
        // January 2026 has to read 1/5/2026. The first arg() fills %1 and %2 together, the second
        // puts the size in %3.
        const QString expected = QStringLiteral("Version %1 (%2 - %3 bytes) - 32 Bit ")
                                     .arg(ProgramVersionNumber(),
                                          program.lastModified().date().toString(QStringLiteral("M/d/yyyy")))
                                     .arg(program.size());
        QCOMPARE(text(&about, "lblVersion"), expected);
        QCOMPARE(text(&about, "lblDatabase"), QStringLiteral("Database = ") + DatabasePath());
        QCOMPARE(text(&about, "lblTitle"), ProgramVersionInfo().fileDescription);
        QCOMPARE(text(&about, "lblCopyright"), ProgramVersionInfo().legalCopyright);
        QCOMPARE(text(&about, "lblComment"), ProgramVersionInfo().comments);

        // Searched by text, so the makers may change places in the grid.
        QStringList all;
        for (QLabel *label : about.findChildren<QLabel *>())
            all.append(label->text());
        QVERIFY(all.contains(QStringLiteral("Tools and components used in this program are by:")));
        for (const char *maker : {"The Qt Company (Qt 6)", "Kitware (CMake)", "Debian"})
            QVERIFY2(all.contains(QString::fromLatin1(maker)), maker);
        QVERIFY(prompt.problems().isEmpty());
        // A picture of the box beside the test program, for a look by eye.
        QVERIFY(about.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/about.png")));
    }

    void okAndLeavingHideItAndItComesBackUnchanged()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        frmAbout about;
        about.show();
        QVERIFY(about.isVisible());
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!about.isVisible());

        about.show();
        const QString before = text(&about, "lblVersion");
        QEvent leave(QEvent::WindowDeactivate);
        // sendEvent() returns after event() has run, so the result can be tested at once and no
        // other window has to take the activation.
        QCoreApplication::sendEvent(&about, &leave);
        QVERIFY(!about.isVisible());
        about.show();
        QCOMPARE(text(&about, "lblVersion"), before);
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc file has to be included after it.
QTEST_MAIN(tst_AboutBox)
#include "tst_aboutbox.moc"
