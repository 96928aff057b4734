#pragma once

// The fixture of the call-flow tests: the test fixture with its clock, a site with a fresh
// database and its own settings, a program folder holding the shipped prompt files, and a voice service on
// simulated lines with ringdesk's classes registered.

#include "CallFlowClasses.h"
#include "Database.h"
#include "Settings.h"
#include "SimulatedBoard.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "VoiceService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class CallSite
{
public:
    // Tuesday 6 January 2026, 10:00.
    explicit CallSite(const QDateTime &now = QDateTime(QDate(2026, 1, 6), QTime(10, 0), Qt::UTC))
        : fixture(now), service(board)
    {
        for (const char *name : {"DKRtele.vap", "dkrsystem.vap"}) {
            const QString from = QDir(QStringLiteral(DESKORA_SOURCE_DIR "/telephony/prompts")).filePath(QLatin1String(name));
            QFile::copy(from, programDir.filePath(QLatin1String(name)));
        }
        Telephony::RegisterCallFlows(service, programDir.path());
        db = site.openMain();
        // Every line serves around the clock unless a test says otherwise.
        for (const char *section : {"TeleImmediate", "TeleAdvance", "TeleCheckin"}) {
            for (const char *key : {"Weekday", "Weekend"})
                set(section, key, "1");
            for (const char *key : {"WeekdayStart", "WeekendStart"})
                set(section, key, "0");
        }
    }
    void set(const char *section, const char *key, const QString &value)
    {
        QVERIFY(WriteDkrIni(QLatin1String(section), QLatin1String(key), value));
    }

    // Starts `className` on `line`; the line to script.
    SimulatedLine *start(const QString &className, int line = 1)
    {
        const Result<int> id = service.StartInstance(QStringLiteral("ringdesk.") + className, line);
        if (!id)
            return nullptr;
        instance = *id;
        return board.line(line);
    }

    // The service log's texts, of every instance.
    QStringList logTexts() const
    {
        QStringList texts;
        for (const VoiceService::LogEntry &entry : service.log())
            texts << entry.text;
        return texts;
    }

    qint64 count(const QString &sql, const QVariantMap &params = {})
    {
        const DbRows rows = db->query(sql, params).valueOr({});
        return rows.isEmpty() ? -1 : rows.first().value(0).toLongLong();
    }

    QString programFile(const QString &name) const { return programDir.filePath(name); }

    TestFixture fixture;
    ManualClock &clock = fixture.clock;
    TestDataDir site;
    QTemporaryDir programDir;
    SimulatedBoard board;
    VoiceService service;
    std::unique_ptr<Database> db;
    int instance = 0;
};

// Rings `line` with `keys` queued, each a run of keys or "silence" (a wait with no key),
// and gives the prompts the call played.
inline QStringList Ring(SimulatedLine &line, const QStringList &keys)
{
    for (const QString &k : keys) {
        if (k == QLatin1String("silence"))
            line.addSilence();
        else
            line.addKeys(k);
    }
    line.clearRecord();
    line.ring();
    return line.played();
}

inline QDateTime Today(int h, int m = 0, int addDays = 0)
{
    return QDateTime(QDate(2026, 1, 6).addDays(addDays), QTime(h, m), Qt::UTC);
}
