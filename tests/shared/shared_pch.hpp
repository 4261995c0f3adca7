#pragma once

// Parsed once for the shared library's tests: what most of them include.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/small_vector.hpp"
#include "ferrow/shared/wire/codec.hpp"
