#include "ProgramProperties.h"

#include "Formats.h"
#include "Settings.h"

namespace Desk {

namespace {
const QString kApp = QStringLiteral("DKR");
const QString kDatabase = QStringLiteral("Database");
const QString kExtended = QStringLiteral("Extended");

QString stored(const QString &section, const QString &key)
{
    return GetSetting(kApp, section, key).trimmed();
}

// The stored whole number, or `def` when the key is missing or holds no number.
int storedNumber(const QString &section, const QString &key, int def)
{
    double value = 0;
    const QString text = stored(section, key);
    if (text.isEmpty() || !ReadsAsNumber(text, &value) || value < -32768 || value > 32767)
        return def;
    return int(RoundHalfEven(value));
}

bool storedFlag(const QString &section, const QString &key)
{
    const QString text = stored(section, key);
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return storedNumber(section, key, 0) != 0;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

ProgramProperties ProgramProperties::read()
{
    ProgramProperties p;
    // Written as "Lookback"; the store matches keys without regard to case.
    p.lookback = GetSetting(kApp, kDatabase, QStringLiteral("LookBack"), QStringLiteral("0"));
    p.partDays = storedFlag(kDatabase, QStringLiteral("PartDays"));
    p.defaultStart = qBound(0, storedNumber(kExtended, QStringLiteral("Default Start"), 0), 23);
    p.defaultEnd = qBound(1, storedNumber(kExtended, QStringLiteral("Default End"), 24), 24);
    p.showCancelHistory = storedNumber(kExtended, QStringLiteral("ShowCancelHistory"), 0) != 0;
    p.comments = storedNumber(kDatabase, QStringLiteral("Comments"), 0) != 0;
    p.logging = storedNumber(kDatabase, QStringLiteral("Logging"), 0) != 0;
    return p;
}

bool ProgramProperties::write(QString *error) const
{
    const struct { const QString &section; const char *key; QString value; } entries[] = {
        {kDatabase, "Lookback", lookback},
        {kDatabase, "PartDays", flagText(partDays)},
        {kExtended, "Default Start", QString::number(defaultStart)},
        {kExtended, "Default End", QString::number(defaultEnd)},
        {kDatabase, "Comments", flagText(comments)},
        {kExtended, "ShowCancelHistory", flagText(showCancelHistory)},
        {kDatabase, "Logging", flagText(logging)},
    };
    for (const auto &entry : entries) {
        if (!SaveSetting(kApp, entry.section, QString::fromLatin1(entry.key), entry.value, error))
            return false;
    }
    return true;
}

QString ProgramProperties::hourText(int hour)
{
    const int h = ((hour % 24) + 24) % 24;
    const int twelve = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1 %2").arg(twelve).arg(h < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

} // namespace Desk
