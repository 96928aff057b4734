/*
 * Turns a typed reservation password into a salted SHA-256 text and recognises that form again, by
 * its shape alone and without recomputing a digest.
 */
#include "ReservationPassword.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QRandomGenerator>

namespace {
const QString kScheme = QStringLiteral("sha256");
}

QString HashReservationPassword(const QString &clearText)
{
    if (clearText.isEmpty())
        return {};
    QByteArray salt(16, Qt::Uninitialized);
    // The generator fills 32-bit words, so the 16 bytes are passed as 16 / 4 = 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(clearText.toUtf8());
    return kScheme + QLatin1Char('$') + QString::fromLatin1(salt.toHex()) + QLatin1Char('$')
           + QString::fromLatin1(hash.result().toHex());
}

bool IsReservationPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Hex doubles the lengths: 16 salt bytes give 32 characters, the 32-byte digest gives 64.
    if (parts.size() != 3 || parts[0] != kScheme || parts[1].size() != 32 || parts[2].size() != 64)
        return false;
    const auto isHex = [](const QString &s) {
        for (const QChar c : s) {
            if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
                return false;
        }
        return true;
    };
    return isHex(parts[1]) && isHex(parts[2]);
}
