/*
 * Tests the mail sender at two levels: the message bytes and address-list text that MailMessage
 * makes, and whole sends through MailText, whose result is read back from an outbox folder or from
 * a small sendmail script. Before every test, init makes an empty data directory and writes Mail
 * settings naming an outbox and a sender, so a completed send ends as an .eml file unless the test
 * empties the Outbox setting. Answers to the error box and the compose window are scripted and
 * must be in place before Show is called. The helpers at the top take a finished message apart
 * again, so the tests compare header values and not the way they were folded.
 */
#include "MailComposer.h"
#include "MailMessage.h"
#include "MailText.h"
#include "MailTransport.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// Answers the compose window: Send with the recipients and subject it is given, or Cancel.
class ScriptedComposer : public MailComposer
{
public:
    // Registers itself as the composer for its own lifetime. The destructor sets the instance to
    // null, not back to an earlier one, so two of these must not overlap within a test.
    ScriptedComposer() { MailComposer::setInstance(this); }
    ~ScriptedComposer() override { MailComposer::setInstance(nullptr); }
    // Keeps the draft as it came in, before an answer can overwrite it, then plays the next
    // answer. A null answer and an empty queue both act as Cancel and leave the draft untouched,
    // so a call too many shows up in the size of shown.
    bool compose(MailDraft &draft) override
    {
        shown << draft;
        if (answers.isEmpty())
            return false;
        const std::optional<MailDraft> answer = answers.takeFirst();
        if (!answer)
            return false;
        draft = *answer;
        return true;
    }
    // One entry for each expected call, in order; nullopt is Cancel.
    QList<std::optional<MailDraft>> answers;
    QList<MailDraft> shown;
};

// A file that cannot be opened reads as empty, so it is the caller's comparison that fails, not
// this helper.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Gives the raw value of a header with its folded lines joined. Only the line end is taken out and
// the blank that starts a continuation line stays: "Subject: a", CR LF, " b" gives "a b". The name
// is matched with its case, a header that is absent gives an empty value, and of two with the same
// name the later one counts.
QByteArray header(const QByteArray &message, const QByteArray &name)
{
    // Cut at the first empty line, so that text in the body that looks like a header is not
    // matched.
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    QByteArray value;
    bool inside = false;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // Continuations are tested before the name. Those of another header fall through, and
        // since they begin with a blank they cannot match a name below.
        if (inside && (l.startsWith(' ') || l.startsWith('\t'))) {
            value += l;
            continue;
        }
        // Set anew at each line that is not a continuation of the wanted header, so the next
        // header ends the value.
        inside = l.startsWith(name + ": ");
        if (inside)
            value = l.mid(name.size() + 2);
    }
    return value;
}

// A header's value unfolded, its encoded words decoded (blanks between two of them dropped).
QString decodedHeader(const QByteArray &message, const QByteArray &name)
{
    const QString value = QString::fromLatin1(header(message, name));
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QString out;
    // The bytes of neighbouring encoded words are collected here and decoded together, so a
    // character whose UTF-8 bytes are split between two words still comes out whole.
    QByteArray pending;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = word.globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString gap = value.mid(at, match.capturedStart() - at);
        // Text between two words ends the run, while a gap of blanks is dropped and the run goes
        // on. With nothing pending the gap is kept even if blank, as before the first word. So "a
        // =?UTF-8?B?QsO8?= =?UTF-8?B?Yg==?= c" gives "a Büb c": "a " is copied, the blank between
        // the words goes, and " c" is added after the loop.
        if (pending.isEmpty() || !gap.trimmed().isEmpty()) {
            out += QString::fromUtf8(pending) + gap;
            pending.clear();
        }
        pending += QByteArray::fromBase64(match.captured(1).toLatin1());
        at = match.capturedEnd();
    }
    return out + QString::fromUtf8(pending) + value.mid(at);
}
} // namespace

// The mail sender: the message it builds, both ways of sending it, the compose window's
// part and what a failure does.
class tst_Mail : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function, and for every data row of
    // one.
    void init();
    void cleanup();

    void messageIsRfc5322();
    void headerValuesCannotAddHeaders_data();
    void headerValuesCannotAddHeaders();
    void invalidAddressRefusesTheMessage();
    void addressListReadsBack_data();
    void addressListReadsBack();
    void addressListRoundTrip();
    void longHeadersAreFolded_data();
    void longHeadersAreFolded();
    void nonAsciiAddressIsRefused_data();
    void nonAsciiAddressIsRefused();
    void addressIsHeldTo254Characters_data();
    void addressIsHeldTo254Characters();
    void outboxReceivesTheMessageWhole();
    void outboxLosesWhatAWriterEndedHalfwayLeft();
    void withoutRecipientsTheComposeWindowAsks();
    void cancelledComposeGoesToTheErrorBox();
    void sendmailGetsRecipientsOnlyInTheMessage();
    void failingSendmailIsReportedAndRetried();

private:
    QString outbox() const { return QDir(m_dir->dataDir()).filePath(QStringLiteral("outbox")); }
    // Counts finished messages only: the temporaries a writer uses end in .part and do not match.
    QStringList outboxFiles() const { return QDir(outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files); }

    // Replaced for each test; outbox() and outboxFiles() may be called only while it is set.
    std::unique_ptr<TestDataDir> m_dir;
};

// The directory has to exist before outbox() can form a path in it. A failed check here makes Qt
// Test skip the test function itself.
void tst_Mail::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>(TestDataDir::Empty);
    QVERIFY(QDir().mkpath(outbox()));
    // A test that needs sendmail or another sender overwrites these values before it sends.
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Outbox"), outbox()).isDone());
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("From"), QStringLiteral("desk@example.org")).isDone());
}

void tst_Mail::cleanup()
{
    m_dir.reset();
}

void tst_Mail::messageIsRfc5322()
{
    MailMessage message;
    message.from = QStringLiteral("desk@example.org");
    message.fromName = QStringLiteral("Front Desk");
    // The first name needs its quotes escaped within a quoted string; the second is not ASCII and
    // must become an encoded word.
    message.to = {{QStringLiteral("a@example.org"), QStringLiteral("Ann \"A\" Smith"), 1},
                  {QStringLiteral("b@example.org"), QStringLiteral("Björn"), 1}};
    message.subject = QStringLiteral("Reservation Confirmation");
    // One line ends in CR LF and one in a bare LF; the decoded body below must have CR LF after
    // both.
    message.body = QStringLiteral("Line one\r\nZürich\n");
    message.date = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    message.messageIdHost = QStringLiteral("desk1");
    const Result<QByteArray> bytes = message.toBytes();
    QVERIFY(bytes);
    const QByteArray m = *bytes;
    QCOMPARE(header(m, "From"), QByteArray("\"Front Desk\" <desk@example.org>"));
    QCOMPARE(header(m, "To"), QByteArray("\"Ann \\\"A\\\" Smith\" <a@example.org>, =?UTF-8?B?QmrDtnJu?= <b@example.org>"));
    QCOMPARE(header(m, "Subject"), QByteArray("Reservation Confirmation"));
    // The date is given in local time, so the offset after the blank depends on the machine and is
    // left out of the comparison.
    QVERIFY(header(m, "Date").startsWith("13 Dec 2026 09:30:00 "));
    QVERIFY(header(m, "Message-ID").endsWith("@desk1>"));
    QCOMPARE(header(m, "Content-Type"), QByteArray("text/plain; charset=UTF-8"));
    const QByteArray body = m.mid(m.indexOf("\r\n\r\n") + 4);
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(body)), QStringLiteral("Line one\r\nZürich\r\n"));
    // Splitting at LF leaves the CR on each line, so it counts towards the 78 here.
    for (const QByteArray &line : m.split('\n'))
        QVERIFY(line.size() <= 78);
}

void tst_Mail::headerValuesCannotAddHeaders_data()
{
    QTest::addColumn<QString>("subject");
    QTest::newRow("CR LF") << "Hello\r\nBcc: evil@example.org";
    QTest::newRow("LF") << "Hello\nBcc: evil@example.org";
    QTest::newRow("CR") << "Hello\rBcc: evil@example.org";
    // U+2028 ends a line for code that follows Unicode, though not for the splitting into bytes
    // below.
    QTest::newRow("line separator") << QStringLiteral("Hello\u2028Bcc: evil@example.org");
}

void tst_Mail::headerValuesCannotAddHeaders()
{
    QFETCH(QString, subject);
    MailMessage message;
    message.from = QStringLiteral("desk@example.org");
    // The recipient's name carries a line break in every row, so the To header is tried along with
    // each subject.
    message.to = {{QStringLiteral("a@example.org"), QStringLiteral("A\r\nBcc: evil@example.org"), 1}};
    message.subject = subject;
    message.date = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    message.messageIdHost = QStringLiteral("h");
    // The message is expected to build: a line break in a name or a subject does not refuse it,
    // while one in an address does, as invalidAddressRefusesTheMessage shows.
    const QByteArray m = *message.toBytes();
    const QByteArray head = m.left(m.indexOf("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n'))
        QVERIFY2(!line.startsWith("Bcc"), line.constData());
    QVERIFY(!head.contains("\r\nBcc"));
    QVERIFY(!head.contains("\nBcc"));
}

void tst_Mail::invalidAddressRefusesTheMessage()
{
    MailMessage message;
    message.from = QStringLiteral("desk@example.org");
    // The address would close its own angle bracket and start a new line. The same message is used
    // for all three cases with only its recipients changed, so they alone decide the result.
    message.to = {{QStringLiteral("a@example.org>\r\nBcc: x@y"), QString(), 1}};
    message.date = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    QVERIFY(message.toBytes().isRefused());
    message.to = {{QStringLiteral("-oQ/tmp/x@example.org"), QString(), 1}};
    QVERIFY(message.toBytes()); // a leading dash is a valid address and harmless: it never reaches a command line
    message.to = {};
    QVERIFY(message.toBytes().isRefused());
}

// The names and addresses of a row run in parallel: entry i of both belongs to recipient i, and an
// empty string stands for the part that was not given.
void tst_Mail::addressListReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("name, bare address, quoted name with a comma")
        << "Ann Smith <a@example.org>, b@example.org; \"Lee, C\" <c@example.org>"
        << QStringList{"Ann Smith", "", "Lee, C"} << QStringList{"a@example.org", "b@example.org", "c@example.org"};
    QTest::newRow("semicolon and escapes inside quotes")
        << "\"Doe; J \\\"JD\\\"\" <j@example.org>;k@example.org"
        << QStringList{"Doe; J \"JD\"", ""} << QStringList{"j@example.org", "k@example.org"};
    // Separators count only outside the brackets, so this is one recipient; whether the address is
    // valid is not decided by the parser.
    QTest::newRow("comma inside angle brackets stays with the address")
        << "Ann <a@example.org,b@example.org>" << QStringList{"Ann"} << QStringList{"a@example.org,b@example.org"};
    QTest::newRow("a quote never closed is an ordinary character")
        << "\"Ann <a@example.org>, b@example.org" << QStringList{"\"Ann", ""}
        << QStringList{"a@example.org", "b@example.org"};
    QTest::newRow("empty parts are skipped") << " , ;Ann <a@example.org>,," << QStringList{"Ann"}
                                             << QStringList{"a@example.org"};
    // People write a person's name last name first: the comma in it separates nothing.
    QTest::newRow("a comma in a name before its address")
        << "Baker, Tom <tom.baker@example.com>, Lee, Chris <lee@example.org>"
        << QStringList{"Baker, Tom", "Lee, Chris"} << QStringList{"tom.baker@example.com", "lee@example.org"};
    QTest::newRow("names alone, for the address book")
        << "Lee, Chris; tom@example.org, Baker, Tom," << QStringList{"Lee, Chris", "", "Baker, Tom"}
        << QStringList{"", "tom@example.org", ""};
}

void tst_Mail::addressListReadsBack()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QStringList, addresses);
    const QList<email> list = MailMessage::parseAddressList(text);
    QStringList readNames, readAddresses;
    for (const email &recipient : list) {
        readNames << recipient.Name;
        readAddresses << recipient.Address;
    }
    QCOMPARE(readNames, names);
    QCOMPARE(readAddresses, addresses);
}

// What the compose window writes, it reads back as the same recipients.
void tst_Mail::addressListRoundTrip()
{
    // Covers a bare address, and names with a comma, with quotes, a backslash and a semicolon, and
    // with letters outside ASCII.
    const QList<email> recipients{{QStringLiteral("a@x.org"), QStringLiteral("A"), 1},
                                  {QStringLiteral("b@x.org"), QString(), 1},
                                  {QStringLiteral("lee@x.org"), QStringLiteral("Lee, Chris"), 1},
                                  {QStringLiteral("q@x.org"), QStringLiteral("Quinn \"Q\" \\ Co; Ltd"), 1},
                                  {QStringLiteral("j@x.org"), QStringLiteral("Jörg Müller-Lüdenscheidt"), 1}};
    const QString text = MailMessage::formatAddressList(recipients);
    QVERIFY2(text.contains(QStringLiteral("\"Lee, Chris\" <lee@x.org>")), qPrintable(text));
    // In this text a name outside ASCII stays readable; it becomes an encoded word only in the
    // message's headers.
    QVERIFY2(text.contains(QStringLiteral("Jörg Müller-Lüdenscheidt <j@x.org>")), qPrintable(text));
    QCOMPARE(MailMessage::parseAddressList(text), recipients);
}

void tst_Mail::longHeadersAreFolded_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("name");
    QStringList words;
    // Ten words of 12 characters and fifty of 13 make, with 59 blanks, a subject of 829
    // characters, so it must be folded many times.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("Reservation%1").arg(i);
    QTest::newRow("ASCII with blanks") << words.join(u' ') << words.mid(0, 30).join(u' ');
    // A fold within a run of blanks must lose none of them and must not leave a line that holds
    // blanks alone.
    QTest::newRow("blanks in a row") << words.mid(0, 20).join(QStringLiteral("   ")) << QStringLiteral("Lee,    C");
    // There is no blank to fold at, so these values cannot be kept to the line length by folding
    // alone.
    QTest::newRow("one ASCII word longer than a line") << QString(2000, u'x') << QString(1200, u'y');
    // The subject ends in a blank, which has to come back as well; the name is trimmed.
    QTest::newRow("not ASCII") << QStringLiteral("Zürich Genève ").repeated(60) << QStringLiteral("Jörg Müller ").repeated(30).trimmed();
    QTest::newRow("quotes and backslashes") << QStringLiteral("a\"b\\c ").repeated(100)
                                            << QStringLiteral("Quinn \"Q\" \\ ").repeated(20).trimmed();
}

// Every header line keeps to 78 characters; unfolded and decoded, the values are those given.
void tst_Mail::longHeadersAreFolded()
{
    QFETCH(QString, subject);
    QFETCH(QString, name);
    MailMessage message;
    message.from = QStringLiteral("desk@example.org");
    message.fromName = name;
    message.to = {{QStringLiteral("a@example.org"), name, 1}, {QStringLiteral("b@example.org"), QStringLiteral("B"), 1}};
    message.subject = subject;
    message.date = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    message.messageIdHost = QStringLiteral("desk1");
    const Result<QByteArray> bytes = message.toBytes();
    QVERIFY(bytes);
    // Keeps the line end of the last header, so the split below yields one empty piece at the end,
    // which the check for blank lines lets through.
    const QByteArray head = bytes->left(bytes->indexOf("\r\n\r\n") + 2);
    QVERIFY(!head.contains("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n')) {
        QVERIFY2(line.size() <= 79, line.constData()); // with its CR
        QVERIFY2(line.trimmed().size() > 0 || line.isEmpty(), "a folded line holds more than blanks");
    }
    QCOMPARE(decodedHeader(*bytes, "Subject"), subject);
    QString quoted = name;
    if (name.contains(u'"'))
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    // Names written as encoded words decode to the bare name, all others stand in quotes. The
    // encoded ones are the row with ü and the single word of 1200 characters; the longest other
    // name has 409, so the bound of 1000 merely tells those rows apart.
    const QString shownName = name.contains(u'ü') || name.size() > 1000 ? name : u'"' + quoted + u'"';
    QCOMPARE(decodedHeader(*bytes, "From"), shownName + QStringLiteral(" <desk@example.org>"));
    QCOMPARE(decodedHeader(*bytes, "To"), shownName + QStringLiteral(" <a@example.org>, \"B\" <b@example.org>"));
}

void tst_Mail::nonAsciiAddressIsRefused_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("told");
    // This row also holds the reason given to the user; the other two check which address is named
    // and whether it is called the sender's.
    QTest::newRow("recipient's name part") << "desk@example.org"
                                           << "jörg@example.org"
                                           << "The mail address \"jörg@example.org\" cannot be used: a mail address may "
                                              "hold only ASCII letters, digits and signs.";
    QTest::newRow("recipient's domain") << "desk@example.org"
                                        << "ann@bücher.example"
                                        << "\"ann@bücher.example\" cannot be used";
    QTest::newRow("sender") << "büro@example.org"
                            << "a@example.org"
                            << "The sender's mail address \"büro@example.org\" cannot be used";
}

// The sender asked to mail to an address that is not ASCII is told why in the error box,
// and nothing goes out.
void tst_Mail::nonAsciiAddressIsRefused()
{
    QFETCH(QString, sender);
    QFETCH(QString, recipient);
    QFETCH(QString, told);
    // Replaces the sender that init wrote, so the row's own sender is the one checked.
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("From"), sender).isDone());
    ScriptedPrompt prompt;
    // Ignore ends the send; Retry would make Show try again with the same address.
    prompt.expectMessage(Prompt::AnswerIgnore, told);
    MailText mail;
    mail.MessageText = QStringLiteral("Body");
    mail.AddRecipient(recipient, QStringLiteral("R"));
    mail.SendWithoutDialog = true;
    QVERIFY(mail.Show().isRefused());
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    QVERIFY(outboxFiles().isEmpty());
}

void tst_Mail::addressIsHeldTo254Characters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("sent");
    QTest::newRow("253") << 253 << true;
    QTest::newRow("254") << 254 << true;
    QTest::newRow("255") << 255 << false;
    QTest::newRow("300") << 300 << false;
}

// A mail address is at most 254 characters long: a longer one is refused with the reason in
// the error box, and nothing goes out.
void tst_Mail::addressIsHeldTo254Characters()
{
    QFETCH(int, length);
    QFETCH(bool, sent);
    const QString domain = QStringLiteral("@example.org");
    // The length counts the whole address. The domain with its @ has 12 characters, so a length of
    // 254 needs 242 letters before it.
    const QString address = QString(length - domain.size(), QLatin1Char('a')) + domain;
    QCOMPARE(address.size(), length);
    ScriptedPrompt prompt;
    if (!sent)
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("The mail address \"%1\" is not valid.").arg(address));
    MailText mail;
    mail.MessageText = QStringLiteral("Body");
    mail.AddRecipient(address, QStringLiteral("R"));
    mail.SendWithoutDialog = true;
    QCOMPARE(mail.Show().isDone(), sent);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    QCOMPARE(outboxFiles().size(), sent ? 1 : 0);
    // header() keeps the blank of a folded line, so this also shows that the long address was
    // written in one piece.
    if (sent)
        QCOMPARE(header(readAll(QDir(outbox()).filePath(outboxFiles().first())), "To"), QByteArray("\"R\" <") + address.toLatin1() + '>');
}

void tst_Mail::outboxReceivesTheMessageWhole()
{
    ScriptedPrompt prompt;
    MailText mail;
    mail.MessageSubject = QStringLiteral("Reservation Confirmation");
    mail.MessageText = QStringLiteral("Body");
    mail.AddRecipient(QStringLiteral("a@example.org"), QStringLiteral("A"));
    mail.AddRecipient(QStringLiteral("b@example.org"), QStringLiteral("B"));
    mail.SendWithoutDialog = true;
    QVERIFY(mail.Show().isDone());
    QCOMPARE(outboxFiles().size(), 1);
    const QByteArray m = readAll(QDir(outbox()).filePath(outboxFiles().first()));
    QCOMPARE(header(m, "To"), QByteArray("\"A\" <a@example.org>, \"B\" <b@example.org>"));
    QCOMPARE(header(m, "Subject"), QByteArray("Reservation Confirmation"));
    // Everything is cleared for the next caller; no temporary is left in the outbox.
    QVERIFY(mail.Recipients.isEmpty());
    QVERIFY(mail.MessageSubject.isEmpty());
    QVERIFY(mail.MessageText.isEmpty());
    // Hidden files are listed too, since a temporary's name begins with a dot; the one file found
    // is the message itself.
    QCOMPARE(QDir(outbox()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(prompt.records().isEmpty());
}

// A desk ended while it wrote a message left its temporary in the outbox; the next message
// sent removes it once it has stood long enough. Another program's temporaries, and one just
// made, stay.
void tst_Mail::outboxLosesWhatAWriterEndedHalfwayLeft()
{
    const QDir dir(outbox());
    // Makes a file last changed ageSeconds ago. The flush must come before the time is set,
    // because bytes written out later would make the file new again.
    const auto stage = [&](const QString &name, qint64 ageSeconds) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("To: a@example.org\r\n") > 0 && file.flush()
               && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    const QString left = QStringLiteral(".dkr-20260105-090000-0123456789ab.eml-aaaaaaaaaaaaaaaa.part");
    const QString recent = QStringLiteral(".dkr-20260105-090001-0123456789ab.eml-bbbbbbbbbbbbbbbb.part");
    // Begins and ends like the mail sender's temporaries but lacks the date, time and hexadecimal
    // part in the middle, so its age of 60 seconds must not matter.
    const QString others = QStringLiteral(".dkr-collected.eml-cccccccccccccccc.part");
    QVERIFY(stage(left, 60));
    QVERIFY(stage(recent, 0));
    QVERIFY(stage(others, 60));
    QVERIFY(MailTransport::writeToOutbox(outbox(), "To: b@example.org\r\n\r\nBody\r\n"));
    const QStringList hidden = dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
    // Sorted by name, the digit puts recent before others. The list would also show a temporary of
    // the message just written.
    QCOMPARE(hidden, (QStringList{recent, others}));
    QCOMPARE(outboxFiles().size(), 1);
}

void tst_Mail::withoutRecipientsTheComposeWindowAsks()
{
    ScriptedComposer composer;
    // The answer brings the recipient and the subject that the mail itself lacks.
    composer.answers << MailDraft{{{QStringLiteral("c@example.org"), QStringLiteral("C"), 1}},
                                  QStringLiteral("Typed"),
                                  QStringLiteral("Report text")};
    MailText mail;
    mail.MessageText = QStringLiteral("Report text");
    mail.SendWithoutDialog = true; // without recipients the window asks all the same
    QVERIFY(mail.Show().isDone());
    QCOMPARE(composer.shown.size(), 1);
    // The window is shown just what the mail held: no recipients, no subject, and the text.
    QVERIFY(composer.shown.first().recipients.isEmpty());
    QVERIFY(composer.shown.first().subject.isEmpty());
    QCOMPARE(composer.shown.first().body, QStringLiteral("Report text"));
    // The recipient and subject in the file can only have come from the window's answer.
    const QByteArray m = readAll(QDir(outbox()).filePath(outboxFiles().first()));
    QCOMPARE(header(m, "To"), QByteArray("\"C\" <c@example.org>"));
    QCOMPARE(header(m, "Subject"), QByteArray("Typed"));
}

// A cancelled window counts as a refused send and brings up the error box. Retry opens the window
// a second time, the second Cancel brings the box again, and Ignore then ends Show.
void tst_Mail::cancelledComposeGoesToTheErrorBox()
{
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Mail Text"));
    prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Sending"));
    ScriptedComposer composer;
    composer.answers << std::nullopt << std::nullopt;
    MailText mail;
    mail.MessageText = QStringLiteral("x");
    QVERIFY(mail.Show().isRefused());
    // An empty queue of answers would cancel as well, so only this count shows that the window
    // opened exactly twice.
    QCOMPARE(composer.shown.size(), 2);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    QVERIFY(outboxFiles().isEmpty());
    // The mail is emptied even though nothing was sent, so the next caller does not inherit this
    // text.
    QVERIFY(mail.MessageText.isEmpty());
}

void tst_Mail::sendmailGetsRecipientsOnlyInTheMessage()
{
    // A stand-in sendmail records its arguments and what it read.
    const QString dir = m_dir->dataDir();
    const QString script = QDir(dir).filePath(QStringLiteral("sendmail"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes one argument to a line in sendmail.args and its standard input to sendmail.mail, both
    // beside the script.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\ncat > \"$0.mail\"\n");
    // Closed before it is run: the bytes must be on disk, and Linux refuses to execute a file that
    // is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // With the outbox setting empty the message goes to the program named by Sendmail.
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Outbox"), QString()).isDone());
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Sendmail"), script).isDone());
    MailText mail;
    mail.MessageText = QStringLiteral("Body");
    mail.AddRecipient(QStringLiteral("a@example.org"), QStringLiteral("A"));
    mail.SendWithoutDialog = true;
    QVERIFY(mail.Show().isDone());
    // With -t sendmail takes the recipients from the message's headers, and with -oi a line
    // holding a single dot does not end the input. No address stands among the arguments, so one
    // that begins with a dash cannot be read as an option.
    QCOMPARE(readAll(script + QStringLiteral(".args")), QByteArray("-t\n-oi\n"));
    QCOMPARE(header(readAll(script + QStringLiteral(".mail")), "To"), QByteArray("\"A\" <a@example.org>"));
}

void tst_Mail::failingSendmailIsReportedAndRetried()
{
    ScriptedPrompt prompt;
    // One box for each attempt: the first is answered with Retry, so the start is tried again, and
    // Ignore ends the second.
    prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("cannot be started"));
    prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("cannot be started"));
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Outbox"), QString()).isDone());
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Sendmail"), QStringLiteral("/nonexistent/sendmail")).isDone());
    MailText mail;
    mail.MessageText = QStringLiteral("Body");
    mail.AddRecipient(QStringLiteral("a@example.org"), QString());
    mail.SendWithoutDialog = true;
    // A program that cannot be started is a failure, unlike a bad address or a cancelled window,
    // which are refusals.
    QVERIFY(mail.Show().isFailed());
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    QVERIFY(mail.Recipients.isEmpty());
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included after it
// because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(tst_Mail)
#include "tst_mail.moc"
