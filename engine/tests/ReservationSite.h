#pragma once

// A small site for the reservation tests: the test fixture, a fresh data directory with its
// databases, a connection to DKR.MDB and helpers that put assets, links, persons and
// raw reservation rows into it.

#include "Database.h"
#include "Reservation.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QStringList>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

// The rules a self-service kiosk passes: no profile notes, no message for a refused save,
// nothing stored when a move is refused, the plain values in every linked row.
inline constexpr ReservationRules KioskRules{.profileNotes = false,
                                             .explainRefusedSave = false,
                                             .wholeSaveOnly = true,
                                             .linkedRowsKeepKind = false};

class ReservationSite
{
public:
    ReservationSite()
        : m_fixture(At(2026, 3, 2, 12, 0)) // a Monday
    {
        if (m_dir.isValid())
            db = m_dir.openMain();
    }
    ~ReservationSite()
    {
        db.reset();
    }

    bool isValid() const { return m_dir.isValid() && db; }
    ManualClock &clock() { return m_fixture.clock; }
    ScriptedPrompt &prompt() { return m_fixture.prompt; }
    const TestDataDir &dir() const { return m_dir; }

    // Runs a statement that must succeed.
    void run(const QString &sql, const QVariantMap &params = {})
    {
        if (const Result<DbChange> done = db->execute(sql, params); !done)
            QTest::qFail(qPrintable(QStringLiteral("setup failed: ") + done.reason()), __FILE__, __LINE__);
    }
    qint64 count(const QString &where = QString(), const QVariantMap &params = {}, const QString &table = QStringLiteral("Reservation"))
    {
        const Result<DbRows> rows = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"%2")
                                                  .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                              params);
        return rows && !rows->isEmpty() ? rows->first().integer(QStringLiteral("n")) : -1;
    }
    DbRow row(int id)
    {
        const DbRows rows =
            db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), id}}).valueOr({});
        return rows.isEmpty() ? DbRow() : rows.first();
    }
    DbRows rows(const QString &sql, const QVariantMap &params = {}) { return db->query(sql, params).valueOr({}); }

    // An asset with the given extra columns (e.g. {"MaxOccupancy", 4}).
    void asset(int id, const QString &name, const QVariantMap &columns = {})
    {
        addAsset(*db, {.id = id, .name = name, .more = columns});
    }
    void link(int asset, int linked) { addLink(*db, asset, linked); }
    void person(const QString &last, const QString &first, const QString &organization = QString(),
                const QString &eventType = QString())
    {
        addPerson(*db, {.last = last, .first = first, .organization = organization, .eventType = eventType});
    }
    // A raw reservation row, as another program might have stored it.
    int reservation(int asset, const QDateTime &start, const QDateTime &end, const QString &eventType = QString(),
                    int link = 0, const QString &name = QStringLiteral("Existing"))
    {
        return int(addReservation(*db, {.asset = asset, .start = start, .end = end, .name = name, .eventType = eventType, .link = link}));
    }
    void note(int reservation, const QString &name, const QString &category, const QString &text, qint64 cost = 0)
    {
        addNote(*db, {.reservation = reservation, .name = name, .category = category, .text = text, .cost = cost});
    }
    // A blank record of `asset` for the period given.
    std::unique_ptr<Reservation> record(int asset, const QDateTime &start, const QDateTime &end,
                                        const QString &eventType = QString(),
                                        const ReservationRules &rules = {})
    {
        auto r = std::make_unique<Reservation>(*db, rules);
        r->SetCurrent(-3);
        r->setNAsset(asset);
        r->setDtmStart(start);
        r->setDtmEnd(end);
        r->setStrEvent(eventType);
        return r;
    }
    // Adds, through the engine, Jo Smith's meeting "Review" for Sales on `asset`; its ID or -1.
    int addMeeting(Reservation &r, int asset = 1, const QDateTime &start = At(2026, 3, 3, 9, 0),
                   const QDateTime &end = At(2026, 3, 3, 11, 0))
    {
        r.SetCurrent(-3);
        r.setNAsset(asset);
        r.setDtmStart(start);
        r.setDtmEnd(end);
        r.setStrName(QStringLiteral("Review"));
        r.setStrEvent(QStringLiteral("Meeting"));
        r.setStrOrganization(QStringLiteral("Sales"));
        r.setStrLast(QStringLiteral("Smith"));
        r.setStrFirst(QStringLiteral("Jo"));
        return r.Add().valueOr(-1);
    }
    // How much work SQLite's machine does for `call` on this connection (its instructions,
    // as the progress handler counts them): a measure of rows read that no clock disturbs.
    qint64 sqliteWork(const std::function<void()> &call)
    {
        const QVariant handle = db->connection().driver()->handle();
        sqlite3 *raw = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
        if (!raw)
            return -1;
        qint64 steps = 0;
        sqlite3_progress_handler(
            raw, 1,
            [](void *count) {
                ++*static_cast<qint64 *>(count);
                return 0;
            },
            &steps);
        call();
        sqlite3_progress_handler(raw, 0, nullptr, nullptr);
        return steps;
    }
    void setting(const QByteArray &iniBody)
    {
        m_dir.writeWindowsFile(QStringLiteral("DKR.INI"),
                               "[Files]\r\nDatabase=" + m_dir.dataDir().toUtf8() + "\r\n" + iniBody);
    }

    std::unique_ptr<Database> db;

private:
    TestFixture m_fixture;
    TestDataDir m_dir;
};

// What each reservation test class holds beside QObject: every test function gets a fresh
// site, with its scripted prompt, from init() and hands them back in cleanup(), where every
// prompt the script did not expect is reported.
class ReservationFixture
{
protected:
    // A fresh site with the assets named, numbered from 1; false when it could not be made.
    bool startSite(const QStringList &assets = {})
    {
        site = std::make_unique<ReservationSite>();
        prompt = &site->prompt();
        if (!site->isValid())
            return false;
        for (int i = 0; i < assets.size(); ++i)
            site->asset(i + 1, assets.at(i));
        return true;
    }
    // Ends the site; the prompts the script did not expect, one a line ("" when none).
    QString finishSite()
    {
        const QString problems = prompt ? prompt->problems().join(u'\n') : QString();
        prompt = nullptr;
        site.reset();
        return problems;
    }

    std::unique_ptr<ReservationSite> site;
    ScriptedPrompt *prompt = nullptr;
};
