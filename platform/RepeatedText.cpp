#include "RepeatedText.h"

#include "PreparedStatement.h"

QString RepeatedText::text(const PreparedStatement &statement, int column)
{
    return m_cells.value(statement.utf8(column),
                         [](QByteArrayView utf8) { return utf8.isNull() ? QString() : QString::fromUtf8(utf8); });
}
