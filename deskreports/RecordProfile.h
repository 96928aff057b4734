#pragma once

#include "Outcome.h"

#include <QString>

class Database;
class ReportJob;

// The standing data of one location, person or organization, printed into a running job
// under a sub-heading: the detailed report puts it under each group's heading. Each prints
// the sub-heading and then either its rows or a line saying the record is missing (no
// error: the report goes on). It neither begins nor ends the job and breaks no page of
// its own.
//
// Labels go through the translation table (the address rows have none); values are the
// fields as stored, amounts as plain numbers. Where several rows share the key, the first
// is printed. A failed read comes back Failed, unreported, for the report to handle.
class RecordProfile
{
public:
    static Outcome printAsset(ReportJob &job, Database &db, qint64 assetId);
    static Outcome printPerson(ReportJob &job, Database &db, const QString &lastName, const QString &firstName);
    static Outcome printOrganization(ReportJob &job, Database &db, const QString &name);
};
