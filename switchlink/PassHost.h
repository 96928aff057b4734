#pragma once

#include <QDateTime>
#include <QString>

struct AppError;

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
    virtual QString dataDirectory() const = 0;
    virtual QDateTime now() const = 0;
    // Whether answer files are copied to the data directory.
    virtual bool mirrorAnswers() const = 0;

    // The error convention of the passes: the error's number and description, the pass's
    // fixed phrase and the task under way, posted and counted.
    void logError(const AppError &error, const QString &phrase, const QString &task);
};
