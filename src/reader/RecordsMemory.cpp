#include "RecordsMemory.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdlib>
#endif

namespace bramtolix {

#if defined(__linux__)

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// Blocks from this size on are given large pages; each is rounded up to whole
// large pages.
constexpr size_t kLargeBlock = 16 * kLargePage;

size_t LargePagesFor(size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

// Large pages are asked for (madvise), not required: where the system has
// none, the block is an ordinary one.
void* AllocateRecords(size_t bytes) {
    if (bytes < kLargeBlock) return ::operator new(bytes);
    void* memory = std::aligned_alloc(kLargePage, LargePagesFor(bytes));
    if (memory == nullptr) throw std::bad_alloc();
    ::madvise(memory, LargePagesFor(bytes), MADV_HUGEPAGE);
    return memory;
}

void ReleaseRecords(void* memory, size_t bytes) noexcept {
    if (bytes < kLargeBlock) {
        ::operator delete(memory);
    } else {
        std::free(memory);
    }
}

#else

void* AllocateRecords(size_t bytes) {
    return ::operator new(bytes);
}

void ReleaseRecords(void* memory, size_t /*bytes*/) noexcept {
    ::operator delete(memory);
}

#endif

}  // namespace bramtolix
