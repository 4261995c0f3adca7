#pragma once

// Precompiled for the test executables: the standard headers and the test
// framework every test unit includes (see standard_library.hpp for what may
// be added here).
#include "standard_library.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
