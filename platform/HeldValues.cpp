#include "HeldValues.h"

#include "AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#include <unistd.h>

namespace {

struct HeldEntry
{
    int id = 0;
    const QObject *owner = nullptr;
    QString where;
    QStringList values;
    std::function<Outcome()> store;
    QString left;     // nothing stores the values at an end: why
    QString underWay; // the holder's own store waits for an answer: why
    QByteArray text;  // where and values, for the display's end
};

// Never destroyed: the display's end reads them after the static destructors began.
std::mutex &heldLock()
{
    static auto *lock = new std::mutex;
    return *lock;
}

QList<HeldEntry> &heldEntries()
{
    static auto *list = new QList<HeldEntry>;
    return *list;
}

int g_lastHeldId = 0;

// The entry of `id`; nullptr once its holder is gone. Under the lock.
HeldEntry *heldEntryOf(int id)
{
    for (HeldEntry &entry : heldEntries()) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QString heldText(const QString &where, const QStringList &values)
{
    return where + QStringLiteral(": ") + values.join(QStringLiteral("; "));
}

// How deep `owner` lies among the program's objects.
int ownerDepth(const QObject *owner)
{
    int depth = 0;
    for (const QObject *o = owner; o; o = o->parent())
        ++depth;
    return depth;
}

void nameHeld(const QString &lead, const QString &where, const QStringList &values, const QString &why)
{
    QString line = lead + heldText(where, values) + QLatin1Char('.');
    if (!why.isEmpty())
        line += QLatin1Char(' ') + why;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// A copy of the entry of `id` while it holds values.
std::optional<HeldEntry> holdingValues(int id)
{
    const std::lock_guard guard(heldLock());
    const HeldEntry *entry = heldEntryOf(id);
    if (!entry || entry->values.isEmpty())
        return std::nullopt;
    return *entry;
}

} // namespace

namespace HeldValues {

Holder::Holder(const QObject *owner)
{
    const std::lock_guard guard(heldLock());
    m_id = ++g_lastHeldId;
    HeldEntry entry;
    entry.id = m_id;
    entry.owner = owner;
    heldEntries().append(entry);
}

Holder::~Holder()
{
    const std::lock_guard guard(heldLock());
    heldEntries().removeIf([this](const HeldEntry &entry) { return entry.id == m_id; });
}

void Holder::hold(const QString &where, const QStringList &values)
{
    // Made before the lock: the display's end, which takes it, may come at any moment.
    const QByteArray text = values.isEmpty() ? QByteArray() : heldText(where, values).toLocal8Bit();
    const std::lock_guard guard(heldLock());
    if (HeldEntry *entry = heldEntryOf(m_id)) {
        entry->where = where;
        entry->values = values;
        entry->text = text;
    }
}

void Holder::clear()
{
    hold(QString(), {});
}

bool Holder::holds() const
{
    const std::lock_guard guard(heldLock());
    const HeldEntry *entry = heldEntryOf(m_id);
    return entry && !entry->values.isEmpty();
}

void Holder::setStore(std::function<Outcome()> store)
{
    const std::lock_guard guard(heldLock());
    if (HeldEntry *entry = heldEntryOf(m_id)) {
        entry->store = std::move(store);
        entry->left.clear();
    }
}

void Holder::setLeft(const QString &why)
{
    const std::lock_guard guard(heldLock());
    if (HeldEntry *entry = heldEntryOf(m_id)) {
        entry->store = nullptr;
        entry->left = why;
    }
}

UnderWay::UnderWay(Holder &holder, const QString &why)
    : m_id(holder.m_id)
{
    const std::lock_guard guard(heldLock());
    if (HeldEntry *entry = heldEntryOf(m_id)) {
        m_before = entry->underWay;
        entry->underWay = why;
    }
}

UnderWay::~UnderWay()
{
    const std::lock_guard guard(heldLock());
    if (HeldEntry *entry = heldEntryOf(m_id))
        entry->underWay = m_before;
}

void storeOrName(bool store, const QString &lead)
{
    // The innermost first; otherwise as the holders came.
    QList<std::pair<int, int>> turns; // depth, id
    {
        const std::lock_guard guard(heldLock());
        for (const HeldEntry &entry : std::as_const(heldEntries()))
            turns.append({ownerDepth(entry.owner), entry.id});
    }
    std::stable_sort(turns.begin(), turns.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    for (const auto &[depth, id] : std::as_const(turns)) {
        // An earlier store may have settled this entry, or removed its holder.
        const std::optional<HeldEntry> entry = holdingValues(id);
        if (!entry)
            continue;
        if (!entry->underWay.isEmpty()) {
            nameHeld(lead, entry->where, entry->values, entry->underWay);
            continue;
        }
        if (!store || !entry->store) {
            nameHeld(lead, entry->where, entry->values, entry->left);
            continue;
        }
        const Outcome stored = entry->store();
        // What the store left held is what was not stored: all of it, where a failure gave
        // the values up.
        const std::optional<HeldEntry> after = holdingValues(id);
        if (stored.isDone() && !after)
            continue;
        nameHeld(lead, entry->where, after ? after->values : entry->values, stored.reason());
    }
}

bool writeTo(int fd, const char *lead)
{
    const std::lock_guard guard(heldLock());
    bool any = false;
    for (const HeldEntry &entry : std::as_const(heldEntries())) {
        if (entry.text.isEmpty())
            continue;
        AtomicFile::writeAll(fd, lead);
        AtomicFile::writeAll(fd, entry.text);
        AtomicFile::writeAll(fd, ".\n");
        any = true;
    }
    return any;
}

} // namespace HeldValues
