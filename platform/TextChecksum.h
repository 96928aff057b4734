#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// A 64-bit checksum of `bytes` (FNV-1a), the same on every machine and in every build: what
// tells a side file that damage below the program (a disk, a file system) changed from the one
// its writer wrote whole. No guard against a forger: whoever may write such a file may write
// any text into it, so a cryptographic hash would buy nothing for its price (about 80
// instructions a byte against six).
inline quint64 TextChecksum(QByteArrayView bytes)
{
    quint64 sum = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        sum ^= quint64(static_cast<unsigned char>(c));
        sum *= 0x100000001b3ULL;
    }
    return sum;
}
