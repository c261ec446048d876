#pragma once
#include <cstdio>
#include <cstdlib>

// A property the fuzz target guards: on failure, the line and the condition, then abort so
// libFuzzer keeps the input.
#define Check(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
