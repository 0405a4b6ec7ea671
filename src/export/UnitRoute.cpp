#include "UnitRoute.h"

#include "UnitBlocks.h"

namespace bramtolix {

namespace {

// The best route the processor has: the compress where it has AVX-512 with
// VBMI2 and BMI2 (and the system keeps their registers), else the shuffles
// where it has SSSE3, as nearly every x86-64 one since 2006 has. The
// features are read first: this runs among the static constructors, in no
// set order with the one that reads them otherwise.
UnitRoute BestRoute() {
#if BRAMTOLIX_UNIT_BLOCKS
    __builtin_cpu_init();
#if BRAMTOLIX_WIDE_UNITS
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2")) {
        return UnitRoute::Compress;
    }
#endif
    if (__builtin_cpu_supports("ssse3")) return UnitRoute::Shuffles;
#endif
    return UnitRoute::Lanes;
}

const UnitRoute bestRoute = BestRoute();

}  // namespace

UnitRoute detail::unitRoute = bestRoute;

bool UseUnitRoute(UnitRoute route) {
    if (route > bestRoute) return false;
    detail::unitRoute = route;
    return true;
}

}  // namespace bramtolix
