/*
 * Checks the voice layer on simulated lines: prompt files, spoken wording, scripted keys and
 * hang-ups, recordings, and the service that hosts call-flow objects. The line tests put keys, a
 * hang-up or a held call into a SimulatedLine first and then make the calls that meet them, so the
 * order of statements matters. The two service tests register a small probe object, start it by
 * identifier and compare the events it noted with the expected order. Probe runs on the caller's
 * thread; ThreadProbe also notes the thread of each event and guards its list with a mutex.
 */
#include "PromptFile.h"
#include "SimulatedBoard.h"
#include "SimulatedLine.h"
#include "SpokenText.h"
#include "VoiceApplication.h"
#include "VoiceKit.h"
#include "VoiceManager.h"
#include "VoiceService.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it fills the rows for the slot of the same name, which then runs once per row.
class tst_Voice : public QObject
{
    Q_OBJECT

private slots:
    void promptFileFormat();
    void promptFileRefusesGarbage();
    void spokenText_data();
    void spokenText();
    void digitsFollowTheScript_data();
    void digitsFollowTheScript();
    void hangUpAtAPhraseFailsThatCall();
    void recordedNameIsForTheSitesGroupAlone();
    void scriptText();
    void serviceHostsObjectsByIdentifier();
    void ownThreadHostsEachObjectApart();
};

void tst_Voice::promptFileFormat()
{
    PromptFile file;
    QVERIFY(file.parse(QStringLiteral("# comment\n; another\n\nWait = One moment please.\r\n"
                                      "Error = Sorry, an error occurred. | ../../etc/error.wav\n"
                                      "wait = a second line of the same name is ignored\n"),
                       QStringLiteral("/prompts")));
    // Three entries are parsed but two are kept: "wait" equals "Wait" without regard to case, and
    // the first one wins.
    QCOMPARE(file.count(), 2);
    QCOMPARE(file.phrase(QStringLiteral("WAIT")).text, QStringLiteral("One moment please."));
    // An entry without a bar has no sound file, only text to be spoken.
    QCOMPARE(file.phrase(QStringLiteral("Wait")).soundFile, QString());
    // Only the sound file's own name counts: it lies beside the prompt file.
    QCOMPARE(file.phrase(QStringLiteral("error")).soundFile, QStringLiteral("/prompts/error.wav"));
    QVERIFY(!file.contains(QStringLiteral("Missing")));
}

void tst_Voice::promptFileRefusesGarbage()
{
    PromptFile file;
    const Outcome bad = file.parse(QStringLiteral("Wait = ok\nthis line has no equals sign\n"), QStringLiteral("/p"),
                                   QStringLiteral("DKRtele.vap"));
    QVERIFY(bad.isFailed());
    QVERIFY2(bad.reason().contains(QStringLiteral("Line 2")), qPrintable(bad.reason()));
    // The first line was well formed, yet nothing of a refused text is kept.
    QCOMPARE(file.count(), 0);

    QTemporaryDir dir;
    QVERIFY(file.load(dir.filePath(QStringLiteral("none.vap"))).isFailed());
    QFile big(dir.filePath(QStringLiteral("big.vap")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(PromptFile::MaxBytes + 10, 'x'));
    // Closed before loading, so that the buffered bytes have reached the disk.
    big.close();
    QVERIFY(file.load(big.fileName()).isFailed());
}

void tst_Voice::spokenText_data()
{
    // The column names must match the QFETCH names in spokenText, which looks them up as text at
    // run time.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("number") << "number"
                            << "342"
                            << ""
                            << "three hundred forty two";
    QTest::newRow("teen") << "number"
                          << "13"
                          << ""
                          << "thirteen";
    QTest::newRow("spelled") << "characters"
                             << "4711#"
                             << ""
                             << "four seven one one pound";
    // Spelling speaks a letter as its capital and a blank as the word "space".
    QTest::newRow("letters") << "characters"
                             << "Bo 1"
                             << ""
                             << "B O space one";
    // The value holds a leading number, month, day, time and year. 17:05 in the twelve-hour format
    // is 17 - 12 = 5, and a minute below ten is spoken with "oh".
    QTest::newRow("time today") << "date"
                                << "3 01 06 17:05:00 2026 "
                                << "h:n a/p"
                                << "five oh five PM";
    QTest::newRow("weekday") << "date"
                             << "3 01 06 09:30:00 2026 "
                             << "ddd h:n a/p"
                             << "Tuesday nine thirty AM";
    QTest::newRow("day") << "date"
                         << "3 01 06 00:00:00 2026 "
                         << "ddd mmm d"
                         << "Tuesday January six";
    // The weekday comes from the date and not from the leading number: this row starts with 3 like
    // the Tuesday rows, but 6 January 2027 is a Wednesday. Noon is twelve PM, and zero minutes are
    // not spoken.
    QTest::newRow("year") << "date"
                          << "3 01 06 12:00:00 2027 "
                          << "ddd mmm d yyyy h:n a/p"
                          << "Wednesday January six two thousand twenty seven twelve PM";
    // Text that cannot be read as a date gives empty text.
    QTest::newRow("not a date") << "date"
                                << "garbage"
                                << "ddd"
                                << "";
}

void tst_Voice::spokenText()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, spoken);
    const SpokenText speech;
    // Whatever is neither "number" nor "characters" is taken as a date, so a mistyped kind in a
    // row ends up there.
    const QString got = kind == "number"       ? speech.number(value)
                        : kind == "characters" ? speech.characters(value)
                                               : speech.date(value, format);
    QCOMPARE(got, spoken);
}

void tst_Voice::digitsFollowTheScript_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("collected");
    // A maximum of 0 sets no limit, so the terminator ends the input; it is not part of the
    // collected text.
    QTest::newRow("terminated") << "4101#" << 0 << "#-"
                                << "4101";
    QTest::newRow("only the terminator") << "#" << 0 << "#-"
                                         << "";
    QTest::newRow("one key") << "37" << 1 << ""
                             << "3";
    // The limit ends the input before any terminator is met. The surplus 6 and 7 do not carry
    // over, since the next getDigits in the test must come back empty.
    QTest::newRow("five at most") << "1234567" << 5 << "#-"
                                  << "12345";
    QTest::newRow("star kept without terminators") << "*" << 1 << ""
                                                   << "*";
}

void tst_Voice::digitsFollowTheScript()
{
    QFETCH(QString, keys);
    QFETCH(int, maxDigits);
    QFETCH(QString, term);
    QFETCH(QString, collected);
    SimulatedLine line;
    line.addKeys(keys);
    const Result<QString> got = line.getDigits(maxDigits, term);
    QVERIFY(got);
    // The fallback "x" would show if the call had failed, so this tells a time-out, which succeeds
    // with empty text, from an error.
    QCOMPARE(*got, collected);
    // Nothing scripted: the time-out, empty text.
    QCOMPARE(line.getDigits(1).valueOr(QStringLiteral("x")), QString());
}

void tst_Voice::hangUpAtAPhraseFailsThatCall()
{
    QTemporaryDir dir;
    const QString vap = dir.filePath(QStringLiteral("DKRtele.vap"));
    QFile file(vap);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("EnterRoom = Please key the room.\nError = Sorry.\n");
    file.close();

    SimulatedLine line;
    int drops = 0;
    // As a call-flow object does: the drop makes the waiting call fail.
    line.setLineDroppedHandler([&] {
        ++drops;
        // This error is what the waiting playIndexedFile returns; its number is compared below.
        line.setError(VoiceKit::vvpLineDropped);
    });
    // The phrase is matched without regard to case, and 2 means its second playing: the first
    // succeeds and the second is cut off.
    line.hangUpAtPhrase(QStringLiteral("enterroom"), 2);
    QVERIFY(line.pickUp());
    QVERIFY(line.playIndexedFile(vap, QStringLiteral("EnterRoom")));
    const Outcome second = line.playIndexedFile(vap, QStringLiteral("EnterRoom"));
    QVERIFY(second.isFailed());
    QCOMPARE(second.number(), VoiceKit::vvpLineDropped);
    QCOMPARE(drops, 1);
    // Later prompts play to nobody, without a second failure.
    QVERIFY(line.playIndexedFile(vap, QStringLiteral("Error")));
    QVERIFY(line.transcript().last().startsWith(QStringLiteral("(to nobody) \"Sorry.\"")));
    // Every phrase asked for is listed, including the one that was cut off and the one played to
    // nobody.
    QCOMPARE(line.played(), (QStringList{"EnterRoom", "EnterRoom", "Error"}));
    // A phrase that is not in the file is still reported as such after the drop, with its own
    // number.
    QCOMPARE(line.playIndexedFile(vap, QStringLiteral("Missing")).number(), VoiceKit::vvpPhraseNotFound);
    QVERIFY(line.hangUp());
    QVERIFY(!line.offHook());
}

// A recording is a person saying their name: the site's group may read and write it, as a
// new file of a folder it shares, and others get nothing, whatever the umask. It is never
// written over, nor through a link planted at its name.
void tst_Voice::recordedNameIsForTheSitesGroupAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The set-group-ID bit makes new files take the folder's group, as in a folder that a site
    // shares.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
    const QString path = dir.filePath(QStringLiteral("AdamsGrace.vox"));
    SimulatedLine line;
    // A umask of 022 takes away the group's write permission: a file created with 0660 would end
    // up as 0640. The 0660 expected below therefore has to be set apart from the umask. The umask
    // belongs to the whole process, so it is put back before any check can leave the test.
    const mode_t was = ::umask(022);
    const Outcome recorded = line.recordFile(path);
    ::umask(was);
    QVERIFY2(recorded, qPrintable(recorded.reason()));
    struct stat made;
    // lstat looks at the name itself and would not follow a link.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &made), 0);
    // The mask drops the file type but keeps the set-ID and sticky bits, so that a stray one would
    // fail the comparison too.
    QCOMPARE(int(made.st_mode & 07777), 0660);

    const QString planted = dir.filePath(QStringLiteral("KowalskiPiotr.vox"));
    // The link's target does not exist, so an ordinary create would follow the link and make
    // "elsewhere"; the last check shows that it did not.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), planted));
    QCOMPARE(line.recordFile(planted).number(), VoiceKit::vvpFileError);
    QCOMPARE(line.recordFile(path).number(), VoiceKit::vvpFileError);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
}

void tst_Voice::scriptText()
{
    SimulatedLine line;
    // The steps are used up in order by the calls below. The "#" joined to 007 is a key, while the
    // one standing apart starts a comment.
    QVERIFY(line.loadScript(QStringLiteral("# a call\nkeys 007#   # the caller's number\nsilence\n"
                                           "call-result busy\nhangup\n")));
    QCOMPARE(*line.getDigits(0, QStringLiteral("#-")), QStringLiteral("007"));
    // This call meets the "silence" step and times out.
    QCOMPARE(*line.getDigits(1), QString());
    QCOMPARE(*line.call(QStringLiteral("4711")), int(VoiceKit::vvpBusy));
    // Set before the call that meets "hangup", since it is the handler that gives the failure its
    // number.
    line.setLineDroppedHandler([&] { line.setError(VoiceKit::vvpLineDropped); });
    QCOMPARE(line.getDigits(1).outcome().number(), VoiceKit::vvpLineDropped);
    QCOMPARE(line.dialled(), QStringList{"4711"});

    const Outcome bad = line.loadScript(QStringLiteral("keys 1\ndance\n"));
    QVERIFY(bad.isFailed());
    QVERIFY(bad.reason().contains(QStringLiteral("Line 2")));
}

namespace {

// Notes its events as text in a list that belongs to the test; the last entry is written by the
// destructor.
class Probe : public VoiceApplication
{
public:
    explicit Probe(VoiceManager &manager, QStringList *events)
        : m_manager(manager), m_events(events)
    {
        manager.Register(this);
    }
    ~Probe() override { m_events->append(QStringLiteral("released")); }
    void start(const QString &param) override
    {
        // The line belongs to the board behind the service, so the probe keeps a plain pointer and
        // does not delete it.
        m_line = m_manager.createVoice();
        m_line->setPhoneLine(param.toInt());
        m_manager.setDescription(QStringLiteral("Probe ") + param);
        // Only a registered line shows up in the service's instance information; until then its
        // line and status read 0.
        m_manager.RegisterControl(m_line);
        m_manager.LogString(QStringLiteral("started"), 7, 3);
        m_events->append(QStringLiteral("start ") + param);
    }
    void queryTerminate(int) override { m_events->append(QStringLiteral("terminate")); }
    void monitorCommandReceived(const QString &command) override { m_events->append(command); }

private:
    VoiceManager &m_manager;
    QStringList *m_events;
    VoiceLine *m_line = nullptr;
};

} // namespace

void tst_Voice::serviceHostsObjectsByIdentifier()
{
    SimulatedBoard board;
    VoiceService service(board);
    QStringList events;
    service.registerClass(QStringLiteral("ringdesk.CheckIn"),
                          [&](VoiceManager &manager) { return std::make_unique<Probe>(manager, &events); });
    QVERIFY(service.StartInstance(QStringLiteral("ringdesk.Nothing"), 1).isRefused());

    // Started with other capitals than it was registered with, because identifiers compare without
    // regard to case.
    const Result<int> id = service.StartInstance(QStringLiteral("RINGDESK.checkin"), 3);
    QVERIFY(id);
    QCOMPARE(board.line(3)->phoneLine(), 3);
    const auto info = service.instance(*id);
    QVERIFY(info);
    QCOMPARE(info->description, QStringLiteral("Probe 3"));
    QCOMPARE(info->line, 3);
    QCOMPARE(info->status, VoiceKit::vvpIdle);
    // The single entry is the probe's own; the service adds none for a start.
    QCOMPARE(service.log().size(), 1);
    QCOMPARE(service.log().first().userParam, std::optional<int>(7));

    // With the default hosting the command has been handled when this returns, so the events need
    // no waiting and no lock.
    QVERIFY(service.SendCommand(*id, QStringLiteral("Process")));
    service.StopInstance(*id);
    QCOMPARE(events, (QStringList{"start 3", "Process", "terminate", "released"}));
    QVERIFY(service.instances().isEmpty());
    QVERIFY(service.SendCommand(*id, QStringLiteral("Process")).isRefused());
}

namespace {

// Notes each event with the thread it came on; "Dial" dials and notes how the dial ended.
class ThreadProbe : public VoiceApplication
{
public:
    using Events = QList<QPair<QString, QThread *>>;
    ThreadProbe(VoiceManager &manager, Events *events, QMutex *mutex)
        : m_manager(manager), m_events(events), m_mutex(mutex)
    {
        manager.Register(this);
    }
    ~ThreadProbe() override { note(QStringLiteral("released")); }
    void start(const QString &param) override
    {
        m_line = m_manager.createVoice();
        m_line->setPhoneLine(param.toInt());
        // The service gave the line this object's event context, so rings are queued to the
        // object's own thread.
        m_line->setRingHandler([this] { note(QStringLiteral("ring")); });
        m_manager.RegisterControl(m_line);
        note(QStringLiteral("start"));
    }
    // Comes on the thread that calls StopInstance, while the object's own thread may still be
    // waiting in call.
    void queryTerminate(int) override
    {
        // Noted before the line is stopped, so that it precedes the result of the dial which the
        // stop sets free.
        note(QStringLiteral("terminate"));
        if (m_line->status() != VoiceKit::vvpIdle)
            m_line->stop();
        m_line->setError(VoiceKit::vvpLineDropped);
    }
    // Dials for any command text and keeps the thread until the call ends, which holds back the
    // events queued behind it.
    void monitorCommandReceived(const QString &command) override
    {
        note(command);
        const Result<int> dialled = m_line->call(QStringLiteral("100"));
        note(dialled ? QStringLiteral("dialled %1").arg(*dialled) : QStringLiteral("dial failed %1").arg(dialled.outcome().number()));
        m_line->hangUp();
    }

private:
    void note(const QString &text)
    {
        // Both the object's thread and the stopping thread write to the list.
        QMutexLocker lock(m_mutex);
        m_events->append({text, QThread::currentThread()});
    }
    VoiceManager &m_manager;
    Events *m_events;
    QMutex *m_mutex;
    VoiceLine *m_line = nullptr;
};

} // namespace

void tst_Voice::ownThreadHostsEachObjectApart()
{
    // Each object is made, started, given its commands and rings, and released on a thread
    // of its own; a stop acts from the caller's thread on the call the object waits in.
    SimulatedBoard board;
    VoiceService service(board, VoiceService::Hosting::OwnThread);
    ThreadProbe::Events events;
    QMutex mutex;
    service.registerClass(QStringLiteral("ringdesk.Callback"),
                          [&](VoiceManager &manager) { return std::make_unique<ThreadProbe>(manager, &events, &mutex); });
    const Result<int> id = service.StartInstance(QStringLiteral("ringdesk.Callback"), 5);
    QVERIFY(id);
    SimulatedLine *line = board.line(5);
    QVERIFY(line);
    // Must come before the command, or the dial could be over before the test looks at it.
    line->holdNextCall();
    QVERIFY(service.SendCommand(*id, QStringLiteral("Process")));
    // The command returned at once; the object dials on its own thread and waits there.
    QTRY_VERIFY(line->callWaiting());
    QCOMPARE(service.instance(*id)->status, VoiceKit::vvpBusyLine);
    // The count of pending commands falls only after the handler has returned, so it still stands
    // at 1 here.
    QVERIFY(service.instance(*id)->handling);
    line->ring(); // queued behind the waiting command
    // Returns after the object is released and its thread has ended, so the list is complete
    // below. The release waits behind the command and the ring, and a dial that was not ended
    // would block it for good.
    QVERIFY(service.StopInstance(*id));
    QVERIFY(!line->callWaiting());
    QVERIFY(service.instances().isEmpty());

    QMutexLocker lock(&mutex);
    QStringList texts;
    for (const auto &[text, thread] : std::as_const(events))
        texts << text;
    // The waiting dial ends stopped, or with the error set just after the stop: whichever
    // of the two reaches it first.
    QVERIFY2(texts.size() == 6, qPrintable(texts.join(QLatin1Char(','))));
    QVERIFY2(texts.at(3) == QLatin1String("dialled 1") || texts.at(3) == QLatin1String("dial failed 26302"),
             qPrintable(texts.at(3)));
    // Only this entry depends on timing; the order of the other five is fixed. The ring was queued
    // before the release, and a stop drops queued commands but not rings.
    texts.removeAt(3);
    QCOMPARE(texts, (QStringList{"start", "Process", "terminate", "ring", "released"}));
    // The first event is "start", which came on the object's own thread. That thread has ended by
    // now, so its pointer is only compared.
    QThread *own = events.first().second;
    QVERIFY(own != QThread::currentThread());
    for (const auto &[text, thread] : std::as_const(events))
        QCOMPARE(thread, text == QLatin1String("terminate") ? QThread::currentThread() : own);
}

// Runs with a core application and no display.
QTEST_GUILESS_MAIN(tst_Voice)
#include "tst_voice.moc"
