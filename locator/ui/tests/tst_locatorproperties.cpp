// The locator's properties: every setting the dialog edits is shown from the store (or its
// default) and written back by OK, Cancel writes nothing, the up-downs step their boxes, and
// the dialog is painted offscreen.

#include "LocatorProperties.h"
#include "LocatorSettings.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "TimeRange.h"
#include "UpDown.h"
#include "frmProperties.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using Locator::frmProperties;

namespace {

// Reads a key back from the store, with a default that no test writes. A key never written gives
// "<absent>", which keeps it apart from a key stored with an empty text; both cases are checked
// below.
QString stored(const char *section, const QString &key)
{
    return GetSetting(QStringLiteral("DKRLOCAT"), QLatin1String(section), key, QStringLiteral("<absent>"));
}

} // namespace

// Most tests take the same way round: settings are put in the store, LocatorProperties::load()
// reads them, the dialog shows them, and properties().save() writes back what the controls then
// hold. OK itself is not clicked; reading properties() and saving them stands for it. QTest runs
// init() and cleanup() around each test function and each data row, so no row sees the settings of
// another.
class tst_LocatorProperties : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<ScriptedPrompt> prompt;

    // Finds a child at any depth by both its name and its type, so a right name on another kind of
    // widget counts as missing. The result is never null, because qFatal ends the program; callers
    // use it without a check. QVERIFY would not do here: on failure it returns without a value,
    // which a function returning a pointer cannot.
    template<typename T>
    static T *control(QWidget *dialog, const QString &name)
    {
        T *found = dialog->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // The dialog as the window opens it, OK pressed after `edit`.
    static void openEditAndStore(const std::function<void(frmProperties &)> &edit)
    {
        // A fresh dialog for each call, so what it shows can come only from the properties just
        // loaded. Settings meant to be shown must be saved before this function is called.
        frmProperties dialog;
        dialog.setProperties(LocatorProperties::load());
        edit(dialog);
        // A check that fails inside `edit` returns from that lambda only, so the save still runs;
        // the test is marked as failed all the same.
        QVERIFY(dialog.properties().save().isDone());
    }

private slots:
    void init()
    {
        site = std::make_unique<TestDataDir>();
        // The caches are dropped once the new directory stands, so that values read during the
        // test before do not answer for this one.
        ResetSettingsCaches();
        prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup()
    {
        // No test here scripts an answer, so a message box that turns up is reported against the
        // test that has just run. The problems have to be read before the prompt is destroyed.
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
        prompt.reset();
        site.reset();
    }

    void defaultsShownAndStoredByOk()
    {
        // Only the general help setting is stored, not the locator's own Enabled/HelpFile. The
        // dialog must fall back to it for txtHelp, and the save below then writes that path under
        // the locator's key.
        SaveSetting(SettingKeys::FilesHelp, QStringLiteral("/site/help/DKR.HLP"));
        frmProperties dialog;
        dialog.setProperties(LocatorProperties::load());
        // Boxes 0 to 23 are the weekday hours and 24 to 47 the weekend hours, so weekend hour h is
        // Check4_(24 + h): WeekendHour23 is Check4_47. Every hour is on by default.
        for (int i = 0; i < 48; ++i)
            QVERIFY2(control<QCheckBox>(&dialog, QStringLiteral("Check4_%1").arg(i))->isChecked(), qPrintable(QString::number(i)));
        QCOMPARE(control<TimeRange>(&dialog, QStringLiteral("TimeRange1"))->StartHour(), 5);
        QCOMPARE(control<TimeRange>(&dialog, QStringLiteral("TimeRange1"))->EndHour(), 20);
        QCOMPARE(control<QLineEdit>(&dialog, "txtMinutes")->text(), QStringLiteral("60"));
        for (const char *box : {"chkPrint", "chkHelp", "chkSelfRes", "chkWholeDays", "chkBigButton", "chkMinimize"})
            QVERIFY2(!control<QCheckBox>(&dialog, QLatin1String(box))->isChecked(), box);
        QCOMPARE(control<QLineEdit>(&dialog, "txtSelfResDays")->text(), QStringLiteral("5"));
        QCOMPARE(control<QLineEdit>(&dialog, "txtHelp")->text(), QStringLiteral("/site/help/DKR.HLP"));
        QCOMPARE(control<QLineEdit>(&dialog, "txtPhoneSource")->text(), QStringLiteral("Phones"));
        QCOMPARE(control<QLineEdit>(&dialog, "txtPhoneLast")->text(), QStringLiteral("LastName"));
        QCOMPARE(control<QLineEdit>(&dialog, "txtPhoneFirst")->text(), QStringLiteral("FirstName"));
        // The other source has no default name, unlike the phone source above.
        QVERIFY(control<QLineEdit>(&dialog, "txtOtherSource")->text().isEmpty());

        // OK without a change stores what the dialog shows.
        QVERIFY(dialog.properties().save().isDone());
        // The first weekday hour and the last weekend hour stand for both ends of the 48 boxes.
        // Flags are stored as "1" and "0".
        QCOMPARE(stored("Database", "WeekdayHour0"), QStringLiteral("1"));
        QCOMPARE(stored("Database", "WeekendHour23"), QStringLiteral("1"));
        QCOMPARE(stored("Database", "SuspendBefore"), QStringLiteral("5"));
        QCOMPARE(stored("Database", "SuspendAfter"), QStringLiteral("20"));
        QCOMPARE(stored("Database", "Minutes"), QStringLiteral("60"));
        QCOMPARE(stored("Enabled", "Print"), QStringLiteral("0"));
        QCOMPARE(stored("Enabled", "HelpFile"), QStringLiteral("/site/help/DKR.HLP"));
        QCOMPARE(stored("Display", "MaxReserveDays"), QStringLiteral("5"));
        // An empty box is written as an empty text; had the key been skipped, this would read
        // "<absent>".
        QCOMPARE(stored("Connections", "PersonFile"), QString());
        QCOMPARE(stored("Notify", "Minimize"), QStringLiteral("0"));
        // Keys the dialog does not show are left alone.
        QCOMPARE(stored("Location", "LocX"), QStringLiteral("<absent>"));
    }

    // Each key: a stored value is shown in its control, an edit there is written back.
    void everyKey_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The key is also the name of the row, so a key listed twice would make a failure
        // ambiguous.
        const auto row = [](const char *section, const char *key, const char *control, const char *before,
                            const char *after) {
            QTest::newRow(key) << QString::fromLatin1(section) << QString::fromLatin1(key) << QString::fromLatin1(control)
                               << QString::fromLatin1(before) << QString::fromLatin1(after);
        };
        // In each row `after` differs from `before`, so a dialog that dropped the edit and wrote
        // the old value back would fail.
        row("Database", "WeekdayHour0", "Check4_0", "0", "1");
        row("Database", "WeekdayHour12", "Check4_12", "1", "0");
        row("Database", "WeekendHour0", "Check4_24", "1", "0");
        row("Database", "WeekendHour23", "Check4_47", "0", "1");
        // These names belong to the spin boxes themselves, not to TimeRange1, and are found by the
        // same search at any depth. The edits go to 0 and 24, so hour 24 must be accepted as an
        // end.
        row("Database", "SuspendBefore", "StartHour", "6", "0");
        row("Database", "SuspendAfter", "EndHour", "22", "24");
        row("Database", "Minutes", "txtMinutes", "30", "abc"); // stored as typed
        row("Enabled", "Print", "chkPrint", "1", "0");
        row("Enabled", "Reserve", "chkSelfRes", "0", "1");
        row("Enabled", "WholeDaysOnly", "chkWholeDays", "1", "0");
        row("Enabled", "Help", "chkHelp", "0", "1");
        row("Enabled", "HelpFile", "txtHelp", "/x/Locator.hlp", "/y/other.hlp");
        row("Display", "BigButton", "chkBigButton", "1", "0");
        row("Display", "MaxReserveDays", "txtSelfResDays", "9", "14");
        row("Connections", "PhoneFile", "txtPhoneSource", "PhoneList", "Phones2");
        row("Connections", "PhLastNameField", "txtPhoneLast", "Last", "Surname");
        row("Connections", "PhFirstNameField", "txtPhoneFirst", "First", "Given");
        // Clearing a box must replace the stored name, not leave "Extra" in place.
        row("Connections", "PersonFile", "txtOtherSource", "Extra", "");
        row("Connections", "LastNameField", "txtOtherLast", "L", "LName");
        row("Connections", "FirstNameField", "txtOtherFirst", "F", "FName");
        row("Notify", "Minimize", "chkMinimize", "0", "1");
    }
    void everyKey()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, control);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QVERIFY(SaveSetting(QStringLiteral("DKRLOCAT"), section, key, before).isDone());
        openEditAndStore([&](frmProperties &dialog) {
            // Looked up as a plain QWidget because the row gives only a name; the casts below
            // decide how the value is read and set for that kind of control.
            QWidget *shown = dialog.findChild<QWidget *>(control);
            QVERIFY(shown);
            if (auto *box = qobject_cast<QCheckBox *>(shown)) {
                QCOMPARE(box->isChecked(), before == QLatin1String("1"));
                box->setChecked(after == QLatin1String("1"));
            } else if (auto *hour = qobject_cast<QSpinBox *>(shown)) {
                QCOMPARE(hour->value(), before.toInt());
                hour->setValue(after.toInt());
            } else if (auto *text = qobject_cast<QLineEdit *>(shown)) {
                QCOMPARE(text->text(), before);
                text->setText(after);
            } else {
                QFAIL("unknown control kind");
            }
        });
        QCOMPARE(stored(qPrintable(section), key), after);
    }

    // A flag that is no whole number shows as its default; an hour past 24 at the end.
    void unreadableValuesFallBack()
    {
        SaveSetting(QStringLiteral("DKRLOCAT"), QStringLiteral("Database"), QStringLiteral("WeekdayHour3"), QStringLiteral("x"));
        SaveSetting(LocatorKeys::EnabledPrint, QStringLiteral("yes"));
        SaveSetting(LocatorKeys::SuspendAfter, QStringLiteral("30"));
        SaveSetting(LocatorKeys::SuspendBefore, QStringLiteral("early"));
        const LocatorProperties p = LocatorProperties::load();
        // Each value tells a fallback from a misreading: "x" gives the hour's default, on, where a
        // failed conversion taken as 0 would give off, and "yes" gives off, the default of print.
        // The hour 30 is a number, so it is cut to 24 and does not become the default 20, while
        // "early" is none and gives 5.
        QVERIFY(p.weekdayHours[3]);
        QVERIFY(!p.print);
        QCOMPARE(p.suspendAfter, 24);
        QCOMPARE(p.suspendBefore, 5);
    }

    void cancelWritesNothing()
    {
        // 45 is neither the default 60 nor the 120 typed below, so the last check can tell which
        // value the store holds.
        SaveSetting(LocatorKeys::Minutes, QStringLiteral("45"));
        {
            frmProperties dialog;
            dialog.setProperties(LocatorProperties::load());
            control<QLineEdit>(&dialog, QStringLiteral("txtMinutes"))->setText(QStringLiteral("120"));
            control<QCheckBox>(&dialog, QStringLiteral("Check4_5"))->setChecked(false);
            // The dialog is shown because the simulated mouse click needs a visible button.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(control<QWidget>(&dialog, "cmdCancel"), Qt::LeftButton);
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // Read after the dialog is destroyed, so a write on closing or in its destructor would be
        // noticed too. WeekdayHour5 was never stored, so any write of the hours would show here.
        QCOMPARE(stored("Database", "Minutes"), QStringLiteral("45"));
        QCOMPARE(stored("Database", "WeekdayHour5"), QStringLiteral("<absent>"));
    }

    void upDownsStepTheirBoxes()
    {
        frmProperties dialog;
        dialog.setProperties(LocatorProperties::load());
        // The default 60 goes up by 15 to 75. click() works on a dialog that is not shown. Below,
        // a step down from 20 gives 15, not 5, and the days go by one from 5 to 6 and stop at 14.
        control<UpDown>(&dialog, QStringLiteral("UpDown1"))->upButton()->click();
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("txtMinutes"))->text(), QStringLiteral("75"));
        control<QLineEdit>(&dialog, QStringLiteral("txtMinutes"))->setText(QStringLiteral("1440"));
        control<UpDown>(&dialog, QStringLiteral("UpDown1"))->upButton()->click();
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("txtMinutes"))->text(), QStringLiteral("1440")); // the top stays
        control<QLineEdit>(&dialog, QStringLiteral("txtMinutes"))->setText(QStringLiteral("20"));
        control<UpDown>(&dialog, QStringLiteral("UpDown1"))->downButton()->click();
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("txtMinutes"))->text(), QStringLiteral("15"));
        control<UpDown>(&dialog, QStringLiteral("UpDown2"))->upButton()->click();
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("txtSelfResDays"))->text(), QStringLiteral("6"));
        control<QLineEdit>(&dialog, QStringLiteral("txtSelfResDays"))->setText(QStringLiteral("14"));
        control<UpDown>(&dialog, QStringLiteral("UpDown2"))->upButton()->click();
        QCOMPARE(control<QLineEdit>(&dialog, QStringLiteral("txtSelfResDays"))->text(), QStringLiteral("14"));
    }

    // The tabs show one page at a time; an hour box unchecked shows so on the screen.
    void pagesPainted()
    {
        frmProperties dialog;
        dialog.setProperties(LocatorProperties::load());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(control<QWidget>(&dialog, QStringLiteral("picTab0"))->isVisible());
        // isVisible() is true only when all parents are shown as well, so this holds because the
        // box's page is not the current one.
        QVERIFY(!control<QCheckBox>(&dialog, QStringLiteral("Check4_12"))->isVisible());
        control<QTabBar>(&dialog, QStringLiteral("TabStrip1"))->setCurrentIndex(2);
        QVERIFY(!control<QWidget>(&dialog, QStringLiteral("picTab0"))->isVisible());
        QVERIFY(control<QWidget>(&dialog, QStringLiteral("picTab2"))->isVisible());
        // Box 12 is weekday noon, box 24 is weekend hour 0 and box 47 is 24 + 23, the last weekend
        // hour.
        QCOMPARE(control<QCheckBox>(&dialog, QStringLiteral("Check4_12"))->text(), QStringLiteral("12 pm"));
        QCOMPARE(control<QCheckBox>(&dialog, QStringLiteral("Check4_24"))->text(), QStringLiteral("12 am"));
        QCOMPARE(control<QCheckBox>(&dialog, QStringLiteral("Check4_47"))->text(), QStringLiteral("11 pm"));
        QCheckBox *noon = control<QCheckBox>(&dialog, QStringLiteral("Check4_12"));
        // grab() takes its rectangle in the dialog's coordinates, while the box knows its place
        // only within its parent.
        const QRect box = QRect(noon->mapTo(&dialog, QPoint(0, 0)), noon->size());
        const QImage checked = dialog.grab(box).toImage();
        // The click goes near the left edge, on the indicator: a QCheckBox ignores clicks beyond
        // its indicator and text, so the middle of a wide box could miss.
        QTest::mouseClick(noon, Qt::LeftButton, {}, QPoint(6, noon->height() / 2));
        QVERIFY(!noon->isChecked());
        const QImage unchecked = dialog.grab(box).toImage();
        // The images only have to differ; which state is which was settled by isChecked() above.
        QVERIFY(checked != unchecked);
        // The edit reaches weekday hour 12 alone; the weekend's noon is another box, Check4_36,
        // and stays on.
        QVERIFY(!dialog.properties().weekdayHours[12]);
        QVERIFY(dialog.properties().weekendHours[12]);
    }
};

// Makes the QApplication that widgets need and runs the private slots as tests. The moc file is
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_LocatorProperties)
#include "tst_locatorproperties.moc"
