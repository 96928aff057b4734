// The adaptor driver against a fake adaptor on a pseudo-terminal: the exact bytes of a
// forward and a cancel, the times between them, the probe and the set-up, the attempts and
// the result codes. The clock advances only when the driver pauses, so nothing here waits.

#include "AdaptorResult.h"
#include "CallForwardSettings.h"
#include "FakeAdaptor.h"
#include "McaAdaptor.h"
#include "McaFrames.h"
#include "TestFixture.h"
#include "WatchedClock.h"

#include <QTest>

namespace {
const QDateTime Start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QByteArray keys(const QString &dialled)
{
    QByteArray bytes;
    for (const QChar ch : dialled) {
        const int key = McaFrames::keyOf(ch);
        if (key >= 0)
            bytes += McaFrames::keyDown(key) + McaFrames::keyUp(key);
    }
    return bytes;
}

QByteArray sequence(const QString &dialled)
{
    return McaFrames::probe() + McaFrames::start(0) + keys(dialled) + McaFrames::end();
}

// One driver on one fake adaptor, served from the clock's pauses.
struct Line
{
    explicit Line(SimulatedAdaptor::Probe probe = SimulatedAdaptor::Probe::Correct, CallForwardSettings settings = {})
        : fake(probe, Start), clock(Start), adaptor((settings.device = fake.device(), settings), clock)
    {
        clock.setWatch([this] { fake.service(adaptor.bytesSent(), clock.now()); });
    }
    // Takes in the last bytes of an operation.
    void settle() { fake.service(adaptor.bytesSent(), clock.now()); }

    FakeAdaptor fake;
    WatchedClock clock;
    McaAdaptor adaptor;
};

// The time from the first byte of `earlier` to the first byte of `later` in the stream.
qint64 gap(const FakeAdaptor &fake, const QByteArray &earlier, const QByteArray &later, qsizetype from = 0)
{
    const QByteArray stream = fake.bytes();
    const QList<qint64> times = fake.byteTimes();
    const qsizetype a = stream.indexOf(earlier, from);
    const qsizetype b = stream.indexOf(later, a + earlier.size());
    if (a < 0 || b < 0)
        return -1;
    return times.at(b) - times.at(a);
}
} // namespace

class tst_McaAdaptor : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void initTestCase()
    {
        qunsetenv(CallForwardSettings::DeviceVariable);
    }

    void forwardSendsTheExactStream()
    {
        Line line;
        QVERIFY(line.fake.isValid());
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.ActivateForward("8062", "4111", "4101"), int(AdaptorResult::Done));
        line.settle();
        QVERIFY(!line.fake.lost());
        QCOMPARE(line.fake.bytes().toHex(' '), sequence("#72806241114101#").toHex(' '));
        QCOMPARE(line.fake.sequences(), QStringList{"#72806241114101#"});
        QCOMPARE(line.fake.faults(), 0);

        // The probe's reply is read after a key pause; each dial string begins with a key
        // pause and every key is followed by one; the end frame is followed by a record pause.
        QVERIFY(gap(line.fake, McaFrames::probe(), McaFrames::start(0)) >= 300);
        QVERIFY(gap(line.fake, McaFrames::start(0), McaFrames::keyDown(11)) >= 300);
        // "#" then "7" inside one string: one key pause.
        const qint64 inside = gap(line.fake, McaFrames::keyDown(11), McaFrames::keyDown(7));
        QVERIFY2(inside >= 300 && inside < 600, qPrintable(QString::number(inside)));
        // The last key of the code, then the first of the password: two key pauses.
        const qint64 between = gap(line.fake, McaFrames::keyDown(2), McaFrames::keyDown(8));
        QVERIFY2(between >= 600 && between < 900, qPrintable(QString::number(between)));
        // The end frame's record pause is waited before the operation returns.
        const qint64 endAt = line.fake.byteTimes().last();
        QVERIFY(Start.msecsTo(line.clock.now()) - endAt >= 1000);
    }

    void cancelSendsTheExactStream()
    {
        Line line;
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.CancelForward("8062", "4117"), int(AdaptorResult::Done));
        line.settle();
        // No "#" after the extension of a cancel.
        QCOMPARE(line.fake.bytes().toHex(' '), sequence("#7380624117").toHex(' '));
        // The same stream as the adaptor receives it, byte for byte: probe, start, the keys
        // # 7 3 8 0 6 2 4 1 1 7 (each down, then up), end.
        const QByteArray literal = QByteArray::fromHex("119ee8"
                                                       "7111c0"
                                                       "7111db71111b"
                                                       "7111d7711117"
                                                       "7111d3711113"
                                                       "7111d8711118"
                                                       "7111d0711110"
                                                       "7111d6711116"
                                                       "7111d2711112"
                                                       "7111d4711114"
                                                       "7111d1711111"
                                                       "7111d1711111"
                                                       "7111d7711117"
                                                       "7111f5");
        QCOMPARE(line.fake.bytes().toHex(' '), literal.toHex(' '));
    }

    // Each frame as the adaptor knows it, written out here so that a change to the frames is
    // caught even where the fake adaptor builds its answers from the same code.
    void framesAreTheAdaptorsBytes_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("probe") << McaFrames::probe() << QByteArray::fromHex("119ee8");
        QTest::newRow("probe reply") << McaFrames::probeReply() << QByteArray::fromHex("511ee8");
        QTest::newRow("start 0") << McaFrames::start(0) << QByteArray::fromHex("7111c0");
        QTest::newRow("key down 0") << McaFrames::keyDown(0) << QByteArray::fromHex("7111d0");
        QTest::newRow("key up 0") << McaFrames::keyUp(0) << QByteArray::fromHex("711110");
        QTest::newRow("key down 9") << McaFrames::keyDown(9) << QByteArray::fromHex("7111d9");
        QTest::newRow("key up 9") << McaFrames::keyUp(9) << QByteArray::fromHex("711119");
        QTest::newRow("key down *") << McaFrames::keyDown(McaFrames::keyOf(u'*')) << QByteArray::fromHex("7111da");
        QTest::newRow("key up *") << McaFrames::keyUp(McaFrames::keyOf(u'*')) << QByteArray::fromHex("71111a");
        QTest::newRow("key down #") << McaFrames::keyDown(McaFrames::keyOf(u'#')) << QByteArray::fromHex("7111db");
        QTest::newRow("key up #") << McaFrames::keyUp(McaFrames::keyOf(u'#')) << QByteArray::fromHex("71111b");
        QTest::newRow("end") << McaFrames::end() << QByteArray::fromHex("7111f5");
        QTest::newRow("first set-up line") << McaFrames::firstSetupLine() << QByteArray("AT\r\n");
        QTest::newRow("second set-up line") << McaFrames::secondSetupLine() << QByteArray("ATTSP!\r\n");
        QTest::newRow("ctrl-z") << McaFrames::ctrlZ() << QByteArray::fromHex("1a");
    }
    void framesAreTheAdaptorsBytes()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, bytes);
        QCOMPARE(frame.toHex(' '), bytes.toHex(' '));
    }

    void dialStringPausesAndSeparators()
    {
        Line line;
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        // "," waits a record pause and presses nothing; "-", "(" and ")" are skipped.
        QCOMPARE(line.adaptor.ActivateForward("(80)62", "9,5", "41-01"), int(AdaptorResult::Done));
        line.settle();
        QCOMPARE(line.fake.sequences(), QStringList{"#72806295"
                                                    "4101#"});
        const qint64 comma = gap(line.fake, McaFrames::keyDown(9), McaFrames::keyDown(5));
        QVERIFY2(comma >= 1300 && comma < 1600, qPrintable(QString::number(comma)));
        // A separator costs no wait: "8" to "0" across "(" ... ")" is one key pause.
        const qint64 separators = gap(line.fake, McaFrames::keyDown(0), McaFrames::keyDown(6));
        QVERIFY2(separators >= 300 && separators < 600, qPrintable(QString::number(separators)));
    }

    void refusedBeforeAnyByte_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("forwardCode");
        QTest::addColumn<int>("result");
        const int missing = AdaptorResult::MissingInformation;
        const int invalid = AdaptorResult::InvalidDialString;
        QTest::newRow("no password") << ""
                                     << "4111"
                                     << "4101"
                                     << "#72" << missing;
        QTest::newRow("no extension") << "8062"
                                      << ""
                                      << "4101"
                                      << "#72" << missing;
        QTest::newRow("no destination") << "8062"
                                        << "4111"
                                        << ""
                                        << "#72" << missing;
        QTest::newRow("letter in the extension") << "8062"
                                                 << "41a1"
                                                 << "4101"
                                                 << "#72" << invalid;
        QTest::newRow("blank in the destination") << "8062"
                                                  << "4111"
                                                  << "41 01"
                                                  << "#72" << invalid;
        QTest::newRow("dot in the password") << "80.62"
                                             << "4111"
                                             << "4101"
                                             << "#72" << invalid;
        QTest::newRow("letter in the forward code") << "8062"
                                                    << "4111"
                                                    << "4101"
                                                    << "#7x" << invalid;
    }

    void refusedBeforeAnyByte()
    {
        QFETCH(QString, password);
        QFETCH(QString, extension);
        QFETCH(QString, destination);
        QFETCH(QString, forwardCode);
        QFETCH(int, result);
        CallForwardSettings settings;
        settings.forwardCode = forwardCode;
        Line line(SimulatedAdaptor::Probe::Correct, settings);
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.ActivateForward(password, extension, destination), result);
        QCOMPARE(line.adaptor.bytesSent(), 0);
        line.settle();
        QVERIFY(line.fake.bytes().isEmpty());
        // Nothing was waited for either.
        QCOMPARE(line.clock.now(), Start);
    }

    void cancelRefusesAnInvalidExtension()
    {
        Line line;
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.CancelForward("8062", "41*1?"), int(AdaptorResult::InvalidDialString));
        QCOMPARE(line.adaptor.CancelForward("8062", ""), int(AdaptorResult::MissingInformation));
        QCOMPARE(line.adaptor.bytesSent(), 0);
    }

    void probeAndSetup_data()
    {
        QTest::addColumn<int>("probe");
        QTest::addColumn<int>("init");
        QTest::addColumn<QByteArray>("stream");
        const QByteArray setup = McaFrames::probe() + McaFrames::firstSetupLine() + McaFrames::secondSetupLine() + McaFrames::probe();
        QTest::newRow("answers at once: no set-up lines") << int(SimulatedAdaptor::Probe::Correct) << int(AdaptorResult::Done) << McaFrames::probe();
        QTest::newRow("silent") << int(SimulatedAdaptor::Probe::Silent) << int(AdaptorResult::Unknown) << setup;
        QTest::newRow("an extra byte is no answer") << int(SimulatedAdaptor::Probe::ExtraByte) << int(AdaptorResult::Unknown) << setup;
        QTest::newRow("answers after the set-up lines") << int(SimulatedAdaptor::Probe::AfterSetup) << int(AdaptorResult::Done) << setup;
    }

    void probeAndSetup()
    {
        QFETCH(int, probe);
        QFETCH(int, init);
        QFETCH(QByteArray, stream);
        Line line{SimulatedAdaptor::Probe(probe)};
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.InitAdapter(), init);
        line.settle();
        QCOMPARE(line.fake.bytes(), stream);
        if (stream.size() > 3) {
            // Each set-up line is followed by a record pause.
            QVERIFY(gap(line.fake, McaFrames::firstSetupLine(), McaFrames::secondSetupLine()) >= 1000);
            QVERIFY(gap(line.fake, McaFrames::secondSetupLine(), McaFrames::probe(), 3) >= 1000);
        }
    }

    void silentAdaptorLosesContactBeforeDialling()
    {
        Line line(SimulatedAdaptor::Probe::ExtraByte);
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.ActivateForward("8062", "4111", "4101"), int(AdaptorResult::ContactLost));
        QCOMPARE(line.adaptor.CancelForward("8062", "4111"), int(AdaptorResult::ContactLost));
        line.settle();
        // Two probes and nothing else: no start frame, no key.
        QCOMPARE(line.fake.bytes(), McaFrames::probe() + McaFrames::probe());
    }

    void attempts_data()
    {
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("sequences");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two: dialled again after a success") << 2 << 2;
        QTest::newRow("zero counts as one") << 0 << 1;
        QTest::newRow("below zero counts as one") << -3 << 1;
    }

    void attempts()
    {
        QFETCH(int, retries);
        QFETCH(int, sequences);
        const Result<CallForwardSettings> settings = CallForwardSettings::read(
            [&](const QString &, const QString &key, const QString &def) {
                return key == "Retries" ? QString::number(retries) : def;
            });
        QVERIFY(settings);
        Line line(SimulatedAdaptor::Probe::Correct, *settings);
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.forward("8062", "4111", "4101"), int(AdaptorResult::Done));
        line.settle();
        QCOMPARE(line.fake.sequences().size(), sequences);
        QByteArray expected;
        for (int i = 0; i < sequences; ++i)
            expected += sequence("#72806241114101#");
        QCOMPARE(line.fake.bytes(), expected);
        // Every attempt is followed by a record pause, the last one too.
        const qint64 endAt = line.fake.byteTimes().last();
        QVERIFY(Start.msecsTo(line.clock.now()) - endAt >= 2000);
    }

    void lastAttemptCounts()
    {
        // The adaptor goes silent after the first attempt: the second one's result counts.
        CallForwardSettings settings;
        settings.retries = 2;
        Line line(SimulatedAdaptor::Probe::Correct, settings);
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.ActivateForward("8062", "4111", "4101"), int(AdaptorResult::Done));
        line.settle();
        line.fake.setProbe(SimulatedAdaptor::Probe::Silent);
        QCOMPARE(line.adaptor.forward("8062", "4111", "4101"), int(AdaptorResult::ContactLost));
    }

    void ctrlZ()
    {
        Line line;
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        QCOMPARE(line.adaptor.SendCtrlZ(), int(AdaptorResult::Done));
        line.settle();
        QCOMPARE(line.fake.bytes(), QByteArray(1, char(0x1A)));
        QVERIFY(Start.msecsTo(line.clock.now()) >= 3000);
    }

    void pauseSpansMidnight()
    {
        Line line;
        line.clock.set(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59, 800), Qt::UTC));
        const QDateTime before = line.clock.now();
        QVERIFY(line.adaptor.Pause(1.0f));
        QVERIFY(before.msecsTo(line.clock.now()) > 1000);
        QVERIFY(before.msecsTo(line.clock.now()) < 1100);
    }

    void openErrors()
    {
        Line line;
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::Done));
        // Opened exclusively: a second driver on the same line is refused.
        CallForwardSettings settings;
        settings.device = line.fake.device();
        ManualClock clock;
        McaAdaptor second(settings, clock);
        const int refused = second.OpenPort();
        QVERIFY2(refused != AdaptorResult::Done && refused != AdaptorResult::Unknown, qPrintable(QString::number(refused)));
        QCOMPARE(line.adaptor.OpenPort(), int(AdaptorResult::PortOpen));

        settings.device = QStringLiteral("/nonexistent/ttyX");
        McaAdaptor missing(settings, clock);
        QCOMPARE(missing.OpenPort(), int(AdaptorResult::InvalidPort));
        // Frames without an open port are an error number, not a crash.
        QCOMPARE(missing.ActivateForward("8062", "4111", "4101"), int(AdaptorResult::PortNotOpen));
    }

    void portDevice_data()
    {
        QTest::addColumn<QString>("com");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("COM 1") << "1"
                               << ""
                               << ""
                               << "/dev/ttyS0" << 0;
        QTest::newRow("COM 2, the default") << "2"
                                            << ""
                                            << ""
                                            << "/dev/ttyS1" << 0;
        QTest::newRow("the Device setting wins") << "2"
                                                 << "/dev/ttyUSB0"
                                                 << ""
                                                 << "/dev/ttyUSB0" << 0;
        QTest::newRow("the environment wins") << "2"
                                              << "/dev/ttyUSB0"
                                              << "/tmp/mca"
                                              << "/tmp/mca" << 0;
        QTest::newRow("COM 0") << "0"
                               << ""
                               << ""
                               << "" << int(AdaptorResult::InvalidPort);
        QTest::newRow("COM not a number") << "two"
                                          << ""
                                          << ""
                                          << "" << int(AdaptorResult::TypeMismatch);
        QTest::newRow("COM too large") << "70000"
                                       << ""
                                       << ""
                                       << "" << int(AdaptorResult::Overflow);
    }

    void portDevice()
    {
        QFETCH(QString, com);
        QFETCH(QString, device);
        QFETCH(QString, environment);
        QFETCH(QString, path);
        QFETCH(int, error);
        CallForwardSettings settings;
        settings.com = com;
        settings.device = device;
        if (!environment.isEmpty())
            qputenv(CallForwardSettings::DeviceVariable, environment.toLocal8Bit());
        const Result<QString> found = settings.portDevice();
        qunsetenv(CallForwardSettings::DeviceVariable);
        if (error) {
            QVERIFY(!found);
            QCOMPARE(found.outcome().number(), error);
        } else {
            QVERIFY(found);
            QCOMPARE(*found, path);
        }
    }

    void settingsThatAreNoNumber_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("error");
        QTest::newRow("KeyPause") << "KeyPause"
                                  << "fast" << int(AdaptorResult::TypeMismatch);
        QTest::newRow("RecordPause") << "RecordPause"
                                     << "" << int(AdaptorResult::TypeMismatch);
        QTest::newRow("Retries") << "Retries"
                                 << "many" << int(AdaptorResult::TypeMismatch);
        QTest::newRow("Retries too large") << "Retries"
                                           << "40000" << int(AdaptorResult::Overflow);
    }

    void settingsThatAreNoNumber()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, error);
        const Result<CallForwardSettings> settings = CallForwardSettings::read(
            [&](const QString &, const QString &asked, const QString &def) { return asked == key ? value : def; });
        QVERIFY(!settings);
        QCOMPARE(settings.outcome().number(), error);
        QVERIFY(settings.reason().contains(key));
    }

    void settingsHeldToTheirRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("used");
        QTest::addColumn<QString>("logged");
        QTest::newRow("key pause of a billion seconds")
            << "KeyPause"
            << "1e9" << 10.0 << "Setting CallForward/KeyPause=1000000000 is outside 0 to 10; 10 is used";
        QTest::newRow("record pause of an hour")
            << "RecordPause"
            << "3600" << 10.0 << "Setting CallForward/RecordPause=3600 is outside 0 to 10; 10 is used";
        QTest::newRow("a thousand retries")
            << "Retries"
            << "1000" << 10.0 << "Setting CallForward/Retries=1000 is outside 1 to 10; 10 is used";
        QTest::newRow("key pause inside") << "KeyPause"
                                          << "2.5" << 2.5 << QString();
    }

    void settingsHeldToTheirRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(double, used);
        QFETCH(QString, logged);
        QStringList lines;
        SetSettingsLog([&](const QString &line) { lines << line; });
        for (int i = 0; i < 2; ++i) {
            const Result<CallForwardSettings> settings = CallForwardSettings::read(
                [&](const QString &, const QString &asked, const QString &def) { return asked == key ? value : def; });
            QVERIFY(settings);
            const double read = key == "KeyPause"      ? settings->keyPause
                                : key == "RecordPause" ? settings->recordPause
                                                       : settings->retries;
            QCOMPARE(read, used);
        }
        SetSettingsLog(nullptr);
        // Said once, however often it is read.
        QCOMPARE(lines, logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    void settingDefaults()
    {
        const Result<CallForwardSettings> settings = CallForwardSettings::read(
            [](const QString &, const QString &, const QString &def) { return def; });
        QVERIFY(settings);
        QCOMPARE(settings->forwardCode, QStringLiteral("#72"));
        QCOMPARE(settings->cancelCode, QStringLiteral("#73"));
        QCOMPARE(settings->defaultPassword, QStringLiteral("8062"));
        QCOMPARE(settings->keyPause, 0.3f);
        QCOMPARE(settings->recordPause, 1.0f);
        QCOMPARE(settings->retries, 1);
        QCOMPARE(settings->phoneField, QStringLiteral("Extension"));
        QCOMPARE(settings->passwordField, QStringLiteral("Code3"));
        QCOMPARE(*settings->portDevice(), QStringLiteral("/dev/ttyS1"));
    }

    // Each text setting comes from its own key of section CallForward.
    void settingsComeFromTheirKeys()
    {
        const QStringList numbers{QStringLiteral("KeyPause"), QStringLiteral("RecordPause"), QStringLiteral("Retries")};
        const Result<CallForwardSettings> settings = CallForwardSettings::read(
            [&](const QString &section, const QString &key, const QString &def) {
                return numbers.contains(key) ? def : section + QLatin1Char('/') + key;
            });
        QVERIFY(settings);
        QCOMPARE(settings->com, QStringLiteral("CallForward/COM"));
        QCOMPARE(settings->device, QStringLiteral("CallForward/Device"));
        QCOMPARE(settings->forwardCode, QStringLiteral("CallForward/Forward"));
        QCOMPARE(settings->cancelCode, QStringLiteral("CallForward/Cancel"));
        QCOMPARE(settings->defaultPassword, QStringLiteral("CallForward/DefaultPassword"));
        QCOMPARE(settings->phoneField, QStringLiteral("CallForward/PhoneField"));
        QCOMPARE(settings->passwordField, QStringLiteral("CallForward/PasswordField"));
        QCOMPARE(settings->area, QStringLiteral("CallForward/Area"));
        QCOMPARE(settings->interfaceName, QStringLiteral("CallForward/Interface"));
    }
};

QTEST_GUILESS_MAIN(tst_McaAdaptor)
#include "tst_mcaadaptor.moc"
