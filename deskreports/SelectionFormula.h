#pragma once

#include "Outcome.h"

#include <QString>
#include <QVariantMap>

class ReportSource;

// A record selection formula turned into SQL: comparisons (=, <>, <, <=, >, >=) joined by
// And (any case), each side a {Table.Field} or {@Formula} reference, a number, a quoted
// text, Yes/No (True/False), DateTime(y,m,d[,h,n,s]), Date(y,m,d), or DateTime()/Date()
// for now and today. References become quoted columns of the source; every other value is
// a bound parameter. A reference compared with Yes or No is read as a flag (not 0 is Yes),
// as the database keeps booleans.
class SelectionFormula
{
public:
    struct Compiled
    {
        QString where; // empty for an empty formula: every row
        QVariantMap parameters;
    };

    // Fails with ReportFileError::BadFormula (naming the place) or UnknownField.
    static Result<Compiled> compile(const QString &formula, const ReportSource &source);
};
