/*
 * Builds the byte strings McaAdaptor writes to the line or compares a reply with, and maps
 * dial-string characters to the key numbers that the key frames carry.
 */
#include "McaFrames.h"

namespace {
QByteArray frame(int a, int b, int c)
{
    QByteArray bytes;
    bytes.append(char(a)).append(char(b)).append(char(c));
    return bytes;
}
} // namespace

QByteArray McaFrames::probe()
{
    return frame(0x11, 0x9E, 0xE8);
}

QByteArray McaFrames::probeReply()
{
    return frame(0x51, 0x1E, 0xE8);
}

QByteArray McaFrames::start(int n)
{
    return frame(0x71, 0x11, (0xC0 + n) & 0xFF);
}

QByteArray McaFrames::keyDown(int key)
{
    // Key 11 ("#") ends in 0xDB here and 0x1B in keyUp; -1 would end in 0xCF, so callers rule it
    // out first.
    return frame(0x71, 0x11, (0xD0 + key) & 0xFF);
}

QByteArray McaFrames::keyUp(int key)
{
    return frame(0x71, 0x11, (0x10 + key) & 0xFF);
}

QByteArray McaFrames::end()
{
    return frame(0x71, 0x11, 0xF5);
}

QByteArray McaFrames::firstSetupLine()
{
    return QByteArrayLiteral("AT\r\n");
}

QByteArray McaFrames::secondSetupLine()
{
    return QByteArrayLiteral("ATTSP!\r\n");
}

QByteArray McaFrames::ctrlZ()
{
    return QByteArray(1, char(0x1A));
}

int McaFrames::keyOf(QChar ch)
{
    // Only ASCII digits match: QChar::isDigit would also accept other scripts' digits, whose
    // distance from '0' is no key number.
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return ch.unicode() - '0';
    if (ch == QLatin1Char('*'))
        return 10;
    if (ch == QLatin1Char('#'))
        return 11;
    return -1;
}

bool McaFrames::isDialable(const QString &text)
{
    for (const QChar ch : text) {
        if (keyOf(ch) < 0 && ch != QLatin1Char(',') && ch != QLatin1Char('-') && ch != QLatin1Char('(')
            && ch != QLatin1Char(')'))
            return false;
    }
    // Empty text passes too, so McaAdaptor checks its values for emptiness separately.
    return true;
}
