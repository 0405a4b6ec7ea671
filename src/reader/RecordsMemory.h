#pragma once

#include <cstddef>
#include <new>

namespace bramtolix {

// Memory for the records of a load (ElemItems, ElemList.h). A file's records
// take up to a few hundred megabytes, filled once, record after record: where
// the system offers large pages, a block that large is given them, so that
// filling it costs a few hundred page faults instead of tens of thousands.
// Smaller blocks come from the usual heap. Throws std::bad_alloc.
void* AllocateRecords(size_t bytes);
void ReleaseRecords(void* memory, size_t bytes) noexcept;

// The allocator of ElemItems, over AllocateRecords.
template <typename T>
struct RecordsAllocator {
    using value_type = T;

    RecordsAllocator() = default;
    template <typename U>
    RecordsAllocator(const RecordsAllocator<U>& /*other*/) noexcept {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateRecords(count * sizeof(T)));
    }
    void deallocate(T* memory, size_t count) noexcept { ReleaseRecords(memory, count * sizeof(T)); }

    template <typename U>
    bool operator==(const RecordsAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

}  // namespace bramtolix
