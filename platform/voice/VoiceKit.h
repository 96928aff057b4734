#pragma once

// The numbers the telephony kit gives its states, errors and dial results. The call flows
// compare against these, so they keep the kit's values.
namespace VoiceKit {

// Line status (StatusConstants).
inline constexpr int vvpIdle = 1;
inline constexpr int vvpBusyLine = 2;

// Errors (ErrorConstants). A blocking voice call that ends this way fails with the number.
inline constexpr int vvpLineDropped = 26302;
// Our own: the prompt file has no such phrase, or a file to play or record is unusable.
inline constexpr int vvpPhraseNotFound = 26310;
inline constexpr int vvpFileError = 26311;
// Our own: the line is not off-hook, or the call was made on a line that was not set up.
inline constexpr int vvpLineNotReady = 26312;

// Results of Call (ActionResultConstants).
enum ActionResult {
    vvpRuntimeError = -1,
    vvpOK = 0,
    vvpStopped = 1,
    vvpTimeOut = 6,
    vvpConnected = 8,
    vvpBusy = 9,
    vvpNoRing = 10,
    vvpNoAnswer = 11,
    vvpOperatorIntercept = 12,
    vvpCallError = 13,
    vvpFax = 14,
    vvpNoDialTone = 15,
};

} // namespace VoiceKit
