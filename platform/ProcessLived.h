#pragma once

// An object kept for the whole process: made at its first use, never destroyed.
//
// The process may end through exit() while its other threads go on (the platform plug-in's,
// as the display goes away): exit() then runs the destructors of every static object made
// since the program's end was installed before the end's own handler, under a call line or a
// pass that still uses them. So every object of the libraries that outlives a call and that
// such a thread may use (a cache, a register, a table made once, the mutex that guards it) is
// one of these, as a function's static:
//     static const ProcessLived<QMutex> mutex;
//     const QMutexLocker locker(mutex.get());
// Keeping them loses nothing: none writes or closes anything as it goes (what must be done at
// an end is an end hook's, AppControl.h). An object made with values, or by a class that keeps
// its constructor to itself, is passed made: `static const ProcessLived<UserDatabase>
// database(new UserDatabase);`.
template<typename T>
class ProcessLived
{
public:
    ProcessLived() : m_object(new T) {}
    explicit ProcessLived(T *made) : m_object(made) {}

    T &operator*() const { return *m_object; }
    T *operator->() const { return m_object; }
    T *get() const { return m_object; }

private:
    T *const m_object;
};
