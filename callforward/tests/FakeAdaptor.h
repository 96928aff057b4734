#pragma once

// A fake MCA adaptor on a pseudo-terminal for the tests: the driver opens the terminal's
// device as it would a serial port, and every byte it writes is recorded with its time.
//
// Two ways to serve the line:
//  - service(): in the test's own thread, from the pause hook of a WatchedClock. It takes in
//    exactly the bytes the driver has written so far (bytesSent()) and makes sure each reply
//    is readable before the driver's pause goes on, so nothing depends on how fast the
//    system moves bytes through the terminal, and the times are the clock's.
//  - startThread(): a thread that answers in real time, for the programs run as processes.

#include "SimulatedAdaptor.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTest>

#include <atomic>
#include <memory>
#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

class FakeAdaptor
{
public:
    struct Received
    {
        qint64 ms; // since the fake was made, by the clock given to service(), or real time
        QByteArray bytes;
    };

    explicit FakeAdaptor(SimulatedAdaptor::Probe probe = SimulatedAdaptor::Probe::Correct, QDateTime origin = {})
        : m_adaptor(probe), m_origin(origin)
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        termios raw;
        ::tcgetattr(m_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
        m_device = QString::fromLocal8Bit(name);
        m_realTime.start();
    }

    ~FakeAdaptor()
    {
        stopThread();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    bool isValid() const { return m_master >= 0; }
    QString device() const { return m_device; }
    void setProbe(SimulatedAdaptor::Probe probe)
    {
        QMutexLocker locker(&m_mutex);
        m_adaptor.setProbe(probe);
    }

    // Takes in the driver's bytes until `expectedTotal` have come, stamped with `now`, and
    // answers them.
    void service(qint64 expectedTotal, const QDateTime &now)
    {
        while (m_total < expectedTotal) {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 5000) <= 0) {
                m_lost = true;
                return;
            }
            take(m_origin.isValid() ? m_origin.msecsTo(now) : m_realTime.elapsed(), true);
        }
    }

    void startThread()
    {
        m_stop = false;
        m_thread.reset(QThread::create([this] {
            while (!m_stop) {
                pollfd fd{m_master, POLLIN, 0};
                if (::poll(&fd, 1, 20) > 0)
                    take(m_realTime.elapsed(), false);
            }
        }));
        m_thread->start();
    }

    void stopThread()
    {
        if (!m_thread)
            return;
        m_stop = true;
        m_thread->wait();
        m_thread.reset();
    }

    // Everything received, in order.
    QByteArray bytes() const
    {
        QMutexLocker locker(&m_mutex);
        QByteArray all;
        for (const Received &r : m_received)
            all += r.bytes;
        return all;
    }
    QList<Received> received() const
    {
        QMutexLocker locker(&m_mutex);
        return m_received;
    }
    QStringList sequences() const
    {
        QMutexLocker locker(&m_mutex);
        return m_adaptor.sequences();
    }
    int faults() const
    {
        QMutexLocker locker(&m_mutex);
        return m_adaptor.faults();
    }
    // True when service() waited in vain for bytes the driver said it wrote.
    bool lost() const { return m_lost; }

    // The time each byte of the stream came, by the byte's position in bytes().
    QList<qint64> byteTimes() const
    {
        QMutexLocker locker(&m_mutex);
        QList<qint64> times;
        for (const Received &r : m_received)
            for (int i = 0; i < r.bytes.size(); ++i)
                times.append(r.ms);
        return times;
    }

private:
    void take(qint64 ms, bool waitUntilReadable)
    {
        char buffer[512];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return;
        QByteArray reply;
        {
            QMutexLocker locker(&m_mutex);
            m_received.append({ms, QByteArray(buffer, int(n))});
            reply = m_adaptor.receive(QByteArray(buffer, int(n)));
        }
        m_total += n;
        if (reply.isEmpty())
            return;
        int before = 0;
        ::ioctl(m_slave, FIONREAD, &before);
        if (::write(m_master, reply.constData(), size_t(reply.size())) != reply.size())
            return;
        if (!waitUntilReadable)
            return;
        // The reply is on the driver's side before its pause goes on.
        for (int waited = 0; waited < 5000; ++waited) {
            int queued = 0;
            ::ioctl(m_slave, FIONREAD, &queued);
            if (queued >= before + reply.size())
                return;
            QThread::usleep(1000);
        }
        m_lost = true;
    }

    SimulatedAdaptor m_adaptor;
    QDateTime m_origin;
    QElapsedTimer m_realTime;
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    qint64 m_total = 0;
    bool m_lost = false;
    mutable QMutex m_mutex;
    QList<Received> m_received;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
};
