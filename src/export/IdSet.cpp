#include "IdSet.h"

#include <cstring>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace bramtolix {

namespace {

constexpr int kRunBits = 4;
constexpr uint32_t kRunSlots = 1u << kRunBits;
constexpr size_t kMinimumSlots = kRunSlots;

// At least twice as many slots as IDs, a power of two.
size_t SlotCountFor(size_t ids) {
    size_t slots = kMinimumSlots;
    while (slots < 2 * ids) slots *= 2;
    return slots;
}

int Log2(size_t powerOfTwo) {
    int bits = 0;
    while ((size_t{1} << bits) < powerOfTwo) ++bits;
    return bits;
}

}  // namespace

// A large table goes in huge pages where the system gives them (Linux, when
// asked): one fault makes two megabytes, where 4 KiB pages would take five
// hundred, each a trap, and on a page first read and then written, two, the
// second stopping every other processor of the process for its flush.
IdSet::Slots IdSet::FreeSlots(size_t count) {
#ifdef __linux__
    constexpr size_t kHugePageBytes = size_t{2} << 20;
    if (const size_t bytes = count * sizeof(uint32_t); bytes >= kHugePageBytes) {
        void* table = nullptr;
        if (::posix_memalign(&table, kHugePageBytes, bytes) != 0) throw std::bad_alloc();
        ::madvise(table, bytes, MADV_HUGEPAGE);  // a hint: without it, small pages
        std::memset(table, 0, bytes);
        return Slots(static_cast<uint32_t*>(table));
    }
#endif
    Slots slots(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
    if (!slots) throw std::bad_alloc();
    return slots;
}

IdSet::IdSet(size_t expected)
    : slots_(FreeSlots(SlotCountFor(expected))),
      slotCount_(SlotCountFor(expected)),
      shift_(64 - Log2(slotCount_)) {}

// IDs of element files mostly run in sequence, so sixteen neighbouring IDs
// share one run of slots (64 bytes of memory, not a slot apiece somewhere in
// the table): their low four bits pick the slot in the run. Fibonacci hashing
// of the other bits spreads the runs over the table.
size_t IdSet::SlotOf(uint32_t id) const {
    const uint64_t hash = uint64_t{id >> kRunBits} * 0x9E3779B97F4A7C15ull;
    const auto run = static_cast<size_t>(hash >> shift_ >> kRunBits);
    return run << kRunBits | (id & (kRunSlots - 1));
}

bool IdSet::Insert(uint32_t id) {
    if (id == 0) return !std::exchange(hasZero_, true);
    const size_t mask = slotCount_ - 1;
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & mask) {
        if (slots_[slot] == id) return false;
        if (slots_[slot] != 0) continue;
        slots_[slot] = id;
        if (++size_ * 2 > slotCount_) Grow();
        return true;
    }
}

void IdSet::Grow() {
    const size_t oldCount = slotCount_;
    const Slots old = std::exchange(slots_, FreeSlots(SlotCountFor(oldCount)));
    slotCount_ = SlotCountFor(oldCount);
    shift_ = 64 - Log2(slotCount_);
    const size_t mask = slotCount_ - 1;
    for (size_t i = 0; i < oldCount; ++i) {
        const uint32_t id = old[i];
        if (id == 0) continue;
        size_t slot = SlotOf(id);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
}

}  // namespace bramtolix
