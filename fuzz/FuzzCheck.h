#pragma once

// What a harness asserts about a parser's answer, beyond "no crash". Under
// libFuzzer a broken property aborts, so the input is kept as a finding; in
// the replay test it is a test failure naming the input.

#include <cstddef>
#include <cstdint>

#ifdef PANEO_FUZZ_REPLAY
#include <gtest/gtest.h>
#define PANEO_FUZZ_CHECK(condition)                                                                                   \
    do {                                                                                                              \
        if (!(condition))                                                                                             \
            ADD_FAILURE() << "Harness property broken: " #condition;                                                  \
    } while (false)
#else
#include <cstdio>
#include <cstdlib>
#define PANEO_FUZZ_CHECK(condition)                                                                                   \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            std::fprintf(stderr, "%s:%d: harness property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                             \
        }                                                                                                             \
    } while (false)
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
