#pragma once

#include "Outcome.h"
#include "Settings.h"

#include <QString>

#include <functional>

// The settings that time the adaptor: a pause longer than this many seconds, or more
// attempts than this, is no setting anybody means, and would keep a pass dialling for hours.
namespace CallForwardKeys {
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

    QString com = QStringLiteral("2"); // the port number: COM n is /dev/ttyS(n-1)
    QString device;                    // when not empty, the device itself (any path)
    QString forwardCode = QStringLiteral("#72");
    QString cancelCode = QStringLiteral("#73");
    QString defaultPassword = QStringLiteral("8062");
    QString phoneField = QStringLiteral("Extension");
    QString passwordField = QStringLiteral("Code3");
    QString area;
    QString interfaceName;
    float keyPause = 0.3f;    // seconds
    float recordPause = 1.0f; // seconds
    int retries = 1;          // attempts per dial sequence, at least 1

    // The environment variable that names the adaptor's device and wins over the settings:
    // a test or a demo points both programs at a simulated adaptor without editing them.
    static constexpr char DeviceVariable[] = "DKR_ADAPTOR_DEVICE";

    // Reads every key. Failed (13 "Type mismatch", 6 "Overflow") naming the key when a pause
    // or the retries are not a number or out of range. Retries below 1 count as 1: a run
    // that dialled nothing would still have to report a result. The pauses and the retries
    // are held to the ranges of CallForwardKeys (logged through the settings log).
    static Result<CallForwardSettings> read(const Reader &reader);

    // The device to open: the environment variable, else the Device setting, else the
    // serial port of COM n. Failed (13 "Type mismatch", 6 "Overflow", 8002 "Invalid port
    // number") when COM is not a port number.
    Result<QString> portDevice() const;
};
