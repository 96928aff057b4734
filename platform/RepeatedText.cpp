/*
 * Looks cells up by their undecoded bytes; a kept text skips CellText.
 */
#include "RepeatedText.h"

#include "PreparedStatement.h"

QString RepeatedText::text(const PreparedStatement &statement, int column)
{
    return m_cells.value(statement.utf8(column), CellText);
}
