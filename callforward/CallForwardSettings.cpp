/*
 * Turns the texts of the settings into a CallForwardSettings, and later into the path of the
 * device to open. Most texts are kept as read; the pauses and the retries must first read as
 * numbers, and one that does not fails the whole read. COM stays text until portDevice needs it,
 * so a bad COM does no harm while a device is named.
 */
#include "CallForwardSettings.h"

#include "AdaptorResult.h"
#include "Formats.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace {

Outcome badSetting(int number, const QString &key)
{
    return Outcome::failed(AdaptorResult::text(number) + QStringLiteral(" in setting CallForward/") + key, number);
}

// A whole number of 16 bits, rounded half to even as the conversion of a setting is.
Result<int> shortNumber(const QString &text, const QString &key)
{
    double value = 0;
    if (!ReadsAsNumber(text, &value))
        return badSetting(AdaptorResult::TypeMismatch, key);
    // The limits apply before rounding: 32767.4 passes and becomes 32767, while 32767.5 would
    // round to 32768 and is refused. At the lower end -32768.5 still passes, because half to even
    // makes it -32768.
    if (value >= 32767.5 || value < -32768.5)
        return badSetting(AdaptorResult::Overflow, key);
    return int(RoundHalfEven(value));
}

Result<float> seconds(const QString &text, const QString &key)
{
    double value = 0;
    if (!ReadsAsNumber(text, &value))
        return badSetting(AdaptorResult::TypeMismatch, key);
    // Checked while still a double: converting a value beyond the range of float is undefined.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return badSetting(AdaptorResult::Overflow, key);
    // A negative pause waits as long as none.
    return float(std::max(0.0, value));
}
} // namespace

Result<CallForwardSettings> CallForwardSettings::read(const Reader &reader)
{
    CallForwardSettings s;
    const auto keyText = [&](const SettingKey &key) {
        return reader(QLatin1String(key.section), QLatin1String(key.key), QLatin1String(key.def));
    };
    s.com = keyText(CallForwardKeys::Com);
    s.device = keyText(CallForwardKeys::Device).trimmed();
    s.forwardCode = keyText(CallForwardKeys::Forward);
    s.cancelCode = keyText(CallForwardKeys::Cancel);
    s.defaultPassword = keyText(CallForwardKeys::DefaultPassword);
    s.phoneField = keyText(CallForwardKeys::PhoneField);
    s.passwordField = keyText(CallForwardKeys::PasswordField);
    s.area = keyText(CallForwardKeys::Area);
    s.interfaceName = keyText(CallForwardKeys::Interface);

    // Two steps: seconds refuses what is no usable number, then HoldToRange limits the rest, so 12
    // becomes 10 instead of failing. The first bad key ends the read, so only that one is
    // reported.
    const Result<float> keyPause = seconds(keyText(CallForwardKeys::KeyPause), QStringLiteral("KeyPause"));
    if (!keyPause)
        return keyPause.outcome();
    s.keyPause = float(HoldToRange(CallForwardKeys::KeyPause, *keyPause));
    const Result<float> recordPause = seconds(keyText(CallForwardKeys::RecordPause), QStringLiteral("RecordPause"));
    if (!recordPause)
        return recordPause.outcome();
    s.recordPause = float(HoldToRange(CallForwardKeys::RecordPause, *recordPause));
    const Result<int> retries = shortNumber(keyText(CallForwardKeys::Retries), QStringLiteral("Retries"));
    if (!retries)
        return retries.outcome();
    s.retries = int(HoldToRange(CallForwardKeys::Retries, *retries));
    return s;
}

Result<QString> CallForwardSettings::portDevice() const
{
    // An unset variable and a blank one both come out empty here and fall through to the settings.
    const QString fromEnvironment = qEnvironmentVariable(DeviceVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!device.isEmpty())
        return device;
    const Result<int> port = shortNumber(com, QStringLiteral("COM"));
    if (!port)
        return port.outcome();
    // The default COM of 2 gives /dev/ttyS1; 0 or less would give a negative device number.
    if (*port < 1)
        return badSetting(AdaptorResult::InvalidPort, QStringLiteral("COM"));
    // COM1 is the first serial port, /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(*port - 1);
}
