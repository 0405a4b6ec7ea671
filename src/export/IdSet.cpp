#include "IdSet.h"

#include <utility>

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

IdSet::IdSet(size_t expected)
    : slots_(SlotCountFor(expected), 0), shift_(64 - Log2(slots_.size())) {}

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
    const size_t mask = slots_.size() - 1;
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & mask) {
        if (slots_[slot] == id) return false;
        if (slots_[slot] != 0) continue;
        slots_[slot] = id;
        if (++size_ * 2 > slots_.size()) Grow();
        return true;
    }
}

void IdSet::Grow() {
    std::vector<uint32_t> old(SlotCountFor(slots_.size()), 0);
    old.swap(slots_);
    shift_ = 64 - Log2(slots_.size());
    const size_t mask = slots_.size() - 1;
    for (const uint32_t id : old) {
        if (id == 0) continue;
        size_t slot = SlotOf(id);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
}

}  // namespace bramtolix
