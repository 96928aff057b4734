#pragma once

#include "Outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A report definition: what a report file (*.RPT, *.rpx) of the data directory says about
// one report. The format is a small text format of our own, described in
// docs/report-files.md: a signature line, then one "Key = value" entry a line naming the
// source (a table, view or saved query of DKR.MDB), the formula fields over its columns,
// the title, the columns, the grouping and the totals.
//
// Reading a file never trusts it: the file is read only when it is a plain file inside
// the folder it was named in (a symbolic link that leads elsewhere is refused) and no
// larger than MaxFileSize, and a file that is not text or does not begin with the
// signature is refused as a file of another format.
class ReportDefinition
{
public:
    enum Format {
        Text,
        Date,     // the short date
        Time,     // "Medium Time"
        DateTime, // "General Date"
        Currency, // ten-thousandths, as amounts are kept
    };
    struct Column
    {
        QString heading;
        QString expression; // a column of the source, {Table.Field} or {@Formula}
        Format format = Text;
    };

    static constexpr qint64 MaxFileSize = 64 * 1024;
    static constexpr int MaxColumns = 5;
    static QString signature() { return QStringLiteral("Deskora Report Definition 1"); }

    QString title;
    QString subtitle;
    QString source;
    // Other names under which {Table.Field} references reach the source's columns: a source
    // that joins Reservation and Asset lists both, so {Reservation.Start} is its Start.
    QStringList tables;
    QList<QPair<QString, QString>> formulas; // name without "@", expression
    QList<QPair<QString, QString>> fields;   // "Table.Field", expression
    QList<Column> columns;
    QList<int> positions; // where columns 2 to 5 begin, percent of the page width
    QString group;        // expression; empty for one list
    QStringList sort;     // expressions, ascending, after the group
    QString totalLabel;   // counts rows per group and in all when set

    // Reads the file at `path`. On failure the outcome carries a ReportFileError number.
    static Result<ReportDefinition> read(const QString &path);
    // Reads a definition's text; `name` is the file name the errors show.
    static Result<ReportDefinition> parse(const QString &text, const QString &name);

    // The expression a formula field stands for, by name without regard to case; empty when
    // the definition has no such formula.
    QString formula(const QString &name) const;
    // The expression an explicit field entry gives "Table.Field"; empty when there is none.
    QString field(const QString &tableField) const;
};
