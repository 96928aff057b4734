#pragma once

#include "RepeatedCells.h"

#include <QString>

class PreparedStatement;

// The text of a column whose few values repeat from row to row (a reservation's type, an
// organization): each value is decoded once, and the rows that repeat it share that text
// instead of each allocating its own. Meant for one column of one result.
class RepeatedText
{
public:
    // The cell as PreparedStatement::text() reads it.
    QString text(const PreparedStatement &statement, int column);

private:
    RepeatedCells<QString> m_cells;
};
