/*
 * Gives a test a throwaway database and windows that never appear. A test loads answers or a hook
 * first, runs the code it checks, then reads the recorded calls and the stored rows. The fake
 * windows are the EntityWindows instance for as long as they live, so code that opens a window
 * through it reaches them. The site hands its database to the reference lists on construction and
 * takes it back before closing it.
 */
#pragma once

// A small site for the entity tests: the test fixture, a fresh data directory, a connection to
// DKR.MDB, the reference lists reading it and a set of fake windows that record what
// was opened and answer the dialogs from a script.

#include "Database.h"
#include "EntityWindows.h"
#include "ReferenceLists.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WholeWrite.h"

#include <QDateTime>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

class FakeWindows : public EntityWindows
{
public:
    FakeWindows() { EntityWindows::setInstance(this); }
    // Clears the instance whichever object it holds, so the lives of two fakes must not overlap.
    ~FakeWindows() override { EntityWindows::setInstance(nullptr); }

    // Answers of the next dialogs; a dialog without an answer counts as cancelled.
    struct PersonAnswer
    {
        QString last, first, copyFrom;
    };
    QList<PersonAnswer> newPersons;
    QList<NewAsset> newAssets;
    QList<QPair<QString, QString>> renames; // texts the rename dialog's boxes hold when it closes
    // Runs inside the link editor (a test ticks there, as a user would).
    std::function<void(int mode, const QString &key, int asset)> onEditValues;

    // One log for the windows and dialogs in the order they were opened; only the refills are kept
    // apart, in their own list.
    QStringList calls; // "select:<name>|<first>|<type>[#<asset>]", "values:<mode>|<key>|<asset>", ...
    QStringList renameDefaults;
    // Overwritten by each dialog, so a test sees the list of the latest one only.
    QStringList lastPersonPickList, lastAssetPickList;
    QList<int> refills;

    Result<NewPerson> askNewPerson(const QStringList &persons) override
    {
        lastPersonPickList = persons;
        calls.append(QStringLiteral("newPerson"));
        // The call is logged before this test, so a cancelled dialog shows in the log too.
        if (newPersons.isEmpty())
            return Declined();
        const PersonAnswer a = newPersons.takeFirst();
        return NewPerson{a.last, a.first, a.copyFrom};
    }
    Result<NewAsset> askNewAsset(const QStringList &locations) override
    {
        lastAssetPickList = locations;
        calls.append(QStringLiteral("newAsset"));
        if (newAssets.isEmpty())
            return Declined();
        return newAssets.takeFirst();
    }
    PersonName askRenamePerson(const PersonName &names) override
    {
        renameDefaults.append(names.lastName + QLatin1Char('|') + names.firstName);
        calls.append(QStringLiteral("renamePerson"));
        // Cancelling is told by empty names here, as this dialog has no outcome to refuse with.
        if (renames.isEmpty())
            return {};
        const auto a = renames.takeFirst();
        return {a.first, a.second};
    }
    void openSelectForm(const QString &name, const QString &first, int type, int number) override
    {
        QString call = QStringLiteral("select:%1|%2|%3").arg(name, first).arg(type);
        // A number of 0 adds no suffix: location 5 of type 27 gives "select:Board Room||27#5",
        // while a record without a number ends at its type.
        if (number)
            call += QLatin1Char('#') + QString::number(number);
        calls.append(call);
    }
    void recordDeleted(const QString &name, const QString &first, int type, int number) override
    {
        QString call = QStringLiteral("deleted:%1|%2|%3").arg(name, first).arg(type);
        if (number)
            call += QLatin1Char('#') + QString::number(number);
        calls.append(call);
    }
    void editValues(int mode, const QString &key, int asset) override
    {
        calls.append(QStringLiteral("values:%1|%2|%3").arg(mode).arg(key).arg(asset));
        // Calling an unset std::function throws, so a test without a hook gets only the log entry.
        if (onEditValues)
            onEditValues(mode, key, asset);
    }
    void openEventType(const QString &name) override { calls.append(QStringLiteral("eventType:") + name); }
    void openSearchProfile(const QString &name) override { calls.append(QStringLiteral("searchProfile:") + name); }
    void refillMainList(int kind) override { refills.append(kind); }
};

class EntitySite
{
public:
    EntitySite()
        : m_fixture(At(2026, 3, 2, 12, 0))
    {
        // When the directory or the database fails, db stays null and the constructor still
        // finishes. A test must check isValid() before the helpers below, which use db unchecked.
        if (m_dir.isValid())
            db = m_dir.openMain();
        lists.setDatabase(db.get());
    }
    ~EntitySite()
    {
        // The lists let go of the database before it closes. The explicit reset is needed because
        // members die in reverse order: db is declared before m_dir and would otherwise outlive
        // the directory holding its file.
        lists.setDatabase(nullptr);
        db.reset();
    }

    bool isValid() const { return m_dir.isValid() && db; }
    const TestDataDir &dir() const { return m_dir; }
    ManualClock &clock() { return m_fixture.clock; }

    void run(const QString &sql, const QVariantMap &params = {})
    {
        // qFail marks the test as failed but does not leave it, so the test runs on after a failed
        // setup.
        if (const Result<DbChange> done = db->execute(sql, params); !done)
            QTest::qFail(qPrintable(QStringLiteral("setup failed: ") + done.reason()), __FILE__, __LINE__);
    }
    qint64 count(const QString &table, const QString &where = QString(), const QVariantMap &params = {})
    {
        const Result<DbRows> rows = db->query(QStringLiteral("SELECT COUNT(*) FROM \"%1\"%2")
                                                  .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                              params);
        // A failed query gives -1, so it cannot pass for a count of 0.
        return rows && !rows->isEmpty() ? rows->first().value(0).toLongLong() : -1;
    }
    // The values of one column, in the table's order (by rowid).
    QStringList column(const QString &table, const QString &field, const QString &where = QString())
    {
        const DbRows rows = db->query(QStringLiteral("SELECT \"%1\" FROM \"%2\"%3 ORDER BY rowid")
                                          .arg(field, table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
                                .valueOr({});
        // A failed read gives an empty list, just as a table without matching rows does.
        QStringList out;
        for (const DbRow &row : rows)
            out.append(row.value(0).toString());
        return out;
    }
    void asset(int id, const QString &name, const QVariantMap &columns = {})
    {
        addAsset(*db, {.id = id, .name = name, .more = columns});
    }
    void person(const QString &last, const QString &first, const QVariantMap &columns = {})
    {
        addPerson(*db, {.last = last, .first = first, .more = columns});
    }
    // A reservation row; returns its ID.
    int reservation(int asset, const QString &start, const QString &end, const QVariantMap &columns = {})
    {
        return int(addReservation(*db, {.asset = asset, .start = Database::fromSql(start), .end = Database::fromSql(end), .more = columns}));
    }
    // Makes every write to `table` fail, so a cascade must roll back what it did before.
    void breakWritesTo(const QString &table)
    {
        // The trigger fires for each row touched, so an update that matches no row still succeeds.
        // ABORT undoes the failing statement but leaves the transaction open: earlier statements
        // vanish only if the tested code rolls back.
        run(QStringLiteral("CREATE TRIGGER broken_update BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                .arg(table));
        run(QStringLiteral("CREATE TRIGGER broken_delete BEFORE DELETE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                .arg(table));
    }

    std::unique_ptr<Database> db;
    ReferenceLists lists;

private:
    TestFixture m_fixture;
    TestDataDir m_dir;
};
