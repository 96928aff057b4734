#pragma once

// A small site for the reservation tests: a fresh data directory with its databases, a
// connection to DKR.MDB, a settable clock and helpers that put assets, links, persons and
// raw reservation rows into it.

#include "Clock.h"
#include "Database.h"
#include "Reservation.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTest>

#include <memory>

inline QDateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
}

class ReservationSite;

// The fixture of each test function: a fresh site and a scripted prompt; the end reports
// every prompt the script did not expect.
inline bool StartSite(std::unique_ptr<ReservationSite> &site, std::unique_ptr<ScriptedPrompt> &prompt);
inline QString FinishSite(std::unique_ptr<ReservationSite> &site, std::unique_ptr<ScriptedPrompt> &prompt);

class ReservationSite
{
public:
    ReservationSite()
        : m_clock(At(2026, 3, 2, 12, 0)) // a Monday
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setInstance(&m_clock);
        if (m_dir.isValid())
            db = m_dir.openMain();
    }
    ~ReservationSite()
    {
        db.reset();
        Clock::setInstance(nullptr);
    }

    bool isValid() const { return m_dir.isValid() && db; }
    ManualClock &clock() { return m_clock; }
    const TestDataDir &dir() const { return m_dir; }

    // Runs a statement that must succeed.
    void run(const QString &sql, const QVariantMap &params = {})
    {
        if (!db->exec(sql, params))
            QTest::qFail(qPrintable(QStringLiteral("setup failed: ") + db->lastError().text), __FILE__, __LINE__);
    }
    qint64 count(const QString &where = QString(), const QVariantMap &params = {}, const QString &table = QStringLiteral("Reservation"))
    {
        bool ok = false;
        const DbRows rows = db->select(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"%2")
                                           .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                       params, &ok);
        return ok && !rows.isEmpty() ? rows.first().integer(QStringLiteral("n")) : -1;
    }
    DbRow row(int id)
    {
        const DbRows rows = db->select(QStringLiteral("SELECT * FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), id}});
        return rows.isEmpty() ? DbRow() : rows.first();
    }
    DbRows rows(const QString &sql, const QVariantMap &params = {}) { return db->select(sql, params); }

    // An asset with the given extra columns (e.g. {"MaxOccupancy", 4}).
    void asset(int id, const QString &name, const QVariantMap &columns = {})
    {
        QStringList names{QStringLiteral("AssetID"), QStringLiteral("Name"), QStringLiteral("Location")};
        QVariantMap params{{QStringLiteral("AssetID"), id}, {QStringLiteral("Name"), name}, {QStringLiteral("Location"), 1}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            if (!names.contains(it.key()))
                names.append(it.key());
            params.insert(it.key(), it.value());
        }
        QStringList values;
        for (const QString &n : names)
            values.append(QLatin1Char(':') + n);
        run(QStringLiteral("INSERT INTO Asset (%1) VALUES (%2)").arg(names.join(u','), values.join(u',')), params);
    }
    void link(int asset, int linked)
    {
        run(QStringLiteral("INSERT INTO AssetLink (AssetID, LinkID) VALUES (:a, :b)"),
            {{QStringLiteral("a"), asset}, {QStringLiteral("b"), linked}});
    }
    void person(const QString &last, const QString &first, const QString &organization = QString(),
                const QString &eventType = QString())
    {
        run(QStringLiteral("INSERT INTO Person (LastName, FirstName, Organization, EventType) VALUES (:l, :f, :o, :e)"),
            {{QStringLiteral("l"), last}, {QStringLiteral("f"), first}, {QStringLiteral("o"), organization},
             {QStringLiteral("e"), eventType}});
    }
    // A raw reservation row, as another program might have stored it.
    int reservation(int asset, const QDateTime &start, const QDateTime &end, const QString &eventType = QString(),
                    int link = 0, const QString &name = QStringLiteral("Existing"))
    {
        qint64 id = 0;
        if (!db->exec(QStringLiteral("INSERT INTO Reservation (Asset, Start, \"End\", EventType, Link, Name) "
                                     "VALUES (:a, :s, :e, :t, :l, :n)"),
                      {{QStringLiteral("a"), asset}, {QStringLiteral("s"), start}, {QStringLiteral("e"), end},
                       {QStringLiteral("t"), eventType.isNull() ? QVariant() : QVariant(eventType)},
                       {QStringLiteral("l"), link}, {QStringLiteral("n"), name}},
                      nullptr, &id)) {
            QTest::qFail(qPrintable(db->lastError().text), __FILE__, __LINE__);
        }
        return int(id);
    }
    void note(int reservation, const QString &name, const QString &category, const QString &text, qint64 cost = 0)
    {
        run(QStringLiteral("INSERT INTO \"Note\" (Reservation, Name, NoteCategory, \"Note\", Cost) VALUES (:r, :n, :c, :t, :k)"),
            {{QStringLiteral("r"), reservation}, {QStringLiteral("n"), name}, {QStringLiteral("c"), category},
             {QStringLiteral("t"), text}, {QStringLiteral("k"), cost}});
    }
    // A blank record of `asset` for the period given.
    std::unique_ptr<Reservation> record(int asset, const QDateTime &start, const QDateTime &end,
                                        const QString &eventType = QString(),
                                        Reservation::Build build = Reservation::Build::Desk)
    {
        auto r = std::make_unique<Reservation>(*db, build);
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
        return r.Add();
    }
    void setting(const QByteArray &iniBody)
    {
        m_dir.writeWindowsFile(QStringLiteral("DKR.INI"),
                               "[Files]\r\nDatabase=" + m_dir.dataDir().toUtf8() + "\r\n" + iniBody);
    }

    std::unique_ptr<Database> db;

private:
    TestDataDir m_dir;
    ManualClock m_clock;
};

inline bool StartSite(std::unique_ptr<ReservationSite> &site, std::unique_ptr<ScriptedPrompt> &prompt)
{
    site = std::make_unique<ReservationSite>();
    prompt = std::make_unique<ScriptedPrompt>();
    return site->isValid();
}

inline QString FinishSite(std::unique_ptr<ReservationSite> &site, std::unique_ptr<ScriptedPrompt> &prompt)
{
    const QString problems = prompt ? prompt->problems().join(u'\n') : QString();
    prompt.reset();
    site.reset();
    return problems;
}
