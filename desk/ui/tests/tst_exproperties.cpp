/*
 * Drives a settings dialog against a store of strings that the tests fill and read back
 * themselves. A test that touches the store first sets up a TestDataDir, then may put raw strings
 * in, and either calls ProgramProperties::read() or shows the dialog, works its controls by object
 * name and looks at what was written. The store is what links one showing to the next: OK writes
 * the controls to it, Cancel leaves it alone, and each showing loads from it afresh. The hour
 * wording is checked on its own, without store or dialog.
 */
#include "ProgramProperties.h"
#include "frmExProperties.h"

#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using Desk::frmExProperties;
using Desk::ProgramProperties;

// "Program Properties": what it reads from the per-user store, what it writes back, and the
// hour labels of its sliders.
class tst_ExProperties : public QObject
{
    Q_OBJECT

private:
    static QString stored(const char *section, const char *key)
    {
        return GetSetting(QStringLiteral("DKR"), QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    // QVERIFY returns only from this helper: a failed save marks the test as failed, but the test
    // itself runs on.
    static void store(const char *section, const char *key, const QString &value)
    {
        QVERIFY(SaveSetting(QStringLiteral("DKR"), QLatin1String(section), QLatin1String(key), value));
    }
    // Finds a control by both type and name and never returns null, so callers use the result
    // unchecked. A missing control ends the whole test program through qFatal().
    template<typename T>
    static T *control(QWidget &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

private slots:
    // Hours run from 0 to 24 on a twelve-hour clock: 13 gives 13 - 12 = "1 p", while 0 and 24 both
    // read "12 a", the midnights at either end of the day.
    void hourText_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << 0 << QStringLiteral("12 a");
        QTest::newRow("nine") << 9 << QStringLiteral("9 a");
        QTest::newRow("noon") << 12 << QStringLiteral("12 p");
        QTest::newRow("one pm") << 13 << QStringLiteral("1 p");
        QTest::newRow("end of day") << 24 << QStringLiteral("12 a");
    }

    void hourText()
    {
        QFETCH(int, hour);
        QFETCH(QString, text);
        QCOMPARE(ProgramProperties::hourText(hour), text);
    }

    void opensWithTheDefaultsWhenNothingIsStored()
    {
        // Declared before the dialog, so it is set up first and destroyed last. The defaults below
        // hold only while nothing is stored.
        TestDataDir site;
        QVERIFY(site.isValid());
        frmExProperties dialog;
        dialog.show();
        QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("0"));
        QVERIFY(!control<QCheckBox>(dialog, "chkPartial")->isChecked());
        QCOMPARE(control<QSlider>(dialog, "slStart")->value(), 0);
        // The end defaults to 24, not 0, although both ends carry the same "12 a" on their labels.
        QCOMPARE(control<QSlider>(dialog, "slEnd")->value(), 24);
        QCOMPARE(control<QLabel>(dialog, "lblEndHour")->text(), QStringLiteral("End at 12 a"));
        QCOMPARE(control<QLabel>(dialog, "lblStartHour")->text(), QStringLiteral("Start at 12 a"));
        for (const char *box : {"chkShowCancel", "chkComments", "chkLogging"})
            QVERIFY2(!control<QCheckBox>(dialog, box)->isChecked(), box);
        // Only the saving of the picture is checked, not what it shows. It is left beside the test
        // program.
        QVERIFY(dialog.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/properties.png")));
    }

    // Several spellings of a flag are accepted: "True", "-1" and "1" tick it, while "0", "False"
    // and unknown words such as "maybe" leave it off.
    void storedFlags_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("True") << QStringLiteral("True") << true;
        QTest::newRow("-1") << QStringLiteral("-1") << true;
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("False") << QStringLiteral("False") << false;
        QTest::newRow("nonsense") << QStringLiteral("maybe") << false;
    }

    void storedFlags()
    {
        QFETCH(QString, value);
        QFETCH(bool, ticked);
        TestDataDir site;
        QVERIFY(site.isValid());
        store("Database", "PartDays", value);
        QCOMPARE(ProgramProperties::read().partDays, ticked);
    }

    void logSwitchesWrittenAsTrueByOthersComeBackAsOne()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // -1 must be read as ticked, yet OK writes 1, so the stored form changes even when the
        // user changes nothing.
        store("Database", "Logging", QStringLiteral("-1"));
        store("Database", "Comments", QStringLiteral("-1"));
        // Stored here as LookBack but read back below as Lookback: the test expects both spellings
        // to reach the same value.
        store("Database", "LookBack", QStringLiteral("14"));
        store("Extended", "Default Start", QStringLiteral("8"));
        store("Extended", "Default End", QStringLiteral("17"));
        store("Extended", "ShowCancelHistory", QStringLiteral("1"));
        frmExProperties dialog;
        dialog.show();
        QVERIFY(control<QCheckBox>(dialog, "chkLogging")->isChecked());
        QVERIFY(control<QCheckBox>(dialog, "chkComments")->isChecked());
        QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("14"));
        QCOMPARE(control<QLabel>(dialog, "lblStartHour")->text(), QStringLiteral("Start at 8 a"));
        // 17 - 12 = 5, hence "5 p".
        QCOMPARE(control<QLabel>(dialog, "lblEndHour")->text(), QStringLiteral("End at 5 p"));

        // OK without changes rewrites every key with what was read.
        control<QPushButton>(dialog, "Command1")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored("Database", "Logging"), QStringLiteral("1"));
        QCOMPARE(stored("Database", "Comments"), QStringLiteral("1"));
        QCOMPARE(stored("Database", "Lookback"), QStringLiteral("14"));
        // This key was not stored beforehand: OK writes the unticked default as "0" instead of
        // leaving it out.
        QCOMPARE(stored("Database", "PartDays"), QStringLiteral("0"));
        QCOMPARE(stored("Extended", "Default Start"), QStringLiteral("8"));
        QCOMPARE(stored("Extended", "Default End"), QStringLiteral("17"));
        QCOMPARE(stored("Extended", "ShowCancelHistory"), QStringLiteral("1"));
    }

    void okStoresTheControlsAndCancelStoresNothing()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmExProperties dialog;
        dialog.show();
        auto *days = control<QLineEdit>(dialog, "Text1");
        // The box opens with "0", so it is emptied first, or the typed digits would join it.
        days->clear();
        // "1" and "2" are taken, "x" is refused with a single beep, and "12" remains. The up
        // button then makes it 13.
        QTest::keyClicks(days, QStringLiteral("12x"));
        QCOMPARE(days->text(), QStringLiteral("12"));
        QCOMPARE(prompt.beeps(), 1);
        control<QToolButton>(dialog, "UpDown1Up")->click();
        QCOMPARE(days->text(), QStringLiteral("13"));
        control<QCheckBox>(dialog, "chkPartial")->setChecked(true);
        control<QSlider>(dialog, "slStart")->setValue(9);
        control<QSlider>(dialog, "slEnd")->setValue(13);
        QCOMPARE(control<QLabel>(dialog, "lblStartHour")->text(), QStringLiteral("Start at 9 a"));
        QCOMPARE(control<QLabel>(dialog, "lblEndHour")->text(), QStringLiteral("End at 1 p"));
        control<QCheckBox>(dialog, "chkLogging")->setChecked(true);

        control<QPushButton>(dialog, "Command2")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored("Database", "Lookback"), QStringLiteral("<none>"));

        // The next showing reads the store again: the cancelled edit is gone.
        dialog.show();
        QCOMPARE(days->text(), QStringLiteral("0"));
        QVERIFY(!control<QCheckBox>(dialog, "chkLogging")->isChecked());
        days->setText(QStringLiteral("30"));
        control<QSlider>(dialog, "slStart")->setValue(7);
        control<QCheckBox>(dialog, "chkShowCancel")->setChecked(true);
        control<QPushButton>(dialog, "Command1")->click();
        QCOMPARE(stored("Database", "Lookback"), QStringLiteral("30"));
        QCOMPARE(stored("Extended", "Default Start"), QStringLiteral("7"));
        // The end slider was not touched in this showing. The 13 set before Cancel is gone, so the
        // default 24 is what gets stored.
        QCOMPARE(stored("Extended", "Default End"), QStringLiteral("24"));
        QCOMPARE(stored("Extended", "ShowCancelHistory"), QStringLiteral("1"));
        QCOMPARE(stored("Database", "Logging"), QStringLiteral("0"));

        // An empty days box is stored empty.
        dialog.show();
        days->clear();
        control<QPushButton>(dialog, "Command1")->click();
        QCOMPARE(stored("Database", "Lookback"), QString());
        QVERIFY(prompt.problems().isEmpty());
    }

    // "early" is no number and gives 0, and "30" lies past the last hour and gives 24. These are
    // also the defaults, so the test doesn't tell a clamped value from a default one.
    void hoursThatCannotBeReadFallBackToTheirRange()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        store("Extended", "Default Start", QStringLiteral("early"));
        store("Extended", "Default End", QStringLiteral("30"));
        const ProgramProperties p = ProgramProperties::read();
        QCOMPARE(p.defaultStart, 0);
        QCOMPARE(p.defaultEnd, 24);
    }
};

// Supplies main() with the application object that the dialog's widgets need.
QTEST_MAIN(tst_ExProperties)
#include "tst_exproperties.moc"
