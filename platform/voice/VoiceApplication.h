#pragma once

#include <QString>

// What the voice service hosts: one object of a call-flow class on one line. The service
// creates it, raises start with the line, delivers monitor commands and asks it to stop
// before releasing it. Events of one object arrive one at a time.
class VoiceApplication
{
public:
    virtual ~VoiceApplication() = default;

    // The line to use, as the start request gave it.
    virtual void start(const QString &startParam) = 0;
    // The service is stopping the object; it always lets itself be stopped.
    virtual void queryTerminate(int terminateType) = 0;
    // A command the monitor sent to the instance.
    virtual void monitorCommandReceived(const QString &command) { (void)command; }
};
