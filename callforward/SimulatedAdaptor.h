#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The adaptor's side of the serial line, without the line: it takes the bytes the driver
// sends, answers the probe as the adaptor does (or, to show the driver's failures, as a
// faulty one does), and turns the key frames back into the keys the telephone would dial.
// The simulator program and the tests stand it on a pseudo-terminal.
class SimulatedAdaptor
{
public:
    enum class Probe {
        Correct,    // 51 1E E8 at once
        Silent,     // no answer at all
        ExtraByte,  // the reply and one byte more, which makes it no reply
        AfterSetup, // no answer until both set-up lines have come
    };

    explicit SimulatedAdaptor(Probe probe = Probe::Correct) : m_probe(probe) {}

    void setProbe(Probe probe) { m_probe = probe; }

    // Takes bytes from the line; returns what the adaptor sends back.
    QByteArray receive(const QByteArray &bytes);

    // The keys of each completed dial sequence (start frame to end frame), in order, as the
    // telephone dialled them ("#7280624111 4101#" reads "#72806241114101#").
    QStringList sequences() const { return m_sequences; }
    // The keys of a sequence that has started and not ended yet.
    QString dialling() const { return m_current; }
    bool inSequence() const { return m_inSequence; }
    int probes() const { return m_probes; }
    int setupLines() const { return m_setupLines; }
    // Bytes that made no frame, and frames out of place (a key outside a sequence, a key up
    // that does not follow its key down).
    int faults() const { return m_faults; }

private:
    QByteArray frame(int third);

    Probe m_probe;
    QByteArray m_pending;
    QStringList m_sequences;
    QString m_current;
    bool m_inSequence = false;
    int m_keyDown = -1;
    int m_probes = 0;
    int m_setupLines = 0;
    int m_faults = 0;
};
