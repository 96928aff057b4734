#include "LocatorModel.h"

#include "AdministrativeHold.h"
#include "Clock.h"
#include "DataFolder.h"
#include "Database.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "LocatorList.h"
#include "LocatorSettings.h"
#include "PreparedStatement.h"
#include "ReservationData.h"
#include "ResultCells.h"
#include "Progress.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringBuilder>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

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

QString LocatorModel::assetKey(int asset)
{
    // Made in one allocation: every location is keyed at every refresh, and looked up by it.
    char text[16] = "<";
    char *end = std::to_chars(text + 1, text + sizeof text - 1, asset).ptr;
    *end++ = '>';
    return QString::fromLatin1(text, end - text);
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

// Up to this size a whole number is exact in a double and reads the same as its text.
constexpr qint64 kExactWhole = 999999999999999LL;

bool isExactWhole(qint64 stored)
{
    return stored >= -kExactWhole && stored <= kExactWhole;
}

// A stored value as a whole number the way its text reads as a number (ReadsAsNumber, then
// rounded half to even); false when it does not read as one. An integer is taken as it is,
// without the round trip through text.
bool readsAsWhole(const QVariant &value, qint64 *whole)
{
    if (value.typeId() == QMetaType::LongLong) {
        const qint64 stored = value.toLongLong();
        if (isExactWhole(stored)) {
            *whole = stored;
            return true;
        }
    }
    double number = 0;
    if (!ReadsAsNumber(value.toString(), &number))
        return false;
    *whole = RoundHalfEven(number);
    return true;
}

// The same for a cell of a result: a cell SQLite holds as a whole number is taken without
// making a variant of it.
bool readsAsWhole(const ResultCells &rows, qsizetype row, int column, qint64 *whole)
{
    qint64 stored = 0;
    if (rows.integer(row, column, &stored) && isExactWhole(stored)) {
        *whole = stored;
        return true;
    }
    return readsAsWhole(rows.at(row, column), whole);
}

// A cell as QVariant::toLongLong() reads it.
qint64 longLong(const ResultCells &rows, qsizetype row, int column)
{
    qint64 stored = 0;
    return rows.integer(row, column, &stored) ? stored : rows.at(row, column).toLongLong();
}

// A stored number as a 16-bit value; a missing value is 0, one that does not fit is an
// overflow, reported, and 0.
qint16 smallNumber(const ResultCells &rows, qsizetype row, int column, QString *error)
{
    if (rows.isNull(row, column))
        return 0;
    qint64 whole = 0;
    if (!readsAsWhole(rows, row, column, &whole)) {
        *error = QStringLiteral("Type mismatch");
        return 0;
    }
    if (whole < -32768 || whole > 32767) {
        *error = QStringLiteral("Overflow");
        return 0;
    }
    return qint16(whole);
}

// The items of one list, made in blocks of a few hundred: each item shares the ownership of
// its block, so that an entry a window still holds keeps its data after a rebuild. A list
// filled again in place lets go of its last items in order as their places are taken, so
// each old block is given back about when a new one is made, and the two lists never need
// room side by side. An item is constructed only when it is taken, so that a block is
// written once, as it is filled, and not a first time beforehand.
class ItemBlocks
{
public:
    // Blocks for `count` items, the last no larger than they need.
    explicit ItemBlocks(qsizetype count) : m_left(size_t(std::max<qsizetype>(count, 0))) {}
    // The next item, newly made.
    LocatorModel::Item next()
    {
        if (!m_block || m_block->made == m_block->capacity)
            m_block = std::make_shared<Storage>(m_left ? std::min(m_left, BlockItems) : BlockItems);
        m_left -= m_left ? 1 : 0;
        return LocatorModel::Item(m_block, m_block->make());
    }

private:
    static constexpr size_t BlockItems = 256;

    struct Storage
    {
        explicit Storage(size_t capacity) : capacity(capacity), items(allocator().allocate(capacity)) {}
        Storage(const Storage &) = delete;
        Storage &operator=(const Storage &) = delete;
        ~Storage()
        {
            std::destroy_n(items, made);
            allocator().deallocate(items, capacity);
        }
        LocatorItem *make() { return new (items + made++) LocatorItem; }
        static std::allocator<LocatorItem> allocator() { return {}; }

        size_t capacity;
        LocatorItem *items;
        size_t made = 0;
    };
    size_t m_left;
    std::shared_ptr<Storage> m_block;
};

// A person's key "Last, First" from a row's two name cells (a column of -1, a field the
// source lacks, reads as empty), made in `buffer`, which keeps its room from row to row: the
// lookups of a rebuild make no text of their own.
const QString &personKey(QString *buffer, const ResultCells &rows, qsizetype row, int last, int first)
{
    buffer->resize(0);
    rows.appendText(buffer, row, last);
    buffer->append(QLatin1String(", "));
    rows.appendText(buffer, row, first);
    return *buffer;
}

// The letter tab of a person whose name begins with `first`: its upper case less 64 ("A" is
// tab 1), as LocatorList numbers the letters; ASCII is upper-cased without the Unicode tables.
qint16 letterList(QChar first)
{
    const char16_t unit = first.unicode();
    const char16_t upper = unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A'))
                           : unit < 0x80                ? unit
                                                        : first.toUpper().unicode();
    return qint16(upper - 64);
}

} // namespace

LocatorModel::Refresh LocatorModel::SetLists()
{
    // The pause after a failed row handles window events, so the refresh timer can call in
    // while the lists are half built; a second rebuild there would empty them under the first.
    if (m_rebuilding)
        return Refresh::Busy;
    const Result<DataFolder> folder = judgeDataFolder();
    if (!folder)
        return Refresh::Refused;
    if (AdministrativeHold::isPlaced(folder->folderPath()))
        return Refresh::Held;
    Result<std::unique_ptr<Database>> opened = folder->openDatabase(QStringLiteral("DKR.MDB"));
    if (!opened)
        return Refresh::NotOpened;
    m_rebuilding = true;
    const auto done = qScopeGuard([this] { m_rebuilding = false; });
    rebuild(**opened);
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

// The persons are filled again in place (loadPersons).
void LocatorModel::clear()
{
    colpAssets.clear();
    colConferences.clear();
    colEquipment.clear();
}

void LocatorModel::loadAssets(Database &db, bool equipment)
{
    enum Column {
        AssetId,
        Name,
        Level,
        X,
        Y,
        DefaultExtension,
        MaxOccupancy,
        Description
    };
    PreparedStatement q = db.prepared(assetsSql(equipment));
    ResultCells rows;
    if (!rows.read(q)) {
        showFailure(q.outcome().reason());
        return;
    }
    const QString loading = equipment ? QStringLiteral("Loading Equipment") : QStringLiteral("Loading Assets");
    ItemBlocks items(rows.rows());
    for (qsizetype i = 0; i < rows.rows(); ++i) {
        rowProgress(loading, i, rows.rows());
        const qint64 id = longLong(rows, i, AssetId);
        const QString key = assetKey(int(id));
        Item item = items.next();
        item->Name = rows.text(i, Name);
        item->ListNumber = equipment ? LocatorList::Equipment : LocatorList::Locations;
        item->ListImage = equipment ? LocatorItem::Equipment : (id <= 256 ? LocatorItem::Conference : LocatorItem::PersonIn);
        QString error;
        const qint16 x = smallNumber(rows, i, X, &error);
        const qint16 y = smallNumber(rows, i, Y, &error);
        const qint16 level = smallNumber(rows, i, Level, &error);
        if (id < -32768 || id > 32767)
            error = QStringLiteral("Overflow");
        else
            item->Asset = qint16(id);
        if (!error.isEmpty())
            showFailure(error);
        item->setPosition(QString(), level, x, y);
        item->ClearData();
        if (const QString extension = rows.text(i, DefaultExtension); !extension.isEmpty())
            item->AddPhone(equipment ? QStringLiteral("Equipment Extension") : QStringLiteral("Room Extension"), extension);
        if (!equipment && !rows.isNull(i, MaxOccupancy)) {
            if (const QString occupancy = rows.text(i, MaxOccupancy); occupancy != QLatin1String("0"))
                item->AddOther(QStringLiteral("Room Occupancy"), occupancy);
        }
        if (const QString description = rows.text(i, Description); !description.isEmpty())
            item->AddOther(QStringLiteral("Description"), description);
        if (equipment && !colEquipment.add(key, item))
            showFailure(QStringLiteral("This key is already associated with an element of this collection"));
        if (!colpAssets.add(key, std::move(item)))
            showFailure(QStringLiteral("This key is already associated with an element of this collection"));
    }
}

void LocatorModel::loadPersons(Database &db)
{
    enum Column {
        LastName,
        FirstName,
        SecretaryLast,
        SecretaryFirst,
        Storage,
        StorageLevel,
        StorageX,
        StorageY,
        Phone,
        Extension,
        Id
    };
    PreparedStatement q = db.prepared(personsSql());
    ResultCells rows;
    if (!rows.read(q)) {
        colPersons.clear();
        showFailure(q.outcome().reason());
        return;
    }
    colPersons.reserve(int(rows.rows()));
    ItemBlocks items(rows.rows());
    // A refresh mostly finds every person where she was: her new entry then takes the place,
    // key and name of the last one without a lookup.
    KeyedList<Item>::Refill persons(colPersons);
    const QString separator = QStringLiteral(", ");
    QString made;
    for (qsizetype i = 0; i < rows.rows(); ++i) {
        rowProgress(QStringLiteral("Loading Persons"), i, rows.rows());
        Item item = items.next();
        const QString &name = personKey(&made, rows, i, LastName, FirstName);
        const QString *before = persons.keyAhead();
        item->Name = before && *before == name ? *before : QString(name.constData(), name.size());
        item->ListNumber = letterList(item->Name.at(0));
        const QString secretaryLast = rows.text(i, SecretaryLast);
        const QString secretaryFirst = rows.text(i, SecretaryFirst);
        if (!secretaryLast.isEmpty() || !secretaryFirst.isEmpty())
            item->Secretary = secretaryLast % separator % secretaryFirst;
        item->ListImage = LocatorItem::PersonOut;
        QString error;
        if (const QString storage = rows.text(i, Storage); !storage.isEmpty()) {
            item->setStorage(storage, smallNumber(rows, i, StorageLevel, &error), smallNumber(rows, i, StorageX, &error),
                             smallNumber(rows, i, StorageY, &error));
        }
        if (const QString phone = rows.text(i, Phone); !phone.isEmpty())
            item->AddPhone(QStringLiteral("Phone"), phone);
        if (const QString extension = rows.text(i, Extension); !extension.isEmpty())
            item->AddPhone(QStringLiteral("Extension"), extension);
        if (qint64 whole = 0; readsAsWhole(rows, i, Id, &whole)) {
            if (whole < -2147483648LL || whole > 2147483647LL)
                error = QStringLiteral("Overflow");
            else
                item->ID = qint32(whole);
        }
        if (!error.isEmpty())
            showFailure(error);
        // The name stays where it is: the entry moves in as a pointer.
        if (!persons.put(item->Name, std::move(item)))
            showFailure(QStringLiteral("This key is already associated with an element of this collection"));
    }
}

void LocatorModel::loadReservations(Database &db)
{
    enum Column {
        Id,
        Asset,
        Name,
        LastName,
        FirstName
    };
    const QDateTime now = Clock::instance().now();
    const QDateTime tomorrow(now.date().addDays(1), QTime(0, 0), Qt::UTC);
    PreparedStatement q = db.prepared(currentReservationsSql());
    q.bind(QStringLiteral("now"), now)
        .bind(QStringLiteral("tomorrow"), tomorrow)
        .bind(QStringLiteral("dayAfter"), tomorrow.addDays(1))
        .bind(QStringLiteral("monthAfter"), tomorrow.addDays(31));
    ResultCells rows;
    if (!rows.read(q))
        return;
    QString keyText;
    for (qsizetype i = 0; i < rows.rows(); ++i) {
        rowProgress(QStringLiteral("Loading Reservations"), i, rows.rows());
        const QString name = rows.text(i, Name);
        const qint64 asset = longLong(rows, i, Asset);
        const qint64 id = longLong(rows, i, Id);
        if (asset < -32768 || asset > 32767 || id > 2147483647LL)
            continue;
        if (!name.isEmpty() && asset < 257 && !colConferences.contains(name)) {
            auto conference = std::make_shared<LocatorItem>();
            conference->Asset = qint16(asset);
            conference->Name = name;
            conference->Reservation = qint32(id);
            conference->ListImage = LocatorItem::Conference;
            conference->ListNumber = LocatorList::Locations; // a conference stands for its room
            colConferences.add(name, conference);
        }
        const QString &key = personKey(&keyText, rows, i, LastName, FirstName);
        Item *person = colPersons.find(key);
        if (!person)
            continue;
        // Compared as stored: the event's name is the person's own exactly.
        if (name == key) {
            (*person)->Asset = qint16(asset);
            (*person)->Reservation = qint32(id);
            (*person)->ListImage = LocatorItem::imageForRoom(int(asset));
        } else if (name.startsWith(OccupantPrefix)) {
            (*person)->Asset = qint16(asset);
            (*person)->ListImage = LocatorItem::imageForRoom(int(asset));
        }
    }
}

namespace {

// The column of a field named in the settings, found once for all the rows; -1 (read as
// empty text) when the source has no such field.
int settingColumn(const ResultCells &rows, const QString &field)
{
    const int column = rows.column(field);
    if (column < 0 && !rows.isEmpty())
        qWarning("LocatorModel: the source has no field '%s'", qPrintable(field));
    return column;
}

} // namespace

void LocatorModel::loadPhones(Database &db)
{
    const QString source = existingSource(db, LocatorSettings::text(LocatorKeys::PhoneFile));
    if (source.isEmpty())
        return;
    PreparedStatement q = db.prepared(QStringLiteral("SELECT * FROM ") + QuotedIdentifier(source));
    ResultCells rows;
    if (!rows.read(q))
        return;
    const int type = settingColumn(rows, QStringLiteral("Type"));
    const int number = settingColumn(rows, QStringLiteral("Number"));
    const int last = settingColumn(rows, LocatorSettings::text(LocatorKeys::PhLastNameField));
    const int first = settingColumn(rows, LocatorSettings::text(LocatorKeys::PhFirstNameField));
    QString keyText;
    for (qsizetype i = 0; i < rows.rows(); ++i) {
        rowProgress(QStringLiteral("Loading Phones"), i, rows.rows());
        const QString typeText = rows.text(i, type);
        if (typeText.startsWith(QLatin1String("Global")))
            continue;
        if (Item *person = colPersons.find(personKey(&keyText, rows, i, last, first)))
            (*person)->AddPhone(typeText, rows.text(i, number));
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
    PreparedStatement q = db.prepared(QStringLiteral("SELECT * FROM ") + QuotedIdentifier(source));
    ResultCells rows;
    if (!rows.read(q))
        return;
    const int last = settingColumn(rows, lastField);
    const int first = settingColumn(rows, firstField);
    const QStringList &columns = rows.names();
    QString keyText;
    for (qsizetype i = 0; i < rows.rows(); ++i) {
        rowProgress(QStringLiteral("Loading Person Data"), i, rows.rows());
        Item *person = colPersons.find(personKey(&keyText, rows, i, last, first));
        if (!person)
            continue;
        for (int c = 0; c < rows.columns(); ++c) {
            const QString &column = columns.at(c);
            // The name columns are left out only when spelt as the settings spell them.
            if (rows.isNull(i, c) || column == lastField || column == firstField)
                continue;
            (*person)->AddOther(column, rows.text(i, c));
        }
    }
}

QString LocatorModel::existingSource(Database &db, const QString &name)
{
    if (name.trimmed().isEmpty())
        return QString();
    PreparedStatement q = db.prepared(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                                     "AND name = :name COLLATE NOCASE"));
    q.bind(QStringLiteral("name"), name);
    return q.next() ? q.text(0) : QString();
}

QList<LocatorModel::Item> LocatorModel::entries(int listNumber) const
{
    QList<Item> out;
    if (listNumber == LocatorList::Conferences)
        return colConferences.items();
    if (listNumber == LocatorList::Locations)
        return colpAssets.items();
    if (listNumber == LocatorList::Equipment)
        return colEquipment.items();
    for (const Item &person : colPersons) {
        if ((LocatorList::isLetter(listNumber) && person->ListNumber == listNumber)
            || (listNumber == LocatorList::PersonsIn && person->ListImage == LocatorItem::PersonIn)
            || (listNumber == LocatorList::PersonsOut && person->ListImage == LocatorItem::PersonOut)) {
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

Result<DataFolder> LocatorModel::judgeDataFolder()
{
    Result<DataFolder> folder = DataFolder::judge(SiteFolder::OnRefusal::GoesOn);
    if (folder) {
        if (!m_folderRefused.isEmpty()) {
            m_folderRefused.clear();
            status(QString());
        }
        return folder;
    }
    if (folder.reason() != m_folderRefused) {
        m_folderRefused = folder.reason();
        const QString program = QCoreApplication::applicationName();
        std::fprintf(stderr, "%s%s\n", qPrintable(program.isEmpty() ? QString() : program + QStringLiteral(": ")),
                     qPrintable(m_folderRefused));
        std::fflush(stderr);
    }
    status(m_folderRefused);
    return folder;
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
