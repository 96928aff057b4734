#include "RecordPane.h"

RecordPane *RecordPane::create(const SelectRecord::Key &, QWidget *, QObject *)
{
    // No kind has pages of its own yet: the window shows the activity list alone.
    return nullptr;
}
