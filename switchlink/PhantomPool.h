#pragma once

#include <QString>

#include <memory>

class Database;
struct AppError;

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

    ~PhantomPool();

    // The pool file in `directory` (TNPool.MDB, found without regard to case); empty when
    // there is none.
    static QString poolPath(const QString &directory);
    // Opens the pool file. nullptr with *error when it cannot be opened.
    static std::unique_ptr<PhantomPool> open(const QString &path, AppError *error);

    // The number `reservation` holds at `site`, else the first free one of the site, which
    // is then marked as held. Returns false with *error on a database failure; *found says
    // whether a number was had.
    bool take(const QString &site, qint64 reservation, Number *number, bool *found, AppError *error);
    // Frees the first number that `reservation` holds at `site`.
    bool release(const QString &site, qint64 reservation, Number *number, bool *found, AppError *error);

private:
    explicit PhantomPool(std::unique_ptr<Database> db);
    // The first row (in key order) of `site` held by `holder` (0: a free one).
    bool firstRow(qint64 holder, const QString &site, qint64 *rowId, Number *number, bool *found,
                  AppError *error);
    bool setHolder(qint64 rowId, qint64 reservation, AppError *error);

    std::unique_ptr<Database> m_db;
};
