#pragma once

namespace bramtolix {

// How the catalogue's columns take many units or bytes at once, from the
// plainest: lane by lane (SSE2, and one at a time without it), packed by
// SSSE3 shuffles, or with AVX-512: packed by one compress, looked up by
// gathers, and the colour codes' ends found by BMI2 (UnitBlocks.h). By
// default the best the processor has.
enum class UnitRoute { Lanes, Shuffles, Compress };

namespace detail {
extern UnitRoute unitRoute;
}

// The route in use.
inline UnitRoute CurrentUnitRoute() {
    return detail::unitRoute;
}

// Takes `route` from now on, for tests, when the processor has it; answers
// whether it does. UnitRoute::Lanes is always there.
bool UseUnitRoute(UnitRoute route);

}  // namespace bramtolix
