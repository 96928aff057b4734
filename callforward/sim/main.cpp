// mcasim: stands in for the MCA telephone adaptor. It opens a pseudo-terminal, answers the
// probe as the adaptor does and prints every dial sequence the telephone would key, so
// callhop and callhopc can be run without the hardware:
//     mcasim [--link PATH] [--probe correct|silent|extra|after-setup]
// It prints the device to give the programs (DKR_ADAPTOR_DEVICE or CallForward/Device);
// --link also makes PATH a link to it. It runs until it is interrupted.

#include "SimulatedAdaptor.h"

#include "NativePath.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;

void stop(int)
{
    g_stop = 1;
}

void say(const QString &text)
{
    const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: mcasim [--link PATH] [--probe correct|silent|extra|after-setup]\n");
    return 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QString link;
    SimulatedAdaptor::Probe probe = SimulatedAdaptor::Probe::Correct;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--link" && i + 1 < argc) {
            link = QFile::decodeName(argv[++i]);
        } else if (arg == "--probe" && i + 1 < argc) {
            const QByteArray mode(argv[++i]);
            if (mode == "correct")
                probe = SimulatedAdaptor::Probe::Correct;
            else if (mode == "silent")
                probe = SimulatedAdaptor::Probe::Silent;
            else if (mode == "extra")
                probe = SimulatedAdaptor::Probe::ExtraByte;
            else if (mode == "after-setup")
                probe = SimulatedAdaptor::Probe::AfterSetup;
            else
                return usage();
        } else {
            return usage();
        }
    }

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "mcasim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // Raw bytes both ways: no echo, no line editing, no CR LF translation.
    termios raw;
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    // The slave stays open here, so the line stays up between the programs' runs.

    if (!link.isEmpty()) {
        QFile::remove(link);
        if (!QFile::link(QString::fromLocal8Bit(name), link)) {
            std::fprintf(stderr, "mcasim: cannot make the link %s\n", qPrintable(link));
            return 1;
        }
    }
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    say(QStringLiteral("adaptor ready on ") + QString::fromLocal8Bit(name)
        + (link.isEmpty() ? QString() : QStringLiteral(" (") + link + QLatin1Char(')')));
    say(QStringLiteral("run the programs with DKR_ADAPTOR_DEVICE=") + (link.isEmpty() ? QString::fromLocal8Bit(name) : link));

    SimulatedAdaptor adaptor(probe);
    int probes = 0;
    int setupLines = 0;
    qsizetype sequences = 0;
    for (;;) {
        // Once told to stop, what the terminal wrote before is still read and said: a
        // program that keyed its last sequence and ended may be stopped before this one
        // woke to read it.
        const bool stopping = g_stop;
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, stopping ? 0 : 200) <= 0) {
            if (stopping)
                break;
            continue;
        }
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            if (stopping)
                break;
            continue;
        }
        const QByteArray reply = adaptor.receive(QByteArray(buffer, int(n)));
        // A reply the terminal does not take is lost, as on a line: the driver probes again.
        if (!reply.isEmpty() && ::write(master, reply.constData(), size_t(reply.size())) < 0)
            say(QStringLiteral("reply lost: ") + SystemErrorText(errno));
        if (adaptor.setupLines() != setupLines) {
            setupLines = adaptor.setupLines();
            say(QStringLiteral("set-up line"));
        }
        if (adaptor.probes() != probes) {
            probes = adaptor.probes();
            say(reply.startsWith(char(0x51)) ? QStringLiteral("probe answered") : QStringLiteral("probe not answered"));
        }
        for (; sequences < adaptor.sequences().size(); ++sequences)
            say(QStringLiteral("dialled ") + adaptor.sequences().at(sequences));
    }
    if (!link.isEmpty())
        QFile::remove(link);
    ::close(slave);
    ::close(master);
    return 0;
}
