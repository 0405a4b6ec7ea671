#pragma once

// A route's own instructions: BRAMTOLIX_TARGET_REGION("avx2,bmi2") makes every
// function defined after it, up to BRAMTOLIX_END_TARGET_REGION, use them, as
// the flags of a whole file would. Unlike such flags, it leaves alone the
// headers included before it: a template of the standard library that one
// route instantiates and the linker keeps for all of them is never built for
// one processor only.
#if defined(__clang__)
#define BRAMTOLIX_TARGET_REGION(features) \
    _Pragma(BRAMTOLIX_TARGET_PRAGMA(      \
        clang attribute push(__attribute__((target(features))), apply_to = function)))
#define BRAMTOLIX_END_TARGET_REGION _Pragma("clang attribute pop")
#define BRAMTOLIX_TARGET_PRAGMA(text) #text
#elif defined(__GNUC__)
#define BRAMTOLIX_TARGET_REGION(features) \
    _Pragma("GCC push_options") _Pragma(BRAMTOLIX_TARGET_PRAGMA(GCC target(features)))
#define BRAMTOLIX_END_TARGET_REGION _Pragma("GCC pop_options")
#define BRAMTOLIX_TARGET_PRAGMA(text) #text
#endif
