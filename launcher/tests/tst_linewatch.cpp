// linewatch's logic without windows: what a command line starts, the timer's command to the
// call-back line and its line-use samples, stopping selected instances, the line-use shares,
// and the telephony options read and written through the one settings table.

#include "CallFlowKind.h"
#include "LineMonitor.h"
#include "LineUse.h"
#include "Progress.h"
#include "Settings.h"
#include "StoredSetting.h"
#include "SimulatedBoard.h"
#include "TelephonyOptions.h"
#include "TelephonySettings.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "VoiceApplication.h"
#include "VoiceLine.h"
#include "VoiceManager.h"

#include <QFile>
#include <QTest>

using namespace Linewatch;

namespace {

// A call flow that takes its line, records the commands it gets and can be made busy.
class FakeFlow : public VoiceApplication
{
public:
    explicit FakeFlow(VoiceManager &manager, QString description)
        : m_manager(manager), m_description(std::move(description))
    {
        m_manager.Register(this);
    }
    void start(const QString &line) override
    {
        m_voice = m_manager.createVoice();
        m_voice->setPhoneLine(line.toInt());
        if (!m_description.isEmpty())
            m_manager.setDescription(m_description + line);
        m_manager.RegisterControl(m_voice);
    }
    // Runs the test's hook in the middle of a stop; stopGoesOnAfterAFailure() uses it to stop a
    // second instance from inside the first one's termination.
    void queryTerminate(int) override
    {
        if (onStop)
            onStop();
    }
    void monitorCommandReceived(const QString &command) override { commands.append(command); }
    // Needs start() to have run, since m_voice is null until then.
    void makeBusy() { m_voice->pickUp(); }

    QStringList commands;
    std::function<void()> onStop;

private:
    VoiceManager &m_manager;
    QString m_description;
    VoiceLine *m_voice = nullptr;
};

// The four classes under the identifiers linewatch starts; the call-back object names
// itself as ringdesk's does.
struct FakeService
{
    // Each factory hands the flow to the service and keeps a bare pointer in flows, so an entry
    // may be used only while its instance is running. The factories capture this, so the fixture
    // must stay where it was built.
    FakeService()
    {
        // The check-in class is registered as "ringdesk.Checkin" while a command line asks for
        // "ringdesk.CheckIn"; starting K works because the service finds classes regardless of
        // case.
        const QList<QPair<QString, QString>> classes = {{QStringLiteral("ringdesk.Immediate"), QStringLiteral("Immediate ")},
                                                        {QStringLiteral("ringdesk.Advance"), QStringLiteral("Advance ")},
                                                        {QStringLiteral("ringdesk.Checkin"), QStringLiteral("Check In ")},
                                                        {QStringLiteral("ringdesk.Callback"),
                                                         QStringLiteral("Phone Change Callback - Line ")}};
        for (const auto &[progId, description] : classes) {
            service.registerClass(progId, [this, description = description](VoiceManager &manager) {
                auto flow = std::make_unique<FakeFlow>(manager, description);
                // Keyed by instance number, the same id the monitor lists, so a test can go from a
                // listed instance to its flow.
                flows.insert(manager.instanceId(), flow.get());
                return flow;
            });
        }
    }
    // Members are built in declaration order, so the board has to stand before the service that is
    // constructed on it.
    SimulatedBoard board;
    VoiceService service{board};
    QMap<int, FakeFlow *> flows;
};

// Installs itself as the progress display for its lifetime; the destructor takes it out again so
// that later progress texts do not reach a destroyed object.
struct ProgressRecorder : Progress
{
    ProgressRecorder() { SetProgressDisplay(this); }
    ~ProgressRecorder() override { SetProgressDisplay(nullptr); }
    void showProgress(const QString &text, int, int) override { texts.append(text); }
    QStringList texts;
};

// What the call flows read for every key of the table: the stored text or the table's default.
QStringList whatFlowsRead()
{
    // A null default adds nothing after the equals sign, so an absent alternate number and an
    // empty one give the same entry here. okWithoutChangesKeepsWhatFlowsRead() checks absence
    // separately for that reason.
    QStringList values;
    for (const TelephonySettings::Setting &s : TelephonySettings::All())
        values.append(TelephonySettings::Name(s) + QLatin1Char('=') + ReadSetting(s.key, TelephonySettings::Default(s)));
    return values;
}

} // namespace

// Qt Test runs the private slots as test cases in the order declared; a slot ending in _data fills
// the table of rows for the case it is named after.
class tst_Linewatch : public QObject
{
    Q_OBJECT
    // Calls wait on lines of their own threads: real time.
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void commandLine_data();
    void commandLine();
    void commandLineStartsThroughTheService();
    void tickSendsProcessToTheFirstIdleCallback();
    void tickSamplesBusyLines_data();
    void tickSamplesBusyLines();
    void stopGoesOnAfterAFailure();
    void lineUseShares();
    void tableKeepsEveryStoredKeyAndDefault();
    void optionsShowTheFlowsDefaults();
    void optionsReadAndWriteEveryKey_data();
    void optionsReadAndWriteEveryKey();
    void okWithoutChangesKeepsWhatFlowsRead_data();
    void okWithoutChangesKeepsWhatFlowsRead();
    void optionsGoToTheChosenStore();
};

void tst_Linewatch::commandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("starts"); // "line:class"
    QTest::newRow("ACKI") << "ACKI"
                          << QStringList{"1:ringdesk.Advance", "2:ringdesk.Callback", "3:ringdesk.CheckIn",
                                         "4:ringdesk.Immediate"};
    QTest::newRow("lower case, a hyphen skips line 2") << "i-a" << QStringList{"1:ringdesk.Immediate", "3:ringdesk.Advance"};
    QTest::newRow("a blank skips its line") << "I C" << QStringList{"1:ringdesk.Immediate", "3:ringdesk.Callback"};
    QTest::newRow("one kind on several lines") << "iiK"
                                               << QStringList{"1:ringdesk.Immediate", "2:ringdesk.Immediate", "3:ringdesk.CheckIn"};
    QTest::newRow("no letter of a kind") << "xyz 7" << QStringList{};
    QTest::newRow("lines past 24") << QString(29, QLatin1Char('-')) + QStringLiteral("c") << QStringList{"30:ringdesk.Callback"};
}

void tst_Linewatch::commandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, starts);
    QStringList found;
    for (const LineStart &start : CommandLineStarts(commandLine))
        found.append(QString::number(start.line) + QLatin1Char(':') + start.kind.classId);
    QCOMPARE(found, starts);
}

void tst_Linewatch::commandLineStartsThroughTheService()
{
    FakeService fake;
    ProgressRecorder progress;
    LineMonitor monitor(fake.service);
    QVERIFY(monitor.startCommandLine(QStringLiteral("ACKI")).isEmpty());
    // The empty text at the end is the monitor hiding the progress window after the last start.
    QCOMPARE(progress.texts, (QStringList{"Starting Advance Reservations on Line 1",
                                          "Starting Call Forwarding Callback on Line 2", "Starting Check-In on Line 3",
                                          "Starting Immediate Reservations on Line 4", ""}));
    const QList<VoiceService::InstanceInfo> all = monitor.instances();
    QCOMPARE(all.size(), 4);
    QStringList seen;
    for (const auto &info : all)
        seen.append(QString::number(info.line) + QLatin1Char(' ') + info.description);
    // These are the texts the flows set in start(), not the kind descriptions passed to the
    // service, so the object's own description wins.
    QCOMPARE(seen, (QStringList{"1 Advance 1", "2 Phone Change Callback - Line 2", "3 Check In 3", "4 Immediate 4"}));

    // A class the service cannot make is reported, and the others still start.
    VoiceService bare(fake.board);
    // This service shares the board but has no class registered, so both letters fail.
    LineMonitor lonely(bare);
    const QStringList failures = lonely.startCommandLine(QStringLiteral("IK"));
    QCOMPARE(failures.size(), 2);
    QVERIFY2(failures.at(0).startsWith(QLatin1String("Immediate Reservations on line 1: ")), qPrintable(failures.at(0)));
}

void tst_Linewatch::tickSendsProcessToTheFirstIdleCallback()
{
    FakeService fake;
    LineMonitor monitor(fake.service);
    monitor.startCommandLine(QStringLiteral("ICCK"));
    const QList<VoiceService::InstanceInfo> all = monitor.instances();
    const int first = all.at(1).id, second = all.at(2).id;

    LineMonitor::Tick tick = monitor.tick();
    QCOMPARE(tick.sentTo, std::optional<int>(first));
    QVERIFY(!tick.busySample); // a tick that sends takes no sample
    QCOMPARE(fake.flows[first]->commands, QStringList{"Process"});
    QVERIFY(fake.flows[second]->commands.isEmpty());

    // A busy call-back line is passed over for the next idle one.
    fake.flows[first]->makeBusy();
    // The fake flow merely recorded the command and stayed idle; without making it busy this tick
    // would send to the first instance again.
    tick = monitor.tick();
    QCOMPARE(tick.sentTo, std::optional<int>(second));
    fake.flows[second]->makeBusy();
    tick = monitor.tick();
    QVERIFY(!tick.sentTo);
    // With no idle call-back left the tick counts all busy instances, call-back ones included: 2
    // of 4.
    QCOMPARE(tick.busySample, std::optional<int>(2));
}

void tst_Linewatch::tickSamplesBusyLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("sample"); // -1: none
    QTest::newRow("all idle") << 2 << 0 << 0;
    QTest::newRow("three busy") << 5 << 3 << 3;
    // 24 is the highest count with a row, as LineUse::Rows is 25; at 25 the sample stays unset
    // instead of being clamped.
    QTest::newRow("24 busy") << 24 << 24 << 24;
    QTest::newRow("25 busy count nowhere") << 26 << 25 << -1;
}

void tst_Linewatch::tickSamplesBusyLines()
{
    QFETCH(int, lines);
    QFETCH(int, busy);
    QFETCH(int, sample);
    FakeService fake;
    LineMonitor monitor(fake.service);
    monitor.startCommandLine(QString(lines, QLatin1Char('I')));
    const QList<VoiceService::InstanceInfo> all = monitor.instances();
    for (int i = 0; i < busy; ++i)
        fake.flows[all.at(i).id]->makeBusy();
    const LineMonitor::Tick tick = monitor.tick();
    QVERIFY(!tick.sentTo);
    QCOMPARE(tick.busySample, sample < 0 ? std::nullopt : std::optional<int>(sample));
}

// stopSelected() collects its numbers before the first stop. So b is still on the list after a has
// taken it down, its stop fails, and c must be stopped all the same while the unmarked d keeps
// running.
void tst_Linewatch::stopGoesOnAfterAFailure()
{
    FakeService fake;
    LineMonitor monitor(fake.service);
    monitor.startCommandLine(QStringLiteral("IAKC"));
    QList<VoiceService::InstanceInfo> all = monitor.instances();
    const int a = all.at(0).id, b = all.at(1).id, c = all.at(2).id, d = all.at(3).id;
    // Stopping the first takes the second down with it, so the second's own stop fails.
    fake.flows[a]->onStop = [&fake, b] { fake.service.StopInstance(b); };
    for (int id : {a, b, c})
        monitor.setSelected(id, true);
    const QList<LineMonitor::StopFailure> failures = monitor.stopSelected();
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).id, b);
    all = monitor.instances();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.at(0).id, d);
    // The mark has to go with the instance; stopSelected() intersects the marks with the instances
    // still running.
    QVERIFY(!monitor.isSelected(a));

    // No mark is left, so inverting selects exactly the one running instance, d.
    monitor.invertSelection();
    QVERIFY(monitor.isSelected(d));
    QVERIFY(monitor.stopSelected().isEmpty());
    QCOMPARE(monitor.InstanceTotal(), 0);
}

// Four samples, three of them with 3 busy, give 3 / 4 = 75.00% and 1 / 4 = 25.00%; row 1 got no
// sample and stays hidden.
void tst_Linewatch::lineUseShares()
{
    LineUse use;
    QVERIFY(!use.shown(0));
    use.sample(3);
    use.sample(3);
    use.sample(3);
    use.sample(0);
    QCOMPARE(use.count(3), 3);
    QCOMPARE(use.share(3), QStringLiteral("75.00%"));
    QCOMPARE(use.share(0), QStringLiteral("25.00%"));
    QVERIFY(use.shown(3) && use.shown(0) && !use.shown(1));
    use.sample(25); // beyond the counters
    // Had the 25 been added to the total, this would read 3 / 5 = 60.00%.
    QCOMPARE(use.share(3), QStringLiteral("75.00%"));
    use.reset();
    QCOMPARE(use.share(0), QStringLiteral("100.00%"));
    QCOMPARE(use.share(3), QStringLiteral("0.00%"));
    QVERIFY(use.shown(3)); // never hidden again
}

// Pins the table as a storage format: a renamed key would no longer find what users have stored,
// and a changed default would alter what the flows do wherever the key is absent.
void tst_Linewatch::tableKeepsEveryStoredKeyAndDefault()
{
    // The files users have were written under these names: each key once, in this order,
    // with the default the flows fall back to ("-" where the reader supplies it).
    const QStringList expected = {
        "TeleImmediate/Record=0",
        "TeleImmediate/Bump=0",
        "TeleImmediate/Hours=0",
        "TeleImmediate/PersonID=0",
        "TeleImmediate/RoomID=0",
        "TeleImmediate/ProtectMinutes=60",
        "TeleImmediate/Weekday=0",
        "TeleImmediate/WeekdayStart=0",
        "TeleImmediate/WeekdayEnd=24",
        "TeleImmediate/Weekend=0",
        "TeleImmediate/WeekendStart=0",
        "TeleImmediate/WeekendEnd=24",
        "TeleAdvance/Alternate=0",
        "TeleAdvance/Tubs=0",
        "TeleAdvance/Hours=0",
        "TeleAdvance/PersonID=0",
        "TeleAdvance/RoomID=0",
        "TeleAdvance/Weekday=0",
        "TeleAdvance/WeekdayStart=0",
        "TeleAdvance/WeekdayEnd=24",
        "TeleAdvance/Weekend=0",
        "TeleAdvance/WeekendStart=0",
        "TeleAdvance/WeekendEnd=24",
        "TeleCallback/Start=1",
        "TeleCallback/End=1",
        "TeleCallback/Alternate=0",
        "TeleCallback/AlternateNumber=-",
        "TeleCheckin/Hours=0",
        "TeleCheckin/PersonID=0",
        "TeleCheckin/Weekday=1",
        "TeleCheckin/WeekdayStart=1",
        "TeleCheckin/WeekdayEnd=24",
        "TeleCheckin/Weekend=1",
        "TeleCheckin/WeekendStart=1",
        "TeleCheckin/WeekendEnd=24",
    };
    QStringList table;
    for (const TelephonySettings::Setting &s : TelephonySettings::All()) {
        // The application part is checked apart because the names compared below hold just section
        // and key.
        QCOMPARE(QLatin1String(s.key.app), QLatin1String("DKR"));
        const QString def = TelephonySettings::Default(s);
        table.append(TelephonySettings::Name(s) + QLatin1Char('=') + (def.isNull() ? QStringLiteral("-") : def));
    }
    QCOMPARE(table, expected);
}

void tst_Linewatch::optionsShowTheFlowsDefaults()
{
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    using namespace TelephonySettings;
    const TelephonyOptions options = TelephonyOptions::load();
    // Nothing stored: what the dialog shows is what the call flows do.
    QVERIFY(!options.isOn(Immediate::Service.weekday));
    QCOMPARE(options.number(Immediate::Service.weekdayEnd), 24);
    QVERIFY(options.isOn(Checkin::Service.weekday));
    QVERIFY(options.isOn(Checkin::Service.weekend));
    // Check-in starts at 1 where the other two services start at 0, so a start hour shared among
    // the services would fail here.
    QCOMPARE(options.number(Checkin::Service.weekdayStart), 1);
    QCOMPARE(options.number(Checkin::Service.weekendStart), 1);
    QVERIFY(options.isOn(Callback::CallStart));
    QVERIFY(options.isOn(Callback::CallEnd));
    QVERIFY(!options.isOn(Callback::Alternate));
    QCOMPARE(options.text(Callback::AlternateNumber), QString());
    QCOMPARE(options.number(Immediate::ProtectMinutes), 60);
}

void tst_Linewatch::optionsReadAndWriteEveryKey_data()
{
    QTest::addColumn<TelephonySettings::Setting>("setting");
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<QString>("shown");   // "on", "off", or the number or text
    QTest::addColumn<QString>("written"); // after the value is changed

    using namespace TelephonySettings;
    // Every key of the table, each with a stored text, what the dialog shows of it, and
    // what it writes once the value is changed (a switch flipped, a number or text set).
    for (const Setting &s : All()) {
        QString storedText, shown, written;
        switch (s.sense) {
        case Sense::Hour:
            storedText = QStringLiteral("8.5");
            shown = QStringLiteral("9"); // the flows open at 9:00 for 8.5
            // The new value must differ from the shown 9, or changed() would stay false and save()
            // would write "8.5" back.
            written = QStringLiteral("7");
            break;
        case Sense::Count:
            storedText = QStringLiteral("30");
            shown = QStringLiteral("30");
            written = QStringLiteral("7");
            break;
        case Sense::Text:
            storedText = QStringLiteral("4100");
            shown = QStringLiteral("4100");
            written = QStringLiteral("7");
            break;
        case Sense::NumberEqualsOne:
            storedText = QStringLiteral("1");
            shown = QStringLiteral("on");
            written = QStringLiteral("0");
            break;
        default:
            // -1 separates the remaining senses: those asking for not zero read it as on and flip
            // to 0, the others read it as off and flip to 1.
            storedText = QStringLiteral("-1");
            // Not zero, but not above zero either.
            const bool on = s.sense == Sense::Int16NotZero || s.sense == Sense::NumberNotZero;
            shown = on ? QStringLiteral("on") : QStringLiteral("off");
            written = on ? QStringLiteral("0") : QStringLiteral("1");
            break;
        }
        // Passing the name through %s keeps addRow() from reading it as a format string.
        QTest::addRow("%s", qPrintable(Name(s))) << s << storedText << shown << written;
    }
}

void tst_Linewatch::optionsReadAndWriteEveryKey()
{
    QFETCH(TelephonySettings::Setting, setting);
    QFETCH(QString, storedText);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    // The dialog spells the check-in section TeleCheckIn: the same section.
    const QString section = QLatin1String(setting.key.section);
    const QString key = QLatin1String(setting.key.key);
    // Storing under "TELECHECKIN" makes the test depend on section names matching regardless of
    // case, both when load() reads the value and when save() replaces it.
    const QString storedSection = section == QLatin1String(TelephonySettings::Checkin::Section) ? QStringLiteral("TELECHECKIN") : section;
    QVERIFY(SaveSetting(QStringLiteral("DKR"), storedSection, key, storedText));

    TelephonyOptions options = TelephonyOptions::load();
    switch (setting.sense) {
    case TelephonySettings::Sense::Hour:
    case TelephonySettings::Sense::Count:
        QCOMPARE(QString::number(options.number(setting)), shown);
        options.setNumber(setting, written.toInt());
        break;
    case TelephonySettings::Sense::Text:
        QCOMPARE(options.text(setting), shown);
        options.setText(setting, written);
        break;
    default:
        QCOMPARE(options.isOn(setting) ? QStringLiteral("on") : QStringLiteral("off"), shown);
        // Flipping what is shown guarantees a change, so save() formats the switch as 0 or 1
        // instead of returning the stored text.
        options.setOn(setting, !options.isOn(setting));
        break;
    }
    QVERIFY(options.save(true));
    const QString ini = dir.windowsDir() + QStringLiteral("/DKR.INI");
    QCOMPARE(StoredSetting(ini, section, key), written);
    // What the call flows read now.
    QCOMPARE(ReadSetting(setting.key), written);
}

void tst_Linewatch::okWithoutChangesKeepsWhatFlowsRead_data()
{
    QTest::addColumn<QByteArray>("dkrIni");
    QTest::addColumn<QByteArray>("userStore");
    QTest::addColumn<bool>("toDkrIni");
    QTest::newRow("nothing stored, to the user store") << QByteArray() << QByteArray() << false;
    QTest::newRow("nothing stored, to DKR.INI") << QByteArray() << QByteArray() << true;
    // Several of these texts would not survive parsing and formatting: WeekdayStart 8.5 would
    // become 9, Record 2 would become 1 or 0, and the unreadable abc would become the default 60.
    // AlternateNumber is present but empty, which differs from absent.
    const QByteArray odd = "[TeleImmediate]\r\nRecord=2\r\nRoomID=-1\r\nWeekday=0.4\r\nWeekdayStart=8.5\r\n"
                           "WeekdayEnd=30\r\nProtectMinutes=abc\r\n[TeleAdvance]\r\nHours=-1\r\nTubs=2\r\n"
                           "WeekendStart=22\r\nWeekendEnd=6\r\n[TeleCheckIn]\r\nWeekday=0\r\n"
                           "[TeleCallback]\r\nAlternate=0.5\r\nAlternateNumber=\r\n";
    // The four rows pair each source store with each target. Saving to the user store while
    // DKR.INI holds the keys leaves DKR.INI first in the reading order; saving the other way puts
    // the same texts in front.
    QTest::newRow("odd values in DKR.INI, to DKR.INI") << odd << QByteArray() << true;
    QTest::newRow("odd values in DKR.INI, to the user store") << odd << QByteArray() << false;
    QTest::newRow("odd values in the user store, to DKR.INI") << QByteArray() << odd << true;
    QTest::newRow("odd values in the user store, to the user store") << QByteArray() << odd << false;
}

void tst_Linewatch::okWithoutChangesKeepsWhatFlowsRead()
{
    QFETCH(QByteArray, dkrIni);
    QFETCH(QByteArray, userStore);
    QFETCH(bool, toDkrIni);
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    if (!dkrIni.isEmpty())
        QVERIFY(dir.writeWindowsFile(QStringLiteral("DKR.INI"), dkrIni));
    if (!userStore.isEmpty()) {
        // The file object is flushed and closed at the end of this block, before load() reads the
        // file.
        QFile file(dir.userStoreDir() + QStringLiteral("/DKR.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userStore);
    }
    // Taken after the files are written and before save(), so that the two lists can differ by
    // nothing but the save.
    const QStringList before = whatFlowsRead();
    const TelephonyOptions options = TelephonyOptions::load();
    QVERIFY(options.save(toDkrIni));
    QCOMPARE(whatFlowsRead(), before);
    // An absent alternate number stays absent: the call-back line calls the person instead.
    if (dkrIni.isEmpty() && userStore.isEmpty())
        QVERIFY(ReadSetting(TelephonySettings::Callback::AlternateNumber.key, QString()).isNull());
}

void tst_Linewatch::optionsGoToTheChosenStore()
{
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    using namespace TelephonySettings;
    TelephonyOptions options = TelephonyOptions::load();
    options.setOn(Advance::Hours, true);
    QVERIFY(options.save(false));
    const QString ini = dir.windowsDir() + QStringLiteral("/DKR.INI");
    const QString user = dir.userStoreDir() + QStringLiteral("/DKR.ini");
    QCOMPARE(StoredSetting(user, Advance::Hours.key), QStringLiteral("1"));
    QCOMPARE(StoredSetting(ini, Advance::Hours.key), QStringLiteral("<absent>"));
    // Every key is written, changed or not.
    for (const Setting &s : All()) {
        // Keys without a default, such as the alternate number, are left out: save() skips them
        // while they are absent and empty.
        if (s.key.def)
            QVERIFY2(StoredSetting(user, s.key) != QLatin1String("<absent>"), qPrintable(Name(s)));
    }
}

// Builds a main() with QCoreApplication, so no display is needed; the moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Linewatch)
#include "tst_linewatch.moc"
