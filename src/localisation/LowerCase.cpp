#include "LowerCase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace bramtolix {

namespace {

// Every `step`-th code point from `first` to `last` maps to itself + `delta`.
struct LowerCaseRun {
    char32_t first;
    char32_t last;
    int32_t delta;
    uint8_t step;
};

#include "LowerCaseTable.inc"

// The search below needs the rows sorted and apart, each ending on its step.
constexpr bool RunsAreSortedAndApart() {
    char32_t next = 0;
    for (const LowerCaseRun& run : kLowerCaseRuns) {
        if (run.first < next || run.last < run.first || run.step == 0) return false;
        if ((run.last - run.first) % run.step != 0) return false;
        next = run.last + 1;
    }
    return true;
}
static_assert(RunsAreSortedAndApart(),
              "LowerCaseTable.inc: rows out of order, overlapping or off their step");

constexpr bool IsAsciiUpper(char32_t codePoint) {
    return codePoint >= 'A' && codePoint <= 'Z';
}

}  // namespace

// ASCII is answered at once: only A to Z change. Any other code point is
// looked up by binary search: the last row that starts at or before it maps
// it when it lies within that row and on its step.
char32_t SimpleLowerCase(char32_t codePoint) {
    if (codePoint < 0x80) return IsAsciiUpper(codePoint) ? codePoint + ('a' - 'A') : codePoint;
    const auto after = std::upper_bound(
        std::begin(kLowerCaseRuns), std::end(kLowerCaseRuns), codePoint,
        [](char32_t wanted, const LowerCaseRun& run) { return wanted < run.first; });
    if (after == std::begin(kLowerCaseRuns)) return codePoint;
    const LowerCaseRun& run = *std::prev(after);
    if (codePoint > run.last || (codePoint - run.first) % run.step != 0) return codePoint;
    return static_cast<char32_t>(static_cast<int32_t>(codePoint) + run.delta);
}

}  // namespace bramtolix
