#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class ReportJob;

// One work request, a row of WorkOrder: made for a person, location or organization, then
// edited (category, organization, cost, description) and printed as the "Work Request
// Report" by its window. The window takes and shows the texts; this class reads, checks
// and writes them.
class WorkRequest
{
public:
    // The four texts the window edits.
    struct Fields
    {
        QString category;     // NoteCategory
        QString organization; // Organization
        QString cost;         // Cost as a plain decimal number; empty when none
        QString note;         // Note
    };

    explicit WorkRequest(Database &db) : m_db(db) {}

    // A new request of `lastName`, `firstName` (empty for a location or organization),
    // requested at `requested`: its Key.
    Result<int> add(const QString &lastName, const QString &firstName, const QDateTime &requested);
    // The texts of request `key`. Refused with the message to show when it does not exist.
    Result<Fields> load(int key);
    // Writes the texts to request `key`. Refused with the message to show when it does not
    // exist (deleted by another desk) or when the cost is not an amount; nothing is written
    // then.
    Outcome save(int key, const Fields &fields);
    // The work categories offered: the note categories, in the table's order.
    Result<QStringList> categories();

    // The report of request `key` into the open `job`: a heading with the category and when
    // it was submitted, the requester with the organization and telephone of the person
    // record when there is one, the organization, the cost, whether it is completed, and
    // the description. A request that no longer exists prints one line saying so.
    Outcome print(ReportJob &job, int key);

    // The cost box's text as the Cost column stores it: Null for an empty box, an amount
    // ("12.50", "$1,200") in ten-thousandths. Refused with the message to show for a text
    // that is no amount or one beyond what a currency value holds.
    static Result<QVariant> storedCost(const QString &text);
    // The cost in ten-thousandths as the window and the report show it: "12.5", "0";
    // empty when none.
    static QString costText(const QVariant &tenThousandths);

private:
    Database &m_db;
};
