#pragma once

#include <cstddef>
#include <cstdint>

namespace bramtolix {

// A small generator (SplitMix64) whose sequence depends on the seed alone,
// on every compiler and library, so a seed always gives the same file.
class SeededRandom {
  public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1 (bound > 0).
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

    // True once in `times` on average.
    bool OneIn(uint32_t times) { return Below(times) == 0; }

    template <typename T, size_t N>
    const T& Pick(const T (&choices)[N]) {
        return choices[Below(static_cast<uint32_t>(N))];
    }

  private:
    uint64_t state_;
};

}  // namespace bramtolix
