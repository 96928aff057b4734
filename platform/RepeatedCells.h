#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstddef>

// The hash that places a cell's text among a cache's slots.
std::size_t RepeatedCellHash(QByteArrayView utf8);

// The cells of a column whose few values repeat from row to row (a reservation's type, an
// organization, the hours a day's reservations begin and end at): each value is decoded
// once from its text, and the rows that repeat it share that value instead of each decoding
// its own. Meant for one column of one result.
template<typename T>
class RepeatedCells
{
public:
    // The value `decode` makes of the cell's UTF-8 text (a null view for Null).
    template<typename Decode>
    T value(QByteArrayView utf8, Decode &&decode)
    {
        // Null and long texts are seldom repeated ones: decoded, not kept.
        if (utf8.isNull() || utf8.size() > MaxKept)
            return decode(utf8);
        Slot &slot = m_slots[slotOf(utf8)];
        if (!slot.filled || QByteArrayView(slot.utf8) != utf8) {
            slot.utf8 = utf8.toByteArray();
            slot.value = decode(utf8);
            slot.filled = true;
        }
        return slot.value;
    }

private:
    static constexpr qsizetype MaxKept = 64;
    static constexpr std::size_t SlotCount = 64;
    static std::size_t slotOf(QByteArrayView utf8) { return RepeatedCellHash(utf8) % SlotCount; }

    struct Slot
    {
        QByteArray utf8;
        T value{};
        bool filled = false;
    };
    std::array<Slot, SlotCount> m_slots;
};
