#pragma once

#include "HeldFolder.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

// Rebuilds a damaged database file from what can still be read of it.
//
// The schema is copied first, then every table row by row; where a page cannot be read
// the copy seeks past it and reads back towards it, so one bad page costs only its own
// rows. The new file replaces the old one by rename, with its group and mode (SiteFile),
// whoever repairs it and whatever their umask; the old one stays beside it as
// "<name>.damaged" ("<name>.damaged2" ... when that exists). A file whose list of tables
// cannot be read (not a database at all) yields nothing: the repair fails and leaves it.
//
// The file's folder is shared by the site's users, one of whom may put a link to another
// folder in its place on its path at any moment. So the folder is opened once, its way walked
// with every link on it judged (AtomicFile::openTrusted), and every file of the repair is
// opened, made, renamed and removed through that descriptor (HeldFolder), never by the
// folder's path.
class DatabaseRepair
{
public:
    explicit DatabaseRepair(const QString &path);
    // The file `name` of `folder`, a folder judged already and held (DataFolder, in core): the
    // repair works through it without walking a path again.
    DatabaseRepair(std::shared_ptr<const HeldFolder> folder, const QString &name);

    bool run();
    // Called with the name of each step as the repair reaches it ("Folder Opened", once the
    // folder is open and before anything in it is looked at), so that a test can change the
    // folder's path there.
    void setStepHook(std::function<void(const QString &)> hook) { m_stepHook = std::move(hook); }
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

    QString m_path;                             // the file as given, for messages
    std::shared_ptr<const HeldFolder> m_folder; // its folder as it was judged
    QByteArray m_name;                          // the file's name in it
    QString m_through;                          // the file by a name that resolves through m_folder
    QString m_tempPath;                         // the rebuilt file, by such a name
    QString m_damagedPath;                      // for messages
    QString m_report;
    QList<SchemaEntry> m_schema;
    qint64 m_rows = 0;
    int m_gaps = 0;
    std::function<void(const QString &)> m_stepHook;
};
