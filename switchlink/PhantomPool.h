#pragma once

#include "Outcome.h"

#include <QString>

#include <memory>
#include <optional>

class DataFolder;
class Database;

// The pool of phantom terminal numbers in TNPool.MDB: one row per number, free while its
// Reservation is 0, otherwise held by that reservation. A check-in of a person without a
// global terminal number takes one of the person's site; the check-out gives it back.
class PhantomPool
{
public:
    struct Number
    {
        QString tn;
        QString defaultExtension;
    };
    // A number, or none when the site has none to give (or none held to give back).
    using Taken = std::optional<Number>;

    ~PhantomPool();

    // Whether `folder` holds the pool file (TNPool.MDB, found without regard to case).
    static bool isIn(const DataFolder &folder);
    // Opens the pool file of `folder`, judged for this use, through it; the database's failure
    // when it cannot be opened.
    static Result<std::unique_ptr<PhantomPool>> open(const DataFolder &folder);

    // The number `reservation` holds at `site`, else the first free one of the site, which
    // is then marked as held; a failure of the database takes none.
    Result<Taken> take(const QString &site, qint64 reservation);
    // Frees the first number that `reservation` holds at `site`.
    Result<Taken> release(const QString &site, qint64 reservation);

private:
    explicit PhantomPool(std::unique_ptr<Database> db);
    struct Row
    {
        qint64 id = 0;
        Number number;
    };
    // The first row (in key order) of `site` held by `holder` (0: a free one).
    Result<std::optional<Row>> firstRow(qint64 holder, const QString &site);
    Outcome setHolder(qint64 rowId, qint64 reservation);

    std::unique_ptr<Database> m_db;
};
