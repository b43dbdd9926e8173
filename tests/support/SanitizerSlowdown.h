#pragma once

// How many times longer the programs of a sanitized build take (scripts/test --sanitize): every
// allocation and memory access is checked there. Time limits that guard against a hang, not
// those that measure a speed, are stretched by it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerSlowdown = 5;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif
