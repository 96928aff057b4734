#pragma once

class CallHopLog;
class McaAdaptor;

// The start-up both programs run before they dial: open the port, then up to five set-up
// attempts, logging each failure. When it fails the program beeps and ends; the port is
// closed again then.
class AdaptorStartup
{
public:
    static constexpr int SetupAttempts = 5;

    // True when the adaptor is ready.
    static bool run(McaAdaptor &adaptor, CallHopLog &log);
};
