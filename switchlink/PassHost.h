#pragma once

#include "Settings.h"

#include <QDateTime>
#include <QString>

class Outcome;

// The settings the passes read besides pbxlink's own (application DKR).
namespace PassSettings {
// The folder of the phantom number pool; the data directory when absent.
inline constexpr SettingKey TNPool{"DKR", "Files", "TNPool", nullptr};
// The person field that holds the call forwarding password; none when absent (the call
// forwarding programs read the same key with a default of their own).
inline constexpr SettingKey PasswordField{"DKR", "CallForward", "PasswordField", nullptr};
} // namespace PassSettings

// What the answer and request passes need from the program that runs them: the message
// poster and error count of the main window, the settings, the data directory and the
// clock. The passes never show anything themselves.
class PassHost
{
public:
    virtual ~PassHost() = default;

    // Shows the message and appends it to Switch.Log.
    virtual void PostMessage(const QString &message) = 0;
    // One more error in the count the window shows in red.
    virtual void countError() = 0;
    // A setting of application DKR (DKR.INI first, then the per-user store).
    virtual QString readSetting(const QString &section, const QString &key, const QString &def) = 0;
    // readSetting for a setting of the tables, with `def` when it is absent.
    QString setting(const SettingKey &key, const QString &def);
    virtual QString dataDirectory() const = 0;
    virtual QDateTime now() const = 0;
    // Now as an instant (UTC), for what must not move with a clock change; the process
    // clock's unless the host has a clock of its own.
    virtual QDateTime instant() const;
    // Whether answer files are copied to the data directory.
    virtual bool mirrorAnswers() const = 0;

    // The error convention of the passes: the error's number and description, the pass's
    // fixed phrase and the task under way, posted and counted.
    void logError(const Outcome &error, const QString &phrase, const QString &task);
};
