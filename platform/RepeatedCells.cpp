/*
 * Folds in each byte by xor, then multiply, so order counts.
 */
#include "RepeatedCells.h"

std::size_t RepeatedCellHash(QByteArrayView utf8)
{
    std::size_t hash = 14695981039346656037ULL;
    for (const char c : utf8)
        hash = (hash ^ uchar(c)) * 1099511628211ULL;
    return hash;
}
