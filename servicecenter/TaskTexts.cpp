/*
 * Copies the text cells of a row into shared memory and decodes one only when it is asked for.
 */
#include "TaskTexts.h"

#include "PreparedStatement.h"

#include <QByteArrayView>

QString TaskTexts::text(Field field) const
{
    // A span without data stands for Null and is passed on as a null view.
    const Span span = m_spans[size_t(field)];
    return CellText(span.data ? QByteArrayView(span.data, span.size) : QByteArrayView());
}

TaskTexts TaskTextStore::keep(const PreparedStatement &statement, const std::array<int, TaskTexts::FieldCount> &columns)
{
    std::array<QByteArrayView, TaskTexts::FieldCount> cells;
    qint64 needed = 0;
    // Sizes are summed first, because the room has to be reserved in one piece before anything is
    // copied.
    for (size_t f = 0; f < cells.size(); ++f) {
        cells[f] = statement.utf8(columns[f]);
        needed += cells[f].size();
    }
    m_arena.reserve(needed); // the row's texts in one block, which the task holds
    TaskTexts texts;
    // Taken after the reserve, so that the task holds the block its spans will point into.
    texts.m_block = m_arena.block();
    for (size_t f = 0; f < cells.size(); ++f) {
        if (!cells[f].isNull()) // Null stays Null
            texts.m_spans[f] = {m_arena.keep(cells[f]), cells[f].size()};
    }
    return texts;
}
