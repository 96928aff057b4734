/*
 * Plays the adaptor's end of the serial line on a byte stream that may arrive cut anywhere. Bytes
 * gather in m_pending, and receive() takes whole units off its front: three-byte frames, set-up
 * lines up to their newline, or single stray bytes. Probes may be answered, while key frames go to
 * frame(), which builds the dialled text across calls.
 */
#include "SimulatedAdaptor.h"

#include "McaFrames.h"

namespace {
QChar keyChar(int key)
{
    if (key == 10)
        return QLatin1Char('*');
    if (key == 11)
        return QLatin1Char('#');
    return QLatin1Char(char('0' + key));
}
} // namespace

QByteArray SimulatedAdaptor::receive(const QByteArray &bytes)
{
    m_pending += bytes;
    QByteArray reply;
    for (;;) {
        if (m_pending.isEmpty())
            break;
        const uchar first = uchar(m_pending.at(0));
        if (first == 0x11 || first == 0x71) {
            // A frame cut short waits for the next call: 71 11 now and D7 later still make one key
            // down.
            if (m_pending.size() < 3)
                break;
            const QByteArray three = m_pending.left(3);
            m_pending.remove(0, 3);
            if (three == McaFrames::probe()) {
                ++m_probes;
                // Only set-up lines ahead of the probe in the stream count here.
                const bool answers = m_probe == Probe::Correct || m_probe == Probe::ExtraByte
                                     || (m_probe == Probe::AfterSetup && m_setupLines >= 2);
                if (answers)
                    reply += McaFrames::probeReply();
                if (m_probe == Probe::ExtraByte)
                    reply += char(0x00);
            } else if (uchar(three.at(1)) == 0x11 && first == 0x71) {
                reply += frame(uchar(three.at(2)));
            } else {
                ++m_faults;
            }
        } else if (first == 'A') {
            const qsizetype end = m_pending.indexOf('\n');
            if (end < 0)
                break;
            ++m_setupLines;
            m_pending.remove(0, end + 1);
        } else {
            // Ctrl-Z and stray bytes make no key.
            if (first != 0x1A)
                ++m_faults;
            m_pending.remove(0, 1);
        }
    }
    return reply;
}

QByteArray SimulatedAdaptor::frame(int third)
{
    if ((third & 0xF0) == 0xC0) {
        m_inSequence = true;
        m_current.clear();
    } else if (third == 0xF5) {
        if (m_inSequence)
            m_sequences.append(m_current);
        else
            ++m_faults;
        m_inSequence = false;
        m_current.clear();
    } else if ((third & 0xF0) == 0xD0 && (third & 0x0F) <= 11) {
        if (!m_inSequence || m_keyDown >= 0)
            ++m_faults;
        m_keyDown = third & 0x0F;
    } else if ((third & 0xF0) == 0x10 && (third & 0x0F) <= 11) {
        // A key is added on its release, and only if it matches the key held: D7 then 17 adds "7",
        // D7 then 18 adds nothing and counts one fault.
        if (m_keyDown != (third & 0x0F))
            ++m_faults;
        else
            m_current += keyChar(m_keyDown);
        m_keyDown = -1;
    } else {
        ++m_faults;
    }
    // Key frames bring no reply, so this is empty in every case.
    return QByteArray();
}
