#include "calllog/RowBlocks.h"

#include <QtGlobal>

#include <cstdint>
#include <new>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

void *newRowBlock(std::size_t bytes, bool hugePages)
{
#if defined(Q_OS_LINUX)
    // A mapping is only page-aligned: twice the size is mapped and what lies outside the
    // aligned block in it given back.
    void *mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t block = (start + bytes - 1) & ~std::uintptr_t(bytes - 1);
    if (block > start)
        munmap(mapped, block - start);
    if (const std::uintptr_t after = start + 2 * bytes - (block + bytes))
        munmap(reinterpret_cast<void *>(block + bytes), after);
    // Only advice: without huge pages the block works the same, page by page.
    madvise(reinterpret_cast<void *>(block), bytes, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return reinterpret_cast<void *>(block);
#else
    Q_UNUSED(hugePages);
    return ::operator new(bytes, std::align_val_t(bytes));
#endif
}

void freeRowBlock(void *block, std::size_t bytes)
{
#if defined(Q_OS_LINUX)
    munmap(block, bytes);
#else
    ::operator delete(block, std::align_val_t(bytes));
#endif
}
