#pragma once

#include "Outcome.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

// One voice line as a call-flow object drives it (the kit's Voice object): answer and hang
// up, play prompts of the indexed prompt file, recorded files, dates, numbers and spelled
// text, collect keyed digits, record, dial.
//
// Every operation that waits on the line blocks until it is done and answers Failed with
// the kit's error number when it ends in an error, for instance vvpLineDropped when the
// caller hung up meanwhile (the line-dropped handler calls setError, which ends the call
// in progress that way). Arguments the flows leave out take the line's own defaults.
//
// The object that drives the line may run on a thread of its own. stop(), setError() and
// status() may then be called from another thread while a voice call blocks there: that is
// how a hang-up or a stop request acts on the blocked call. Every other operation belongs
// to the driving thread.
class VoiceLine
{
public:
    virtual ~VoiceLine() = default;

    // --- Properties
    virtual void setPhoneLine(int line) = 0;
    virtual int phoneLine() const = 0;
    virtual void setSystemVoiceFile(const QString &path) = 0;
    virtual QString systemVoiceFile() const = 0;
    virtual void setAutoClearDigits(bool on) = 0;
    // VoiceKit::vvpIdle when nothing is played, collected or dialled.
    virtual int status() const = 0;
    virtual void setRecordBeep(bool on) = 0;
    virtual void setRecordGain(bool on) = 0;
    virtual void setMaxSilence(int seconds) = 0;
    virtual void setMaxNonSilence(int seconds) = 0;

    // --- Line control
    virtual Outcome initialize() = 0;
    virtual Outcome pickUp() = 0;
    virtual Outcome hangUp() = 0;
    // Ends the play, record or digit collection in progress.
    virtual Outcome stop() = 0;
    // Makes the blocking call in progress (or, when none waits, the next one) fail with `code`.
    virtual void setError(int code) = 0;

    // --- Speech and keys
    // The keys pressed, without the terminating key; empty text when nothing was keyed
    // before the time-out. `maxDigits` 0 means no limit but the terminating keys.
    virtual Result<QString> getDigits(int maxDigits, const QString &termDigits = QString()) = 0;
    // Plays the phrase `phrase` of the indexed prompt file `file`.
    virtual Outcome playIndexedFile(const QString &file, const QString &phrase) = 0;
    // Queues a voice string ("<file>|I|'<phrase>'") and returns at once.
    virtual Outcome playStringQ(const QString &value) = 0;
    virtual Outcome playFile(const QString &path) = 0;
    virtual Outcome playCharacters(const QString &text) = 0;
    // `value` is "w mm dd hh:nn:ss yyyy " (weekday number with Sunday 1); `format` names the
    // parts spoken ("ddd", "mmm", "d", "yyyy", "h:n a/p").
    virtual Outcome playDate(const QString &value, const QString &format) = 0;
    virtual Outcome playNumber(const QString &value) = 0;
    virtual Outcome recordFile(const QString &path) = 0;
    // Dials and answers one of VoiceKit::ActionResult.
    virtual Result<int> call(const QString &dialString) = 0;

    // --- Events. A ring is delivered on the thread of `context` (the object that drives
    // the line), queued when it comes from another thread; without a context, on the thread
    // that raises it. A line drop acts at once, on the thread that raises it: it only sets
    // the error that ends the blocked call (setError).
    void setRingHandler(std::function<void()> handler) { m_ring = std::move(handler); }
    void setLineDroppedHandler(std::function<void()> handler) { m_dropped = std::move(handler); }
    void setEventContext(QObject *context) { m_context = context; }

protected:
    void raiseRing()
    {
        if (!m_ring)
            return;
        if (m_context && m_context->thread() != QThread::currentThread())
            QMetaObject::invokeMethod(m_context, m_ring, Qt::QueuedConnection);
        else
            m_ring();
    }
    void raiseLineDropped()
    {
        if (m_dropped)
            m_dropped();
    }

private:
    std::function<void()> m_ring;
    std::function<void()> m_dropped;
    QPointer<QObject> m_context;
};
