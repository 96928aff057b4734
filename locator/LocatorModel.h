#pragma once

#include "KeyedList.h"
#include "LocatorItem.h"
#include "Outcome.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class DataFolder;
class Database;

// The locator's whole in-memory model: every location and equipment item, every person with
// the place of the reservation held now, the current conferences, and the phone and other
// data of each. SetLists throws it away and builds it again from DKR.MDB; between two
// rebuilds nothing reads the database for display.
//
// Items are shared: the equipment stands in colpAssets and colEquipment as the same
// objects, and an entry the window still holds after a rebuild keeps its old data.
class LocatorModel
{
public:
    using Item = std::shared_ptr<LocatorItem>;

    // What a rebuild did.
    enum class Refresh {
        Rebuilt,
        Held,      // HOLD.TXT or the update marker lies in the data directory: the old model stays
        NotOpened, // the database could not be opened: the old model stays
        Busy,      // asked for while a rebuild runs (its error pause lets timers in): not begun
        Refused,   // the data folder may not be used now (its refusal shown): the old model stays
    };

    // Where the rebuild shows its steps: ShowProgress unless told otherwise. The wait of
    // its error path goes through the Clock.
    void setProgress(std::function<void(const QString &text, int percent)> progress)
    {
        m_progress = std::move(progress);
    }

    // Rebuilds the model from DKR.MDB of the data folder judged for this call, opened through
    // it for this call only. A call made while a rebuild runs does nothing.
    Refresh SetLists();

    // The data folder judged for one use of the locator: a reload, a command of the kiosk, a
    // tick of its timer. A folder opened to others since the last use is refused, and nothing
    // is read or written there until it is mended. The refusal (or a judgement that could not
    // be made) is shown on the progress line and said on standard error once while it stays
    // the same; the first judgement that passes again takes it off the progress line.
    Result<DataFolder> judgeDataFolder();
    // Why the data folder was refused at the last judgement; empty when it served.
    QString folderRefused() const { return m_folderRefused; }
    // Rebuilds the model from an open database (the hold is not looked at).
    void rebuild(Database &db);

    KeyedList<Item> colpAssets;     // locations by name, then equipment by name; key <AssetID>
    KeyedList<Item> colPersons;     // by last and first name; key "Last, First"
    KeyedList<Item> colConferences; // current reservations of shared rooms; key the name
    KeyedList<Item> colEquipment;   // key <AssetID>

    // The entries a tab lists (a LocatorList: the persons of a letter, the conferences, the
    // locations and equipment, the equipment, the persons in or out), in list order.
    QList<Item> entries(int listNumber) const;
    // The location or equipment item of an asset number; null when there is none.
    Item location(int asset) const;
    // The first entry of colpAssets with exactly this name (letter case counting); 0 if none.
    int AssetIdFromName(const QString &name) const;
    // The name of the first entry of colpAssets with this number; empty if none.
    QString AssetNameFromId(int asset) const;

    // The key of an asset number in colpAssets and colEquipment: "<n>".
    static QString assetKey(int asset);
    // The statements a rebuild reads (the benchmark runs them bare beside it). The current
    // reservations take :now, :tomorrow (midnight tonight), :dayAfter and :monthAfter (a day
    // and 31 days after it).
    static QString assetsSql(bool equipment);
    static QString personsSql();
    static QString currentReservationsSql();

    // The name of a table or view of `db` that `name` names (letter case aside), as stored,
    // or empty text when there is none: a source named in the settings is read only then.
    static QString existingSource(Database &db, const QString &name);

private:
    void clear();
    void loadAssets(Database &db, bool equipment);
    void loadPersons(Database &db);
    void loadReservations(Database &db);
    void loadPhones(Database &db);
    void loadPersonData(Database &db);
    void status(const QString &text);
    void rowProgress(const QString &text, qsizetype row, qsizetype rows);
    // Shows a failure with the current status for two seconds on the clock.
    void showFailure(const QString &description);

    std::function<void(const QString &, int)> m_progress;
    QString m_status;
    bool m_rebuilding = false;
    QString m_folderRefused;
    QString m_rowText;
    int m_lastPercent = -1;
};
