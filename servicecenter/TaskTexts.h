#pragma once

#include "ByteArena.h"

#include <QString>

#include <array>
#include <memory>

class PreparedStatement;

// The texts of one task (its location's name, the reservation's names, organization and
// type) as the database holds them, UTF-8, in a block shared with the other tasks of its
// list. A day's list has a thousand tasks and the board shows one at a time: a text is
// decoded when it is asked for, not when the list is made.
class TaskTexts
{
public:
    enum Field {
        AssetName,
        Name,
        LastName,
        FirstName,
        Organization,
        EventType,
        FieldCount
    };

    // The text as the cell held it; Null reads as Null text.
    QString text(Field field) const;

private:
    friend class TaskTextStore;
    struct Span
    {
        const char *data = nullptr; // in m_block; nullptr: Null
        qint64 size = 0;
    };
    std::shared_ptr<const char[]> m_block;
    std::array<Span, FieldCount> m_spans;
};

// Keeps the texts of the rows of one result: each row's cells are copied into a large block,
// which the tasks whose texts lie in it share.
class TaskTextStore
{
public:
    // The cells of `columns` (by Field) of the statement's current row.
    TaskTexts keep(const PreparedStatement &statement, const std::array<int, TaskTexts::FieldCount> &columns);

private:
    ByteArena m_arena;
};
