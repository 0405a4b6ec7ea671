#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace bramtolix {

// A set of 32-bit IDs in one flat table, so adding an ID costs no allocation.
// Sized up front for the expected number of IDs; it grows when given more.
class IdSet {
  public:
    explicit IdSet(size_t expected);

    // True when `id` was not in the set yet.
    bool Insert(uint32_t id);

    // Asks the processor to fetch the memory that Insert(id) will look at.
    void Prefetch(uint32_t id) const {
#if defined(__GNUC__)
        __builtin_prefetch(slots_.get() + SlotOf(id));
#endif
    }

  private:
    void Grow();
    size_t SlotOf(uint32_t id) const;

    struct Free {
        void operator()(uint32_t* slots) const { std::free(slots); }
    };
    using Slots = std::unique_ptr<uint32_t[], Free>;
    static Slots FreeSlots(size_t count);

    // 0 marks a free slot; the ID 0 is kept apart. Four bytes a slot keep the
    // table small: fresh memory costs more than a probe (FreeSlots).
    Slots slots_;
    size_t slotCount_ = 0;
    bool hasZero_ = false;
    size_t size_ = 0;
    int shift_ = 0;
};

}  // namespace bramtolix
