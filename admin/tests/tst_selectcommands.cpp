/*
 * Checks which commands an activity row's icon number switches on, by comparing strings of ones
 * and zeros with what the toolbar, menu and pop-up queries answer. Where a row is selected, the
 * test first calls setRecordKind, then selectRow, and then reads buttonEnabled, menuEnabled and
 * popupVisible over a range of command numbers. The state lives in the SelectCommands object, so
 * what an earlier selectRow left behind matters, and two tests select twice to pin that down. The
 * command table and the key lookup are static and need no object.
 */
#include "SelectCommands.h"

#include <QTest>

// Which commands of an administration window the selected activity row allows: the same
// state serves the toolbar, the menu and the pop-up over the list.
class tst_SelectCommands : public QObject
{
    Q_OBJECT

private:
    // "1" for each command from..to that `enabled` allows.
    template<typename F>
    static QString states(int from, int to, F enabled)
    {
        // The character at position i stands for command from + i, both ends included: over 7 to
        // 16, "1001111111" allows 7 and 10 to 16 and refuses 8 and 9.
        QString text;
        for (int n = from; n <= to; ++n)
            text += enabled(n) ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }

private slots:
    void rowKindChoosesTheCommands_data()
    {
        // The values streamed into each row below must follow the order and types of these
        // columns.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("buttons"); // commands 7 to 16
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("workItems"); // menu items 17 to 20

        // Rows not yet started allow 7 to 15 and refuse 16.
        QTest::newRow("permanent office") << 1 << "1111111110" << 1 << "0000";
        QTest::newRow("office") << 2 << "1111111110" << 1 << "0000";
        QTest::newRow("conference room") << 3 << "1111111110" << 1 << "0000";
        // Once started, the same three kinds lose 8 and 9 and gain 16.
        QTest::newRow("permanent office started") << 6 << "1001111111" << 1 << "0000";
        QTest::newRow("office started") << 7 << "1001111111" << 1 << "0000";
        QTest::newRow("conference room started") << 8 << "1001111111" << 1 << "0000";
        QTest::newRow("guest extension") << 4 << "1000000000" << 1 << "0000";
        QTest::newRow("guest extension started") << 9 << "1000000000" << 1 << "0000";
        QTest::newRow("linked attendee") << 5 << "1000000000" << 1 << "0000";
        QTest::newRow("linked attendee started") << 10 << "1000000000" << 1 << "0000";
        // Equipment allows 7 to 12, started or not.
        QTest::newRow("equipment") << 29 << "1111110000" << 1 << "0000";
        QTest::newRow("equipment started") << 28 << "1111110000" << 1 << "0000";
        // The wait list has the buttons of equipment but its own kind, 2, and of the four work
        // items only the last, 20.
        QTest::newRow("wait list") << 26 << "1111110000" << 2 << "0001";
        QTest::newRow("wait list started") << 27 << "1111110000" << 2 << "0001";
        // An open work order allows items 17 and 19; completed, it swaps 17 for 18 and keeps 19.
        QTest::newRow("work order") << 21 << "1000000000" << 3 << "1010";
        QTest::newRow("work order overdue") << 25 << "1000000000" << 3 << "1010";
        QTest::newRow("work order completed") << 30 << "1000000000" << 3 << "0110";
        // A cancellation allows 7 and 13 and reports kind 0, the value an icon of no kind also
        // gives.
        QTest::newRow("cancellation") << 31 << "1000001000" << 0 << "0000";
    }

    void rowKindChoosesTheCommands()
    {
        QFETCH(int, icon);
        QFETCH(QString, buttons);
        QFETCH(int, kind);
        QFETCH(QString, workItems);
        // A new object for each data row, so no state carries over from the icon before.
        SelectCommands commands;
        commands.setRecordKind(true);
        commands.selectRow(icon);
        QCOMPARE(states(7, 16, [&](int n) { return commands.buttonEnabled(n); }), buttons);
        QCOMPARE(commands.selectedKind(), kind);
        // The menu allows exactly what the toolbar and the pop-up allow.
        for (int n = 1; n <= SelectCommands::ButtonCount; ++n)
            QCOMPARE(commands.menuEnabled(n), commands.buttonEnabled(n));
        QCOMPARE(states(17, 20, [&](int n) { return commands.menuEnabled(n); }), workItems);
        QCOMPARE(states(17, 20, [&](int n) { return commands.popupVisible(n); }), workItems);
        QCOMPARE(states(7, 16, [&](int n) { return commands.popupVisible(n); }), buttons);
        // The pop-up shows 21 to 23 for every icon in the data. The menu check below starts at 22,
        // because 21 is a command the menu can refuse: it is off when no row is selected.
        QCOMPARE(states(21, 23, [&](int n) { return commands.popupVisible(n); }), QStringLiteral("111"));
        QCOMPARE(states(22, 23, [&](int n) { return commands.menuEnabled(n); }), QStringLiteral("11"));
    }

    void noSelectedRowLeavesOnlyTheRecordCommands()
    {
        SelectCommands commands;
        commands.setRecordKind(true);
        // A row is selected first so that there is something to take away: icon 3 allows 7 to 15,
        // and clearing the selection must switch them all off, leaving 1, 3, 4 and 5.
        commands.selectRow(3);
        commands.selectRow(std::nullopt);
        QCOMPARE(states(1, 16, [&](int n) { return commands.buttonEnabled(n); }), QStringLiteral("1011100000000000"));
        QCOMPARE(states(1, 23, [&](int n) { return commands.menuEnabled(n); }),
                 QStringLiteral("10111000000000000000011"));
        // The kind of the row last selected stays.
        QCOMPARE(commands.selectedKind(), 1);
    }

    void anIconOfNoKindLeavesTheButtons()
    {
        SelectCommands commands;
        commands.setRecordKind(true);
        // Icon 6 sets a recognizable pattern, then 15 belongs to no kind. The buttons stay as icon
        // 6 left them while the kind drops to 0, the reverse of clearing the selection, which
        // empties the buttons and keeps the kind.
        commands.selectRow(6);
        commands.selectRow(15);
        QCOMPARE(states(7, 16, [&](int n) { return commands.buttonEnabled(n); }), QStringLiteral("1001111111"));
        QCOMPARE(commands.selectedKind(), 0);
    }

    void locationsAndOrganizationsMakeNothingNew()
    {
        SelectCommands commands;
        // With false, commands 3 to 5 are refused even though a row is selected.
        commands.setRecordKind(false);
        commands.selectRow(3);
        QCOMPARE(states(1, 6, [&](int n) { return commands.buttonEnabled(n); }), QStringLiteral("100000"));
        QCOMPARE(states(1, 6, [&](int n) { return commands.menuEnabled(n); }), QStringLiteral("100000"));
        // The pop-up shows Close and its separator, hides the new-item commands and the
        // separator after them.
        QCOMPARE(states(1, 6, [&](int n) { return commands.popupVisible(n); }), QStringLiteral("110000"));
        // The change takes effect without another selectRow. Positions 2 and 6 are visible here
        // although buttonEnabled refuses them, since they are separators.
        commands.setRecordKind(true);
        QCOMPARE(states(1, 6, [&](int n) { return commands.popupVisible(n); }), QStringLiteral("111111"));
    }

    void tableAndKeys()
    {
        // The table is indexed by command number minus one, so at(6) below is command 7 and at(14)
        // is command 15.
        const QList<SelectCommands::Command> &table = SelectCommands::table();
        QCOMPARE(table.size(), SelectCommands::Count);
        for (int n = 1; n <= SelectCommands::Count; ++n)
            QCOMPARE(table.at(n - 1).number, n);
        QCOMPARE(table.at(6).toolTip, QStringLiteral("Delete this reservation <del>"));
        QCOMPARE(table.at(14).buttonKey, QStringLiteral("Occupant"));
        // Zero means the key has no command, as for F9 and A. The function keys skip two numbers:
        // F4 gives 5 but F5 gives 8, as 6 is a separator and 7 belongs to Delete.
        const QList<QPair<int, int>> keys{{Qt::Key_Escape, 1}, {Qt::Key_Delete, 7}, {Qt::Key_F2, 3}, {Qt::Key_F3, 4}, {Qt::Key_F4, 5}, {Qt::Key_F5, 8}, {Qt::Key_F6, 9}, {Qt::Key_F7, 10}, {Qt::Key_F8, 11}, {Qt::Key_F9, 0}, {Qt::Key_A, 0}};
        for (const auto &[key, command] : keys)
            QCOMPARE(SelectCommands::commandForKey(key), command);
    }
};

// No widget is created here, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_SelectCommands)
#include "tst_selectcommands.moc"
