/*
 * Holds the list of column routes this processor can run and picks one for the whole process. The
 * list is built once, plain first, with SSE2 and AVX-512 added as the build and the processor
 * allow. The choice is made on first use, from kRouteVariable or else the last route listed, and
 * is stored with a text that says how it was made.
 */
#include "ColumnRoute.h"

#include <cstdlib>
#include <vector>

#include "routes/Routes.h"

namespace bramtolix {

namespace {

// SSE2 is part of every x86-64 processor; AVX-512 is asked of the processor.
std::vector<const ColumnRoute*> RoutesOfThisProcessor() {
    std::vector<const ColumnRoute*> available{&routes::kPlainRoute};
#if BRAMTOLIX_X86_64_ROUTES
    available.push_back(&routes::kSse2Route);
#endif
#if BRAMTOLIX_AVX512_ROUTE
    // AVX-512 needs both the build flag and the run-time check of the processor.
    if (routes::ProcessorHasAvx512Route()) available.push_back(&routes::kAvx512Route);
#endif
    return available;
}

struct RouteChoice {
    const ColumnRoute* route;
    std::string description;
};

RouteChoice ChooseRoute() {
    // The list grows in rising order, so its last route is the best.
    const ColumnRoute* best = AvailableColumnRoutes().back();
    const char* forced = std::getenv(kRouteVariable);
    if (forced == nullptr || *forced == '\0') return {best, std::string(best->name)};
    if (const ColumnRoute* route = AvailableColumnRoute(forced)) {
        return {route, std::string(route->name) + " (forced by " + kRouteVariable + ")"};
    }
    // A name this processor lacks falls back to the best route, and the description keeps the name
    // that was asked for.
    return {best, std::string(best->name) + " (" + kRouteVariable + "=" + forced +
                      " is not available here)"};
}

const RouteChoice& Choice() {
    // Made once, so every later export keeps this route even if the environment changes.
    static const RouteChoice choice = ChooseRoute();
    return choice;
}

}  // namespace

std::span<const ColumnRoute* const> AvailableColumnRoutes() {
    static const std::vector<const ColumnRoute*> available = RoutesOfThisProcessor();
    return available;
}

const ColumnRoute* AvailableColumnRoute(std::string_view name) {
    for (const ColumnRoute* route : AvailableColumnRoutes()) {
        if (route->name == name) return route;
    }
    return nullptr;
}

const ColumnRoute& CurrentColumnRoute() {
    return *Choice().route;
}

std::string ColumnRouteDescription() {
    return Choice().description;
}

}  // namespace bramtolix
