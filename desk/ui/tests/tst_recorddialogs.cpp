/*
 * Drives four modal-style dialogs without a person at the screen: each test fills a dialog's
 * setters, shows it, works its child widgets by object name, and then reads back the accessors and
 * flags an opener would read. Message boxes are answered by a ScriptedPrompt, and calls to other
 * windows land in a recording EntityWindows. Several tests show the same dialog object twice,
 * because what survives from one showing to the next is part of what they check.
 */
#include "frmAddPerson.h"
#include "frmEventType.h"
#include "frmNewAssetName.h"
#include "frmRenamePerson.h"

#include "EntityWindows.h"
#include "ScriptedPrompt.h"
#include "WholeWrite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Desk;

namespace {

// Records what the space-type window asks of the link editor.
class RecordingWindows : public EntityWindows
{
public:
    // One entry per editValues() call, in call order, as "mode key assetKey": mode 13 for
    // "Meeting" with asset 0 gives "13 Meeting 0".
    QStringList calls;
    Result<NewPerson> askNewPerson(const QStringList &) override { return Declined(); }
    Result<NewAsset> askNewAsset(const QStringList &) override { return Declined(); }
    PersonName askRenamePerson(const PersonName &names) override { return names; }
    void openSelectForm(const QString &, const QString &, int, int) override {}
    void editValues(int mode, const QString &keyName, int assetKey) override
    {
        calls.append(QStringLiteral("%1 %2 %3").arg(mode).arg(keyName).arg(assetKey));
    }
    void openEventType(const QString &) override {}
    void openSearchProfile(const QString &) override {}
    void refillMainList(int) override {}
};

// Finds a child by both type and object name, so a renamed control or one of another class counts
// as missing. That ends the whole test program through qFatal(), as QVERIFY cannot be used in a
// function that returns a value; callers may use the pointer unchecked.
template<typename T>
T *control(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

// The small record dialogs: what each showing resets, what OK and Cancel leave for the
// opener, and the name boxes' filters.
class tst_RecordDialogs : public QObject
{
    Q_OBJECT

private slots:
    void addPersonTrimsAndWantsBothNames()
    {
        ScriptedPrompt prompt;
        frmAddPerson dialog;
        dialog.setPersons({QStringLiteral("Adams, Grace"), QStringLiteral("Baker, Tom")});
        dialog.show();
        // Canceled is already true while the dialog is up, and only an accepted OK clears it.
        QVERIFY(dialog.Canceled);
        QCOMPARE(control<QComboBox>(dialog, "Combo1")->count(), 2);
        // Two entries and an empty text mean that no person is preselected, so nothing is copied
        // unless the user picks someone.
        QVERIFY(control<QComboBox>(dialog, "Combo1")->currentText().isEmpty());

        control<QLineEdit>(dialog, "txtLast")->setText(QStringLiteral("  Curie "));
        // Queued before the click, because click() runs the OK handler, and with it the box,
        // before it returns.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Both Last and First Name fields must be filled in."));
        control<QPushButton>(dialog, "cmdOK")->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Canceled);
        // The trimmed text is put back in the box even though OK was refused.
        QCOMPARE(control<QLineEdit>(dialog, "txtLast")->text(), QStringLiteral("Curie"));
        QCOMPARE(prompt.records().last().icon, Prompt::NoIcon);

        control<QLineEdit>(dialog, "txtFirst")->setText(QStringLiteral(" Marie"));
        control<QComboBox>(dialog, "Combo1")->setCurrentIndex(1);
        control<QPushButton>(dialog, "cmdOK")->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Canceled);
        QCOMPARE(dialog.lastName(), QStringLiteral("Curie"));
        QCOMPARE(dialog.firstName(), QStringLiteral("Marie"));
        QCOMPARE(dialog.copyFrom(), QStringLiteral("Baker, Tom"));

        // The next showing starts empty, with a freshly filled list and nothing to copy.
        dialog.setPersons({QStringLiteral("Adams, Grace")});
        dialog.show();
        QVERIFY(dialog.Canceled);
        QVERIFY(control<QLineEdit>(dialog, "txtLast")->text().isEmpty());
        QVERIFY(control<QLineEdit>(dialog, "txtFirst")->text().isEmpty());
        QCOMPARE(control<QComboBox>(dialog, "Combo1")->count(), 1);
        QVERIFY(dialog.copyFrom().isEmpty());
        control<QPushButton>(dialog, "cmdCancel")->click();
        QVERIFY(dialog.Canceled);
        QVERIFY(prompt.problems().isEmpty());
    }

    void nameBoxesDropATypedDoubleQuote()
    {
        ScriptedPrompt prompt;
        frmAddPerson add;
        add.show();
        // Sent as key presses, since the filter is tested on typing: of the two keys the O stays
        // and the quote is dropped.
        QTest::keyClicks(control<QLineEdit>(add, "txtLast"), QStringLiteral("O\""));
        QCOMPARE(control<QLineEdit>(add, "txtLast")->text(), QStringLiteral("O"));
        frmRenamePerson rename;
        rename.show();
        QTest::keyClicks(control<QLineEdit>(rename, "txtFirst"), QStringLiteral("Ann\""));
        QCOMPARE(control<QLineEdit>(rename, "txtFirst")->text(), QStringLiteral("Ann"));
        frmNewAssetName asset;
        asset.show();
        QTest::keyClicks(control<QLineEdit>(asset, "txtNewAssetName"), QStringLiteral("Desk\""));
        QCOMPARE(asset.name(), QStringLiteral("Desk"));
        // One beep for each dropped quote, one quote in each of the three dialogs.
        QCOMPARE(prompt.beeps(), 3);
    }

    void newAssetNameKeepsItsBoxesButNotItsName()
    {
        frmNewAssetName dialog;
        dialog.setLocations({QStringLiteral("Board Room"), QStringLiteral("Desk N-01")});
        dialog.show();
        // The reverse of frmAddPerson's flag: Cancelled starts false and is set by Cancel or by
        // closing the window.
        QVERIFY(!dialog.Cancelled);
        control<QLineEdit>(dialog, "txtNewAssetName")->setText(QStringLiteral("   "));
        control<QCheckBox>(dialog, "chkAreas")->setChecked(true);
        // Command2 is OK here and Command1 is Cancel, while in frmRenamePerson Command1 is OK.
        control<QPushButton>(dialog, "Command2")->click();
        QVERIFY(!dialog.Cancelled);
        QVERIFY(dialog.name().isEmpty()); // only blanks: the opener adds nothing

        dialog.show();
        QVERIFY(dialog.name().isEmpty());
        QVERIFY(dialog.defineAreas());
        QVERIFY(!dialog.defineEventTypes());
        control<QLineEdit>(dialog, "txtNewAssetName")->setText(QStringLiteral("Desk N-02"));
        control<QPushButton>(dialog, "Command1")->click();
        QVERIFY(dialog.Cancelled);

        // Closing the window after typing a name is a Cancel as well.
        dialog.show();
        QVERIFY(!dialog.Cancelled);
        control<QLineEdit>(dialog, "txtNewAssetName")->setText(QStringLiteral("Desk N-03"));
        dialog.close();
        QVERIFY(dialog.Cancelled);
    }

    // This dialog is read without a cancel flag: two empty names tell the opener that nothing is
    // to be renamed.
    void renamePersonGivesBackTheBoxesOrNothing()
    {
        frmRenamePerson dialog;
        dialog.setNames(QStringLiteral("Adams"), QStringLiteral("Grace"));
        dialog.show();
        control<QLineEdit>(dialog, "txtLast")->setText(QStringLiteral("Addams"));
        control<QPushButton>(dialog, "Command1")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.lastName(), QStringLiteral("Addams"));
        QCOMPARE(dialog.firstName(), QStringLiteral("Grace"));

        // Both names are filled again first, so the empty results below can only come from the
        // close.
        dialog.setNames(QStringLiteral("Adams"), QStringLiteral("Grace"));
        dialog.show();
        dialog.close();
        QVERIFY(dialog.lastName().isEmpty());
        QVERIFY(dialog.firstName().isEmpty());
        QCOMPARE(control<QLineEdit>(dialog, "txtLast")->maxLength(), 24);
    }

    void spaceTypeWindowOpensBothTickLists()
    {
        RecordingWindows windows;
        // Set before the clicks, as the buttons reach the link editor through this instance.
        EntityWindows::setInstance(&windows);
        frmEventType dialog;
        dialog.strKey = QStringLiteral("Meeting");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Meeting"));
        control<QPushButton>(dialog, "Command1")->click();
        control<QPushButton>(dialog, "Command2")->click();
        // The whole list is compared, so the order of the clicks counts and an extra call would
        // fail too.
        QCOMPARE(windows.calls, (QStringList{QStringLiteral("13 Meeting 0"), QStringLiteral("10 Meeting 0")}));
        control<QPushButton>(dialog, "Command3")->click();
        QVERIFY(!dialog.isVisible());
        EntityWindows::setInstance(nullptr);
    }
};

QTEST_MAIN(tst_RecordDialogs)
#include "tst_recorddialogs.moc"
