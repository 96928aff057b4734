#pragma once

#include "PromptFile.h"
#include "VoiceLine.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <utility>

// A voice line without a voice board: a test (or the demonstration) scripts what the
// caller does, rings the line, and reads back what the line played and did.
//
// The script is a queue of answers to the digit collections (keys, silence, a hang-up while
// keys are asked), hang-ups at given phrases, and results for the calls the line dials.
// A collection with no scripted answer left is silence (the time-out). When the caller
// hangs up, the line raises its line-dropped event and the voice call in progress fails
// with the error that the event's handler set (vvpLineDropped); later prompts are still
// recorded, marked as played to nobody.
//
// The transcript is what a caller would hear and do, line by line: each phrase's text from
// the prompt file, dates, numbers and spelled text in words (SpokenText with the system
// voice file). played() is the same in a compact form for tests: phrase names,
// "date:<format> <yyyy-MM-dd HH:mm>", "number:<value>", "spell:<text>", "file:<file name>".
//
// One line is driven by one thread at a time; stop(), setError() and status() may come from
// another thread (VoiceLine). A dial can be held, so that a test sees what goes on while a
// call waits on its line.
class SimulatedLine : public VoiceLine
{
public:
    SimulatedLine() = default;

    // --- The script
    void addKeys(const QString &keys);
    void addSilence();
    // The caller hangs up while keys are asked.
    void addHangUp();
    // The caller hangs up while `phrase` is played the `occurrence`-th time in a call (once).
    void hangUpAtPhrase(const QString &phrase, int occurrence = 1);
    // Runs `action` when `phrase` is played (each time): what other desks do meanwhile.
    void atPhrase(const QString &phrase, std::function<void()> action);
    // The result of the next call the line dials (vvpConnected when none is scripted).
    void addCallResult(int result);
    // The next dial waits, the line busy, until releaseCall(), stop() (result vvpStopped) or
    // an error set meanwhile (a hang-up, a stop request) ends it.
    void holdNextCall();
    void releaseCall();
    // True while a held dial waits.
    bool callWaiting() const { return m_callWaiting; }
    // Reads a script, one step a line; "#" begins a comment:
    //     keys 4101#          silence          hangup
    //     hangup-at EnterRoom [n]             call-result connected|busy|<number>
    // Failed, naming the line, for a step it does not know.
    Outcome loadScript(const QString &text);
    // An incoming call: raises the ring event, which runs the dialogue of the call.
    void ring();
    // The caller hangs up now (between voice calls: the next voice call fails).
    void dropLine();

    // --- What happened
    QStringList transcript() const { return m_transcript; }
    QStringList played() const { return m_played; }
    QStringList dialled() const { return m_dialled; }
    bool offHook() const { return m_offHook; }
    int pickUps() const { return m_pickUps; }
    void clearRecord();

    // --- VoiceLine
    void setPhoneLine(int line) override { m_phoneLine = line; }
    int phoneLine() const override { return m_phoneLine; }
    void setSystemVoiceFile(const QString &path) override;
    QString systemVoiceFile() const override { return m_systemVoiceFile; }
    void setAutoClearDigits(bool on) override { m_autoClearDigits = on; }
    bool autoClearDigits() const { return m_autoClearDigits; }
    int status() const override;
    void setRecordBeep(bool) override {}
    void setRecordGain(bool) override {}
    void setMaxSilence(int) override {}
    void setMaxNonSilence(int) override {}
    Outcome initialize() override;
    Outcome pickUp() override;
    Outcome hangUp() override;
    Outcome stop() override;
    void setError(int code) override;
    Result<QString> getDigits(int maxDigits, const QString &termDigits = QString()) override;
    Outcome playIndexedFile(const QString &file, const QString &phrase) override;
    Outcome playStringQ(const QString &value) override;
    Outcome playFile(const QString &path) override;
    Outcome playCharacters(const QString &text) override;
    Outcome playDate(const QString &value, const QString &format) override;
    Outcome playNumber(const QString &value) override;
    Outcome recordFile(const QString &path) override;
    Result<int> call(const QString &dialString) override;

private:
    struct Answer
    {
        enum Kind {
            Keys,
            Silence,
            HangUp
        } kind;
        QString keys;
    };
    struct PhraseHangUp
    {
        QString phrase; // case-folded
        int occurrence;
    };

    // The pending error of the call now made, if any (then cleared).
    Outcome takeError();
    void hear(const QString &compact, const QString &spoken);
    void callerHangsUp();
    Outcome phrase(const QString &file, const QString &name, bool queued);
    const PromptFile *promptFile(const QString &path, Outcome *failure);

    int m_phoneLine = 0;
    QString m_systemVoiceFile;
    PromptFile m_system;
    bool m_autoClearDigits = true;
    std::atomic<bool> m_offHook = false;
    bool m_dropped = false;
    int m_pickUps = 0;
    std::atomic<int> m_pendingError = 0;
    // A held dial: guarded by m_holdMutex, woken by release, stop or an error.
    QMutex m_holdMutex;
    QWaitCondition m_holdWake;
    bool m_holdNext = false;
    bool m_released = false;
    bool m_stopRequested = false;
    std::atomic<bool> m_callWaiting = false;
    QList<Answer> m_answers;
    QList<PhraseHangUp> m_hangUps;
    QList<std::pair<QString, std::function<void()>>> m_actions;
    QHash<QString, int> m_phraseCounts;
    QList<int> m_callResults;
    QHash<QString, PromptFile> m_promptFiles;
    QStringList m_transcript;
    QStringList m_played;
    QStringList m_dialled;
};
