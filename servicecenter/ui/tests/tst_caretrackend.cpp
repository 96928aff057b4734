// caretrack as a process, as its main() starts it, while nobody is at the desk: the hold or
// the log-off minute comes while a daily report waits in its Save File As, or while the report
// is being painted into its file. caretrack ends within its timer's period with exit code 0,
// from under the report and its dialog, and leaves no report file behind, whole or partial.

#include "AppControl.h"
#include "CaretrackStart.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "Database.h"
#include "PrivateXServer.h"
#include "ProgramStart.h"
#include "RuntimeFolder.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "WindowCheck.h"
#include "frmScmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <csignal>

#include <unistd.h>

using ServiceCenter::frmScmain;

namespace {

// The argument that makes this program caretrack, followed by the end and when it comes.
constexpr char UnattendedCaretrack[] = "--unattended-caretrack";
// The argument that makes this program caretrack ended from outside, followed by the end and
// the process of its X server.
constexpr char OutsideCaretrack[] = "--outside-caretrack";
// caretrack's time: the log-off (10:00) is half an hour away.
const QDateTime StartTime = At(2026, 3, 2, 9, 30);

void report(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// A step that did not come as it should: said, and the child ends at once.
void missing(const QString &step)
{
    report(QStringLiteral("step missing: ") + step);
    ::_exit(4);
}

// The report files a daily report leaves in `folder`: the PDF, or the temporary it is
// painted into.
QStringList reportFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf"), QStringLiteral(".dkr-pdf-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// In the child: caretrack, a daily report ("Starts", today) sent to the PDF printer; once its
// Save File As is up, a name is typed and `end` comes ("hold" or "log-off"), either while the
// dialog waits ("dialog") or once the name is taken and the report is being painted
// ("painting"). The timer then runs at a short period.
class Child : public QObject
{
public:
    Child(QString end, QString moment, ManualClock &clock)
        : m_end(std::move(end)), m_moment(std::move(moment)), m_clock(clock)
    {
    }

    void run()
    {
        m_window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        if (!m_window)
            return missing(QStringLiteral("caretrack did not start"));
        if (!QTest::qWaitForWindowExposed(m_window))
            return missing(QStringLiteral("caretrack's window shown"));
        auto *printer = m_window->findChild<QComboBox *>(QStringLiteral("cboPrinter"));
        auto *destination = m_window->findChild<QComboBox *>(QStringLiteral("cboDestination"));
        // Where no printer is installed (as here), the printer is a PDF file.
        const int pdf = printer ? printer->findText(QStringLiteral("PDF file"), Qt::MatchStartsWith) : -1;
        if (pdf < 0 || !destination)
            return missing(QStringLiteral("the PDF printer"));
        destination->setCurrentIndex(0);
        printer->setCurrentIndex(pdf);
        auto *tabs = m_window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Daily Reports"))
                tabs->setCurrentIndex(i);
        m_window->findChild<QAbstractButton *>(QStringLiteral("optDay1"))->click(); // today

        // The dialog is looked for as it comes, and the report's temporary while it is painted.
        auto *look = new QTimer(this);
        look->setInterval(0);
        connect(look, &QTimer::timeout, this, [this, look] {
            if (m_typed) {
                if (!reportFiles(DataDirectory()).isEmpty()) {
                    look->stop();
                    comeDue(QStringLiteral("held while painting"), 0);
                }
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name || !dialog->isVisible())
                return;
            m_typed = true;
            QTest::keyClicks(name, QStringLiteral("starts"));
            if (m_moment == QLatin1String("dialog")) {
                look->stop();
                comeDue(QStringLiteral("held"), 200);
            } else {
                QTest::keyClick(name, Qt::Key_Return);
            }
        });
        look->start();
        QTimer::singleShot(0, this, [this] { m_window->findChild<QAbstractButton *>(QStringLiteral("Command5"))->click(); });
    }

private:
    // The end comes; caretrack's timer runs at `periodMs`. Had the end waited for anyone,
    // caretrack would still run a hundred periods later.
    void comeDue(const QString &said, int periodMs)
    {
        if (m_end == QLatin1String("log-off")) {
            m_clock.set(At(2026, 3, 2, 10, 0, 10));
        } else {
            QFile hold(QDir(DataDirectory()).filePath(QStringLiteral("HOLD.TXT")));
            if (!hold.open(QIODevice::WriteOnly) || hold.write("Backup") != 6)
                return missing(QStringLiteral("HOLD.TXT"));
        }
        report(said);
        m_window->findChild<QTimer *>(QStringLiteral("Timer1"))->start(periodMs);
        QTimer::singleShot(20000, [] {
            report(QStringLiteral("ran on: the end waited"));
            ::_exit(3);
        });
    }

    QString m_end;
    QString m_moment;
    ManualClock &m_clock;
    frmScmain *m_window = nullptr;
    bool m_typed = false;
};

int unattendedCaretrack(int argc, char **argv)
{
    const RuntimeFolder runtime;
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("caretrack"), QStringLiteral("Service Administration"));
    ManualClock clock(StartTime); // the reason's wait passes at once
    Clock::setInstance(&clock);
    Child child(QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3]), clock);
    AppControl::setEndHandler([](int code) {
        const QString open = WindowCheck::OpenAfterTheEnd();
        report(open.isEmpty() ? QStringLiteral("ended") : QStringLiteral("left open: ") + open);
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    });
    QTimer::singleShot(0, &child, [&child] { child.run(); });
    const int code = QApplication::exec();
    report(QStringLiteral("returned: the event loop"));
    return code;
}

// In the child: caretrack on its X server, its window up, then `end` comes: its X server ends
// ("display") or SIGTERM comes ("SIGTERM").
int outsideCaretrack(int argc, char **argv)
{
    const RuntimeFolder runtime;
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("caretrack"), QStringLiteral("Service Administration"));
    ManualClock clock(StartTime);
    Clock::setInstance(&clock);
    const QString end = QString::fromLatin1(argv[2]);
    const auto server = pid_t(QByteArray(argv[3]).toLongLong());
    AppControl::setEndHandler([](int code) {
        const QString open = WindowCheck::OpenAfterTheEnd();
        report(open.isEmpty() ? QStringLiteral("ended") : QStringLiteral("left open: ") + open);
        std::fflush(stderr);
        ::_exit(code);
    });
    QTimer::singleShot(0, &app, [end, server] {
        frmScmain *window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        if (!window || !QTest::qWaitForWindowExposed(window))
            return missing(QStringLiteral("caretrack's window shown"));
        report(QStringLiteral("shown"));
        QTimer::singleShot(20000, [] {
            report(QStringLiteral("ran on: the end waited"));
            ::_exit(3);
        });
        ::kill(end == QLatin1String("display") ? server : ::getpid(), end == QLatin1String("display") ? SIGKILL : SIGTERM);
    });
    const int code = QApplication::exec();
    report(QStringLiteral("returned: the event loop"));
    return code;
}

} // namespace

class tst_CaretrackEnd : public QObject
{
    Q_OBJECT

private slots:
    void aReportWaitsForNobody_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QByteArray>("held");
        QTest::newRow("hold, Save File As up") << "hold"
                                               << "dialog" << QByteArray("held\n");
        QTest::newRow("log-off minute, Save File As up") << "log-off"
                                                         << "dialog" << QByteArray("held\n");
        QTest::newRow("hold, the report being painted into its file") << "hold"
                                                                      << "painting" << QByteArray("held while painting\n");
    }
    void aReportWaitsForNobody()
    {
        QFETCH(QString, end);
        QFETCH(QString, moment);
        QFETCH(QByteArray, held);
        TestDataDir site;
        QVERIFY(site.isValid());
        {
            // The day's starts, enough of them for a report of several pages.
            const std::unique_ptr<Database> setup = site.openMain();
            QVERIFY(setup);
            addAsset(*setup, {.id = 1, .name = "Board Room", .description = "Seats twelve", .maxOccupancy = 12});
            for (int i = 0; i < 120; ++i)
                addReservation(*setup, {.asset = 1, .start = At(2026, 3, 2, 8).addSecs(i * 240), .end = At(2026, 3, 2, 8).addSecs(i * 240 + 200), .name = QStringLiteral("Meeting %1").arg(i)});
        }
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QByteArray output;
        const int code = ChildProcess::runSelf({QLatin1String(UnattendedCaretrack), end, moment}, {}, &output);
        QVERIFY2(output.contains(held) && output.contains("ended\n") && !output.contains("step missing: ")
                     && !output.contains("left open: ") && !output.contains("returned: ") && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(code == 0, output.constData());
        QVERIFY(!Database::isOpenElsewhere(site.databasePath()));
        QCOMPARE(reportFiles(site.dataDir()), QStringList());
    }

    // caretrack as a process on an X server of its own, started without XDG_RUNTIME_DIR: its
    // X server ending under it (a logout, a dropped remote session) ends it with exit code 1,
    // SIGTERM with 143 as the hold ends it; no crash either way, and nothing left in TMPDIR.
    void anEndFromOutside_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("the X server ends") << "display" << 1 << QByteArray("the display went away");
        QTest::newRow("SIGTERM") << "SIGTERM" << 143 << QByteArray("ended\n");
    }
    void anEndFromOutside()
    {
        QFETCH(QString, end);
        QFETCH(int, code);
        QFETCH(QByteArray, said);
        TestDataDir site;
        QVERIFY(site.isValid());
        const PrivateXServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QProcessEnvironment environment = server.environment(QProcessEnvironment::systemEnvironment());
        const QString temporaries = QDir(site.root()).filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporaries));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temporaries);
        QByteArray output;
        const int ended = ChildProcess::runSelf({QLatin1String(OutsideCaretrack), end, QString::number(server.pid())},
                                                environment, &output);
        output += "exit code " + QByteArray::number(ended);
        QVERIFY2(output.contains("shown\n") && output.contains(said) && !output.contains("step missing: ")
                     && !output.contains("left open: ") && !output.contains("returned: ") && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(ended == code, output.constData());
        QVERIFY(!Database::isOpenElsewhere(site.databasePath()));
        QCOMPARE(QDir(temporaries).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

int main(int argc, char **argv)
{
    if (argc > 3 && std::strcmp(argv[1], OutsideCaretrack) == 0)
        return outsideCaretrack(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], UnattendedCaretrack) == 0)
        return unattendedCaretrack(argc, argv);
    QApplication app(argc, argv);
    tst_CaretrackEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_caretrackend.moc"
