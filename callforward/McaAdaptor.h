#pragma once

#include "CallForwardSettings.h"
#include "ForwardDialler.h"
#include "Outcome.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>

class Clock;

// The driver of the MCA telephone adaptor on a serial port: it opens the port, makes sure
// the adaptor answers, and keys the switch's forward and cancel codes as key frames.
//
// The timing is the protocol: a key pause before the first key of a dial string and after
// every key, and before the probe's reply is read; a record pause for a "," in a dial
// string, after every end frame, after each set-up line and after each attempt. Every pause
// goes through the clock given at construction (tests give one that advances without
// sleeping), and while it waits the driver takes in what the port received, so the probe's
// reply is in hand when it is read.
//
// The operations answer AdaptorResult codes. Nothing is retried inside an operation; the
// attempts of forward() and cancel() are the Retries setting. The driver is not entered
// again while a sequence runs (Busy): frames of two sequences never interleave on the line.
class McaAdaptor : public ForwardDialler
{
public:
    McaAdaptor(const CallForwardSettings &settings, Clock &clock);
    ~McaAdaptor() override;

    // Opens the port exclusively at 9600 baud, no parity, 8 data bits, 1 stop bit. -1, or
    // the error number.
    int OpenPort();
    void ClosePort();
    bool isOpen() const { return m_port.isOpen(); }
    // The device OpenPort opened (or tried to).
    QString device() const { return m_device; }
    // Why the system refused the port at the last OpenPort ("Permission denied", "No such
    // file or directory", ...); empty when it was not refused.
    QString refusal() const { return m_refusal; }

    // -1 when the adaptor answers the probe, at once or after the set-up lines; 0 when it
    // does not; else the error number.
    int InitAdapter();
    // Forwards `extension` to `destination` / cancels the forwarding of `extension`, once.
    // 32767 when a value is empty and 32765 when a value or a feature code holds a
    // character that is no key, both before any byte is sent; 32766 when the adaptor does
    // not answer the probe; -1 when done; else the error number, the sequence ending where it
    // stood.
    int ActivateForward(const QString &password, const QString &extension, const QString &destination);
    int CancelForward(const QString &password, const QString &extension);
    // Writes Ctrl-Z and waits three record pauses.
    int SendCtrlZ();

    // ForwardDialler: Retries attempts, each followed by a record pause whatever its result.
    int forward(const QString &password, const QString &extension, const QString &destination) override;
    int cancel(const QString &password, const QString &extension) override;

    // Waits `seconds` by the clock, taking in what the port receives meanwhile.
    Outcome Pause(float seconds);

    // How many bytes the driver has written to the port since it was made.
    qint64 bytesSent() const { return m_bytesSent; }

private:
    Result<bool> ProbeAdapter();
    Outcome SendStartFrame(int n);
    Outcome PressKey(int key);
    Outcome SendEndFrame();
    Outcome DialString(const QString &text);
    int dialSequence(const QString &code, const QStringList &values);

    Outcome write(const QByteArray &bytes);
    // Moves what the system holds for the port into the port's receive buffer.
    Outcome drain();
    // Drains, then empties the receive buffer and hands back what it held.
    Result<QByteArray> readAll();
    Outcome serialFailure();

    CallForwardSettings m_settings;
    Clock &m_clock;
    QSerialPort m_port;
    QString m_device;
    QString m_refusal;
    qint64 m_bytesSent = 0;
    bool m_busy = false;
};
