#include "LocatorModel.h"

#include "Clock.h"
#include "Database.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "LocatorSettings.h"
#include "Progress.h"
#include "Settings.h"

#include <QScopeGuard>

namespace {

const QString kReservationColumns = QStringLiteral("ID, Asset, Name, LastName, FirstName");

} // namespace

// The reservations that have not ended and start before midnight tonight, found in three
// groups by length so that no group walks the history or the bookings ahead: a day or less
// (they end by the day after tomorrow, a bounded walk by end), then those of up to 31 days
// and the longer ones, each a walk of its own small index of such rows (named, as the
// planner would otherwise walk every booking that starts before tonight).
QString LocatorModel::currentReservationsSql()
{
    return QStringLiteral(
               "SELECT %1 FROM Reservation WHERE \"End\" > :now AND \"End\" <= :dayAfter AND Start < :tomorrow "
               "UNION ALL "
               "SELECT %1 FROM Reservation INDEXED BY ReservationAssetDays "
               "WHERE \"End\" > :dayAfter AND \"End\" <= :monthAfter AND Start < :tomorrow "
               "AND \"End\" > IFNULL(datetime(Start, '+1 day'), '') AND \"End\" <= datetime(Start, '+31 days') "
               "UNION ALL "
               "SELECT %1 FROM Reservation INDEXED BY ReservationAssetLong WHERE \"End\" > :dayAfter AND Start < :tomorrow "
               "AND \"End\" > IFNULL(datetime(Start, '+31 days'), '') "
               "ORDER BY Name")
        .arg(kReservationColumns);
}

QString LocatorModel::assetsSql(bool equipment)
{
    return equipment
               ? QStringLiteral("SELECT AssetID, Name, LocationLvl, LocationX, LocationY, DefaultExtension, MaxOccupancy, "
                                "Description FROM Asset WHERE Location = 0 AND LocationLvl > 0 ORDER BY Name")
               : QStringLiteral("SELECT AssetID, Name, LocationLvl, LocationX, LocationY, DefaultExtension, MaxOccupancy, "
                                "Description FROM Asset WHERE Location <> 0 ORDER BY Name");
}

QString LocatorModel::personsSql()
{
    return QStringLiteral("SELECT LastName, FirstName, SecretaryLast, SecretaryFirst, Storage, StorageLvl, StorageX, "
                          "StorageY, Phone, \"Extension\", ID FROM Person ORDER BY LastName, FirstName");
}

namespace {

// A stored number as a 16-bit value; a missing value is 0, one that does not fit is an
// overflow, reported, and 0.
qint16 smallNumber(const DbRow &row, const QString &field, QString *error)
{
    const QVariant value = row.value(field);
    if (value.isNull())
        return 0;
    double number = 0;
    if (!ReadsAsNumber(value.toString(), &number)) {
        *error = QStringLiteral("Type mismatch");
        return 0;
    }
    const qint64 whole = RoundHalfEven(number);
    if (whole < -32768 || whole > 32767) {
        *error = QStringLiteral("Overflow");
        return 0;
    }
    return qint16(whole);
}

} // namespace

LocatorModel::Refresh LocatorModel::SetLists()
{
    // The pause after a failed row handles window events, so the refresh timer can call in
    // while the lists are half built; a second rebuild there would empty them under the first.
    if (m_rebuilding)
        return Refresh::Busy;
    if (FileExists(DataFile(QStringLiteral("HOLD.TXT"))))
        return Refresh::Held;
    DbError error;
    std::unique_ptr<Database> db = Database::open(DatabasePath(), &error);
    if (!db)
        return Refresh::NotOpened;
    m_rebuilding = true;
    const auto done = qScopeGuard([this] { m_rebuilding = false; });
    rebuild(*db);
    return Refresh::Rebuilt;
}

void LocatorModel::rebuild(Database &db)
{
    m_lastPercent = -1;
    status(QStringLiteral("Clearing old Data"));
    clear();
    status(QStringLiteral("Refreshing data - Locations"));
    loadAssets(db, false);
    loadAssets(db, true);
    status(QStringLiteral("Refreshing Data - Persons"));
    loadPersons(db);
    // From here failures are passed over without a word.
    status(QStringLiteral("Refreshing data - Reservations"));
    loadReservations(db);
    status(QStringLiteral("Refreshing data - Phones"));
    loadPhones(db);
    loadPersonData(db);
    db.close();
    if (m_progress)
        m_progress(QString(), -1);
    else
        ShowProgress(QString());
}

void LocatorModel::clear()
{
    colpAssets.clear();
    colPersons.clear();
    colConferences.clear();
    colEquipment.clear();
}

void LocatorModel::loadAssets(Database &db, bool equipment)
{
    const QString sql = assetsSql(equipment);
    DbRows rows;
    if (!db.select(sql, {}, &rows)) {
        showFailure(db.lastError().text);
        return;
    }
    const QString loading = equipment ? QStringLiteral("Loading Equipment") : QStringLiteral("Loading Assets");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rowProgress(loading, i, rows.size());
        const DbRow &row = rows.at(i);
        const qint64 id = row.integer(QStringLiteral("AssetID"));
        const QString key = assetKey(int(id));
        auto item = std::make_shared<LocatorItem>();
        item->Name = row.text(QStringLiteral("Name"));
        item->ListNumber = equipment ? 29 : 28;
        item->ListImage = equipment ? LocatorItem::Equipment : (id <= 256 ? LocatorItem::Conference : LocatorItem::PersonIn);
        QString error;
        const qint16 x = smallNumber(row, QStringLiteral("LocationX"), &error);
        const qint16 y = smallNumber(row, QStringLiteral("LocationY"), &error);
        const qint16 level = smallNumber(row, QStringLiteral("LocationLvl"), &error);
        if (id < -32768 || id > 32767)
            error = QStringLiteral("Overflow");
        else
            item->Asset = qint16(id);
        if (!error.isEmpty())
            showFailure(error);
        item->setPosition(QString(), level, x, y);
        item->ClearData();
        if (const QString extension = row.text(QStringLiteral("DefaultExtension")); !extension.isEmpty())
            item->AddPhone(equipment ? QStringLiteral("Equipment Extension") : QStringLiteral("Room Extension"), extension);
        if (!equipment && !row.isNull(QStringLiteral("MaxOccupancy"))
            && row.text(QStringLiteral("MaxOccupancy")) != QLatin1String("0")) {
            item->AddOther(QStringLiteral("Room Occupancy"), row.text(QStringLiteral("MaxOccupancy")));
        }
        if (const QString description = row.text(QStringLiteral("Description")); !description.isEmpty())
            item->AddOther(QStringLiteral("Description"), description);
        if (equipment && !colEquipment.add(key, item))
            showFailure(QStringLiteral("This key is already associated with an element of this collection"));
        if (!colpAssets.add(key, item))
            showFailure(QStringLiteral("This key is already associated with an element of this collection"));
    }
}

void LocatorModel::loadPersons(Database &db)
{
    DbRows rows;
    if (!db.select(personsSql(), {}, &rows)) {
        showFailure(db.lastError().text);
        return;
    }
    colPersons.reserve(int(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rowProgress(QStringLiteral("Loading Persons"), i, rows.size());
        const DbRow &row = rows.at(i);
        auto item = std::make_shared<LocatorItem>();
        item->Name = row.text(QStringLiteral("LastName")) + QStringLiteral(", ") + row.text(QStringLiteral("FirstName"));
        item->ListNumber = qint16(item->Name.at(0).toUpper().unicode() - 64);
        const QString secretaryLast = row.text(QStringLiteral("SecretaryLast"));
        const QString secretaryFirst = row.text(QStringLiteral("SecretaryFirst"));
        if (!(secretaryLast + secretaryFirst).isEmpty())
            item->Secretary = secretaryLast + QStringLiteral(", ") + secretaryFirst;
        item->ListImage = LocatorItem::PersonOut;
        QString error;
        if (const QString storage = row.text(QStringLiteral("Storage")); !storage.isEmpty()) {
            item->setStorage(storage, smallNumber(row, QStringLiteral("StorageLvl"), &error),
                             smallNumber(row, QStringLiteral("StorageX"), &error),
                             smallNumber(row, QStringLiteral("StorageY"), &error));
        }
        if (const QString phone = row.text(QStringLiteral("Phone")); !phone.isEmpty())
            item->AddPhone(QStringLiteral("Phone"), phone);
        if (const QString extension = row.text(QStringLiteral("Extension")); !extension.isEmpty())
            item->AddPhone(QStringLiteral("Extension"), extension);
        double id = 0;
        if (ReadsAsNumber(row.text(QStringLiteral("ID")), &id)) {
            const qint64 whole = RoundHalfEven(id);
            if (whole < -2147483648LL || whole > 2147483647LL)
                error = QStringLiteral("Overflow");
            else
                item->ID = qint32(whole);
        }
        if (!error.isEmpty())
            showFailure(error);
        if (!colPersons.add(item->Name, item))
            showFailure(QStringLiteral("This key is already associated with an element of this collection"));
    }
}

void LocatorModel::loadReservations(Database &db)
{
    const QDateTime now = Clock::instance().now();
    const QDateTime tomorrow(now.date().addDays(1), QTime(0, 0), Qt::UTC);
    DbRows rows;
    if (!db.select(currentReservationsSql(),
                   {{QStringLiteral("now"), now},
                    {QStringLiteral("tomorrow"), tomorrow},
                    {QStringLiteral("dayAfter"), tomorrow.addDays(1)},
                    {QStringLiteral("monthAfter"), tomorrow.addDays(31)}},
                   &rows)) {
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rowProgress(QStringLiteral("Loading Reservations"), i, rows.size());
        const DbRow &row = rows.at(i);
        const QString name = row.text(QStringLiteral("Name"));
        const qint64 asset = row.integer(QStringLiteral("Asset"));
        const qint64 id = row.integer(QStringLiteral("ID"));
        if (asset < -32768 || asset > 32767 || id > 2147483647LL)
            continue;
        if (!name.isEmpty() && asset < 257 && !colConferences.contains(name)) {
            auto conference = std::make_shared<LocatorItem>();
            conference->Asset = qint16(asset);
            conference->Name = name;
            conference->Reservation = qint32(id);
            conference->ListImage = LocatorItem::Conference;
            conference->ListNumber = 28;
            colConferences.add(name, conference);
        }
        const QString key = row.text(QStringLiteral("LastName")) + QStringLiteral(", ") + row.text(QStringLiteral("FirstName"));
        Item *person = colPersons.find(key);
        if (!person)
            continue;
        // Compared as stored: the event's name is the person's own exactly.
        if (name == key) {
            (*person)->Asset = qint16(asset);
            (*person)->Reservation = qint32(id);
            (*person)->ListImage = LocatorItem::imageForRoom(int(asset));
        } else if (name.startsWith(QLatin1String("Attend"))) {
            (*person)->Asset = qint16(asset);
            (*person)->ListImage = LocatorItem::imageForRoom(int(asset));
        }
    }
}

void LocatorModel::loadPhones(Database &db)
{
    const QString source = existingSource(db, LocatorSettings::text(LocatorKeys::PhoneFile));
    if (source.isEmpty())
        return;
    const QString lastField = LocatorSettings::text(LocatorKeys::PhLastNameField);
    const QString firstField = LocatorSettings::text(LocatorKeys::PhFirstNameField);
    DbRows rows;
    if (!db.select(QStringLiteral("SELECT * FROM ") + QuotedIdentifier(source), {}, &rows))
        return;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rowProgress(QStringLiteral("Loading Phones"), i, rows.size());
        const DbRow &row = rows.at(i);
        const QString type = row.text(QStringLiteral("Type"));
        if (type.startsWith(QLatin1String("Global")))
            continue;
        const QString key = row.text(lastField) + QStringLiteral(", ") + row.text(firstField);
        if (Item *person = colPersons.find(key))
            (*person)->AddPhone(type, row.text(QStringLiteral("Number")));
    }
}

void LocatorModel::loadPersonData(Database &db)
{
    const QString setting = LocatorSettings::text(LocatorKeys::PersonFile);
    if (setting.isEmpty())
        return;
    status(QStringLiteral("Refreshing data - Persons"));
    const QString source = existingSource(db, setting);
    if (source.isEmpty())
        return;
    const QString lastField = LocatorSettings::text(LocatorKeys::LastNameField);
    const QString firstField = LocatorSettings::text(LocatorKeys::FirstNameField);
    DbRows rows;
    if (!db.select(QStringLiteral("SELECT * FROM ") + QuotedIdentifier(source), {}, &rows))
        return;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rowProgress(QStringLiteral("Loading Person Data"), i, rows.size());
        const DbRow &row = rows.at(i);
        Item *person = colPersons.find(row.text(lastField) + QStringLiteral(", ") + row.text(firstField));
        if (!person)
            continue;
        const QSqlRecord &record = row.record();
        for (int c = 0; c < record.count(); ++c) {
            const QString column = record.fieldName(c);
            // The name columns are left out only when spelt as the settings spell them.
            if (record.value(c).isNull() || column == lastField || column == firstField)
                continue;
            (*person)->AddOther(column, record.value(c).toString());
        }
    }
}

QString LocatorModel::existingSource(Database &db, const QString &name)
{
    if (name.trimmed().isEmpty())
        return QString();
    const DbRows rows = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                                 "AND name = :name COLLATE NOCASE"),
                                  {{QStringLiteral("name"), name}});
    return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("name"));
}

QList<LocatorModel::Item> LocatorModel::entries(int listNumber) const
{
    QList<Item> out;
    if (listNumber == 27)
        return colConferences.items();
    if (listNumber == 28)
        return colpAssets.items();
    if (listNumber == 29)
        return colEquipment.items();
    for (const Item &person : colPersons) {
        if ((listNumber >= 1 && listNumber <= 26 && person->ListNumber == listNumber)
            || (listNumber == 30 && person->ListImage == LocatorItem::PersonIn)
            || (listNumber == 31 && person->ListImage == LocatorItem::PersonOut)) {
            out.append(person);
        }
    }
    return out;
}

LocatorModel::Item LocatorModel::location(int asset) const
{
    const Item *found = colpAssets.find(assetKey(asset));
    return found ? *found : Item();
}

int LocatorModel::AssetIdFromName(const QString &name) const
{
    for (const Item &item : colpAssets) {
        if (item->Name == name)
            return item->Asset;
    }
    return 0;
}

QString LocatorModel::AssetNameFromId(int asset) const
{
    for (const Item &item : colpAssets) {
        if (item->Asset == asset)
            return item->Name;
    }
    return QString();
}

void LocatorModel::status(const QString &text)
{
    m_status = text;
    m_rowText.clear();
    m_lastPercent = -1;
    if (m_progress)
        m_progress(text, -1);
    else
        ShowProgress(text);
}

void LocatorModel::rowProgress(const QString &text, qsizetype row, qsizetype rows)
{
    const int percent = rows > 0 ? int(row * 100 / rows) : 0;
    // The bar is redrawn only when its value changes: a row that moves it by less than a
    // per cent costs nothing.
    if (text == m_rowText && percent == m_lastPercent)
        return;
    m_rowText = text;
    m_lastPercent = percent;
    if (m_progress)
        m_progress(text, percent);
    else
        ShowProgress(text, percent);
}

void LocatorModel::showFailure(const QString &description)
{
    const QString task = m_rowText.isEmpty() ? m_status : m_rowText;
    const QString text = description + QLatin1Char(' ') + (task.isEmpty() ? QStringLiteral("undefined") : task);
    if (m_progress)
        m_progress(text, -1);
    else
        ShowProgress(text);
    Clock &clock = Clock::instance();
    const qint64 until = clock.now().toSecsSinceEpoch() + 2;
    while (clock.now().toSecsSinceEpoch() < until)
        clock.pause(100);
    m_rowText.clear();
    m_lastPercent = -1;
}
