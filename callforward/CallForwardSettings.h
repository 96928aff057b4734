#pragma once

#include "Outcome.h"
#include "Settings.h"

#include <QString>

#include <functional>

// The settings of remote call forwarding, section CallForward.
namespace CallForwardKeys {
inline constexpr SettingKey Com{"DKR", "CallForward", "COM", "2"};
inline constexpr SettingKey Device{"DKR", "CallForward", "Device", ""};
inline constexpr SettingKey Forward{"DKR", "CallForward", "Forward", "#72"};
inline constexpr SettingKey Cancel{"DKR", "CallForward", "Cancel", "#73"};
inline constexpr SettingKey DefaultPassword{"DKR", "CallForward", "DefaultPassword", "8062"};
inline constexpr SettingKey PhoneField{"DKR", "CallForward", "PhoneField", "Extension"};
inline constexpr SettingKey PasswordField{"DKR", "CallForward", "PasswordField", "Code3"};
inline constexpr SettingKey Area{"DKR", "CallForward", "Area", ""};
inline constexpr SettingKey Interface{"DKR", "CallForward", "Interface", ""};
// The settings that time the adaptor: a pause longer than this many seconds, or more
// attempts than this, is no setting anybody means, and would keep a pass dialling for hours.
inline constexpr SettingKey KeyPause{"DKR", "CallForward", "KeyPause", "0.3", 0, 10};
inline constexpr SettingKey RecordPause{"DKR", "CallForward", "RecordPause", "1", 0, 10};
inline constexpr SettingKey Retries{"DKR", "CallForward", "Retries", "1", 1, 10};
} // namespace CallForwardKeys

// The settings of remote call forwarding, section CallForward, as callhop and callhopc read
// them once at start. The reader is the program's own: callhop reads the per-user store
// alone, callhopc DKR.INI first.
struct CallForwardSettings
{
    // A setting (section, key, default as text).
    using Reader = std::function<QString(const QString &section, const QString &key, const QString &def)>;

    QString com = QLatin1String(CallForwardKeys::Com.def); // the port number: COM n is /dev/ttyS(n-1)
    QString device;                                        // when not empty, the device itself (any path)
    QString forwardCode = QLatin1String(CallForwardKeys::Forward.def);
    QString cancelCode = QLatin1String(CallForwardKeys::Cancel.def);
    QString defaultPassword = QLatin1String(CallForwardKeys::DefaultPassword.def);
    QString phoneField = QLatin1String(CallForwardKeys::PhoneField.def);
    QString passwordField = QLatin1String(CallForwardKeys::PasswordField.def);
    QString area;
    QString interfaceName;
    float keyPause = 0.3f;    // seconds
    float recordPause = 1.0f; // seconds
    int retries = 1;          // attempts per dial sequence, at least 1

    // The environment variable that names the adaptor's device and wins over the settings:
    // a test or a demo points both programs at a simulated adaptor without editing them.
    static constexpr char DeviceVariable[] = "DKR_ADAPTOR_DEVICE";

    // Reads every key of CallForwardKeys. Failed (13 "Type mismatch", 6 "Overflow") naming the key when a pause
    // or the retries are not a number or out of range. Retries below 1 count as 1: a run
    // that dialled nothing would still have to report a result. The pauses and the retries
    // are held to the ranges of CallForwardKeys (logged through the settings log).
    static Result<CallForwardSettings> read(const Reader &reader);

    // The device to open: the environment variable, else the Device setting, else the
    // serial port of COM n. Failed (13 "Type mismatch", 6 "Overflow", 8002 "Invalid port
    // number") when COM is not a port number.
    Result<QString> portDevice() const;
};
