#include "AssetEntity.h"

#include "ActionLog.h"
#include "AssetInfo.h"
#include "AssetReferences.h"
#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "Translate.h"
#include "Prompt.h"
#include "Reservation.h"
#include "WholeWrite.h"

Outcome AssetEntity::Rename(AssetInfo &asset, std::optional<QString> newName)
{
    Prompt &prompt = Prompt::instance();
    QString name;
    if (newName) {
        name = *newName;
    } else {
        bool answered = false;
        name = prompt.input(Translate(QStringLiteral("Enter new location name")), Translate(QStringLiteral("Rename Asset")),
                            asset.Name(), &answered);
        if (!answered)
            name.clear();
    }
    name = name.trimmed();
    if (name.isEmpty() || name == asset.Name())
        return Declined();

    const QVariantMap byName{{QStringLiteral("name"), name}};
    const QVariantMap byNumber{{QStringLiteral("id"), asset.nAsset()}};
    // Letter case does not count: the asset itself under other letters is a duplicate too.
    const Result<bool> taken = EntitySql::hasRow(m_db, QStringLiteral("SELECT 1 FROM Asset WHERE Name = :name"), byName);
    if (!taken)
        return ReportDbFailure(taken.outcome(), QStringLiteral("Rename Asset"));
    if (*taken)
        return RefuseWithMessage(name + QLatin1Char(' ') + Translate(QStringLiteral("already exists. Each asset must have a unique name")));

    // Every other table refers to the asset by number: the name is all that changes.
    const Outcome result = WriteWhole(m_db, QStringLiteral("Rename Asset"), [&](QString *task) {
        *task = QStringLiteral("Asset");
        const Result<DbChange> renamed = m_db.execute(QStringLiteral("UPDATE Asset SET Name = :name WHERE AssetID = :id"),
                                                      {{QStringLiteral("name"), name}, {QStringLiteral("id"), asset.nAsset()}});
        if (!renamed)
            return renamed.outcome();
        return renamed->affected ? Outcome::done()
                                 : Outcome::refused(Translate(QStringLiteral("Record not found, possibly deleted by another user")));
    });
    if (result.isRefused())
        prompt.message(result.reason(), Prompt::Ok);
    if (result)
        asset.setStoredName(name);
    return result;
}

Outcome AssetEntity::Delete(const AssetInfo &asset)
{
    Prompt &prompt = Prompt::instance();
    const int number = asset.nAsset();
    if (number < AssetInfo::SharedRoomLimit) {
        return RefuseWithMessage(QStringLiteral("Deleting this asset may cause problems with Deskora (the asset number "
                                                "is less than 256).  Rename instead."),
                                 Prompt::Exclamation);
    }
    if (prompt.message(Translate(QStringLiteral("Delete")) + QLatin1Char(' ') + asset.Name(), Prompt::YesNo,
                       Prompt::Question)
        != Prompt::AnswerYes) {
        return Declined();
    }
    const QVariantMap byNumber{{QStringLiteral("id"), number}};
    const Result<qint64> reservations =
        EntitySql::number(m_db, QStringLiteral("SELECT COUNT(*) FROM Reservation WHERE Asset = :id"), byNumber);
    if (!reservations)
        return ReportDbFailure(reservations.outcome(), QStringLiteral("Delete Asset"));
    if (*reservations > 0
        && prompt.message(QString::number(*reservations) + QStringLiteral(" reservations exist for this asset in the database and will be deleted "
                                                                          "too.  Do you wish to continue?"),
                          Prompt::YesNo)
               != Prompt::AnswerYes) {
        return Declined();
    }

    const Outcome result = WriteWhole(m_db, QStringLiteral("Delete Asset"), [&](QString *task) {
        *task = QStringLiteral("Reservations");
        const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT ID FROM Reservation WHERE Asset = :id ORDER BY ID"), byNumber);
        if (!rows)
            return rows.outcome();
        // Through the reservation record where it can read the row, so each deletion is in
        // the action log. Its unattended build shows nothing while this transaction is open.
        Reservation reservation(m_db, UnattendedReservationRules);
        reservation.setTranslator([](const QString &text) { return Translate(text); });
        for (const DbRow &row : *rows) {
            const int id = int(row.value(0).toLongLong());
            // A row it cannot read (a Null or a period that is no date), or one already gone
            // with a reservation it was linked to, is left to the release below.
            if (!reservation.SetCurrent(id))
                continue;
            if (const Outcome deleted = reservation.Delete(); !deleted)
                return deleted;
        }
        // Every row that still names the number goes or forgets it, so no reservation stays
        // behind and a later location with this number inherits nothing.
        return AssetReferences::release(m_db, number, task);
    });
    // The deletions' log entries were stored with the transaction: now they go to the log.
    if (result && ActionLog::isOn().valueOr(false))
        (void)ActionLog::moveWaiting(m_db);
    if (result)
        EntityWindows::instance().recordDeleted(asset.Name(), QString(), EntityWindows::SelectLocation, number);
    return result;
}

void AssetEntity::OpenForm(const AssetInfo &asset)
{
    EntityWindows::instance().openSelectForm(asset.Name(), QString(), EntityWindows::SelectLocation, asset.nAsset());
}
