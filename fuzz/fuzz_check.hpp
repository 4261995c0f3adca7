#pragma once

#include <cstdio>
#include <cstdlib>

// A property a fuzz target asserts: its failure is a finding, reported with
// the condition and stopped at once so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)
