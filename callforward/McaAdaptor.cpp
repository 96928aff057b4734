#include "McaAdaptor.h"

#include "AdaptorResult.h"
#include "Clock.h"
#include "McaFrames.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {
// How long a write may take to leave for the line: three bytes take 3 ms at 9600 baud; a
// port that holds them longer is stuck.
constexpr int WriteTimeoutMs = 5000;
// The longest single wait of a pause: what arrives meanwhile is taken in between.
constexpr int PauseStepMs = 50;

// Marks the driver busy for the length of one operation.
class BusyGuard
{
public:
    explicit BusyGuard(bool &busy) : m_busy(busy) { m_busy = true; }
    ~BusyGuard() { m_busy = false; }

private:
    bool &m_busy;
};
} // namespace

McaAdaptor::McaAdaptor(const CallForwardSettings &settings, Clock &clock)
    : m_settings(settings), m_clock(clock)
{
}

McaAdaptor::~McaAdaptor()
{
    ClosePort();
}

int McaAdaptor::OpenPort()
{
    if (m_port.isOpen())
        return AdaptorResult::PortOpen;
    const Result<QString> device = m_settings.portDevice();
    if (!device)
        return device.outcome().number();
    m_device = *device;
    m_refusal.clear();
    m_port.setPortName(m_device);
    // QSerialPort opens the device exclusively: a second program, or a second driver in this
    // one, is refused rather than mixing its frames into ours.
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_refusal = m_port.errorString();
        return serialFailure().number();
    }
    const bool configured = m_port.setBaudRate(QSerialPort::Baud9600) && m_port.setParity(QSerialPort::NoParity)
                            && m_port.setDataBits(QSerialPort::Data8) && m_port.setStopBits(QSerialPort::OneStop)
                            && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        const int number = serialFailure().number();
        m_port.close();
        return number;
    }
    // The modem lines are raised where the line has them; a pseudo-terminal (a simulated
    // adaptor) refuses them, which costs nothing.
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_port.clearError();
    return AdaptorResult::Done;
}

void McaAdaptor::ClosePort()
{
    if (m_port.isOpen())
        m_port.close();
}

Outcome McaAdaptor::serialFailure()
{
    const int number = AdaptorResult::fromSerialError(m_port.error());
    m_port.clearError();
    return Outcome::failed(AdaptorResult::text(number), number);
}

Outcome McaAdaptor::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return Outcome::failed(AdaptorResult::text(AdaptorResult::PortNotOpen), AdaptorResult::PortNotOpen);
    if (m_port.write(bytes) != bytes.size())
        return serialFailure();
    // Out to the line now: the pause that follows times the frame, not the buffer.
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(WriteTimeoutMs))
            return serialFailure();
    }
    m_bytesSent += bytes.size();
    return Outcome::done();
}

Outcome McaAdaptor::drain()
{
    if (!m_port.isOpen())
        return Outcome::done();
    while (m_port.waitForReadyRead(0)) {
    }
    // Nothing more to read ends the loop as a time-out, which is no fault.
    if (m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError)
        return serialFailure();
    m_port.clearError();
    return Outcome::done();
}

Result<QByteArray> McaAdaptor::readAll()
{
    if (!m_port.isOpen())
        return Outcome::failed(AdaptorResult::text(AdaptorResult::PortNotOpen), AdaptorResult::PortNotOpen);
    const Outcome drained = drain();
    if (!drained)
        return drained;
    return m_port.readAll();
}

Outcome McaAdaptor::Pause(float seconds)
{
    // The whole pause is measured from its start, so it also ends across midnight.
    const qint64 ms = std::max<qint64>(0, std::llround(double(seconds) * 1000.0));
    const QDateTime target = m_clock.now().addMSecs(ms);
    Outcome drained = drain();
    for (qint64 left = m_clock.now().msecsTo(target); drained && left >= 0; left = m_clock.now().msecsTo(target)) {
        m_clock.pause(int(std::min<qint64>(left + 1, PauseStepMs)));
        drained = drain();
    }
    return drained;
}

Result<bool> McaAdaptor::ProbeAdapter()
{
    // Whatever came before (an earlier reply, line noise) is not the answer to this probe.
    const Result<QByteArray> stale = readAll();
    if (!stale)
        return stale.outcome();
    if (Outcome sent = write(McaFrames::probe()); !sent)
        return sent;
    if (Outcome waited = Pause(m_settings.keyPause); !waited)
        return waited;
    const Result<QByteArray> reply = readAll();
    if (!reply)
        return reply.outcome();
    // Anything but the exact reply, an extra byte included, is no answer.
    return *reply == McaFrames::probeReply();
}

int McaAdaptor::InitAdapter()
{
    if (m_busy)
        return AdaptorResult::Busy;
    BusyGuard guard(m_busy);
    const Result<bool> first = ProbeAdapter();
    if (!first)
        return first.outcome().number();
    if (*first)
        return AdaptorResult::Done;
    for (const QByteArray &line : {McaFrames::firstSetupLine(), McaFrames::secondSetupLine()}) {
        if (Outcome sent = write(line); !sent)
            return sent.number();
        if (Outcome waited = Pause(m_settings.recordPause); !waited)
            return waited.number();
    }
    // What the adaptor says to the set-up lines is not read.
    if (const Result<QByteArray> discarded = readAll(); !discarded)
        return discarded.outcome().number();
    const Result<bool> second = ProbeAdapter();
    if (!second)
        return second.outcome().number();
    return *second ? AdaptorResult::Done : AdaptorResult::Unknown;
}

Outcome McaAdaptor::SendStartFrame(int n)
{
    return write(McaFrames::start(n));
}

Outcome McaAdaptor::PressKey(int key)
{
    // Key up right behind key down: one press.
    return write(McaFrames::keyDown(key) + McaFrames::keyUp(key));
}

Outcome McaAdaptor::SendEndFrame()
{
    if (Outcome sent = write(McaFrames::end()); !sent)
        return sent;
    return Pause(m_settings.recordPause);
}

Outcome McaAdaptor::DialString(const QString &text)
{
    if (text.isEmpty())
        return Outcome::done();
    if (Outcome waited = Pause(m_settings.keyPause); !waited)
        return waited;
    for (const QChar ch : text) {
        const int key = McaFrames::keyOf(ch);
        Outcome step;
        if (key >= 0) {
            step = PressKey(key);
            if (step)
                step = Pause(m_settings.keyPause);
        } else if (ch == QLatin1Char(',')) {
            step = Pause(m_settings.recordPause);
        }
        // "-", "(" and ")" only separate groups of digits: no key, no wait. Other characters
        // never get here (see isDialable).
        if (!step)
            return step;
    }
    return Outcome::done();
}

int McaAdaptor::dialSequence(const QString &code, const QStringList &values)
{
    if (m_busy)
        return AdaptorResult::Busy;
    BusyGuard guard(m_busy);
    const Result<bool> answered = ProbeAdapter();
    if (!answered)
        return answered.outcome().number();
    if (!*answered)
        return AdaptorResult::ContactLost;
    // Frames already written stay written; after a failure no end frame follows.
    if (Outcome started = SendStartFrame(0); !started)
        return started.number();
    if (Outcome dialled = DialString(code); !dialled)
        return dialled.number();
    for (const QString &value : values) {
        if (Outcome dialled = DialString(value); !dialled)
            return dialled.number();
    }
    if (Outcome ended = SendEndFrame(); !ended)
        return ended.number();
    return AdaptorResult::Done;
}

int McaAdaptor::ActivateForward(const QString &password, const QString &extension, const QString &destination)
{
    if (password.isEmpty() || extension.isEmpty() || destination.isEmpty())
        return AdaptorResult::MissingInformation;
    for (const QString &value : {m_settings.forwardCode, password, extension, destination}) {
        if (!McaFrames::isDialable(value))
            return AdaptorResult::InvalidDialString;
    }
    return dialSequence(m_settings.forwardCode, {password, extension, destination + QLatin1Char('#')});
}

int McaAdaptor::CancelForward(const QString &password, const QString &extension)
{
    if (password.isEmpty() || extension.isEmpty())
        return AdaptorResult::MissingInformation;
    for (const QString &value : {m_settings.cancelCode, password, extension}) {
        if (!McaFrames::isDialable(value))
            return AdaptorResult::InvalidDialString;
    }
    return dialSequence(m_settings.cancelCode, {password, extension});
}

int McaAdaptor::SendCtrlZ()
{
    if (Outcome sent = write(McaFrames::ctrlZ()); !sent)
        return sent.number();
    if (Outcome waited = Pause(3 * m_settings.recordPause); !waited)
        return waited.number();
    return AdaptorResult::Done;
}

int McaAdaptor::forward(const QString &password, const QString &extension, const QString &destination)
{
    // Every attempt is dialled, also after a success: the last one's result counts.
    int result = AdaptorResult::Unknown;
    for (int attempt = 1; attempt <= std::max(1, m_settings.retries); ++attempt) {
        result = ActivateForward(password, extension, destination);
        Pause(m_settings.recordPause);
    }
    return result;
}

int McaAdaptor::cancel(const QString &password, const QString &extension)
{
    int result = AdaptorResult::Unknown;
    for (int attempt = 1; attempt <= std::max(1, m_settings.retries); ++attempt) {
        result = CancelForward(password, extension);
        Pause(m_settings.recordPause);
    }
    return result;
}
