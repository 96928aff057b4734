#pragma once

// The C library's heap tuning for work that frees and takes again blocks of megabytes: a
// report's pages, the locator's lists at every refresh. With the usual tuning the heap gives
// freed memory at its top back to the system, and the next block of that size returns as
// fresh pages the kernel must fault in one by one, which can cost more than the work itself;
// whether it happens turns on how much else was freed just then, so the same refresh may be
// fast in one run and three times slower in the next. Kept, the heap serves such blocks
// again from memory it already has.
//
// Blocks up to the C library's upper bound (32 MB) then come from the heap. Without the GNU C
// library both do nothing.
class HeapKept
{
public:
    // For the rest of the process: for a program that refreshes large lists all day long.
    static void forProcess();

    // While it lives. After it, unless the process keeps its heap, freed memory goes back
    // to the system again and the heap is trimmed once; blocks up to the bound above still
    // come from the heap.
    HeapKept();
    ~HeapKept();
    HeapKept(const HeapKept &) = delete;
    HeapKept &operator=(const HeapKept &) = delete;
};
