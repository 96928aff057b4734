#include "HeapKept.h"

#include <atomic> // also says which C library this is

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Blocks up to the C library's upper bound come from the heap, which keeps twice that freed.
constexpr int LargestHeapBlock = 32 * 1024 * 1024;
constexpr int UsualTrimThreshold = 128 * 1024;

std::atomic<bool> keptForProcess{false};

void keep()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * LargestHeapBlock);
#endif
}

} // namespace

void HeapKept::forProcess()
{
    keptForProcess = true;
    keep();
}

HeapKept::HeapKept()
{
    keep();
}

HeapKept::~HeapKept()
{
    if (keptForProcess)
        return;
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, UsualTrimThreshold);
    malloc_trim(0);
#endif
}
