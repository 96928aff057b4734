#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Rebuilds a damaged database file from what can still be read of it.
//
// The schema is copied first, then every table row by row; where a page cannot be read
// the copy seeks past it and reads back towards it, so one bad page costs only its own
// rows. The new file replaces the old one by rename, with its group and mode (SiteFile),
// whoever repairs it and whatever their umask; the old one stays beside it as
// "<name>.damaged" ("<name>.damaged2" ... when that exists). A file whose list of tables
// cannot be read (not a database at all) yields nothing: the repair fails and leaves it.
class DatabaseRepair
{
public:
    explicit DatabaseRepair(const QString &path);

    bool run();
    // Why the repair failed, or what it saved and where the damaged file was kept.
    QString report() const { return m_report; }
    QString damagedPath() const { return m_damagedPath; }
    qint64 rowsSaved() const { return m_rows; }
    int damagedStretches() const { return m_gaps; }

private:
    struct SchemaEntry
    {
        QString type;
        QString name;
        QString sql;
    };

    bool fail(const QString &why);
    bool readSchema(QSqlDatabase &source);
    bool build(QSqlDatabase &source, QSqlDatabase &target);
    bool createObjects(QSqlDatabase &target, const QString &type);
    bool copyTable(QSqlDatabase &source, QSqlDatabase &target, const QString &table);
    bool copySequences(QSqlDatabase &source, QSqlDatabase &target);
    bool swapIn();
    void removeTemporary();
    void removeLeftovers();
    QString temporaryPrefix() const;

    QString m_path;
    QString m_tempPath;
    QString m_damagedPath;
    QString m_report;
    QList<SchemaEntry> m_schema;
    qint64 m_rows = 0;
    int m_gaps = 0;
};
